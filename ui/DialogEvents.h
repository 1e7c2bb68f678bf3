// What the windows' events do, the same for both front-ends:
//   OnConvert, OnVolumeConvert, OnGravityConvert, OnGravityFromApi
//       the convert buttons: the texts as typed through the core's one
//       procedure (RunProcedure) into the figures to show, with the record
//       to keep of them, or the warning to give;
//   OnHydrometerOK, FormFromSettings, FormToSettings
//       the hydrometer's settings read from their form into corrections
//       (the corrections' table) or refused, and kept;
//   KeepRecord, KeepThenShow, KeepAmendment
//       a shown conversion kept in the record before it is shown, and the
//       notes typed into the record window;
//   SessionSettings, SessionHistory, UseFolders
//       the settings and the record of this process;
//   VolumeUnitAt, StartingDensity, CopiedFigures, CorrectionsLine
//       the small things the windows show and copy;
//   NewSampleForm, InstrumentChoices, OnSampleEvaluate, KeepSample,
//   ReportOfEntry
//       the sample window: its determinations judged into the test report,
//       kept in the record, and printed again from the record;
//   LabFormFromSettings, OnLabOK, KeepLabSettings
//       the lab's settings for the report.
// The front-ends only read the controls, call these, and show what they return.
#pragma once

#include "Corrections.h"
#include "Dialogs.h"
#include "History.h"
#include "SampleReport.h"
#include "Settings.h"
#include "Volume.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dialogs {

// What a convert button leads to.
struct Reaction {
    enum class Kind {
        ShowResult,  // `text` (figures) goes into the result display(s)
        Warn,        // a warning box with `text`; the result display keeps what it showed
        Nothing,     // no product selected: nothing checked, nothing shown
    };
    Kind kind = Kind::Nothing;
    std::string text;
    // Beside a figure that is no density at 15 degC (kUnconvertedNote), shown
    // where the corrections line stands; the figure itself is as it always was.
    std::string note;
    // What the record keeps of a shown conversion (the main window's and the
    // volume window's), made from the procedure's values.
    densimo::history::Record record;
};

// The note beside a 1D figure whose glass-corrected reading left the
// calculator's range: the figure is that reading, not converted.
inline constexpr std::string_view kUnconvertedNote =
    "換算範囲外: 表示はガラス補正後の読み値で、15℃密度ではありません";

// The main window's convert button: the product index (0-2, the list's
// selection), the reading (g/cm3) and temperature (degC) texts as typed, and
// the hydrometer's corrections (none by default). The density is checked
// before the temperature; the result text has four decimals.
Reaction OnConvert(int product, std::string_view reading, std::string_view temperature,
                   const densimo::HydrometerCorrections& corrections = {});

// The volume window's convert button: product index (0-2), density at 15 degC
// (g/cm3), temperature (degC) and volume texts, and the unit list's index
// (0 L, 1 kL). On success `figures` holds the four texts in kVolumeResultIds'
// order (VCF, volume at 15 degC, mass in vacuum, weight in air).
struct VolumeReaction {
    Reaction reaction;
    std::array<std::string, 4> figures;
};
VolumeReaction OnVolumeConvert(int product, std::string_view density15,
                               std::string_view temperature, std::string_view volume, int unit);

// The unit the volume window's unit list index (0 L, 1 kL) stands for.
const densimo::VolumeUnit& VolumeUnitAt(int index) noexcept;

// The unit labels beside the three volume and mass figures for that index.
std::array<std::string_view, 3> VolumeUnitLabels(int index) noexcept;

// The volume window's starting density: the main window's shown result with
// the blanks around it removed (empty when nothing is shown).
std::string_view StartingDensity(std::string_view shownResult) noexcept;

// The figures as 結果をコピー copies them: tab-separated, one row, so that
// they paste into a spreadsheet as cells.
std::string CopiedFigures(std::span<const std::string> figures);

// The other figures window's buttons. 換算: from the density at 15 degC
// (g/cm3) typed for the product (0-2); 逆算: from the API gravity; each a
// number alone, as densimo-cli gravity reads it. On success
// `figures` holds kGravityResultIds' texts (RD 60/60 degF, API, density at
// 20 degC) and, from an API gravity, `density15` the density at 15 degC it
// gives, for its field.
struct GravityReaction {
    Reaction reaction;
    std::array<std::string, 3> figures;
    std::string density15;
};
GravityReaction OnGravityConvert(int product, std::string_view density15);
GravityReaction OnGravityFromApi(int product, std::string_view api);

