/*
 * Turns dialog events into Reactions: each On... function copies the typed texts into a
 * densimo::RowInput or SampleInput, runs the core procedure and answers with a warning, a shown
 * figure, or an empty Reaction that asks for nothing, often with a record to keep and a control id
 * to focus. One process-wide Session holds the settings, opened on first use by Opened, and the
 * record History, made on first use by SessionHistory; UseFolders replaces the whole Session,
 * dropping anything already loaded. Settings changes go through SaveSettings, which puts them in
 * force even when the file cannot be written. Records go through KeepAll, which falls back to a
 * history in the user's default directory.
 */
#include "DialogEvents.h"

#include "Determination.h"
#include "Dialogs.h"
#include "FileErrors.h"
#include "NumberText.h"
#include "Procedure.h"
#include "Products.h"
#include "ReplacementFile.h"
#include "TextFold.h"

#include <memory>
#include <optional>
#include <utility>

namespace dialogs {

namespace {

namespace settings = densimo::settings;

// The record and the settings of this process.
struct Session {
    // Defaults taken when the Session is first built; UseFolders overwrites both before anything
    // is opened from them.
    std::filesystem::path settingsFile = settings::DefaultFile();
    std::filesystem::path oldSettingsFile = settings::OldQtFile();
    // Empty until the first Opened call; then it holds the settings, the damaged flag and a
    // message waiting to be taken.
    std::optional<settings::Opened> opened;
    // Made by SessionHistory from the record-folder setting, or directly by UseFolders when it is
    // given a record path.
    std::unique_ptr<densimo::history::History> history;
    std::unique_ptr<densimo::history::History> local;  // when the record's folder fails
    // Set the first time a record lands in the local history, so the note naming the local file is
    // added once per Session.
    bool toldLocal = false;
};

// A function-local static, built on the first call, so DefaultFile and OldQtFile are evaluated
// then and not at program start.
Session& TheSession()
{
    static Session session;
    return session;
}

settings::Opened& Opened()
{
    Session& session = TheSession();
    // The file is read once per Session; later calls reuse the result, even one that came with a
    // problem message.
    if (!session.opened) {
        session.opened = settings::Open(session.settingsFile, session.oldSettingsFile);
    }
    return *session.opened;
}

// `changed` kept in the settings file, and in force from now on even when
// the file cannot be written; "" or what went wrong.
std::string SaveSettings(settings::Settings changed)
{
    settings::Opened& opened = Opened();
    std::string problem;
    // Passes the damaged flag on to Save; damaged is cleared only after a successful write.
    if (!settings::Save(TheSession().settingsFile, changed, opened.damaged, &problem)) {
        opened.settings = std::move(changed);  // in force for this run all the same
        return problem;
    }
    opened.settings = std::move(changed);
    opened.damaged = false;
    return {};
}

// A Warn reaction; the dialog shows text in a warning box.
Reaction Warning(std::string text)
{
    Reaction r;
    r.kind = Reaction::Kind::Warn;
    r.text = std::move(text);
    return r;
}

// A ShowResult reaction carrying the figures to display.
Reaction Show(std::string figures)
{
    Reaction r;
    r.kind = Reaction::Kind::ShowResult;
    r.text = std::move(figures);
    return r;
}

}  // namespace

// Runs the reading and temperature, with the hydrometer corrections, through RunProcedure and
// shows the density at 15 as text, with a record of the row and figures. An out-of-range product
// yields an empty Reaction: no box, no result, no record. Any other refusal becomes a warning with
// the procedure's own message.
Reaction OnConvert(int product, std::string_view reading, std::string_view temperature,
                   const densimo::HydrometerCorrections& corrections)
{
    densimo::RowInput row;
    row.product = product;
    row.value = reading;
    row.temperature = temperature;
    row.corrections = corrections;
    const densimo::RowFigures figures = densimo::RunProcedure(row, densimo::kOutputValuesRead);
    if (figures.Converted()) {
        Reaction shown = Show(std::string(figures.density15Text.view()));
        // The note is set only when the procedure marks the figures as unconverted; otherwise it
        // is empty.
        shown.note = figures.unconverted ? kUnconvertedNote : "";
        shown.record = densimo::history::DensityRecord(row, figures);
        return shown;
    }
    // Same silent answer that ValidateInputs gives for NoSuchProduct in the dialog.
    if (figures.refusal == densimo::Refusal::NoSuchProduct) {
        return {};
    }
    return Warning(std::string(figures.message));
}

// Any index but 1, including negatives and large values, selects unit 0, so only kVolumeUnits[0]
// or [1] is ever read.
const densimo::VolumeUnit& VolumeUnitAt(int index) noexcept
{
    return densimo::kVolumeUnits[index == 1 ? 1 : 0];
}

// One label per quantity field: the volume unit for volume at 15, then the mass unit twice, for
// mass in vacuum and weight in air.
std::array<std::string_view, 3> VolumeUnitLabels(int index) noexcept
{
    const densimo::VolumeUnit& unit = VolumeUnitAt(index);
    return {unit.volume, unit.mass, unit.mass};
}

// Converts a density at 15 and a temperature into a VCF and quantities for the typed volume,
// rounded to the unit's decimals. A refusal with an empty message leaves the reaction empty. On
// success the four figures are shown joined by tabs, and a volume record names the unit's volume
// label.
VolumeReaction OnVolumeConvert(int product, std::string_view density15,
                               std::string_view temperature, std::string_view volume, int unit)
{
    densimo::RowInput row;
    row.product = product;
    row.given = densimo::Given::Density15;
    row.value = density15;
    row.temperature = temperature;
    row.volume = volume;
    row.decimals = VolumeUnitAt(unit).decimals;
    const densimo::RowFigures figures =
        densimo::RunProcedure(row, densimo::kOutputVolumeFigures | densimo::kOutputValuesRead);
    VolumeReaction result;
    if (!figures.Converted()) {
        if (!figures.message.empty()) {
            result.reaction = Warning(std::string(figures.message));
        }
        return result;
    }
    const densimo::QuantityTexts& q = figures.quantities;
    // Order VCF, volume at 15, mass in vacuum, weight in air; CopiedFigures joins them in this
    // order.
    result.figures = {std::string(figures.vcfText.view()), q.volume15, q.massVacuum, q.weightAir};
    result.reaction = Show(CopiedFigures(result.figures));
    result.reaction.record =
        densimo::history::VolumeRecord(row, figures, VolumeUnitAt(unit).volume);
    return result;
}

// Returns a view into shownResult, so the caller's string must outlive the result.
std::string_view StartingDensity(std::string_view shownResult) noexcept
{
    return densimo::TrimBlanks(shownResult);
}

// Tabs only between items, none at the ends: {"0.9","12"} gives "0.9\t12", one item gives that
// item, an empty span gives "".
std::string CopiedFigures(std::span<const std::string> figures)
{
    std::string text;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        text += i == 0 ? "" : "\t";
        text += figures[i];
    }
    return text;
}

