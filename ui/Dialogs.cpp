/*
 * Describes every window of the program as constant data and provides small helpers that both
 * front-ends share. Each control table lists one window's controls in template order. Plain labels
 * have id 0 and use `labelFor` to name the field they describe. The tables, menus and result-id
 * lists are gathered into one DialogLayout per window, and kAllDialogs lists all nine. The helpers
 * do the following work: find a control by id, recognise the About command, match a key to a menu
 * shortcut, build accessible and menu texts, scale pixels by dpi, and compute a creation order.
 * That order puts each label directly before the field it names, so tab order and screen-reader
 * naming follow.
 */
#include "Dialogs.h"

#include "DensimoVersion.h"
#include "Products.h"
#include "QuantityNames.h"
#include "Volume.h"

#include <algorithm>

namespace dialogs {

namespace {

using densimo::Label;
using densimo::MainLabel;

// clang-format off
constexpr ControlRow kMainControls[] = {
    {IDC_TITLE, "IDC_TITLE", ControlKind::Static, "『Densimo』", 7, 9, 185, 12},
    {IDC_DESCRIPTION, "IDC_DESCRIPTION", ControlKind::Static,
     "この密度換算プログラムは、ガラス製密度浮ひょうで測定した値を、JIS K 2249の\n"
     "付表Ⅰ表1A/付表Ⅱ表1B/付表Ⅲ表1Dに基づき15℃の密度に換算しています。", 7, 39, 258, 24},
    {0, "", ControlKind::Static, MainLabel(densimo::kQuantityTable), 16, 70, 55, 9, IDC_PRODUCT},
    {0, "", ControlKind::Static, MainLabel(densimo::kQuantityReading), 16, 93, 109, 9, IDC_READING},
    {0, "", ControlKind::Static, MainLabel(densimo::kQuantityTemperature),
     16, 116, 61, 9, IDC_TEMPERATURE},
    {0, "", ControlKind::Static, MainLabel(densimo::kQuantityDensity15), 16, 139, 92, 9, IDC_RESULT},
    // The note's spelling (Bacground, Standrads) is the window's established
    // text, kept on purpose.
    {IDC_BASIS, "IDC_BASIS", ControlKind::Static,
     "JIS K 2249の15℃換算密度は、原油と燃料油については、\n"
     "ASTM D1250-80(PETROLEUM MEASUREMENT TABLES)に規定する\n"
     "Volume X(Bacground, Development, and Program Documentation)を、\n"
     "潤滑油についてはAPI Manual of Petroleum Measurement Standrads. \n"
     "Chapter11.Section 1,Volume XⅣのAppendix Aに基づいています。", 7, 174, 209, 30},
    // The items come from the product table.
    {IDC_PRODUCT, "IDC_PRODUCT", ControlKind::List, nullptr, 149, 68, 59, 67},
    {IDC_READING, "IDC_READING", ControlKind::NumberEdit, nullptr, 149, 91, 59, 12},
    {IDC_TEMPERATURE, "IDC_TEMPERATURE", ControlKind::NumberEditFixed, nullptr, 149, 114, 59, 12},
    {IDC_RESULT, "IDC_RESULT", ControlKind::Result, nullptr, 149, 134, 59, 17},
    {IDC_CONVERT, "IDC_CONVERT", ControlKind::Button, "換算", 218, 135, 45, 17},
    {IDC_MAKER, "IDC_MAKER", ControlKind::Static, DENSIMO_MAKER, 207, 15, 64, 11},
    {IDC_LOGO, "IDB_LOGO", ControlKind::Picture, kLogoResource, 196, 6, 16, 9},
    {IDC_EXIT, "IDC_EXIT", ControlKind::Button, "終了", 218, 181, 43, 24},
    // In the free band above the standards note, shown only with corrections.
    {IDC_CORRECTIONS, "IDC_CORRECTIONS", ControlKind::StaticNoPrefix, "", 16, 157, 196, 9},
};

// The OK button uses id 1 and is the default button, so Enter closes the box. The version text is
// joined from two literals at compile time.
constexpr ControlRow kAboutControls[] = {
    {0, "IconLabel", ControlKind::Icon, kIconResource, 11, 9, 20, 20},
    {0, "VersionLabel", ControlKind::StaticNoPrefix, "Densimo Version " DENSIMO_VERSION_SHORT,
     40, 15, 119, 8},
    {1, "IDOK", ControlKind::DefaultButton, "OK", 178, 7, 50, 14},
    {0, "LegalLabel", ControlKind::Static, DENSIMO_COPYRIGHT, 39, 38, 93, 8},
    {0, "MakerLabel", ControlKind::Static, DENSIMO_MAKER, 39, 51, 169, 8},
};

// The labels come first here, apart from their fields. CreationOrder moves each label next to the
// field it names. The three unit texts at the end have ids but no `labelFor`; they are reached by
// id through kVolumeUnitLabelIds.
constexpr ControlRow kVolumeControls[] = {
    {0, "", ControlKind::Static, Label(densimo::kQuantityTable), 10, 12, 80, 9, IDC_VOL_PRODUCT},
    {0, "", ControlKind::Static, Label(densimo::kQuantityDensity15),
     10, 32, 80, 9, IDC_VOL_DENSITY15},
    {0, "", ControlKind::Static, Label(densimo::kQuantityTemperature),
     10, 52, 80, 9, IDC_VOL_TEMPERATURE},
    {0, "", ControlKind::Static, Label(densimo::kQuantityVolume), 10, 72, 80, 9, IDC_VOL_VOLUME},
    {IDC_VOL_PRODUCT, "IDC_VOL_PRODUCT", ControlKind::List, nullptr, 96, 10, 64, 60},
    {IDC_VOL_DENSITY15, "IDC_VOL_DENSITY15", ControlKind::NumberEdit, nullptr, 96, 30, 64, 12},
    {IDC_VOL_TEMPERATURE, "IDC_VOL_TEMPERATURE", ControlKind::NumberEdit, nullptr, 96, 50, 64, 12},
    {IDC_VOL_VOLUME, "IDC_VOL_VOLUME", ControlKind::NumberEdit, nullptr, 96, 70, 64, 12},
    // Above the unit list, which the volume's label does not name.
    {0, "", ControlKind::Static, "単位", 164, 61, 36, 8, IDC_VOL_UNIT},
    {IDC_VOL_UNIT, "IDC_VOL_UNIT", ControlKind::List, nullptr, 164, 70, 36, 40},
    {IDC_VOL_CONVERT, "IDC_VOL_CONVERT", ControlKind::Button, "換算", 164, 92, 36, 15},
    {0, "", ControlKind::Static, Label(densimo::kQuantityVcf), 10, 114, 80, 9, IDC_VOL_VCF},
    {0, "", ControlKind::Static, Label(densimo::kQuantityVolume15),
     10, 134, 80, 9, IDC_VOL_VOLUME15},
    {0, "", ControlKind::Static, Label(densimo::kQuantityMassVacuum), 10, 154, 80, 9, IDC_VOL_MASS},
    {0, "", ControlKind::Static, Label(densimo::kQuantityWeightAir), 10, 174, 80, 9, IDC_VOL_WEIGHT},
    {IDC_VOL_VCF, "IDC_VOL_VCF", ControlKind::Result, nullptr, 96, 111, 64, 15},
    {IDC_VOL_VOLUME15, "IDC_VOL_VOLUME15", ControlKind::Result, nullptr, 96, 131, 64, 15},
    {IDC_VOL_MASS, "IDC_VOL_MASS", ControlKind::Result, nullptr, 96, 151, 64, 15},
    {IDC_VOL_WEIGHT, "IDC_VOL_WEIGHT", ControlKind::Result, nullptr, 96, 171, 64, 15},
    {IDC_VOL_VOLUME15_UNIT, "IDC_VOL_VOLUME15_UNIT", ControlKind::Static, "L", 164, 134, 30, 9},
    {IDC_VOL_MASS_UNIT, "IDC_VOL_MASS_UNIT", ControlKind::Static, "kg", 164, 154, 30, 9},
    {IDC_VOL_WEIGHT_UNIT, "IDC_VOL_WEIGHT_UNIT", ControlKind::Static, "kg", 164, 174, 30, 9},
};

// The close button is id 2 (IDCANCEL), so Escape and the close box act like it. The '&' in the
// other buttons' texts marks their access keys.
constexpr ControlRow kHistoryControls[] = {
    {IDC_HISTORY_TABLE, "IDC_HISTORY_TABLE", ControlKind::Table, "履歴", 7, 7, 446, 196},
    {IDC_HISTORY_COPY, "IDC_HISTORY_COPY", ControlKind::Button, "結果をコピー", 7, 210, 60, 15},
    {IDC_HISTORY_SAVE, "IDC_HISTORY_SAVE", ControlKind::Button, "保存(&S)...", 71, 210, 50, 15},
    {IDC_HISTORY_PRINT, "IDC_HISTORY_PRINT", ControlKind::Button, "印刷(&P)...", 125, 210, 50, 15},
    {IDC_HISTORY_PDF, "IDC_HISTORY_PDF", ControlKind::Button, "PDF(&D)...", 179, 210, 50, 15},
    {IDC_HISTORY_CLEAR, "IDC_HISTORY_CLEAR", ControlKind::Button, "消去(&E)...", 233, 210, 50, 15},
    {IDC_HISTORY_REPORT, "IDC_HISTORY_REPORT", ControlKind::Button, "成績書(&B)...",
     287, 210, 56, 15},
    {2, "IDCANCEL", ControlKind::Button, "閉じる", 403, 210, 50, 15},
};

// OK (1) is the default button and cancel is IDCANCEL (2). Each text field is preceded by the
// label that names it.
constexpr ControlRow kAmendControls[] = {
    {0, "", ControlKind::Static, "試料名", 7, 9, 40, 9, IDC_AMEND_SAMPLE},
    {IDC_AMEND_SAMPLE, "IDC_AMEND_SAMPLE", ControlKind::TextEdit, nullptr, 50, 7, 170, 12},
    {0, "", ControlKind::Static, "備考", 7, 27, 40, 9, IDC_AMEND_REMARKS},
    {IDC_AMEND_REMARKS, "IDC_AMEND_REMARKS", ControlKind::TextEdit, nullptr, 50, 25, 170, 12},
    {1, "IDOK", ControlKind::DefaultButton, "OK", 116, 45, 50, 14},
    {2, "IDCANCEL", ControlKind::Button, "キャンセル", 170, 45, 50, 14},
};

// The window has two ways in: Convert reads the density field, and the other button reads the API
// field. The kQuantityApi label appears twice, once naming the input and once naming the result.
// The result rows follow the order of kGravityResultIds.
constexpr ControlRow kGravityControls[] = {
    {0, "", ControlKind::Static, Label(densimo::kQuantityTable), 10, 12, 80, 9, IDC_GRAV_PRODUCT},
    {IDC_GRAV_PRODUCT, "IDC_GRAV_PRODUCT", ControlKind::List, nullptr, 96, 10, 64, 60},
    {0, "", ControlKind::Static, Label(densimo::kQuantityDensity15), 10, 32, 80, 9,
     IDC_GRAV_DENSITY15},
    {IDC_GRAV_DENSITY15, "IDC_GRAV_DENSITY15", ControlKind::NumberEdit, nullptr, 96, 30, 64, 12},
    {IDC_GRAV_CONVERT, "IDC_GRAV_CONVERT", ControlKind::Button, "換算", 164, 29, 36, 14},
    {0, "", ControlKind::Static, Label(densimo::kQuantityApi), 10, 52, 80, 9, IDC_GRAV_API_IN},
    {IDC_GRAV_API_IN, "IDC_GRAV_API_IN", ControlKind::NumberEdit, nullptr, 96, 50, 64, 12},
    {IDC_GRAV_FROM_API, "IDC_GRAV_FROM_API", ControlKind::Button, "逆算", 164, 49, 36, 14},
    {0, "", ControlKind::Static, Label(densimo::kQuantityRelativeDensity), 10, 78, 80, 9,
     IDC_GRAV_RD},
    {0, "", ControlKind::Static, Label(densimo::kQuantityApi), 10, 98, 80, 9, IDC_GRAV_API},
    {0, "", ControlKind::Static, Label(densimo::kQuantityDensity20), 10, 118, 80, 9,
     IDC_GRAV_DENSITY20},
    {IDC_GRAV_RD, "IDC_GRAV_RD", ControlKind::Result, nullptr, 96, 75, 64, 15},
    {IDC_GRAV_API, "IDC_GRAV_API", ControlKind::Result, nullptr, 96, 95, 64, 15},
    {IDC_GRAV_DENSITY20, "IDC_GRAV_DENSITY20", ControlKind::Result, nullptr, 96, 115, 64, 15},
};

// The set button has its own id (IDC_HYD_OK), not 1. Only the cancel button uses a standard id
// (2).
constexpr ControlRow kHydrometerControls[] = {
    {0, "", ControlKind::Static, Label(densimo::kQuantityHydrometerTemperature), 10, 12, 90, 9,
     IDC_HYD_CALIBRATION},
    {IDC_HYD_CALIBRATION, "IDC_HYD_CALIBRATION", ControlKind::List, nullptr, 104, 10, 70, 40},
    {0, "", ControlKind::Static, Label(densimo::kQuantityScaleCorrection), 10, 32, 90, 9,
     IDC_HYD_SCALE},
    {IDC_HYD_SCALE, "IDC_HYD_SCALE", ControlKind::NumberEdit, nullptr, 104, 30, 70, 12},
    {0, "", ControlKind::Static, "試料", 10, 52, 90, 9, IDC_HYD_SAMPLE},
    {IDC_HYD_SAMPLE, "IDC_HYD_SAMPLE", ControlKind::List, nullptr, 104, 50, 100, 40},
    {0, "", ControlKind::Static, "目盛の間隔(g/cm3)", 10, 72, 90, 9, IDC_HYD_INTERVAL},
    {IDC_HYD_INTERVAL, "IDC_HYD_INTERVAL", ControlKind::List, nullptr, 104, 70, 70, 50},
    {0, "", ControlKind::Static, Label(densimo::kQuantityMeniscusCorrection), 10, 92, 90, 9,
     IDC_HYD_MENISCUS},
    {IDC_HYD_MENISCUS, "IDC_HYD_MENISCUS", ControlKind::NumberEdit, nullptr, 104, 90, 70, 12},
    {0, "", ControlKind::Static, Label(densimo::kQuantityThermometerCorrection), 10, 112, 90, 9,
     IDC_HYD_THERMOMETER},
    {IDC_HYD_THERMOMETER, "IDC_HYD_THERMOMETER", ControlKind::NumberEdit, nullptr, 104, 110, 70,
     12},
    {IDC_HYD_OK, "IDC_HYD_OK", ControlKind::Button, "設定", 104, 134, 48, 15},
    {2, "IDCANCEL", ControlKind::Button, "キャンセル", 156, 134, 48, 15},
};

// The determinations' rows follow their headings; each row's number names
// its figure, and a screen reader hears the others by SampleCellName.
constexpr ControlRow kSampleControls[] = {
    {0, "", ControlKind::Static, "試料", 7, 9, 48, 9, IDC_SMP_NAME},
    {IDC_SMP_NAME, "IDC_SMP_NAME", ControlKind::TextEdit, nullptr, 58, 7, 122, 12},
    {0, "", ControlKind::Static, Label(densimo::kQuantityTable), 190, 9, 42, 9, IDC_SMP_PRODUCT},
    {IDC_SMP_PRODUCT, "IDC_SMP_PRODUCT", ControlKind::List, nullptr, 235, 7, 80, 60},
    {0, "", ControlKind::Static, "試料の状態", 7, 25, 48, 9, IDC_SMP_KIND},
    {IDC_SMP_KIND, "IDC_SMP_KIND", ControlKind::List, nullptr, 58, 23, 122, 40},
    {0, "", ControlKind::Static, "試験日", 190, 25, 42, 9, IDC_SMP_DATE},
    {IDC_SMP_DATE, "IDC_SMP_DATE", ControlKind::TextEdit, nullptr, 235, 23, 80, 12},
    {0, "", ControlKind::Static, "試験者", 7, 41, 48, 9, IDC_SMP_OPERATOR},
    {IDC_SMP_OPERATOR, "IDC_SMP_OPERATOR", ControlKind::TextEdit, nullptr, 58, 39, 122, 12},
    {0, "", ControlKind::Static, "上限・下限", 190, 41, 42, 9, IDC_SMP_LIMIT_KIND},
    {IDC_SMP_LIMIT_KIND, "IDC_SMP_LIMIT_KIND", ControlKind::List, nullptr, 235, 39, 80, 50},
    {0, "", ControlKind::Static, "規格値", 190, 57, 42, 9, IDC_SMP_LIMIT},
    {IDC_SMP_LIMIT, "IDC_SMP_LIMIT", ControlKind::NumberEdit, nullptr, 235, 55, 56, 12},
    {0, "", ControlKind::Static, "g/cm3", 295, 57, 30, 9},
    {0, "", ControlKind::Static, "回", 7, 75, 12, 9},
    {0, "", ControlKind::Static, kSampleColumnTexts[0], 20, 75, 60, 9},
    {0, "", ControlKind::Static, kSampleColumnTexts[1], 84, 75, 50, 9},
    {0, "", ControlKind::Static, kSampleColumnTexts[2], 138, 75, 44, 9},
    {0, "", ControlKind::Static, kSampleColumnTexts[3], 186, 75, 60, 9},
    {0, "", ControlKind::Static, kSampleColumnTexts[4], 250, 75, 60, 9},
    {0, "", ControlKind::Static, kSampleColumnTexts[5], 314, 75, 56, 9},
    {0, "", ControlKind::Static, "1", 7, 88, 10, 9, 1521},
    {1520, "IDC_SMP_GIVEN1", ControlKind::List, nullptr, 20, 86, 60, 40},
    {1521, "IDC_SMP_VALUE1", ControlKind::NumberEdit, nullptr, 84, 86, 50, 12},
    {1522, "IDC_SMP_TEMPERATURE1", ControlKind::NumberEdit, nullptr, 138, 86, 44, 12},
    {1523, "IDC_SMP_HYDROMETER1", ControlKind::List, nullptr, 186, 86, 60, 60},
    {1524, "IDC_SMP_THERMOMETER1", ControlKind::List, nullptr, 250, 86, 60, 60},
    {1525, "IDC_SMP_DENSITY15_1", ControlKind::Result, nullptr, 314, 86, 56, 12},
    {0, "", ControlKind::Static, "2", 7, 104, 10, 9, 1531},
    {1530, "IDC_SMP_GIVEN2", ControlKind::List, nullptr, 20, 102, 60, 40},
    {1531, "IDC_SMP_VALUE2", ControlKind::NumberEdit, nullptr, 84, 102, 50, 12},
    {1532, "IDC_SMP_TEMPERATURE2", ControlKind::NumberEdit, nullptr, 138, 102, 44, 12},
    {1533, "IDC_SMP_HYDROMETER2", ControlKind::List, nullptr, 186, 102, 60, 60},
    {1534, "IDC_SMP_THERMOMETER2", ControlKind::List, nullptr, 250, 102, 60, 60},
    {1535, "IDC_SMP_DENSITY15_2", ControlKind::Result, nullptr, 314, 102, 56, 12},
    {0, "", ControlKind::Static, "3", 7, 120, 10, 9, 1541},
    {1540, "IDC_SMP_GIVEN3", ControlKind::List, nullptr, 20, 118, 60, 40},
    {1541, "IDC_SMP_VALUE3", ControlKind::NumberEdit, nullptr, 84, 118, 50, 12},
    {1542, "IDC_SMP_TEMPERATURE3", ControlKind::NumberEdit, nullptr, 138, 118, 44, 12},
    {1543, "IDC_SMP_HYDROMETER3", ControlKind::List, nullptr, 186, 118, 60, 60},
    {1544, "IDC_SMP_THERMOMETER3", ControlKind::List, nullptr, 250, 118, 60, 60},
    {1545, "IDC_SMP_DENSITY15_3", ControlKind::Result, nullptr, 314, 118, 56, 12},
    {0, "", ControlKind::Static, "4", 7, 136, 10, 9, 1551},
    {1550, "IDC_SMP_GIVEN4", ControlKind::List, nullptr, 20, 134, 60, 40},
    {1551, "IDC_SMP_VALUE4", ControlKind::NumberEdit, nullptr, 84, 134, 50, 12},
    {1552, "IDC_SMP_TEMPERATURE4", ControlKind::NumberEdit, nullptr, 138, 134, 44, 12},
    {1553, "IDC_SMP_HYDROMETER4", ControlKind::List, nullptr, 186, 134, 60, 60},
    {1554, "IDC_SMP_THERMOMETER4", ControlKind::List, nullptr, 250, 134, 60, 60},
    {1555, "IDC_SMP_DENSITY15_4", ControlKind::Result, nullptr, 314, 134, 56, 12},
    {0, "", ControlKind::Static, "判定", 7, 156, 48, 9, IDC_SMP_DECISION},
    {IDC_SMP_DECISION, "IDC_SMP_DECISION", ControlKind::Result, nullptr, 58, 154, 312, 12},
    {0, "", ControlKind::Static, "結果", 7, 173, 48, 9, IDC_SMP_RESULT},
    {IDC_SMP_RESULT, "IDC_SMP_RESULT", ControlKind::Result, nullptr, 58, 169, 200, 16},
    {IDC_SMP_EVALUATE, "IDC_SMP_EVALUATE", ControlKind::DefaultButton, "判定(&J)",
     320, 169, 50, 16},
    {0, "", ControlKind::Static, "不確かさ", 7, 192, 48, 9, IDC_SMP_UNCERTAINTY},
    {IDC_SMP_UNCERTAINTY, "IDC_SMP_UNCERTAINTY", ControlKind::Result, nullptr, 58, 190, 312, 12},
    {0, "", ControlKind::Static, "適合性", 7, 208, 48, 9, IDC_SMP_CONFORMITY},
    {IDC_SMP_CONFORMITY, "IDC_SMP_CONFORMITY", ControlKind::Result, nullptr, 58, 206, 312, 12},
    {IDC_SMP_KEEP, "IDC_SMP_KEEP", ControlKind::Button, "記録(&K)", 58, 228, 50, 15},
    {IDC_SMP_PRINT, "IDC_SMP_PRINT", ControlKind::Button, "印刷(&P)...", 112, 228, 50, 15},
    {IDC_SMP_PDF, "IDC_SMP_PDF", ControlKind::Button, "PDF(&D)...", 166, 228, 50, 15},
    {IDC_SMP_COPY, "IDC_SMP_COPY", ControlKind::Button, "結果をコピー", 220, 228, 60, 15},
    {2, "IDCANCEL", ControlKind::Button, "閉じる", 320, 228, 50, 15},
};

// The hint uses StaticNoPrefix, so any '&' in it is shown as written rather than taken as an
// access key.
constexpr ControlRow kLabControls[] = {
    {0, "", ControlKind::Static, "試験所名", 7, 9, 90, 9, IDC_LAB_NAME},
    {IDC_LAB_NAME, "IDC_LAB_NAME", ControlKind::TextEdit, nullptr, 100, 7, 223, 12},
    {0, "", ControlKind::Static, "所在地", 7, 25, 90, 9, IDC_LAB_ADDRESS},
    {IDC_LAB_ADDRESS, "IDC_LAB_ADDRESS", ControlKind::TextEdit, nullptr, 100, 23, 223, 12},
    {0, "", ControlKind::Static, "繰返し精度 r（透明）", 7, 45, 90, 9, IDC_LAB_R_TRANSPARENT},
    {IDC_LAB_R_TRANSPARENT, "IDC_LAB_R_TRANSPARENT", ControlKind::NumberEdit, nullptr,
     100, 43, 50, 12},
    {0, "", ControlKind::Static, "室間再現精度 R（透明）", 160, 45, 105, 9, IDC_LAB_RR_TRANSPARENT},
    {IDC_LAB_RR_TRANSPARENT, "IDC_LAB_RR_TRANSPARENT", ControlKind::NumberEdit, nullptr,
     273, 43, 50, 12},
    {0, "", ControlKind::Static, "繰返し精度 r（不透明）", 7, 61, 90, 9, IDC_LAB_R_OPAQUE},
    {IDC_LAB_R_OPAQUE, "IDC_LAB_R_OPAQUE", ControlKind::NumberEdit, nullptr, 100, 59, 50, 12},
    {0, "", ControlKind::Static, "室間再現精度 R（不透明）", 160, 61, 105, 9, IDC_LAB_RR_OPAQUE},
    {IDC_LAB_RR_OPAQUE, "IDC_LAB_RR_OPAQUE", ControlKind::NumberEdit, nullptr, 273, 59, 50, 12},
    {0, "", ControlKind::Static, "不確かさの記載", 7, 77, 90, 9, IDC_LAB_UNCERTAINTY},
    {IDC_LAB_UNCERTAINTY, "IDC_LAB_UNCERTAINTY", ControlKind::List, nullptr, 100, 75, 100, 50},
    {0, "", ControlKind::Static, "U (g/cm3)", 210, 77, 55, 9, IDC_LAB_OWN_U},
    {IDC_LAB_OWN_U, "IDC_LAB_OWN_U", ControlKind::NumberEdit, nullptr, 273, 75, 50, 12},
    {0, "", ControlKind::Static, "浮ひょうの登録", 7, 95, 120, 9, IDC_LAB_HYDROMETERS},
    {IDC_LAB_HYDROMETERS, "IDC_LAB_HYDROMETERS", ControlKind::TextArea, nullptr, 7, 105, 316, 50},
    {0, "", ControlKind::Static, "温度計の登録", 7, 160, 120, 9, IDC_LAB_THERMOMETERS},
    {IDC_LAB_THERMOMETERS, "IDC_LAB_THERMOMETERS", ControlKind::TextArea, nullptr,
     7, 170, 316, 40},
    {0, "", ControlKind::StaticNoPrefix, kRegisterHint, 7, 214, 316, 27},
    {IDC_LAB_OK, "IDC_LAB_OK", ControlKind::Button, "設定", 219, 246, 50, 15},
    {2, "IDCANCEL", ControlKind::Button, "キャンセル", 273, 246, 50, 15},
};

// This window has a single figure, the big density result.
constexpr int kMainResultIds[] = {IDC_RESULT};
// There are four summary fields, then each determination row's density cell. SampleRowId(r,
// kSmpDensity15) gives 1525, 1535, 1545 and 1555, which are the ids written out in
// kSampleControls.
constexpr int kSampleResultIds[] = {IDC_SMP_RESULT,     IDC_SMP_DECISION,       IDC_SMP_UNCERTAINTY,
                                    IDC_SMP_CONFORMITY, SampleRowId(0, kSmpDensity15),
                                    SampleRowId(1, kSmpDensity15), SampleRowId(2, kSmpDensity15),
                                    SampleRowId(3, kSmpDensity15)};

// Each shortcut lists ctrl, letter and function key in that order. {true, 'T', 0} is written as
// Ctrl+T, and {false, 0, 1} as F1. Items given {} have no shortcut, and FindShortcut never matches
// them.
constexpr MenuItem kMainMenuItems[] = {
    {Command::CopyResult, "結果をコピー", {true, 'C', 0}, true, true},
    {Command::Volume, "容量換算(&V)...", {true, 'T', 0}, false, false},
    {Command::Gravity, "比重・API度(&G)...", {true, 'G', 0}, false, false},
    {Command::Hydrometer, "浮ひょうの設定(&S)...", {}, false, false},
    {Command::History, "履歴(&R)...", {true, 'H', 0}, false, false},
    {Command::Sample, "試料の報告(&P)...", {true, 'R', 0}, false, false},
    {Command::Lab, "試験所の設定(&L)...", {}, false, false},
    {Command::Help, "ヘルプ(&H)", {false, 0, 1}, false, false},
    {Command::About, kAboutItemText, {}, false, false},
};

// The volume window and the other figures window: their figures, the record
// and the manual.
constexpr MenuItem kFiguresMenuItems[] = {
    {Command::CopyResult, "結果をコピー", {true, 'C', 0}, true, true},
    {Command::History, "履歴(&R)...", {true, 'H', 0}, false, false},
    {Command::Help, "ヘルプ(&H)", {false, 0, 1}, false, false},
};

// The windows without figures: the manual only.
constexpr MenuItem kHelpMenuItems[] = {
    {Command::Help, "ヘルプ(&H)", {false, 0, 1}, false, false},
};
// clang-format on

}  // namespace

// The labels are literals: their views end in a terminating zero.
const std::array<const char*, 3> kProductListTexts{densimo::kProducts[0].listLabel.data(),
                                                   densimo::kProducts[1].listLabel.data(),
                                                   densimo::kProducts[2].listLabel.data()};
// Position i of the unit list stands for densimo::kVolumeUnits[i], so the list and the table must
// keep the same order.
const std::array<const char*, 2> kVolumeUnitTexts{densimo::kVolumeUnits[0].volume.data(),
                                                  densimo::kVolumeUnits[1].volume.data()};

// The width and height are in the controls' units: the maker's name ends at 207 + 64 = 271, inside
// 272. Only the main window passes true in the seventh field.
const DialogLayout kMainDialog{IDD_MAIN, "IDD_MAIN",    "Densimo",      272,           213, 12,
                               true,     kMainControls, kMainMenuItems, kMainResultIds};
// No menu and no result ids are given; those members keep their defaults. The OK button ends at
// 178 + 50 = 228, inside the width of 235.
const DialogLayout kAboutDialog{IDD_ABOUTBOX, "IDD_ABOUTBOX", "Densimoのﾊﾞｰｼﾞｮﾝ情報", 235, 73, 9,
                                false,        kAboutControls};
// This window shares the figures menu with the other figures window and the sample window. Its
// result ids come from the header, in display order.
const DialogLayout kVolumeDialog{
    IDD_VOLUME,      "IDD_VOLUME",      "容量換算",      210, 196, 12, false,
    kVolumeControls, kFiguresMenuItems, kVolumeResultIds};
// The record offers only the manual in its menu and lists no figures to copy.
const DialogLayout kHistoryDialog{IDD_HISTORY, "IDD_HISTORY", "履歴",           460,           232,
                                  9,           false,         kHistoryControls, kHelpMenuItems};
// The row editor has neither a menu nor result ids.
const DialogLayout kAmendDialog{IDD_AMEND, "IDD_AMEND", "試料名と備考", 227,
                                66,        9,           false,          kAmendControls};
// The result ids are kGravityResultIds, so copying follows their display order.
const DialogLayout kGravityDialog{
    IDD_GRAVITY,      "IDD_GRAVITY",     "比重・API度",    210, 142, 12, false,
    kGravityControls, kFiguresMenuItems, kGravityResultIds};
// The settings window has the help-only menu and no figures.
const DialogLayout kHydrometerDialog{
    IDD_HYDROMETER, "IDD_HYDROMETER",    "浮ひょうの設定", 214, 158, 12,
    false,          kHydrometerControls, kHelpMenuItems};

// The width of 378 holds the density column, which ends at 314 + 56 = 370. The result ids include
// the four row densities.
const DialogLayout kSampleDialog{
    IDD_SAMPLE,      "IDD_SAMPLE",      "試料の報告",    378, 250, 9, false,
    kSampleControls, kFiguresMenuItems, kSampleResultIds};
// The lab window has the help-only menu; its deepest buttons end at 246 + 15 = 261, inside the
// height of 268.
const DialogLayout kLabDialog{IDD_LAB, "IDD_LAB", "試験所の設定", 330,           268,
                              9,       false,     kLabControls,   kHelpMenuItems};

namespace {
// A new window must also be listed here, or kAllDialogs, and every check that loops over it, will
// not see it.
constexpr const DialogLayout* kDialogList[] = {&kMainDialog,       &kAboutDialog,  &kVolumeDialog,
                                               &kHistoryDialog,    &kAmendDialog,  &kGravityDialog,
                                               &kHydrometerDialog, &kSampleDialog, &kLabDialog};
}  // namespace
// The span views an array with static storage, so it stays valid for the whole run.
const std::span<const DialogLayout* const> kAllDialogs{kDialogList};

const ControlRow* DialogLayout::Find(int id) const noexcept
{
    // Many label rows share id 0, so a search for 0 would return an arbitrary label; 0 is answered
    // with nullptr instead.
    if (id == 0) {
        return nullptr;
    }
    // This is a linear search in template order, and the first row with the id wins.
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [id](const ControlRow& row) { return row.id == id; });
    return found != controls.end() ? &*found : nullptr;
}