// The hydrometer's settings as the window's form holds them: the lists'
// indices and the texts as typed.
struct HydrometerForm {
    int calibration = 0;      // kCalibrationChoices: 0 15 degC, 1 20 degC
    std::string scale;        // g/cm3, empty for none
    int sample = 0;           // kSampleKinds: 0 transparent, 1 opaque
    int interval = 2;         // kScaleIntervals
    std::string meniscus;     // g/cm3 (opaque samples only)
    std::string thermometer;  // degC
    bool operator==(const HydrometerForm&) const = default;
};

// 設定: the form read into corrections, or a warning naming the first field
// that is no such value (`focus`, the field to give the focus).
struct HydrometerReaction {
    Reaction reaction;  // ShowResult when accepted (no text), else Warn
    int focus = 0;
    densimo::HydrometerCorrections corrections;
};
HydrometerReaction OnHydrometerOK(const HydrometerForm& form);

// The meniscus correction an opaque sample takes by default for the scale
// interval at `interval` ("0.0014" for 0.001), which the user may change.
std::string DefaultMeniscus(int interval);

// The form as the settings keep it, and back.
HydrometerForm FormFromSettings(const densimo::settings::Settings& settings);
void FormToSettings(const HydrometerForm& form, densimo::settings::Settings& settings);
// The corrections the settings set (none by default).
densimo::HydrometerCorrections CorrectionsFromSettings(const densimo::settings::Settings& settings);

// The program's settings (one per process), read on first use; what the user
// must be told about them, once ("" when nothing).
const densimo::settings::Settings& SessionSettings();
std::string TakeSettingsMessage();
// Keeps the hydrometer's form in the settings file; "" or what went wrong.
std::string KeepHydrometerSettings(const HydrometerForm& form);
// The hydrometer's corrections in force.
densimo::HydrometerCorrections SessionCorrections();

// The program's record (one per process): in the record's folder of the
// settings (a lab's share) or, by default, in the user's data folder.
densimo::history::History& SessionHistory();

// Appends `record` to it, synced to disk, before the figures are shown.
// Returns what the user must be told, once (a file left alone, a full disk),
// or "" — the conversion stands either way. When the settings' record folder
// cannot be written (a share out of reach, a folder without write access)
// the record is kept in the user's own data folder instead, and the message
// says where: nothing shown is missing from a record.
std::string KeepRecord(densimo::history::Record record);

// A conversion shown, as every window shows one: kept in the record first,
// then `show` puts the figures up, then `warn` says what went wrong with the
// record, if anything.
void KeepThenShow(densimo::history::Record record, const std::function<void()>& show,
                  const std::function<void(const std::string&)>& warn);

// Tests: the record (empty: as the settings say), the settings file and the
// old store to carry over (empty: none) in these places from now on.
void UseFolders(const std::filesystem::path& record, const std::filesystem::path& settingsFile,
                const std::filesystem::path& oldSettingsFile = {});

// A sample name and remarks typed in for `entry`, appended as an amendment
// (the record itself is never edited). True when kept, and `entry` then
// shows them; `problem` gets what the user must be told, or "".
bool KeepAmendment(densimo::history::Entry& entry, std::string sample, std::string remarks,
                   std::string* problem);

// ---------------------------------------------------------------- the sample

// The sample window's form: the lists' indices and the texts as typed.
struct SampleRowForm {
    int given = 0;            // kGivenTexts: 0 a reading, 1 a density at 15 degC
    std::string value;        // g/cm3
    std::string temperature;  // degC (a reading only)
    int hydrometer = 0;       // InstrumentChoices: 0 none, n the register's n-th
    int thermometer = 0;
    bool operator==(const SampleRowForm&) const = default;
};
struct SampleForm {
    std::string sample;
    int product = -1;  // 0-2, -1 none chosen
    int kind = 0;      // kSampleKinds: 0 transparent, 1 opaque
    std::string testDate;
    std::string operatorName;
    int limitKind = 0;            // kLimitKinds: 0 none, 1 maximum, 2 minimum
    std::string limit;            // g/cm3
    int rows = kSampleFirstRows;  // the rows offered: 2, or 4 once the rule asks
    std::array<SampleRowForm, kSampleRows> determinations;
    bool operator==(const SampleForm&) const = default;
};