namespace {

// Shared by both entry points of the other-figures window: the typed value is read as a number
// alone, and only the other figures are asked for. On success it shows relative density, API and
// density at 20, tab-joined, and keeps the density at 15 in result.density15.
GravityReaction FromGravity(int product, densimo::Given given, std::string_view typed)
{
    densimo::RowInput row;
    row.product = product;
    row.given = given;
    row.value = typed;
    row.numbers = densimo::NumberRead::Alone;
    const densimo::RowFigures g = densimo::RunProcedure(row, densimo::kOutputOtherFigures);
    GravityReaction result;
    if (!g.Converted()) {
        result.reaction = Warning(std::string(g.message));
        return result;
    }
    result.figures = {std::string(g.relativeDensityText.view()), g.apiText,
                      std::string(g.density20Text.view())};
    // Filled for both givens; OnGravityConvert clears it again, while an API entry keeps the
    // density at 15 it produced.
    result.density15 = g.density15Text.view();
    result.reaction = Show(CopiedFigures(result.figures));
    return result;
}

}  // namespace

// The other figures window reads its fields as densimo-cli gravity reads its
// operands, the number alone: "35,5" is refused, never taken as API 35.
GravityReaction OnGravityConvert(int product, std::string_view density15)
{
    GravityReaction result = FromGravity(product, densimo::Given::Density15, density15);
    result.density15.clear();  // the field keeps what was typed
    return result;
}

GravityReaction OnGravityFromApi(int product, std::string_view api)
{
    // Here result.density15 holds the density at 15 derived from the typed API value.
    return FromGravity(product, densimo::Given::Api, api);
}

namespace {

// A correction field: empty is none; anything else must be such a value.
// A correction field: empty for none, else what the correction's rule accepts.
bool ReadCorrection(std::string_view typed, const densimo::CorrectionInfo& info,
                    densimo::HydrometerCorrections& c, std::string* message)
{
    // A blank or whitespace-only field stores the correction's none value, so emptying a field
    // clears an earlier correction.
    if (densimo::TrimBlanks(typed).empty()) {
        info.set(c, info.none);
        return true;
    }
    const densimo::CorrectionText parsed = densimo::ParseCorrection(info, typed);
    // On a refusal the parser's message is passed out and c keeps what earlier fields set.
    if (!parsed.value) {
        *message = parsed.message;
        return false;
    }
    info.set(c, *parsed.value);
    return true;
}

// Reads only a single digit below count: with count 3, "2" gives 2, while "7", "10", "" or "x"
// give fallback.
int IndexIn(std::string_view text, int count, int fallback)
{
    // Subtracting '0' gives a negative index for characters below '0', which the range test then
    // rejects.
    const int index = text.size() == 1 ? text[0] - '0' : -1;
    return index >= 0 && index < count ? index : fallback;
}

}  // namespace

