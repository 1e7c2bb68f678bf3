#include "SampleReport.h"

#include "CsvInput.h"
#include "DensimoVersion.h"
#include "Products.h"
#include "QuantityNames.h"
#include "ReplacementFile.h"
#include "Report.h"
#include "Settings.h"
#include "Table.h"
#include "TextFold.h"
#include "Utf8.h"
#include "Views.h"
// The record's page of a sample; this directory has a header of that name.
#include "../record/SampleReport.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace densimo::cli {

using files::CsvRecord;

namespace {

// The columns a determination is read from.
enum Column : std::size_t {
    kSample,
    kTable,
    kReading,
    kTemperature,
    kDensity15,
    kOpaque,
    kHydrometer,
    kThermometer,
    kDate,
    kColumnCount
};
// The test date (YYYY-MM-DD) is the report's alone: its names are here.
constexpr QuantityName kDateNames{"date", "試験日", "", "", "", {"測定日", "日付"}};
constexpr std::array<const QuantityName*, kColumnCount> kColumnNames{
    &kQuantityNames[kQuantitySample],
    &kQuantityNames[kQuantityTable],
    &kQuantityNames[kQuantityReading],
    &kQuantityNames[kQuantityTemperature],
    &kQuantityNames[kQuantityDensity15],
    &kQuantityNames[kQuantityOpaque],
    &kQuantityNames[kQuantityHydrometer],
    &kQuantityNames[kQuantityThermometer],
    &kDateNames};

// True when `normal` (a NormalName) names column `c`.
bool NamesColumn(std::string_view normal, std::size_t c)
{
    const QuantityName& names = *kColumnNames[c];
    for (std::string_view known :
         {names.key, names.japanese, names.mainLabel, names.label, names.also[0], names.also[1]}) {
        if (!known.empty() && normal == NormalName(known)) {
            return true;
        }
    }
    return false;
}

// The columns written, one row a sample; the conformity only with a limit.
enum Written : std::size_t {
    kWrittenSample,
    kWrittenTable,
    kWrittenCount,
    kWrittenRange,
    kWrittenRepeatability,
    kWrittenDecision,
    kWrittenDensity15,
    kWrittenKilograms,
    kWrittenUncertainty,
    kWrittenConformity,
    kWrittenMessage,
    kWrittenColumns
};
struct WrittenHeading {
    std::string_view english;
    std::string_view japanese;
};
// The range, r and U in g/cm3, as the density15 beside them.
constexpr std::array<WrittenHeading, kWrittenColumns> kWrittenHeadings{{
    {kQuantityNames[kQuantitySample].key, kQuantityNames[kQuantitySample].japanese},
    {kQuantityNames[kQuantityTable].key, kQuantityNames[kQuantityTable].japanese},
    {"determinations", "測定回数"},
    {"range", "範囲"},
    {"r", "繰返し精度"},
    {"decision", "判定"},
    {kQuantityNames[kQuantityDensity15].key, kQuantityNames[kQuantityDensity15].japanese},
    {"density15_kgm3", "15℃密度(kg/m3)"},
    {"uncertainty", "拡張不確かさ"},
    {"conformity", "適合性"},
    {MessageHeading(Language::English), MessageHeading(Language::Japanese)},
}};

// The opaque cell's words (compared as LooseName gives them).
constexpr std::array<std::string_view, 4> kYes{"YES", "Y", "1", "はい"};
constexpr std::array<std::string_view, 4> kNo{"NO", "N", "0", "いいえ"};

// The lab's register of instruments, from the user's settings. Without one
// a row that names an instrument cannot take its certificate's corrections
// and is refused, saying so (the core alone would say "not registered").
bool RegisterSetUp(const InstrumentRegister& instruments)
{
    return !instruments.hydrometers.empty() || !instruments.thermometers.empty();
}

// What the report takes from the user's settings: the register (what
// could be read of it), the lab's name and address for the page's head, the
// method's precision as the lab set it (the defaults where a pair cannot be
// read, said), and how the page states U (the CSV always gives U: the lab's
// own when set, else from R).
struct LabSettings {
    Register instruments;
    std::string labName, labAddress;
    PrecisionFigures transparent = kTransparentPrecision;
    PrecisionFigures opaque = kOpaquePrecision;
    history::ReportContext::UncertaintyFrom uncertaintyFrom =
        history::ReportContext::UncertaintyFrom::None;
    std::optional<Uncertainty> ownUncertainty;

