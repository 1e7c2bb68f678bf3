#include "DialogEvents.h"

#include "Determination.h"
#include "Dialogs.h"
#include "NumberText.h"
#include "Procedure.h"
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
    std::filesystem::path settingsFile = settings::DefaultFile();
    std::filesystem::path oldSettingsFile = settings::OldQtFile();
    std::optional<settings::Opened> opened;
    std::unique_ptr<densimo::history::History> history;
    std::unique_ptr<densimo::history::History> local;  // when the record's folder fails
    bool toldLocal = false;
};

Session& TheSession()
{
    static Session session;
    return session;
}

settings::Opened& Opened()
{
    Session& session = TheSession();
    if (!session.opened) {
        session.opened = settings::Open(session.settingsFile, session.oldSettingsFile);
    }
    return *session.opened;
}

Reaction Warning(std::string text)
{
    Reaction r;
    r.kind = Reaction::Kind::Warn;
    r.text = std::move(text);
    return r;
}

Reaction Show(std::string figures)
{
    Reaction r;
    r.kind = Reaction::Kind::ShowResult;
    r.text = std::move(figures);
    return r;
}

}  // namespace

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
        shown.note = figures.unconverted ? kUnconvertedNote : "";
        shown.record = densimo::history::DensityRecord(row, figures);
        return shown;
    }
    if (figures.refusal == densimo::Refusal::NoSuchProduct) {
        return {};
    }
    return Warning(std::string(figures.message));
}

const densimo::VolumeUnit& VolumeUnitAt(int index) noexcept
{
    return densimo::kVolumeUnits[index == 1 ? 1 : 0];
}

std::array<std::string_view, 3> VolumeUnitLabels(int index) noexcept
{
    const densimo::VolumeUnit& unit = VolumeUnitAt(index);
    return {unit.volume, unit.mass, unit.mass};
}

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
    result.figures = {std::string(figures.vcfText.view()), q.volume15, q.massVacuum, q.weightAir};
    result.reaction = Show(CopiedFigures(result.figures));
    result.reaction.record =
        densimo::history::VolumeRecord(row, figures, VolumeUnitAt(unit).volume);
    return result;
}

std::string_view StartingDensity(std::string_view shownResult) noexcept
{
    return densimo::TrimBlanks(shownResult);
}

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
    return FromGravity(product, densimo::Given::Api, api);
}

namespace {

// A correction field: empty is none; anything else must be such a value.
// A correction field: empty for none, else what the correction's rule accepts.
bool ReadCorrection(std::string_view typed, const densimo::CorrectionInfo& info,
                    densimo::HydrometerCorrections& c, std::string* message)
{
    if (densimo::TrimBlanks(typed).empty()) {
        info.set(c, info.none);
        return true;
    }
    const densimo::CorrectionText parsed = densimo::ParseCorrection(info, typed);
    if (!parsed.value) {
        *message = parsed.message;
        return false;
    }
    info.set(c, *parsed.value);
    return true;
}

int IndexIn(std::string_view text, int count, int fallback)
{
    const int index = text.size() == 1 ? text[0] - '0' : -1;
    return index >= 0 && index < count ? index : fallback;
}

}  // namespace

HydrometerReaction OnHydrometerOK(const HydrometerForm& form)
{
    HydrometerReaction result;
    densimo::HydrometerCorrections& c = result.corrections;
    c.calibration = kCalibrationDegrees[form.calibration == 1 ? 1 : 0];
    const bool opaque = form.sample == kOpaqueSample;
    std::string message;
    using densimo::kCorrections;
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
    result.reaction.kind = Reaction::Kind::ShowResult;
    return result;
}

std::string DefaultMeniscus(int interval)
{
    const auto index = static_cast<std::size_t>(interval >= 0 && interval < 3 ? interval : 2);
    const std::optional<double> m = densimo::MeniscusForInterval(kScaleIntervals[index]);
    return m ? densimo::FixedDecimals(*m, 4) : std::string();
}