// Builds corrections from the hydrometer form: the calibration temperature from the choice, then
// scale, meniscus and thermometer, read in that order. The meniscus is read only for an opaque
// sample; otherwise it keeps its default. The first refused field stops the loop with a warning
// and that control's id as focus.
HydrometerReaction OnHydrometerOK(const HydrometerForm& form)
{
    HydrometerReaction result;
    densimo::HydrometerCorrections& c = result.corrections;
    c.calibration = kCalibrationDegrees[form.calibration == 1 ? 1 : 0];
    const bool opaque = form.sample == kOpaqueSample;
    std::string message;
    using densimo::kCorrections;
    // Each field's text, its correction rule and its control id, with whether it is read for this
    // sample kind.
    const struct {
        const std::string& text;
        const densimo::CorrectionInfo& info;
        int id;
        bool used;
    } fields[] = {
        {form.scale, kCorrections[densimo::kScaleCorrection], IDC_HYD_SCALE, true},
        {form.meniscus, kCorrections[densimo::kMeniscusCorrection], IDC_HYD_MENISCUS, opaque},
        {form.thermometer, kCorrections[densimo::kThermometerCorrection], IDC_HYD_THERMOMETER,
         true},
    };
    for (const auto& field : fields) {
        if (field.used && !ReadCorrection(field.text, field.info, c, &message)) {
            result.reaction = Warning(message);
            result.focus = field.id;
            return result;
        }
    }
    // An accepted form is signalled by ShowResult with empty text; callers test the kind, as
    // KeepLabSettings does for OnLabOK.
    result.reaction.kind = Reaction::Kind::ShowResult;
    return result;
}

std::string DefaultMeniscus(int interval)
{
    // An interval outside 0..2 falls back to index 2, the same default as IndexIn gives in
    // FormFromSettings.
    const auto index = static_cast<std::size_t>(interval >= 0 && interval < 3 ? interval : 2);
    const std::optional<double> m = densimo::MeniscusForInterval(kScaleIntervals[index]);
    // An interval with no meniscus value gives an empty field; otherwise four fixed decimals.
    return m ? densimo::FixedDecimals(*m, 4) : std::string();
}

HydrometerForm FormFromSettings(const settings::Settings& s)
{
    HydrometerForm form;
    // Only the exact text "20" selects calibration 1; a missing or any other value selects 0.
    form.calibration = s.Get(settings::kCalibration) == "20" ? 1 : 0;
    form.scale = s.Get(settings::kScale);
    form.sample = s.GetBool(settings::kOpaque) ? kOpaqueSample : 0;
    form.interval =
        IndexIn(s.Get(settings::kInterval), static_cast<int>(kScaleIntervals.size()), 2);
    form.meniscus = s.Get(settings::kMeniscus);
    form.thermometer = s.Get(settings::kThermometer);
    return form;
}

void FormToSettings(const HydrometerForm& form, settings::Settings& s)
{
    // The inverse of FormFromSettings: calibration 1 is kept as "20", anything else as "15", and
    // typed texts are trimmed.
    s.Set(settings::kCalibration, form.calibration == 1 ? "20" : "15");
    s.Set(settings::kScale, densimo::TrimBlanks(form.scale));
    s.Set(settings::kOpaque, form.sample == kOpaqueSample ? "true" : "false");
    s.Set(settings::kInterval, std::to_string(form.interval));
    s.Set(settings::kMeniscus, densimo::TrimBlanks(form.meniscus));
    s.Set(settings::kThermometer, densimo::TrimBlanks(form.thermometer));
}

// Reuses the form path so settings and the window apply the same rules; a refused field would
// return only the corrections read before it.
densimo::HydrometerCorrections CorrectionsFromSettings(const settings::Settings& s)
{
    // The file's values passed their keys' rules when read.
    return OnHydrometerOK(FormFromSettings(s)).corrections;
}

const settings::Settings& SessionSettings()
{
    return Opened().settings;
}

std::string TakeSettingsMessage()
{
    // Hands the open message over once and leaves it empty, so it is shown a single time.
    return std::exchange(Opened().message, std::string());
}

// Changes a copy of the current settings and saves it, so nothing changes if FormToSettings
// throws.
std::string KeepHydrometerSettings(const HydrometerForm& form)
{
    settings::Opened& opened = Opened();
    settings::Settings changed = opened.settings;
    FormToSettings(form, changed);
    return SaveSettings(std::move(changed));
}

densimo::HydrometerCorrections SessionCorrections()
{
    return CorrectionsFromSettings(SessionSettings());
}

// Made once per Session; a later change to the record-folder setting takes effect only after
// UseFolders resets the Session.
densimo::history::History& SessionHistory()
{
    Session& session = TheSession();
    if (!session.history) {
        const std::string_view folder = SessionSettings().Get(settings::kRecordFolder);
        // An empty setting means the default directory; otherwise the stored UTF-8 text becomes a
        // path through std::u8string.
        session.history = std::make_unique<densimo::history::History>(
            folder.empty() ? densimo::history::DefaultDirectory()
                           : std::filesystem::path(std::u8string(folder.begin(), folder.end())));
    }
    return *session.history;
}