bool IsAboutCommand(unsigned id) noexcept
{
    // The mask clears the low four bits and everything above bit 15. For example, 0x0013 & 0xFFF0
    // gives 0x0010, which matches, while 0x0020 does not.
    return (id & 0xFFF0U) == IDM_ABOUTBOX;
}

const MenuItem* FindShortcut(std::span<const MenuItem> menu, const Shortcut& key) noexcept
{
    for (const MenuItem& item : menu) {
        const Shortcut& s = item.shortcut;
        // An item matches only when it has a shortcut and all three parts are equal. An empty key
        // therefore never matches an item that has no shortcut.
        if (s.Any() && s.ctrl == key.ctrl && s.letter == key.letter && s.function == key.function) {
            // The first match in menu order is returned.
            return &item;
        }
    }
    return nullptr;
}

std::string SampleCellName(int row, int column)
{
    // Rows are shown counting from 1: row 1 and column 2 give "2 回目 温度 (℃)". A column outside 0 to
    // 5 adds an empty text, so the name ends with the space. The row is not checked.
    return std::to_string(row + 1) + " 回目 " +
           (column >= 0 && column < static_cast<int>(kSampleColumnTexts.size())
                ? kSampleColumnTexts[static_cast<std::size_t>(column)]
                : "");
}