    const PrecisionFigures& Precision(bool isOpaque) const
    {
        return isOpaque ? opaque : transparent;
    }
};

// The settings read once a run; a file, or a register the rows need, that
// cannot be read is said on `err`, once.
LabSettings ReadLabSettings(std::FILE* err, bool registerNeeded)
{
    LabSettings lab;
    const std::filesystem::path file = settings::DefaultFile();
    if (file.empty()) {
        return lab;
    }
    const settings::Opened opened = settings::Open(file);
    if (!opened.message.empty()) {
        Say(err, {"report", files::Utf8FromPath(file), opened.message});
    }
    lab.labName = opened.settings.Get(settings::kLabName);
    lab.labAddress = opened.settings.Get(settings::kLabAddress);
    for (const bool isOpaque : {false, true}) {
        const ParsedPrecision precision = settings::PrecisionOf(opened.settings, isOpaque);
        if (precision.figures) {
            (isOpaque ? lab.opaque : lab.transparent) = *precision.figures;
        } else {
            Say(err, {"report", files::Utf8FromPath(file), precision.message});
        }
    }
    using From = history::ReportContext::UncertaintyFrom;
    const std::string_view from = opened.settings.Get(settings::kUncertainty);
    lab.uncertaintyFrom = from == "own"         ? From::Own
                          : from == "precision" ? From::Precision
                                                : From::None;
    lab.ownUncertainty = settings::OwnUncertaintyOf(opened.settings).uncertainty;
    if (lab.uncertaintyFrom == From::Own && !lab.ownUncertainty) {
        Say(err, {"report", files::Utf8FromPath(file), kUncertaintyMessage});
        lab.uncertaintyFrom = From::Precision;
    }
    if (!registerNeeded) {
        return lab;
    }
    ParsedRegister parsed = settings::RegisterOf(opened.settings);
    if (!parsed.message.empty()) {
        Say(err,
            {"report", files::Utf8FromPath(file), Tr(Msg::RegisterUnreadable, {parsed.message})});
    }
    lab.instruments = std::move(parsed.instruments);
    return lab;
}

bool Japanese(Language language)
{
    return language == Language::Japanese;
}

// "sample (試料), table (油種), ..." in the terminal's language.
std::string RequiredColumns()
{
    const bool japanese = TerminalLanguage() == Language::Japanese;
    const auto name = [japanese](Quantity q) {
        const QuantityName& n = kQuantityNames[q];
        return japanese ? std::string(n.japanese) + "（" + std::string(n.key) + "）"
                        : std::string(n.key) + " (" + std::string(n.japanese) + ")";
    };
    return Tr(Msg::ReportColumns,
              {name(kQuantitySample), name(kQuantityTable), name(kQuantityReading),
               name(kQuantityTemperature), name(kQuantityDensity15)});
}

// Where the columns are, found from the header line.
struct Header {
    char separator = ',';
    std::size_t columns = 0;  // the header's, less empty ones at its end
    std::array<std::size_t, kColumnCount> index{};
    std::array<bool, kColumnCount> found{};
    std::string problem;  // empty when the header was understood
    // What is written into the file: --headings, or the file's own
    // (Japanese when a heading it was understood by is).
    Language language = Language::English;
};

// The header under the first separator that gives the needed columns: a
// sample and a table, and a reading with its temperature or a density at
// 15 degC. Else the problem, as the separator that splits most sees it.
Header FindHeader(std::string_view line, const ReportOptions& options)
{
    Header best;
    CsvRecord record;
    for (const char separator : kSeparators) {
        files::ParseLine(line, separator, record);
        Header header;
        header.separator = separator;
        header.columns = HeaderColumns(record);
        for (std::size_t i = 0; i < header.columns && header.problem.empty(); ++i) {
            const std::string name = NormalName(record.Field(i));
            for (std::size_t c = 0; c < kColumnCount; ++c) {
                if (!NamesColumn(name, c)) {
                    continue;
                }
                if (header.found[c]) {
                    header.problem = Tr(Msg::ColumnTwice,
                                        {kColumnNames[c]->key, std::to_string(header.index[c] + 1),
                                         std::to_string(i + 1)});
                }
                header.found[c] = true;
                header.index[c] = i;
                break;
            }
        }
        if (record.problem != files::CsvProblem::None && header.problem.empty()) {
            const std::string problem = RowText(TerminalLanguage(), record.problem);
            header.problem = Tr(Msg::InTheHeader, {problem.substr(problem.find(": ") + 2)});
        }
        const std::array<bool, kColumnCount>& found = header.found;
        if (header.problem.empty() && found[kSample] && found[kTable] &&
            (found[kReading] ? found[kTemperature] : found[kDensity15])) {
            header.language = options.headings.value_or(Language::English);
            for (std::size_t c = 0; c < kColumnCount && !options.headings; ++c) {
                if (found[c] && IsJapaneseHeading(record.Field(header.index[c]))) {
                    header.language = Language::Japanese;
                }
            }
            return header;
        }
        if (header.problem.empty()) {
            header.problem = HeadingsFound(record, header.columns) + "; " +
                             Tr(Msg::ReportNeedColumns, {RequiredColumns()});
        }
        if (best.problem.empty() || header.columns > best.columns) {
            best = header;
        }
    }
    return best;
}

// One row of the file: a determination as given.
struct Row {
    long long line = 0;                             // where it begins in the file
    std::array<std::string, kColumnCount> cells{};  // as given; "" for a column not there
    std::string problem;                            // a malformed row, in the file's language
};

struct Sample {
    std::string name;  // blanks at the ends aside
    std::vector<Row> rows;
};

// The rows after the header, grouped by sample in the order each first
// appears, a name typed in full-width forms ("Ｓ－１") being the same
// sample as in ASCII ("S-1") and shown as first written; a line with
// nothing in it is no determination.
std::vector<Sample> ReadSamples(files::RecordReader& records, const Header& header,
                                files::Encoding encoding)
{
    std::vector<Sample> samples;
    std::map<std::string, std::size_t, std::less<>> byName;
    std::string text;
    std::string_view lineEnd;
    bool tooLong = false;
    long long linesBefore = 0;  // lines of the records before this one
    CsvRecord record;
    while (records.Next(text, lineEnd, tooLong)) {
        Row row;
        row.line = linesBefore + 2;  // after the header, counted from 1
        linesBefore = records.LinesGiven();
        if (tooLong) {
            record.count = 0;
            record.problem = files::CsvProblem::LineTooLong;
        } else {
            files::ParseLine(text, header.separator, record);
        }
        while (record.count > header.columns && record.Field(record.count - 1).empty()) {
            --record.count;  // empty fields under Excel's trailing empty column
        }
        bool blank = record.problem == files::CsvProblem::None;
        bool clean = true;
        for (std::size_t i = 0; i < record.count; ++i) {
            blank = blank && TrimBlanks(record.Field(i)).empty();
            clean = clean && files::IsCleanText(record.Field(i));
        }
        if (blank) {
            continue;
        }
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (header.found[c]) {
                row.cells[c] = files::CleanText(record.Field(header.index[c]));
            }
        }
        const Language language = header.language;
        if (record.problem != files::CsvProblem::None) {
            row.problem = RowText(language, record.problem);
        } else if (record.Field(0).starts_with(kByteOrderMark)) {
            row.problem = Text(language, Msg::RowSecondMark);
        } else if (!clean) {
            row.problem = Text(language, Msg::RowNotText, {files::EncodingName(encoding)});
        } else if (record.count < header.columns) {
            row.problem = Text(language, Msg::RowFewerFields, {std::to_string(header.columns)});
        } else if (record.count > header.columns) {
            row.problem = Text(language, Msg::RowMoreFieldsThan,
                               {std::to_string(header.columns), std::to_string(record.count)});
        }
        const std::string name(TrimBlanks(row.cells[kSample]));
        auto [at, added] = byName.try_emplace(FoldFullWidth(name), samples.size());
        if (added) {
            samples.push_back({name, {}});
        }
        samples[at->second].rows.push_back(std::move(row));
    }
    return samples;
}