namespace {

// Records kept together, all in the record's folder or, when that fails,
// all in the user's own; whether they were kept, and what to say.
struct KeptRecord {
    bool kept = false;
    std::string message;
};

// records is moved into AppendAll, so a copy is taken first to feed the fallback. If the record's
// folder is already the user's own, there is nowhere else to try. The local history is made on the
// first failure and reused afterwards. The message joins the main history's message, the once-only
// note and the local history's message.
KeptRecord KeepAll(std::vector<densimo::history::Record> records)
{
    Session& session = TheSession();
    densimo::history::History& history = SessionHistory();
    const std::vector<densimo::history::Record> copy = records;
    if (history.AppendAll(std::move(records))) {
        return {true, history.TakeMessage()};
    }
    std::string message = history.TakeMessage();
    const std::filesystem::path own = densimo::history::DefaultDirectory();
    // Compares the folder of the history's file with the default directory.
    if (history.Path().parent_path() == own) {
        return {false, message};  // the user's own folder: nowhere else to go
    }
    if (!session.local) {
        session.local = std::make_unique<densimo::history::History>(own);
    }
    const bool kept = session.local->AppendAll(copy);
    // The note is added only when the local write succeeded.
    if (kept && !session.toldLocal) {
        session.toldLocal = true;
        message += (message.empty() ? "" : "\n") + std::string("記録フォルダーに書けない間は、") +
                   densimo::files::Utf8FromPath(session.local->Path()) + " に記録します。";
    }
    return {kept, message + session.local->TakeMessage()};
}

}  // namespace

// Sends one record through KeepAll and keeps only the message; whether it was kept is not passed
// on.
std::string KeepRecord(densimo::history::Record record)
{
    std::vector<densimo::history::Record> one;
    one.push_back(std::move(record));
    return KeepAll(std::move(one)).message;
}

// The record is written before the result appears, and any problem is warned about only after
// show, so the result is already visible under the warning.
void KeepThenShow(densimo::history::Record record, const std::function<void()>& show,
                  const std::function<void(const std::string&)>& warn)
{
    const std::string problem = KeepRecord(std::move(record));
    show();
    if (!problem.empty()) {
        warn(problem);
    }
}

// Replaces the whole Session, so settings are read again on the next Opened and the local fallback
// and its note reset. An empty record path leaves history to be made from the settings.
void UseFolders(const std::filesystem::path& record, const std::filesystem::path& settingsFile,
                const std::filesystem::path& oldSettingsFile)
{
    Session& session = TheSession();
    // Assigning a fresh Session drops a cached opened, history and local history at once.
    session = Session{};
    session.settingsFile = settingsFile;
    session.oldSettingsFile = oldSettingsFile;
    if (!record.empty()) {
        session.history = std::make_unique<densimo::history::History>(record);
    }
}

// Appends an amend record pointing at the entry's id with the new sample and remarks. problem
// always receives the history's message, empty or not. The in-memory entry changes only when the
// record was kept, so the list never shows an amendment that was not written.
bool KeepAmendment(densimo::history::Entry& entry, std::string sample, std::string remarks,
                   std::string* problem)
{
    densimo::history::Record amend;
    amend.type = std::string(densimo::history::kAmend);
    amend.refersTo = entry.record.id;
    amend.sample = std::move(sample);
    amend.remarks = std::move(remarks);
    densimo::history::History& history = SessionHistory();
    const bool kept = history.Append(amend);
    *problem = history.TakeMessage();
    if (kept) {
        entry.sample = std::move(amend.sample);
        entry.remarks = std::move(amend.remarks);
    }
    return kept;
}

// The path on the first line, then the error's text in Japanese on the next.
std::string CannotSaveText(std::string_view path, int error)
{
    return "保存できません: " + std::string(path) + "\n" +
           densimo::files::ErrorText(error, densimo::files::Language::Japanese);
}

// Empty when no correction is set; otherwise the prefix followed by the correction summary.
std::string CorrectionsLine(const densimo::HydrometerCorrections& corrections)
{
    if (!corrections.Any()) {
        return {};
    }
    return kCorrectionsPrefix + densimo::CorrectionSummary(corrections, true);
}

// The full-width space goes in only between two non-empty parts: an empty line with note "x" gives
// "x".
std::string CorrectionsNoteLine(const densimo::HydrometerCorrections& corrections,
                                std::string_view note)
{
    std::string line = CorrectionsLine(corrections);
    if (!line.empty() && !note.empty()) {
        line.append("　");
    }
    return line.append(note);
}

}  // namespace dialogs