std::string MenuText(const MenuItem& item)
{
    std::string text = item.text;
    const Shortcut& s = item.shortcut;
    // An item without a shortcut keeps its text as it is, with no tab.
    if (!s.Any()) {
        return text;
    }
    // The tab separates the item's text from the key shown at the menu's right edge.
    text += '\t';
    if (s.ctrl) {
        text += "Ctrl+";
    }
    // A letter takes precedence over a function key. With no letter, the function number is
    // written: {false, 0, 1} gives "\tF1".
    if (s.letter != 0) {
        text += static_cast<char>(s.letter);
    } else {
        text += 'F';
        text += std::to_string(s.function);
    }
    return text;
}

int ScaledPixels(int pixels96, int dpi) noexcept
{
    // MulDiv(pixels96, dpi, 96): rounded half away from zero.
    const long long product = static_cast<long long>(pixels96) * dpi;
    // The product is taken in 64 bits, so a large pixel count times dpi cannot overflow int.
    // Adding 48 before the truncating divide rounds halves away from zero: 15 px at 144 dpi is
    // 2160 + 48 = 2208, divided by 96 gives 23. For -15, the result is -2208 / 96 = -23.
    return static_cast<int>((product + (product < 0 ? -48 : 48)) / 96);
}

int PointFontPixels(int decipoints, int dpi) noexcept
{
    // This truncates toward zero. At 96 dpi, 95 decipoints give 9120 / 720 = 12. At 144 dpi they
    // give 13680 / 720 = 19.
    return dpi * decipoints / 720;
}