// A sample judged: the texts it was given to the core, what the core made
// of them, and every refusal in the file's language.
struct Judged {
    const ProductInfo* product = nullptr;  // the rows' table, when they agree on one
    bool opaque = false;
    std::vector<DeterminationInput> inputs;  // views of the rows' cells
    std::optional<SampleOutcome> outcome;    // when every row could be given to the core
    std::vector<std::string> sampleProblems;
    std::vector<std::string> rowProblems;  // by row; "" for a row accepted
    Uncertainty uncertainty;               // when there is a result
    Date firstDate, lastDate;              // the rows' test dates

    const SampleResult* Result() const
    {
        return outcome && outcome->result ? &*outcome->result : nullptr;
    }
    bool HasResult() const { return Result() != nullptr && Result()->hasResult; }
    // Every refusal, "line 3: ..." for a row's.
    std::string Message(const Sample& sample, Language language) const
    {
        std::string text;
        const auto add = [&text](std::string_view piece) {
            text.append(text.empty() ? "" : "; ").append(piece);
        };
        for (const std::string& problem : sampleProblems) {
            add(problem);
        }
        for (std::size_t i = 0; i < rowProblems.size(); ++i) {
            if (!rowProblems[i].empty()) {
                add(Text(language, Msg::RowLine,
                         {std::to_string(sample.rows[i].line), rowProblems[i]}));
            }
        }
        return text;
    }
};