namespace dialogs {

namespace {

using densimo::history::SampleReport;

// The identifier of the instrument at list index `choice` (0: none).
template <typename Instrument>
std::string_view ChosenId(const std::vector<Instrument>& instruments, int choice)
{
    // Choice 1 is instruments[0], matching InstrumentChoices, which puts kNoInstrument at index 0.
    // Zero, negative or past-the-end choices give an empty view. The view points into the vector,
    // which HeldSample keeps alive.
    return choice > 0 && static_cast<std::size_t>(choice) <= instruments.size()
               ? std::string_view(instruments[static_cast<std::size_t>(choice) - 1].id)
               : std::string_view();
}

std::string Today()
{
    // The first ten characters of the ISO 8601 timestamp are its calendar date.
    return densimo::history::NowIso8601().substr(0, 10);
}

// What a judged sample's views point into, held as long as any copy of the
// reaction: the form's texts, the register and the determinations.
struct HeldSample {
    // A copy of the typed form, so the row inputs' views point here and not into the caller's
    // form.
    SampleForm form;
    densimo::Register instruments;
    std::vector<densimo::DeterminationInput> inputs;
};

// focus 0 is used for faults in the lab settings, which have no field in this window.
SampleReaction Refused(std::string text, int focus)
{
    SampleReaction r;
    r.reaction = Warning(std::move(text));
    r.focus = focus;
    return r;
}

}  // namespace

// A blank sample form for product, its kind taken from the opacity setting, today's date and the
// user's name.
SampleForm NewSampleForm(int product, const settings::Settings& s)
{
    SampleForm form;
    form.product = product;
    form.kind = s.GetBool(settings::kOpaque) ? kOpaqueSample : 0;
    form.testDate = Today();
    form.operatorName = densimo::history::UserName();
    return form;
}

std::vector<std::string> InstrumentChoices(const settings::Settings& s,
                                           densimo::InstrumentKind kind)
{
    // Index 0 is the none entry, so list index n names register instrument n-1.
    std::vector<std::string> choices{kNoInstrument};
    const densimo::ParsedRegister read = settings::RegisterOf(s);
    const auto add = [&choices](const std::string& id, const std::string& certificate,
                                const densimo::Date& validUntil) {
        // Each entry shows the id, then in full-width brackets the certificate followed by "、"
        // when there is one, and the date it is valid until.
        choices.push_back(id + "（" + (certificate.empty() ? "" : certificate + "、") +
                          densimo::DateText(validUntil) + " まで）");
    };
    if (kind == densimo::InstrumentKind::Hydrometer) {
        for (const densimo::Hydrometer& h : read.instruments.hydrometers) {
            add(h.id, h.certificate, h.validUntil);
        }
    } else {
        for (const densimo::Thermometer& t : read.instruments.thermometers) {
            add(t.id, t.certificate, t.validUntil);
        }
    }
    return choices;
}

// Checks in order product, sample name, test date, limit, lab precision, uncertainty source and
// register, each refusal focusing its field. Then it builds 2 or 4 determination inputs, refuses
// expired instruments, evaluates the sample, refuses the first rejected row and builds the report
// and display texts.
SampleReaction OnSampleEvaluate(const SampleForm& typed, const settings::Settings& s)
{
    using densimo::history::ReportContext;
    // Only products 0, 1 and 2 are accepted.
    if (typed.product < 0 || typed.product > 2) {
        return Refused(std::string(densimo::kNoProductMessage), IDC_SMP_PRODUCT);
    }
    // Full-width blanks are folded before trimming, so a name of only full-width spaces is refused
    // too.
    if (densimo::TrimBlanks(densimo::FoldFullWidth(typed.sample)).empty()) {
        return Refused(kSampleNameMessage, IDC_SMP_NAME);
    }
    const std::optional<densimo::Date> testDate = densimo::ParseDate(typed.testDate);
    if (!testDate) {
        return Refused(std::string(densimo::kDateMessage), IDC_SMP_DATE);
    }
    std::optional<densimo::Limit> limit;
    // limitKind 1 is a maximum and 2 a minimum; any other value means no limit.
    if (typed.limitKind == 1 || typed.limitKind == 2) {
        const densimo::ParsedLimit read = densimo::ParseLimit(
            typed.limitKind == 1 ? densimo::LimitKind::Maximum : densimo::LimitKind::Minimum,
            typed.limit);
        if (!read.limit) {
            return Refused(std::string(read.message), IDC_SMP_LIMIT);
        }
        limit = read.limit;
    }
    const bool opaque = typed.kind == kOpaqueSample;
    const densimo::ParsedPrecision precision = settings::PrecisionOf(s, opaque);
    if (!precision.figures) {
        return Refused(std::string(kLabSettingsPrefix) + std::string(precision.message), 0);
    }
    ReportContext context;
    const std::string_view from = s.Get(settings::kUncertainty);
    // "own" needs a parsable own uncertainty; "precision" uses the precision figures; any other
    // text means none.
    if (from == "own") {
        const densimo::ParsedUncertainty own = settings::OwnUncertaintyOf(s);
        if (!own.uncertainty) {
            return Refused(std::string(kLabSettingsPrefix) + std::string(own.message), 0);
        }
        context.uncertaintyFrom = ReportContext::UncertaintyFrom::Own;
        context.ownUncertainty = own.uncertainty;
    } else {
        context.uncertaintyFrom = from == "precision" ? ReportContext::UncertaintyFrom::Precision
                                                      : ReportContext::UncertaintyFrom::None;
    }

    // Shared so that every copy of the reaction keeps the views in the row inputs and register
    // valid.
    auto held = std::make_shared<HeldSample>();
    held->form = typed;
    const SampleForm& form = held->form;
    densimo::ParsedRegister read = settings::RegisterOf(s);
    if (!read.message.empty()) {
        return Refused(std::string(kLabSettingsPrefix) + read.message, 0);
    }
    held->instruments = std::move(read.instruments);
    // Any row count other than kSampleRows is treated as kSampleFirstRows.
    const int rows = form.rows == kSampleRows ? kSampleRows : kSampleFirstRows;
    for (int row = 0; row < rows; ++row) {
        const SampleRowForm& r = form.determinations[static_cast<std::size_t>(row)];
        densimo::DeterminationInput input;
        input.given = r.given == 1 ? densimo::Given::Density15 : densimo::Given::Reading;
        input.value = r.value;
        // A row given as density at 15 carries no temperature or instruments.
        if (input.given == densimo::Given::Reading) {
            input.temperature = r.temperature;
            input.hydrometer = ChosenId(held->instruments.hydrometers, r.hydrometer);
            input.thermometer = ChosenId(held->instruments.thermometers, r.thermometer);
        }
        held->inputs.push_back(input);
    }

    // An instrument past its date is said before anything is converted.
    const std::vector<densimo::ExpiredInstrument> expired =
        densimo::ExpiredInstruments(held->inputs, held->instruments.View(), *testDate);
    if (!expired.empty()) {
        std::string text;
        int focus = 0;
        for (const densimo::ExpiredInstrument& e : expired) {
            text.append(text.empty() ? "" : "\n").append(e.Message(true));
        }
        // Focus goes to the first row whose chosen instrument matches the first expired one; if
        // none matches, focus stays 0.
        for (int row = 0; row < rows && focus == 0; ++row) {
            const densimo::DeterminationInput& input = held->inputs[static_cast<std::size_t>(row)];
            const densimo::ExpiredInstrument& first = expired.front();
            const bool hydrometer = first.kind == densimo::InstrumentKind::Hydrometer;
            if ((hydrometer ? input.hydrometer : input.thermometer) == first.id) {
                focus = SampleRowId(row, hydrometer ? kSmpHydrometer : kSmpThermometer);
            }
        }
        return Refused(std::move(text), focus);
    }

    densimo::SampleInput input;
    input.product = form.product;
    input.opaque = opaque;
    input.testDate = *testDate;
    input.determinations = held->inputs;
    input.instruments = held->instruments.View();
    input.precision = precision.figures;
    densimo::SampleOutcome outcome = densimo::EvaluateSample(input);
    // A non-empty message refuses the whole sample before any row is looked at.
    if (!outcome.message.empty()) {
        // The whole sample refused (opaque without a hydrometer ...): at the first row.
        return Refused(std::string(outcome.message), SampleRowId(0, kSmpHydrometer));
    }
    SampleReaction reaction;
    for (int row = 0; row < rows; ++row) {
        const densimo::DeterminationOutcome& d =
            outcome.determinations[static_cast<std::size_t>(row)];
        if (!d.Accepted()) {
            // A row counts as a temperature fault either by its refusal kind or by carrying the
            // temperature-number message.
            const bool temperature = d.figures.refusal == densimo::Refusal::Temperature ||
                                     d.message == densimo::kTemperatureNumberMessage;
            // Rows are numbered from 1 in the message: row 0 reads "1 回目: ...".
            return Refused(std::to_string(row + 1) + " 回目: " + d.message,
                           SampleRowId(row, temperature ? kSmpTemperature : kSmpValue));
        }
        reaction.density15[static_cast<std::size_t>(row)] =
            densimo::DecimalText(d.density15, densimo::kReadingPlaces);
    }

    context.sample = std::string(densimo::TrimBlanks(form.sample));
    context.operatorName = std::string(densimo::TrimBlanks(form.operatorName));
    context.labName = std::string(s.Get(settings::kLabName));
    context.labAddress = std::string(s.Get(settings::kLabAddress));
    context.issued = Today();
    context.limit = limit;
    context.otherFigures = true;
    reaction.report = densimo::history::MakeReport(input, outcome, context);
    const densimo::SampleResult& result = *outcome.result;
    const bool four = rows == kSampleRows;
    // Four rows are shown once two more are needed, and stay four once the form already had four.
    reaction.rows = result.decision == densimo::Decision::TwoMoreNeeded || four ? kSampleRows
                                                                                : kSampleFirstRows;
    // The spread is labelled as the range of four or the difference of two, depending on the rows
    // used.
    reaction.decision = std::string(densimo::DecisionText(result.decision, true)) + "（" +
                        (four ? "4 回の範囲 " : "2 回の差 ") +
                        densimo::DecimalText(result.spread, densimo::kReadingPlaces) + " g/cm3）";
    // With no result yet, the shown text asks for two more determinations and nothing is
    // reportable.
    if (result.hasResult) {
        reaction.result = result.grams + " g/cm3（" + result.kilograms + " kg/m3）";
        const SampleReport& report = reaction.report;
        if (!report.uncertainty.empty()) {
            reaction.uncertainty = "U = " + report.uncertainty + " g/cm3（k = 2）";
        }
        if (!report.conformity.empty()) {
            reaction.conformity = report.conformity + "（" + report.limit + "）";
        }
        reaction.reportable = true;
    } else {
        reaction.result = kTwoMoreNeededText;
    }
    // The result line is what the main window shows.
    reaction.reaction = Show(reaction.result);
    reaction.outcome = std::move(outcome);
    reaction.held = std::move(held);
    return reaction;
}

// A report without a result is not kept. One already numbered returns "" and writes nothing again.
// A copy is numbered and dated, and all its records go through KeepAll in one call; only when they
// are kept does the copy replace report. A failed write therefore leaves report unnumbered, and a
// retry takes a new number.
std::string KeepSample(SampleReport& report, const densimo::SampleOutcome& outcome)
{
    if (!report.HasResult()) {
        return kNothingToReport;
    }
    if (!report.number.empty()) {
        return {};  // kept already: one sample, one row, one number
    }
    SampleReport numbered = report;
    numbered.number = densimo::history::ReportNumber();
    numbered.issued = Today();  // issued as numbered, though judged before midnight
    // The determinations and the sample row in one write, in one folder: none
    // of them stands without the others, and a second try keeps no twice.
    KeptRecord kept = KeepAll(densimo::history::SampleRecords(numbered, outcome));
    if (!kept.kept) {
        // Not numbered, so never handed out unrecorded.
        return kept.message.empty() ? std::string(kReportNotKept) : kept.message;
    }
    report = std::move(numbered);
    return kept.message;
}

// said is cleared first, so it holds only what KeepSample reported on this call; the result is
// whether the report is numbered now.
bool KeptBeforeHandedOut(SampleReport& report, const densimo::SampleOutcome& outcome,
                         std::string* said)
{
    said->clear();
    if (report.number.empty()) {
        *said = KeepSample(report, outcome);
    }
    return !report.number.empty();
}

// A sample record is its own report. Any other record with a refersTo id takes the report of the
// first sample record in records with that id; otherwise there is none.
std::optional<SampleReport> ReportOfEntry(const densimo::history::Record& entry,
                                          std::span<const densimo::history::Record> records)
{
    if (entry.type == densimo::history::kSample) {
        return densimo::history::ReportFromRecord(entry);
    }
    if (entry.refersTo.empty()) {
        return std::nullopt;
    }
    for (const densimo::history::Record& record : records) {
        if (record.id == entry.refersTo && record.type == densimo::history::kSample) {
            return densimo::history::ReportFromRecord(record);
        }
    }
    return std::nullopt;
}

std::optional<SampleReport> ReportOfEntry(const densimo::history::EntryStore& entries,
                                          std::size_t i)
{
    // An index past the store gives no report instead of reading out of range.
    if (i >= entries.size()) {
        return std::nullopt;
    }
    // A copy of the record, so the store can change afterwards without affecting this call.
    const densimo::history::Record entry = entries.At(i).record;
    std::vector<densimo::history::Record> sample;
    if (entry.type != densimo::history::kSample && !entry.refersTo.empty()) {
        // Stops at the first record with the referred id; its type is checked by the other
        // ReportOfEntry.
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (entries.Id(j) == entry.refersTo) {
                sample.push_back(entries.At(j).record);
                break;
            }
        }
    }
    return ReportOfEntry(entry, sample);
}