std::size_t CreationOrder(std::span<const ControlRow> controls, std::span<std::size_t> order)
{
    // `count` never exceeds order.size(); the rows that do not fit are left out, and the return
    // value says how many indices were written.
    std::size_t count = 0;
    // The result is the first label row naming `id`, or controls.size() when there is none. A
    // `labelFor` of 0 is never treated as a match.
    auto labelOf = [&](int id) -> std::size_t {
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (controls[i].labelFor != 0 && controls[i].labelFor == id) {
                return i;
            }
        }
        return controls.size();
    };
    for (std::size_t i = 0; i < controls.size() && count < order.size(); ++i) {
        const ControlRow& row = controls[i];
        // A row that names a control is held back, because it is emitted just before that control.
        // A row naming its own id is not held back.
        if (row.labelFor != 0 && row.labelFor != row.id) {
            // Placed with the control it names, unless that control is missing.
            const bool named =
                std::any_of(controls.begin(), controls.end(),
                            [&](const ControlRow& c) { return c.id == row.labelFor; });
            // When no row has the named id, the label falls through and is placed where it stands.
            if (named) {
                continue;
            }
        }
        // This looks up the label that belongs in front of this control, if one exists.
        const std::size_t label = labelOf(row.id);
        // Rows with id 0 never get a label in front of them. Main window example: rows 0, 1 and 6
        // come first, then label 2 before row 7, label 3 before row 8, and so on: 0, 1, 6, 2, 7,
        // 3, 8, 4, 9, 5, 10, ...
        if (row.id != 0 && label < controls.size() && count < order.size()) {
            order[count++] = label;
        }
        // This check is repeated because writing the label may have used the last free slot.
        if (count < order.size()) {
            order[count++] = i;
        }
    }
    // The count equals controls.size() when `order` is large enough, because each row is then
    // written exactly once, either at its own place or in front of the control it names.
    return count;
}

}  // namespace dialogs
