// The program's windows as both front-ends show them: the main conversion
// window (template 102), the About box (100), the volume window (103), the
// record (104) and its row editor (105), the other figures (106) and the
// hydrometer's settings (107), with their control ids, texts, fonts,
// colours, menus and shortcuts. Plain C++ over the core: no toolkit, no
// windows.h. A window exists on both front-ends or on neither: a new one is
// a layout here, its events in DialogEvents, and one thin class in each.
//
// Architecture map
//   calc/       GUI-free core: rounding, the calculator, the one procedure
//               (Procedure.h: a row's texts to the figures its mask names),
//               the corrections' table, the volume and other figures.
//   files/      encodings, CSV, replacing a file, the texts of file errors.
//   record/     the lab's record (履歴): a shown figure's record made from
//               the procedure's values (Determination), the file
//               (History) and its views (saved CSV, page plan).
//   settings/   the user's settings, described once, in one UTF-8 file.
//   ui/         this description (Dialogs, DialogLayout) and the events'
//               effects (DialogEvents), shared by both front-ends;
//   ui/qt/      the Qt 6 Widgets front-end (Linux): widgets from the tables,
//               every window on one base (CTableDialog);
//   ui/win32/   the native Win32 front-end (Windows): a dialog template built
//               in memory from the same tables, every window on one base
//               (CDialog) that decodes commands, keys and menus.
//   cli/        densimo-cli, the same core for batch work.
#pragma once

#include "DialogLayout.h"

#include <array>
#include <string>
#include <string_view>