LabForm LabFormFromSettings(const settings::Settings& s)
{
    LabForm form;
    form.name = s.Get(settings::kLabName);
    form.address = s.Get(settings::kLabAddress);
    form.repeatabilityTransparent = s.Get(settings::kRepeatabilityTransparent);
    form.reproducibilityTransparent = s.Get(settings::kReproducibilityTransparent);
    form.repeatabilityOpaque = s.Get(settings::kRepeatabilityOpaque);
    form.reproducibilityOpaque = s.Get(settings::kReproducibilityOpaque);
    const std::string_view from = s.Get(settings::kUncertainty);
    // "precision" maps to 1 and "own" to 2; any other text, including an empty one, maps to 0,
    // matching kFrom in KeepLabSettings.
    form.uncertainty = from == "precision" ? 1 : from == "own" ? 2 : 0;
    form.ownUncertainty = s.Get(settings::kOwnUncertainty);
    form.hydrometers = densimo::RegisterLinesForWindow(s.Get(settings::kHydrometers));
    form.thermometers = densimo::RegisterLinesForWindow(s.Get(settings::kThermometers));
    return form;
}

// Checks each kind's repeatability and reproducibility together, then the own uncertainty, then
// each register on its own so the focus lands on the right list. The first refusal returns with
// its message and control id. Acceptance is ShowResult with empty text.
LabReaction OnLabOK(const LabForm& form)
{
    LabReaction r;
    // Sets r through the reference, then returns a copy, so each refusal can simply return
    // refuse(...).
    const auto refuse = [&r](std::string_view text, int focus) {
        r.reaction = Warning(std::string(text));
        r.focus = focus;
        return r;
    };
    const struct {
        const std::string& repeatability;
        const std::string& reproducibility;
        int repeatabilityId, reproducibilityId;
    } pairs[] = {{form.repeatabilityTransparent, form.reproducibilityTransparent,
                  IDC_LAB_R_TRANSPARENT, IDC_LAB_RR_TRANSPARENT},
                 {form.repeatabilityOpaque, form.reproducibilityOpaque, IDC_LAB_R_OPAQUE,
                  IDC_LAB_RR_OPAQUE}};
    for (const auto& pair : pairs) {
        const densimo::ParsedPrecision read =
            densimo::ParsePrecision(pair.repeatability, pair.reproducibility);
        if (!read.figures) {
            // Focus goes to the repeatability field only for the repeatability message; any other
            // message points at reproducibility.
            return refuse(read.message, read.message == densimo::kRepeatabilityMessage
                                            ? pair.repeatabilityId
                                            : pair.reproducibilityId);
        }
    }
    const bool own = form.uncertainty == 2;
    // The own uncertainty is checked when chosen, or whenever the field is not blank, so a bad
    // value cannot be stored unused.
    if ((own || !densimo::TrimBlanks(form.ownUncertainty).empty()) &&
        !densimo::OwnUncertainty(form.ownUncertainty).uncertainty) {
        return refuse(densimo::kUncertaintyMessage, IDC_LAB_OWN_U);
    }
    if (const densimo::ParsedRegister h = densimo::ParseRegister(form.hydrometers, {});
        !h.message.empty()) {
        return refuse(h.message, IDC_LAB_HYDROMETERS);
    }
    if (const densimo::ParsedRegister t = densimo::ParseRegister({}, form.thermometers);
        !t.message.empty()) {
        return refuse(t.message, IDC_LAB_THERMOMETERS);
    }
    r.reaction = Show({});
    return r;
}