// "yes" or "no" in a cell; nothing for any other word.
std::optional<bool> YesOrNo(std::string_view cell)
{
    const std::string word = LooseName(cell);
    if (std::find(kYes.begin(), kYes.end(), word) != kYes.end()) {
        return true;
    }
    if (std::find(kNo.begin(), kNo.end(), word) != kNo.end()) {
        return false;
    }
    return std::nullopt;
}

Judged Judge(const Sample& sample, const Header& header, const ReportOptions& options,
             const LabSettings& lab, const std::optional<Date>& today)
{
    const Language language = header.language;
    Judged judged;
    judged.rowProblems.resize(sample.rows.size());
    if (sample.name.empty()) {
        judged.sampleProblems.push_back(Text(language, Msg::SampleNoName));
    }
    std::vector<const ProductInfo*> tables;
    std::vector<bool> opacities;
    for (std::size_t i = 0; i < sample.rows.size(); ++i) {
        const Row& row = sample.rows[i];
        std::string& problem = judged.rowProblems[i];
        const auto refuse = [&problem](std::string_view text) {
            problem.append(problem.empty() ? "" : "; ").append(text);
        };
        const std::array<std::string, kColumnCount>& cell = row.cells;
        const bool reading = !TrimBlanks(cell[kReading]).empty();
        const bool density15 = !TrimBlanks(cell[kDensity15]).empty();
        // A blank row is read as the file's reading column has it: no number.
        // Every row gives one, so that the page shows each as it was given.
        DeterminationInput& input = judged.inputs.emplace_back();
        input.given =
            reading || (!density15 && header.found[kReading]) ? Given::Reading : Given::Density15;
        input.value = cell[input.given == Given::Reading ? kReading : kDensity15];
        input.temperature = cell[kTemperature];
        input.hydrometer = cell[kHydrometer];
        input.thermometer = cell[kThermometer];
        if (!row.problem.empty()) {
            refuse(row.problem);
            continue;
        }
        if (const ProductInfo* table = FindProductLoosely(cell[kTable])) {
            if (std::find(tables.begin(), tables.end(), table) == tables.end()) {
                tables.push_back(table);
            }
        } else {
            refuse(Text(language, Msg::RowUnknownTable, {TableNames(language, " or ", false)}));
        }
        const std::string_view opaque = TrimBlanks(cell[kOpaque]);
        if (const std::optional<bool> yes = opaque.empty() ? options.opaque : YesOrNo(opaque)) {
            if (std::find(opacities.begin(), opacities.end(), *yes) == opacities.end()) {
                opacities.push_back(*yes);
            }
        } else {
            refuse(Text(language, Msg::RowOpaqueValue, {opaque}));
        }
        if (reading && density15) {
            refuse(Text(language, Msg::RowReadingAndDensity15));
        }
        for (const auto& [column, id] : {std::pair{kHydrometer, input.hydrometer},
                                         std::pair{kThermometer, input.thermometer}}) {
            const std::string_view named = TrimBlanks(id);
            if (!named.empty() && !RegisterSetUp(lab.instruments.View())) {
                const QuantityName& names = *kColumnNames[column];
                refuse(Text(language, Msg::RowNoRegister,
                            {Japanese(language) ? names.japanese : names.key, named}));
            }
        }
        // The test date, today unless the row gives it: an instrument must be
        // valid on each day it was used.
        const std::string_view dateCell = TrimBlanks(cell[kDate]);
        const std::optional<Date> date = dateCell.empty() ? today : ParseDate(dateCell);
        if (!date) {
            refuse(Text(language, Msg::RowDate, {dateCell}));
        } else {
            input.date = date;
            judged.firstDate =
                judged.firstDate.year == 0 ? *date : std::min(judged.firstDate, *date);
            judged.lastDate = std::max(judged.lastDate, *date);
        }
    }
    if (tables.size() > 1) {
        std::vector<std::string_view> names;
        names.reserve(tables.size());
        for (const ProductInfo* table : tables) {
            names.push_back(table->name);
        }
        judged.sampleProblems.push_back(
            Text(language, Msg::SampleTables, {JoinWords(names, ", ", ", ")}));
    }
    if (opacities.size() > 1) {
        judged.sampleProblems.push_back(Text(language, Msg::SampleOpaque));
    }
    judged.product = tables.size() == 1 ? tables[0] : nullptr;
    judged.opaque = opacities.size() == 1 && opacities[0];
    const bool given = std::all_of(judged.rowProblems.begin(), judged.rowProblems.end(),
                                   [](const std::string& p) { return p.empty(); });
    if (!given || !judged.sampleProblems.empty() || judged.product == nullptr) {
        return judged;
    }
    SampleInput input;
    input.product = judged.product->type;
    input.opaque = judged.opaque;
    input.determinations = judged.inputs;
    input.instruments = lab.instruments.View();
    input.precision = lab.Precision(judged.opaque);
    input.testDate = judged.lastDate;  // each determination's instruments on its own day
    judged.outcome = EvaluateSample(input);
    if (!judged.outcome->message.empty()) {
        judged.sampleProblems.emplace_back(judged.outcome->message);
    }
    for (std::size_t i = 0; i < judged.outcome->determinations.size(); ++i) {
        judged.rowProblems[i] = judged.outcome->determinations[i].message;
    }
    if (judged.HasResult()) {
        judged.uncertainty = lab.uncertaintyFrom == history::ReportContext::UncertaintyFrom::Own &&
                                     lab.ownUncertainty
                                 ? *lab.ownUncertainty
                                 : UncertaintyFromPrecision(judged.outcome->precision);
    }
    return judged;
}