// The form as it opens: today's date, the operating system's user as the
// operator, the product and kind the main window and the hydrometer's
// settings have.
SampleForm NewSampleForm(int product, const densimo::settings::Settings& settings);

// The instrument lists' items: kNoInstrument, then the register's
// identifiers with their certificates ("H-20（C-2025-0117、2026-03-31 まで）").
std::vector<std::string> InstrumentChoices(const densimo::settings::Settings& settings,
                                           densimo::InstrumentKind kind);

// 判定: the determinations judged. Warn with the first refusal (an expired
// instrument before any conversion) and the control to give the focus; or
// ShowResult with the figures for the window's results, `rows` 4 when the
// rule asks for two more, and the report to keep, print and copy.
struct SampleReaction {
    Reaction reaction;
    int focus = 0;
    std::array<std::string, kSampleRows> density15;  // each row's figure, or ""
    std::string decision, result, uncertainty, conformity;
    int rows = kSampleFirstRows;
    bool reportable = false;  // a result to keep, print and copy
    densimo::history::SampleReport report;
    densimo::SampleOutcome outcome;  // its views point into `held`
    std::shared_ptr<const void> held;
    // In the record: the report has its number once, and only once, it is kept.
    bool Kept() const { return !report.number.empty(); }
};
SampleReaction OnSampleEvaluate(const SampleForm& form,
                                const densimo::settings::Settings& settings);

// 記録: the judged sample kept in the record (its determinations, then the
// sample row); `report` gets its number when the sample row is kept, and
// only then. Returns what the user must be told ("" for nothing): why it
// was not kept, or a notice about the record (a file left alone).
std::string KeepSample(densimo::history::SampleReport& report,
                       const densimo::SampleOutcome& outcome);

// 印刷, PDF and 結果をコピー: a report leaves the window only once it is in
// the record, with its number; kept now if it is not yet. True when it is
// kept; `said` gets what the user must be told ("" for nothing).
bool KeptBeforeHandedOut(densimo::history::SampleReport& report,
                         const densimo::SampleOutcome& outcome, std::string* said);

// The history window's 成績書: the report of the sample row `entry`, or of
// the sample a determination row belongs to, from `records` (the loaded
// record); nothing when the row belongs to no sample.
std::optional<densimo::history::SampleReport> ReportOfEntry(
    const densimo::history::Record& entry, std::span<const densimo::history::Record> records);
// The same for entry `i` of the history window's list, whose sample row is
// listed too: found there by its id, without reading the record again.
std::optional<densimo::history::SampleReport> ReportOfEntry(
    const densimo::history::EntryStore& entries, std::size_t i);

// ------------------------------------------------------------ the lab

// The lab window's form: texts as typed, the register a line an instrument.
struct LabForm {
    std::string name, address;
    std::string repeatabilityTransparent, reproducibilityTransparent;
    std::string repeatabilityOpaque, reproducibilityOpaque;
    int uncertainty = 0;  // kUncertaintyChoices
    std::string ownUncertainty;
    std::string hydrometers, thermometers;  // "\r\n" between lines
    bool operator==(const LabForm&) const = default;
};
LabForm LabFormFromSettings(const densimo::settings::Settings& settings);
// 設定: the form checked (ShowResult with no text) or refused (Warn, focus).
struct LabReaction {
    Reaction reaction;
    int focus = 0;
};
LabReaction OnLabOK(const LabForm& form);
// The form kept in the settings file; "" or what went wrong.
std::string KeepLabSettings(const LabForm& form);

// What a window says when a file could not be saved: "保存できません: " the
// path (UTF-8), and why (`error`, an errno) in Japanese.
std::string CannotSaveText(std::string_view path, int error);

// The corrections line of the main window: "補正: …", empty when none is set.
std::string CorrectionsLine(const densimo::HydrometerCorrections& corrections);

// That line with a conversion's note after it (Reaction::note), either alone
// when the other is empty.
std::string CorrectionsNoteLine(const densimo::HydrometerCorrections& corrections,
                                std::string_view note);

}  // namespace dialogs