std::string KeepLabSettings(const LabForm& form)
{
    // Runs the same checks as the window's OK, so refused values are never saved; the warning text
    // is returned instead.
    if (const LabReaction checked = OnLabOK(form);
        checked.reaction.kind != Reaction::Kind::ShowResult) {
        return checked.reaction.text;
    }
    settings::Opened& opened = Opened();
    settings::Settings changed = opened.settings;
    // Names and addresses on one line each, as the file keeps a value.
    const auto line = [](std::string_view text) {
        std::string one(densimo::TrimBlanks(text));
        for (char& c : one) {
            c = c == '\r' || c == '\n' ? ' ' : c;
        }
        return one;
    };
    // Indexed by form.uncertainty; an index outside 0..2 is stored as "none".
    static constexpr std::string_view kFrom[] = {"none", "precision", "own"};
    // The && chain stops at the first Set that returns false; changed is then dropped and the
    // settings in force stay as they were.
    const bool set =
        changed.Set(settings::kLabName, line(form.name)) &&
        changed.Set(settings::kLabAddress, line(form.address)) &&
        changed.Set(settings::kRepeatabilityTransparent,
                    densimo::TrimBlanks(form.repeatabilityTransparent)) &&
        changed.Set(settings::kReproducibilityTransparent,
                    densimo::TrimBlanks(form.reproducibilityTransparent)) &&
        changed.Set(settings::kRepeatabilityOpaque,
                    densimo::TrimBlanks(form.repeatabilityOpaque)) &&
        changed.Set(settings::kReproducibilityOpaque,
                    densimo::TrimBlanks(form.reproducibilityOpaque)) &&
        changed.Set(settings::kUncertainty,
                    kFrom[form.uncertainty >= 0 && form.uncertainty <= 2 ? form.uncertainty : 0]) &&
        changed.Set(settings::kOwnUncertainty, densimo::TrimBlanks(form.ownUncertainty)) &&
        changed.Set(settings::kHydrometers, densimo::RegisterLinesForSettings(form.hydrometers)) &&
        changed.Set(settings::kThermometers, densimo::RegisterLinesForSettings(form.thermometers));
    if (!set) {
        return std::string(kLabNotSet);
    }
    // Past every Set, the change is saved and put in force through SaveSettings.
    return SaveSettings(std::move(changed));
}

}  // namespace dialogs