// What every sample of a run is judged with.
struct Judging {
    const Header& header;
    const ReportOptions& options;
    const LabSettings& lab;
    std::optional<Date> today;  // the clock's, for rows without a date

    Judged operator()(const Sample& sample) const
    {
        return Judge(sample, header, options, lab, today);
    }
};

// ---------------------------------------------------------------- CSV

// The header and a row a sample, each judged as it is written; true when
// every sample has a result.
bool WriteCsv(const std::vector<Sample>& samples, const Judging& judging, const CsvInput& input,
              files::CsvWriter& writer)
{
    const Header& header = judging.header;
    const ReportOptions& options = judging.options;
    const Language language = header.language;
    const bool japanese = Japanese(language);
    if (input.format.bom) {
        writer.Raw(kByteOrderMark);  // U+FEFF, in the output's encoding
    }
    bool first = true;
    for (std::size_t w = 0; w < kWrittenColumns; ++w) {
        if (w == kWrittenConformity && !options.limit) {
            continue;
        }
        if (!first) {
            writer.Separator();
        }
        first = false;
        writer.Field(japanese ? kWrittenHeadings[w].japanese : kWrittenHeadings[w].english);
    }
    writer.EndLine(input.lineEnd);
    bool all = true;
    for (std::size_t s = 0; s < samples.size() && !writer.Failed(); ++s) {
        const Judged j = judging(samples[s]);
        all = all && j.HasResult();
        std::array<std::string, kWrittenColumns> cells{};
        cells[kWrittenSample] = samples[s].name;
        cells[kWrittenTable] = j.product != nullptr
                                   ? std::string(j.product->name)
                                   : std::string(TrimBlanks(samples[s].rows[0].cells[kTable]));
        cells[kWrittenCount] = std::to_string(samples[s].rows.size());
        if (const SampleResult* result = j.Result()) {
            cells[kWrittenRange] = DecimalText(result->spread, kReadingPlaces);
            cells[kWrittenRepeatability] = ExactDensityText(j.outcome->precision.repeatability);
            cells[kWrittenDecision] = DecisionText(result->decision, japanese);
            if (result->hasResult) {
                cells[kWrittenDensity15] = result->grams;
                cells[kWrittenKilograms] = result->kilograms;
                cells[kWrittenUncertainty] = j.uncertainty.grams;
                if (options.limit) {
                    cells[kWrittenConformity] = ConformityText(
                        CheckConformity(result->density15, *options.limit, j.outcome->precision)
                            .conforms,
                        japanese);
                }
            }
        }
        cells[kWrittenMessage] = j.Message(samples[s], language);
        first = true;
        for (std::size_t w = 0; w < kWrittenColumns; ++w) {
            if (w == kWrittenConformity && !options.limit) {
                continue;
            }
            if (!first) {
                writer.Separator();
            }
            first = false;
            // The file's own texts are echoed as batch echoes them: a formula is
            // defused.
            if (w <= kWrittenTable) {
                writer.EchoField(cells[w]);
            } else {
                writer.Field(cells[w]);
            }
        }
        writer.EndLine(input.lineEnd);
    }
    return all;
}