namespace dialogs {

// Control ids of the main window.
enum : int {
    IDC_PRODUCT = 1000,
    IDC_READING = 1001,
    IDC_TEMPERATURE = 1002,
    IDC_RESULT = 1004,
    IDC_CONVERT = 1005,
    IDC_MAKER = 1007,
    IDC_TITLE = 1009,
    IDC_DESCRIPTION = 1010,
    IDC_BASIS = 1011,
    IDC_EXIT = 1012,
    IDC_CORRECTIONS = 1013,  // the corrections in force, shown only when any is set
    IDC_LOGO = 2,            // the picture has no id of its own; 2 names it here
};

// Control ids of the volume window.
enum : int {
    IDC_VOL_PRODUCT = 1100,
    IDC_VOL_DENSITY15 = 1101,
    IDC_VOL_TEMPERATURE = 1102,
    IDC_VOL_VOLUME = 1103,
    IDC_VOL_UNIT = 1104,
    IDC_VOL_CONVERT = 1105,
    IDC_VOL_VCF = 1110,
    IDC_VOL_VOLUME15 = 1111,
    IDC_VOL_MASS = 1112,
    IDC_VOL_WEIGHT = 1113,
    IDC_VOL_VOLUME15_UNIT = 1121,
    IDC_VOL_MASS_UNIT = 1122,
    IDC_VOL_WEIGHT_UNIT = 1123,
};

// Control ids of the history window and of its row editor.
enum : int {
    IDC_HISTORY_TABLE = 1200,
    IDC_HISTORY_COPY = 1201,
    IDC_HISTORY_SAVE = 1202,
    IDC_HISTORY_PRINT = 1203,
    IDC_HISTORY_PDF = 1204,
    IDC_HISTORY_CLEAR = 1205,
    IDC_HISTORY_REPORT = 1206,  // the selected sample's test report, printed again
    IDC_AMEND_SAMPLE = 1210,
    IDC_AMEND_REMARKS = 1211,
};

// Control ids of the other figures window (比重・API度).
enum : int {
    IDC_GRAV_PRODUCT = 1300,
    IDC_GRAV_DENSITY15 = 1301,
    IDC_GRAV_CONVERT = 1302,
    IDC_GRAV_API_IN = 1303,
    IDC_GRAV_FROM_API = 1304,
    IDC_GRAV_RD = 1310,
    IDC_GRAV_API = 1311,
    IDC_GRAV_DENSITY20 = 1312,
};

// Control ids of the hydrometer's settings (浮ひょうの設定); its cancel
// button is IDCANCEL (2), so that Escape and the close box cancel as well.
enum : int {
    IDC_HYD_CALIBRATION = 1400,
    IDC_HYD_SCALE = 1401,
    IDC_HYD_SAMPLE = 1402,
    IDC_HYD_INTERVAL = 1403,
    IDC_HYD_MENISCUS = 1404,
    IDC_HYD_THERMOMETER = 1405,
    IDC_HYD_OK = 1406,
};

// Control ids of the sample window (試料の報告). A determination's row n
// (0-3) has the ids IDC_SMP_ROW + 10 n + the column's offset.
enum : int {
    IDC_SMP_NAME = 1500,
    IDC_SMP_PRODUCT = 1501,
    IDC_SMP_KIND = 1502,
    IDC_SMP_DATE = 1503,
    IDC_SMP_OPERATOR = 1504,
    IDC_SMP_LIMIT_KIND = 1505,
    IDC_SMP_LIMIT = 1506,
    IDC_SMP_EVALUATE = 1507,
    IDC_SMP_DECISION = 1508,
    IDC_SMP_RESULT = 1509,
    IDC_SMP_UNCERTAINTY = 1510,
    IDC_SMP_CONFORMITY = 1511,
    IDC_SMP_KEEP = 1512,
    IDC_SMP_PRINT = 1513,
    IDC_SMP_PDF = 1514,
    IDC_SMP_COPY = 1515,
    IDC_SMP_ROW = 1520,
};
// A determination row's columns: what was typed (a reading, or a density at
// 15 degC), the figure, the temperature, the hydrometer and the thermometer
// from the register, and the density at 15 degC it gives.
enum : int {
    kSmpGiven = 0,
    kSmpValue = 1,
    kSmpTemperature = 2,
    kSmpHydrometer = 3,
    kSmpThermometer = 4,
    kSmpDensity15 = 5,
};
inline constexpr std::array<const char*, 6> kSampleColumnTexts{"入力",     "値 (g/cm3)", "温度 (℃)",
                                                               "浮ひょう", "温度計",     "15℃密度"};
inline constexpr int kSampleRows = 4;  // two, and two more when the rule asks
inline constexpr int kSampleFirstRows = 2;
constexpr int SampleRowId(int row, int column)
{
    return IDC_SMP_ROW + 10 * row + column;
}
// The lists of the sample window: what a row's figure is, the sample's
// kind (the hydrometer window's kSampleKinds), the limit's kind.
inline constexpr std::array<const char*, 2> kGivenTexts{"読み値", "15℃密度"};
inline constexpr std::array<const char*, 3> kLimitKinds{"なし", "上限値", "下限値"};
// The first item of an instrument list: no instrument.
inline constexpr const char* kNoInstrument = "なし";

// Control ids of the lab's settings (試験所の設定); cancel is IDCANCEL.
enum : int {
    IDC_LAB_NAME = 1600,
    IDC_LAB_ADDRESS = 1601,
    IDC_LAB_R_TRANSPARENT = 1602,
    IDC_LAB_RR_TRANSPARENT = 1603,
    IDC_LAB_R_OPAQUE = 1604,
    IDC_LAB_RR_OPAQUE = 1605,
    IDC_LAB_UNCERTAINTY = 1606,
    IDC_LAB_OWN_U = 1607,
    IDC_LAB_HYDROMETERS = 1608,
    IDC_LAB_THERMOMETERS = 1609,
    IDC_LAB_OK = 1610,
};
// How the report states U: not at all, from R, or the lab's own figure.
inline constexpr std::array<const char*, 3> kUncertaintyChoices{"記載しない", "室間再現精度 R から",
                                                                "試験所の値"};

// The other figures window's three figures, in display order: relative
// density 60/60 degF, API gravity, density at 20 degC.
inline constexpr std::array<int, 3> kGravityResultIds{IDC_GRAV_RD, IDC_GRAV_API,
                                                      IDC_GRAV_DENSITY20};

// The hydrometer window's lists: the calibration temperatures (degC), the
// sample kinds (transparent: read at the liquid's surface; opaque: at the
// top of the meniscus) and the scale intervals (g/cm3) that give the
// meniscus correction its default (calc/Corrections.h).
inline constexpr std::array<const char*, 2> kCalibrationTexts{"15 ℃", "20 ℃"};
inline constexpr std::array<int, 2> kCalibrationDegrees{15, 20};
inline constexpr std::array<const char*, 2> kSampleKinds{"透明（液面で読む）",
                                                         "不透明（メニスカスの上端で読む）"};
inline constexpr int kOpaqueSample = 1;  // the index of the opaque kind
inline constexpr std::array<const char*, 3> kScaleIntervals{"0.0002", "0.0005", "0.001"};

// The product lists' texts (the product table's list labels, in its order)
// and the volume window's units (litres, kilolitres).
extern const std::array<const char*, 3> kProductListTexts;
extern const std::array<const char*, 2> kVolumeUnitTexts;

// The volume window's four figures and their unit labels, in display order.
inline constexpr std::array<int, 4> kVolumeResultIds{IDC_VOL_VCF, IDC_VOL_VOLUME15, IDC_VOL_MASS,
                                                     IDC_VOL_WEIGHT};
inline constexpr std::array<int, 3> kVolumeUnitLabelIds{IDC_VOL_VOLUME15_UNIT, IDC_VOL_MASS_UNIT,
                                                        IDC_VOL_WEIGHT_UNIT};

// Template numbers and resource numbers, as the Windows resources have them.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDD_VOLUME = 103;
inline constexpr int IDD_HISTORY = 104;
inline constexpr int IDD_AMEND = 105;
inline constexpr int IDD_GRAVITY = 106;
inline constexpr int IDD_HYDROMETER = 107;
inline constexpr int IDD_SAMPLE = 108;
inline constexpr int IDD_LAB = 109;
inline constexpr int IDR_MAINFRAME = 128;  // the icon
inline constexpr int IDB_LOGO = 143;       // the maker's logo bitmap

// System-menu command of the About item; Windows keeps the low four bits,
// so every id from 0x0010 to 0x001F opens the box.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
inline constexpr const char* kAboutItemText = "Densimo のﾊﾞｰｼﾞｮﾝ情報(&A)...";
bool IsAboutCommand(unsigned id) noexcept;

extern const DialogLayout kMainDialog;
extern const DialogLayout kAboutDialog;
extern const DialogLayout kVolumeDialog;
// The record (履歴): its list and buttons. The Qt window lays the same
// controls out in a window the user may resize.
extern const DialogLayout kHistoryDialog;
// A row's sample name and remarks, typed in (the Win32 list edits no cells).
extern const DialogLayout kAmendDialog;
// The other figures from a density at 15 degC, or back from an API gravity.
extern const DialogLayout kGravityDialog;
// The hydrometer's settings: the corrections every conversion applies.
extern const DialogLayout kHydrometerDialog;
// A sample's determinations judged into its test report (試料の報告).
extern const DialogLayout kSampleDialog;
// The lab's settings for the report: its header, r and R, U, the register.
extern const DialogLayout kLabDialog;

// Every window, for what holds for all of them (tests, the front-ends' checks).
extern const std::span<const DialogLayout* const> kAllDialogs;

// The history window's texts.
inline constexpr const char* kClearQuestion =
    "あなたの履歴を消去しますか？\nあなたの記録は history-利用者@コンピューター-日付-時刻.csv "
    "として残り、"
    "削除はされません。\n同じフォルダーのほかの利用者の記録はそのままです。";
inline constexpr const char* kClearedTo = "これまでの記録は次のファイルに移しました:\n";
inline constexpr const char* kCp932Lossy =
    "CP932 で表せない文字は「?」で保存しました。すべての文字を残すには UTF-8 で保存してください。";
// Windows: the system's save and print dialogs (comdlg32.dll) could not be loaded.
inline constexpr const char* kCommonDialogMissing =
    "保存と印刷の画面を開けません (comdlg32.dll を読み込めません)。";

// The sample window's texts.
inline constexpr const char* kReportKept = "記録しました。成績書番号: ";
inline constexpr const char* kNothingToReport = "先に「判定」で結果を出してください";
inline constexpr const char* kSampleNameMessage = "試料の名前または番号を入力してください";
inline constexpr const char* kTwoMoreNeededText = "あと 2 回測定してください";
inline constexpr const char* kReportNotKept = "試料の報告を記録できませんでした";
inline constexpr const char* kLabSettingsPrefix = "試験所の設定: ";
inline constexpr const char* kLabNotSet = "試験所の設定を保存できませんでした";
inline constexpr const char* kReportNotInRecord =
    "この行は試料の報告ではありません。試料の報告の行を選んでください";
// The lab window's hint under the register's fields.
inline constexpr const char* kRegisterHint =
    "1 行に 1 本。浮ひょう: 識別番号, 形式, 校正温度, 目量, 証明書番号, 有効期限, 校正点"
    "（例 H-1, L50, 15, 0.0005, C-123, 2027-03-31, 0.8000:+0.0002 0.9000:+0.0003）。"
    "温度計: 識別番号, 証明書番号, 有効期限, 校正点（例 T-1, C-456, 2027-03-31, 0:+0.10 50:+0.20）";

// The most characters a number field takes (a reading, a temperature, a
// volume with all its digits fit many times over): a longer paste is cut to
// it before the field measures the text, which an edit control that does
// not scroll does again for every character it tries (a 100,000-character
// paste froze the window for half an hour).
inline constexpr int kNumberFieldLimit = 100;

// The face every dialog asks for; where it is missing each front-end puts a
// Japanese proportional face in its place.
inline constexpr const char* kDialogFace = "ＭＳ Ｐゴシック";

// The colours of OnCtlColor.
inline constexpr Rgb kDialogBackground{255, 255, 255};  // the application's dialogs
inline constexpr Rgb kDialogText{0, 0, 0};
inline constexpr Rgb kInputYellow{250, 250, 200};  // fields and result
inline constexpr Rgb kBlue{0, 0, 255};             // result and maker's name

// The main window's fonts: three fixed cell heights (pixels at 96 dpi) and
// the 9.5-point text font of the description and the note.
inline constexpr PixelFontSize kTitleFont{16, 700};   // IDC_TITLE
inline constexpr PixelFontSize kMakerFont{12, 700};   // IDC_MAKER
inline constexpr PixelFontSize kResultFont{28, 500};  // IDC_RESULT
inline constexpr int kTextFontDecipoints = 95;        // IDC_DESCRIPTION, IDC_BASIS, IDC_CORRECTIONS
inline constexpr PixelFontSize kVolumeResultFont{18, 500};  // the volume window's figures

// The user's manual, beside the program or installed, and the warning when
// it is nowhere.
inline constexpr const char* kManualFile = "manual-ja.html";
inline constexpr const char* kManualMissing = "取扱説明書を開けません（manual-ja.html）";
// The manual is there but the desktop would not open it (no program for
// HTML files); the path follows, so the user can open it by hand.
inline constexpr const char* kManualNotOpened =
    "取扱説明書を開くプログラムがありません。次のファイルをブラウザーで開いてください:\n";

// The prefix of the corrections line (IDC_CORRECTIONS).
inline constexpr const char* kCorrectionsPrefix = "補正: ";

// The menu item of `command` in `menu` whose shortcut is `key`, or nullptr.
const MenuItem* FindShortcut(std::span<const MenuItem> menu, const Shortcut& key) noexcept;

// A determination cell's accessible name: "2 回目 温度 (℃)" for row 1 (0-3)
// and column kSmpTemperature.
std::string SampleCellName(int row, int column);

// The text of `item` with its shortcut as a Windows menu writes it after a
// tab ("容量換算(&V)...\tCtrl+T").
std::string MenuText(const MenuItem& item);

}  // namespace dialogs