HydrometerForm FormFromSettings(const settings::Settings& s)
{
    HydrometerForm form;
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
    s.Set(settings::kCalibration, form.calibration == 1 ? "20" : "15");
    s.Set(settings::kScale, densimo::TrimBlanks(form.scale));
    s.Set(settings::kOpaque, form.sample == kOpaqueSample ? "true" : "false");
    s.Set(settings::kInterval, std::to_string(form.interval));
    s.Set(settings::kMeniscus, densimo::TrimBlanks(form.meniscus));
    s.Set(settings::kThermometer, densimo::TrimBlanks(form.thermometer));
}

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
    return std::exchange(Opened().message, std::string());
}

std::string KeepHydrometerSettings(const HydrometerForm& form)
{
    settings::Opened& opened = Opened();
    settings::Settings changed = opened.settings;
    FormToSettings(form, changed);
    std::string problem;
    if (!settings::Save(TheSession().settingsFile, changed, opened.damaged, &problem)) {
        opened.settings = changed;  // in force for this run all the same
        return problem;
    }
    opened.settings = std::move(changed);
    opened.damaged = false;
    return {};
}

densimo::HydrometerCorrections SessionCorrections()
{
    return CorrectionsFromSettings(SessionSettings());
}

densimo::history::History& SessionHistory()
{
    Session& session = TheSession();
    if (!session.history) {
        const std::string_view folder = SessionSettings().Get(settings::kRecordFolder);
        session.history = std::make_unique<densimo::history::History>(
            folder.empty() ? densimo::history::DefaultDirectory()
                           : std::filesystem::path(std::u8string(folder.begin(), folder.end())));
    }
    return *session.history;
}

std::string KeepRecord(densimo::history::Record record)
{
    Session& session = TheSession();
    densimo::history::History& history = SessionHistory();
    const densimo::history::Record copy = record;
    if (history.Append(std::move(record))) {
        return history.TakeMessage();
    }
    std::string message = history.TakeMessage();
    const std::filesystem::path own = densimo::history::DefaultDirectory();
    if (history.Path().parent_path() == own) {
        return message;  // the user's own folder: nowhere else to go
    }
    if (!session.local) {
        session.local = std::make_unique<densimo::history::History>(own);
    }
    if (session.local->Append(copy)) {
        if (!session.toldLocal) {
            session.toldLocal = true;
            message += (message.empty() ? "" : "\n") +
                       std::string("記録フォルダーに書けない間は、") +
                       densimo::files::Utf8FromPath(session.local->Path()) + " に記録します。";
        }
        return message + session.local->TakeMessage();
    }
    return message + session.local->TakeMessage();
}

void KeepThenShow(densimo::history::Record record, const std::function<void()>& show,
                  const std::function<void(const std::string&)>& warn)
{
    const std::string problem = KeepRecord(std::move(record));
    show();
    if (!problem.empty()) {
        warn(problem);
    }
}

void UseFolders(const std::filesystem::path& record, const std::filesystem::path& settingsFile,
                const std::filesystem::path& oldSettingsFile)
{
    Session& session = TheSession();
    session = Session{};
    session.settingsFile = settingsFile;
    session.oldSettingsFile = oldSettingsFile;
    if (!record.empty()) {
        session.history = std::make_unique<densimo::history::History>(record);
    }
}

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

std::string CorrectionsLine(const densimo::HydrometerCorrections& corrections)
{
    if (!corrections.Any()) {
        return {};
    }
    return kCorrectionsPrefix + densimo::CorrectionSummary(corrections, true);
}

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

SampleForm NewSampleForm(int product, const densimo::settings::Settings&)
{
    SampleForm form;
    form.product = product;
    return form;
}

std::vector<std::string> InstrumentChoices(const densimo::settings::Settings&,
                                           densimo::InstrumentKind)
{
    return {kNoInstrument};
}

SampleReaction OnSampleEvaluate(const SampleForm&, const densimo::settings::Settings&)
{
    return {};
}

std::string KeepSample(densimo::history::SampleReport&, const densimo::SampleOutcome&)
{
    return {};
}

std::optional<densimo::history::SampleReport> ReportOfEntry(
    const densimo::history::Record&, std::span<const densimo::history::Record>)
{
    return std::nullopt;
}

LabForm LabFormFromSettings(const densimo::settings::Settings&)
{
    return {};
}

LabReaction OnLabOK(const LabForm&)
{
    return {};
}

std::string KeepLabSettings(const LabForm&)
{
    return {};
}

}  // namespace dialogs