// ---------------------------------------------------------------- HTML

// The sample's test report as the record's page states it; the refusals
// made before the core saw the rows are put beside their rows.
history::SampleReport ReportOf(const Sample& sample, const Judged& j, const ReportOptions& options,
                               const LabSettings& lab, const std::string& issued)
{
    SampleInput input;
    input.product = j.product != nullptr ? j.product->type : -1;
    input.opaque = j.opaque;
    input.testDate = j.lastDate;
    input.determinations = j.inputs;
    input.instruments = lab.instruments.View();
    input.precision = lab.Precision(j.opaque);
    history::ReportContext context;
    context.sample = sample.name;
    context.labName = lab.labName;
    context.labAddress = lab.labAddress;
    context.issued = issued;
    context.limit = options.limit;
    context.uncertaintyFrom = lab.uncertaintyFrom;
    context.ownUncertainty = lab.ownUncertainty;
    for (const Row& row : sample.rows) {
        context.lines.push_back(static_cast<int>(std::min<long long>(row.line, 2'000'000'000)));
    }
    const SampleOutcome none;
    history::SampleReport report = MakeReport(input, j.outcome ? *j.outcome : none, context);
    if (!j.outcome) {
        for (std::size_t i = 0; i < report.determinations.size() && i < j.rowProblems.size(); ++i) {
            if (!j.rowProblems[i].empty()) {
                report.determinations[i].note = j.rowProblems[i];
                report.determinations[i].density15.clear();
            }
        }
        report.problems = j.sampleProblems;
    }
    if (j.firstDate.year != 0 && j.firstDate != j.lastDate) {
        report.testDate = DateText(j.firstDate) + "～" + DateText(j.lastDate);
    }
    return report;
}

}  // namespace

int RunReport(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
              const ReportOptions& options)
{
    CsvInput input;
    if (const int status = OpenCsvInput(in, out, "report", inputName, options.encoding,
                                        RequiredColumns(), err, &input);
        status != kExitOk) {
        return status;
    }
    const Header header = FindHeader(input.header, options);
    if (!header.problem.empty()) {
        Say(err, {"report", inputName, Tr(Msg::CannotReadHeader, {header.problem})});
        return kExitUsage;
    }
    files::RecordReader records(*input.lines, header.separator);
    const std::vector<Sample> samples = ReadSamples(records, header, input.format.encoding);
    if (const int ended = InputEnded(input, records, "report", inputName, err); ended != kExitOk) {
        return ended;
    }
    // The lab's precision always; its register only when a row names an
    // instrument.
    const bool named = std::any_of(samples.begin(), samples.end(), [](const Sample& sample) {
        return std::any_of(sample.rows.begin(), sample.rows.end(), [](const Row& row) {
            return !TrimBlanks(row.cells[kHydrometer]).empty() ||
                   !TrimBlanks(row.cells[kThermometer]).empty();
        });
    });
    const LabSettings lab = ReadLabSettings(err, named);
    // Today is the page's day (SOURCE_DATE_EPOCH's when set): the test date
    // of a row without one, and the day its instruments must be valid on.
    // None when the clock cannot say: such a row is refused.
    const std::string today = PageDate();
    const Judging judging{header, options, lab, ParseDate(today)};
    bool all = true;
    bool written = false;
    int error = 0;
    if (options.html) {
        // Each page written as its sample is judged: only the rows are held.
        files::OutputBuffer buffer(out);
        buffer.Raw(history::ReportHtmlHead());
        const int pages = static_cast<int>(samples.size());
        for (int page = 0; page < pages; ++page) {
            const Sample& sample = samples[static_cast<std::size_t>(page)];
            const Judged judged = judging(sample);
            all = all && judged.HasResult();
            history::AppendReportHtmlPage(
                buffer.Buffer(), ReportOf(sample, judged, options, lab, today), page + 1, pages);
            buffer.EndLine({});  // written once enough is buffered
        }
        buffer.Raw(history::ReportHtmlEnd());
        written = buffer.Flush();
        error = buffer.Error();
    } else {
        // Each sample is judged as it is written: only the rows are held.
        files::CsvWriter writer(out, header.separator);
        if (input.format.encoding != files::Encoding::Utf8) {
            writer.SetEncoder(std::move(input.encoder));
        }
        all = WriteCsv(samples, judging, input, writer);
        written = writer.Flush();
        error = writer.Error();
    }
    if (!written) {
        return WriteFailed(err, "report", Tr(Msg::StandardOutput), error);
    }
    return all ? kExitOk : kExitRefused;
}

}  // namespace densimo::cli
