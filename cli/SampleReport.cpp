#include "SampleReport.h"

#include "CsvInput.h"
#include "DensimoVersion.h"
#include "Products.h"
#include "QuantityNames.h"
#include "Report.h"
#include "Table.h"
#include "TextFold.h"
#include "Utf8.h"
#include "Views.h"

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
    kColumnCount
};
constexpr std::array<Quantity, kColumnCount> kColumnQuantities{
    kQuantitySample,    kQuantityTable,  kQuantityReading,    kQuantityTemperature,
    kQuantityDensity15, kQuantityOpaque, kQuantityHydrometer, kQuantityThermometer};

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

// The lab's register of instruments: the settings keep none yet, so a row
// that names an instrument cannot take its certificate's corrections and is
// refused, saying so (the core alone would say "not registered").
const InstrumentRegister kNoRegister{};
constexpr bool RegisterSetUp(const InstrumentRegister& instruments)
{
    return !instruments.hydrometers.empty() || !instruments.thermometers.empty();
}

bool Japanese(Language language)
{
    return language == Language::Japanese;
}

// A quantity's name in `language`: its key, or its Japanese name.
std::string_view NameOf(Quantity q, Language language)
{
    return Japanese(language) ? kQuantityNames[q].japanese : kQuantityNames[q].key;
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
                if (!NamesQuantity(name, kColumnQuantities[c])) {
                    continue;
                }
                if (header.found[c]) {
                    header.problem = Tr(Msg::ColumnTwice, {kQuantityNames[kColumnQuantities[c]].key,
                                                           std::to_string(header.index[c] + 1),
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
// appears; a line with nothing in it is no determination.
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
        auto [at, added] = byName.try_emplace(name, samples.size());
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

Judged Judge(const Sample& sample, const Header& header, const ReportOptions& options)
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
        if (!row.problem.empty()) {
            refuse(row.problem);
            continue;
        }
        const std::array<std::string, kColumnCount>& cell = row.cells;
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
        const bool reading = !TrimBlanks(cell[kReading]).empty();
        const bool density15 = !TrimBlanks(cell[kDensity15]).empty();
        if (reading && density15) {
            refuse(Text(language, Msg::RowReadingAndDensity15));
        }
        // A blank row is read as the file's reading column has it: no number.
        DeterminationInput input;
        input.given =
            reading || (!density15 && header.found[kReading]) ? Given::Reading : Given::Density15;
        input.value = cell[input.given == Given::Reading ? kReading : kDensity15];
        input.temperature = cell[kTemperature];
        input.hydrometer = cell[kHydrometer];
        input.thermometer = cell[kThermometer];
        for (const auto& [column, id] : {std::pair{kHydrometer, input.hydrometer},
                                         std::pair{kThermometer, input.thermometer}}) {
            const std::string_view named = TrimBlanks(id);
            if (!named.empty() && !RegisterSetUp(kNoRegister)) {
                refuse(Text(language, Msg::RowNoRegister,
                            {NameOf(kColumnQuantities[column], language), named}));
            }
        }
        judged.inputs.push_back(input);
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
    input.instruments = kNoRegister;
    judged.outcome = EvaluateSample(input);
    if (!judged.outcome->message.empty()) {
        judged.sampleProblems.emplace_back(judged.outcome->message);
    }
    for (std::size_t i = 0; i < judged.outcome->determinations.size(); ++i) {
        judged.rowProblems[i] = judged.outcome->determinations[i].message;
    }
    if (judged.HasResult()) {
        judged.uncertainty = UncertaintyFromPrecision(judged.outcome->precision);
    }
    return judged;
}

// ---------------------------------------------------------------- CSV

// The header and a row a sample, each judged as it is written; true when
// every sample has a result.
bool WriteCsv(const std::vector<Sample>& samples, const Header& header,
              const ReportOptions& options, const CsvInput& input, files::CsvWriter& writer)
{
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
        const Judged j = Judge(samples[s], header, options);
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

// A4 portrait, one page a sample.
constexpr std::string_view kHtmlHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>試験成績書</title>\n"
    "<style>\n"
    "@page { size: A4; margin: 18mm 16mm; }\n"
    "body { font-family: \"IPAPGothic\", \"MS PGothic\", sans-serif; font-size: 10pt;"
    " color: #000; background: #fff; margin: 0; }\n"
    ".page + .page { break-before: page; page-break-before: always; }\n"
    "h1 { font-size: 18pt; text-align: center; letter-spacing: 0.5em; margin: 0 0 6mm 0; }\n"
    "h2 { font-size: 11pt; border-bottom: 0.5pt solid #000; margin: 6mm 0 2mm 0; }\n"
    "table { border-collapse: collapse; width: 100%; }\n"
    "th, td { border: 0.5pt solid #888; padding: 1mm 2mm; text-align: left;"
    " vertical-align: top; }\n"
    "th { background: #eef2f6; font-weight: normal; white-space: nowrap; width: 30mm; }\n"
    "thead th { width: auto; text-align: center; }\n"
    "td.figure { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }\n"
    "p { margin: 1.5mm 0; }\n"
    "p.result { font-size: 13pt; font-weight: bold; }\n"
    "footer { margin-top: 10mm; border-top: 0.5pt solid #888; padding-top: 1mm;"
    " font-size: 8pt; display: flex; justify-content: space-between; }\n"
    "</style>\n</head>\n<body>\n";

// Why the decision was made: the repeatability check of ISO 5725-6 5.2.
std::string_view DecisionReason(Decision decision)
{
    switch (decision) {
        case Decision::MeanOfTwo:
            return "2 回の差が r 以内のため、2 回の平均を結果とします。";
        case Decision::TwoMoreNeeded:
            return "2 回の差が r を超えるため、さらに 2 回測定し、4 回の結果から求めます。";
        case Decision::MeanOfFour:
            return "4 回の範囲が臨界範囲 CR0.95(4) 以内のため、4 回の平均を結果とします。";
        case Decision::MedianOfFour:
            return "4 回の範囲が臨界範囲 CR0.95(4) を超えるため、4 回の中央値を結果とします。";
    }
    return {};
}

void Cell(std::string& out, std::string_view tag, std::string_view text,
          std::string_view attributes = {})
{
    out.append("<").append(tag).append(attributes).append(">");
    history::AppendHtml(out, text);
    out.append("</").append(tag).append(">");
}

void FactRow(std::string& out, std::string_view heading, std::string_view text)
{
    out.append("<tr>");
    Cell(out, "th", heading);
    Cell(out, "td", text);
    out.append("</tr>\n");
}

// The determinations, each as read and as converted.
void Determinations(std::string& out, const Sample& sample, const Judged& j)
{
    out.append(
        "<h2>測定値</h2>\n<table>\n<thead><tr><th>回</th><th>行</th>"
        "<th>浮ひょう読み値 (g/cm³)</th><th>試料温度 (℃)</th><th>15℃密度 (g/cm³)</th>"
        "<th>備考</th></tr></thead>\n<tbody>\n");
    for (std::size_t i = 0; i < sample.rows.size(); ++i) {
        const Row& row = sample.rows[i];
        const DeterminationOutcome* done = j.outcome && i < j.outcome->determinations.size()
                                               ? &j.outcome->determinations[i]
                                               : nullptr;
        const bool given = done != nullptr ? done->row.given == Given::Density15
                                           : TrimBlanks(row.cells[kReading]).empty() &&
                                                 !TrimBlanks(row.cells[kDensity15]).empty();
        // As read: the numbers as the procedure read them, else as typed.
        const auto read = [done](std::string_view figure, std::string_view typed) {
            return done != nullptr && !figure.empty() ? figure : TrimBlanks(typed);
        };
        std::string note = j.rowProblems[i];
        std::string density15;
        if (given) {
            density15 = read(done != nullptr ? done->figures.valueRead : "", row.cells[kDensity15]);
            note = note.empty() ? "15℃密度として記入" : note;
        }
        if (done != nullptr && done->Accepted()) {
            density15 = DecimalText(done->density15, kReadingPlaces);
        }
        out.append("<tr>");
        Cell(out, "td", std::to_string(i + 1), " class=\"figure\"");
        Cell(out, "td", std::to_string(row.line), " class=\"figure\"");
        Cell(
            out, "td",
            given ? "―" : read(done != nullptr ? done->figures.valueRead : "", row.cells[kReading]),
            " class=\"figure\"");
        Cell(out, "td",
             given ? "―"
                   : read(done != nullptr ? done->figures.temperatureRead : "",
                          row.cells[kTemperature]),
             " class=\"figure\"");
        Cell(out, "td", density15, " class=\"figure\"");
        Cell(out, "td", note);
        out.append("</tr>\n");
    }
    out.append("</tbody>\n</table>\n");
}

void Page(std::string& out, const Sample& sample, const Judged& j, const ReportOptions& options,
          std::size_t page, std::size_t pages, const std::string& date)
{
    out.append("<div class=\"page\">\n<h1>試験成績書</h1>\n<table>\n");
    FactRow(out, "試料", sample.name);
    FactRow(out, "試験項目", "15℃における密度");
    FactRow(out, "試験方法", "JIS K 2249-2 浮ひょう法");
    const std::string table =
        j.product != nullptr
            ? "JIS K 2249 " + std::string(j.product->heading) +
                  "（ASTM D1250-80 による計算、ガラス製浮ひょうの熱膨張の補正を含む）"
            : "不明";
    FactRow(out, "換算表", table);
    FactRow(out, "試料の状態", j.opaque ? "不透明（メニスカスの上端で読み取り）" : "透明");
    out.append("</table>\n");
    Determinations(out, sample, j);

    const SampleResult* result = j.Result();
    if (result != nullptr) {
        const PrecisionFigures& precision = j.outcome->precision;
        const bool four = sample.rows.size() == 4;
        out.append("<h2>精度の確認</h2>\n<table>\n");
        FactRow(out, "繰返し精度 r",
                ExactDensityText(precision.repeatability) + " g/cm³（ISO 3675、" +
                    (j.opaque ? "不透明" : "透明") + "な試料）");
        FactRow(out, four ? "4 回の範囲" : "2 回の差",
                DecimalText(result->spread, kReadingPlaces) + " g/cm³");
        if (four) {
            FactRow(out, "臨界範囲",
                    "CR0.95(4) = 3.6 × r / 2.8 = 3.6 × " +
                        ExactDensityText(precision.repeatability) + " / 2.8 g/cm³（ISO 5725-6）");
        }
        FactRow(out, "判定",
                std::string(DecisionText(result->decision, true)) + "：" +
                    std::string(DecisionReason(result->decision)));
        out.append("</table>\n");
    }

    out.append("<h2>結果</h2>\n");
    if (j.HasResult()) {
        Cell(out, "p",
             "15℃における密度　" + result->grams + " g/cm³（" + result->kilograms + " kg/m³）",
             " class=\"result\"");
        out.append("\n");
        Cell(out, "p", j.uncertainty.japanese);
        out.append("\n");
    } else if (result != nullptr) {
        Cell(out, "p", "結果はまだありません。", " class=\"result\"");
        out.append("\n");
    } else {
        // The sample's own refusals here; a determination's beside it above.
        Cell(out, "p",
             j.sampleProblems.empty() ? "結果なし（受け付けなかった測定は測定値の備考のとおり）"
                                      : "結果なし",
             " class=\"result\"");
        out.append("\n");
        for (const std::string& problem : j.sampleProblems) {
            Cell(out, "p", problem);
            out.append("\n");
        }
    }

    out.append("<h2>規格への適合性</h2>\n");
    if (!j.HasResult()) {
        Cell(out, "p", "結果がないため、判定していません。");
    } else if (!options.limit) {
        Cell(out, "p", "規格値の指定がないため、判定していません。");
    } else {
        const Conformity c =
            CheckConformity(result->density15, *options.limit, j.outcome->precision);
        Cell(out, "p", ConformityText(c.conforms, true), " class=\"result\"");
        out.append("\n");
        Cell(out, "p", c.japanese);
    }
    out.append("\n<footer><span>Densimo " DENSIMO_VERSION "　発行日 ");
    out.append(date);
    out.append("</span><span>");
    out.append(std::to_string(page)).append(" / ").append(std::to_string(pages));
    out.append("</span></footer>\n</div>\n");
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
    // Each sample is judged as it is written: only the rows are held.
    bool all = true;
    bool written = false;
    int error = 0;
    if (options.html) {
        files::OutputBuffer buffer(out);
        const std::string date = PageDate();
        buffer.Raw(kHtmlHead);
        for (std::size_t s = 0; s < samples.size() && !buffer.Failed(); ++s) {
            const Judged judged = Judge(samples[s], header, options);
            all = all && judged.HasResult();
            Page(buffer.Buffer(), samples[s], judged, options, s + 1, samples.size(), date);
            buffer.EndLine({});
        }
        buffer.Raw("</body>\n</html>\n");
        written = buffer.Flush();
        error = buffer.Error();
    } else {
        files::CsvWriter writer(out, header.separator);
        if (input.format.encoding != files::Encoding::Utf8) {
            writer.SetEncoder(std::move(input.encoder));
        }
        all = WriteCsv(samples, header, options, input, writer);
        written = writer.Flush();
        error = writer.Error();
    }
    if (!written) {
        return WriteFailed(err, "report", Tr(Msg::StandardOutput), error);
    }
    return all ? kExitOk : kExitRefused;
}

}  // namespace densimo::cli
