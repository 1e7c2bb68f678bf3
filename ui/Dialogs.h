// The program's windows as both front-ends show them: the main conversion
// window (template 102), the About box (template 100) and the volume window,
// with their control ids, texts, fonts, colours, menus and what each event
// does. Plain C++ over the core: no toolkit, no windows.h.
//
// Architecture map
//   calc/       GUI-free core: rounding, the calculator, the procedures.
//   ui/         this description (Dialogs, DialogLayout) and the events'
//               effects (DialogEvents), shared by both front-ends;
//   ui/qt/      the Qt 6 Widgets front-end (Linux): widgets from the tables;
//   ui/win32/   the native Win32 front-end (Windows): a dialog template built
//               in memory from the same tables, run by the dialog manager.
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
    IDC_AMEND_SAMPLE = 1210,
    IDC_AMEND_REMARKS = 1211,
};

// The volume window's four figures and their unit labels, in display order.
inline constexpr std::array<int, 4> kVolumeResultIds{IDC_VOL_VCF, IDC_VOL_VOLUME15, IDC_VOL_MASS,
                                                     IDC_VOL_WEIGHT};
inline constexpr std::array<int, 3> kVolumeUnitLabelIds{IDC_VOL_VOLUME15_UNIT, IDC_VOL_MASS_UNIT,
                                                        IDC_VOL_WEIGHT_UNIT};
// The unit list offers litres and kilolitres, the first two of the core's units.
inline constexpr int kVolumeUnitChoices = 2;

// Template numbers and resource numbers, as the Windows resources have them.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDD_VOLUME = 103;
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

// The history window's texts.
inline constexpr const char* kClearQuestion =
    "履歴を消去しますか？\n今の記録は history-日付-時刻.csv として残り、削除はされません。";
inline constexpr const char* kClearedTo = "これまでの記録は次のファイルに移しました:\n";
inline constexpr const char* kCp932Lossy =
    "CP932 で表せない文字は「?」で保存しました。すべての文字を残すには UTF-8 で保存してください。";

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

// The prefix of the corrections line (IDC_CORRECTIONS).
inline constexpr const char* kCorrectionsPrefix = "補正: ";

// Commands of the windows' context menus and keys.
enum class Command {
    CopyResult,  // the shown result, whole (all four figures in the volume window)
    Volume,      // the volume window, with the product and the shown result
    Gravity,     // the other figures window
    Hydrometer,  // the hydrometer's settings
    History,     // the lab's record (履歴)
    Help,        // the user's manual
    About,       // the About box
};

// A key: Ctrl plus a letter ('A'-'Z'), or a function key.
struct Shortcut {
    bool ctrl = false;
    int letter = 0;    // 'A'-'Z', or 0
    int function = 0;  // 1-12 for F1-F12, or 0

    bool Any() const noexcept { return letter != 0 || function != 0; }
};

struct MenuItem {
    Command command;
    const char* text;   // UTF-8, & marks the access key
    Shortcut shortcut;  // shown beside the text and accepted anywhere in the window
    bool needsResult;   // offered only while a result is shown
    bool separatorAfter;
};

// The main window's menu (the context menu and Shift+F10) and the volume
// window's, in order. A front-end leaves out commands it does not offer.
extern const std::span<const MenuItem> kMainMenu;
extern const std::span<const MenuItem> kVolumeMenu;

// The menu item of `command` in `menu` whose shortcut is `key`, or nullptr.
const MenuItem* FindShortcut(std::span<const MenuItem> menu, const Shortcut& key) noexcept;

// The text of `item` with its shortcut as a Windows menu writes it after a
// tab ("容量換算(&V)...\tCtrl+T").
std::string MenuText(const MenuItem& item);

}  // namespace dialogs
