/*
 * Builds a sample's test report from its inputs and outcome, stores it in the record, and draws it
 * as an HTML page or as text placed on an A4 page. MakeReport gathers the facts into a
 * SampleReport. SampleRecords stores the accepted determinations as density rows, followed by one
 * sample row whose remarks hold the facts as escaped "key=value" lines; ReportFromRecord reads
 * those lines back through ReadFacts, which refuses any text that is cut short or malformed.
 * PageBlocks turns a report into one list of blocks, and both HtmlPage and PlaceBlocks draw from
 * that list, so the two renderings always agree in content and order. LayoutReport retries the
 * placement at smaller scales until the body fits above the footer, and ReportClipboard gives a
 * tab-separated summary row.
 */
#include "SampleReport.h"

#include "Corrections.h"
#include "DensimoVersion.h"
#include "Determination.h"
#include "Gravity.h"
#include "History.h"
#include "NumberText.h"
#include "Products.h"
#include "TextFold.h"
#include "Times.h"
#include "Views.h"

#include <algorithm>
#include <atomic>
#include <charconv>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace densimo::history {

namespace {

// ------------------------------------------------------------ the texts

constexpr std::string_view kTitle = "試験成績書";
constexpr std::string_view kMethod = "JIS K 2249-2 浮ひょう法";
// Each of these kind texts is written into a ReportInstrument's kind and also compared by Named.
// Because one constant serves both uses, the duplicate check in MakeReport stays consistent if a
// text changes.
constexpr std::string_view kHydrometerKind = "浮ひょう";
constexpr std::string_view kThermometerKind = "温度計";
// The note shown on a determination whose density at 15 degC was typed in directly rather than
// converted from a reading.
constexpr std::string_view kGivenNote = "15℃密度として記入";

// Why the decision was made: the repeatability check of ISO 5725-6 5.2.
std::string_view DecisionReason(Decision decision)
{
    // Each Decision value has its own case. The empty return after the switch is reached only by a
    // value outside the enumerators, and it gives the page an empty reason.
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

// 0.000001 units without the zeros after the last figure: 500 -> "0.0005",
// 1000 -> "0.001".
std::string Trimmed(long long exact)
{
    // Strips trailing zeros by dividing by ten and dropping one decimal place at a time. For
    // example, 120000 becomes 12 with 2 places, which gives "0.12". Zero loses every place and
    // ends with none, and a negative value trims the same way because -500 % 10 is 0.
    int places = kExactPlaces;
    while (places > 0 && exact % 10 == 0) {
        exact /= 10;
        --places;
    }
    return DecimalText(exact, places);
}

// A year of 0 marks a date as unset. It gives "", and PageBlocks then leaves the test date out of
// the head facts.
std::string DateOrEmpty(const Date& date)
{
    return date.year == 0 ? std::string() : DateText(date);
}

ReportInstrument InstrumentOf(const Hydrometer& h)
{
    // The detail is the type, then "、" only when a type exists, then the calibration temperature
    // and the trimmed scale interval. For example, an empty type, calibration 15 and interval 500
    // give "15 ℃ 校正、目量 0.0005 g/cm³".
    std::string detail = h.type;
    detail.append(detail.empty() ? "" : "、")
        .append(std::to_string(h.calibration))
        .append(" ℃ 校正、目量 ")
        .append(Trimmed(h.interval))
        .append(" g/cm³");
    return {std::string(kHydrometerKind), h.id, std::move(detail), h.certificate,
            DateText(h.validUntil)};
}

ReportInstrument InstrumentOf(const Thermometer& t)
{
    // A thermometer has no detail text, so its table cell stays empty.
    return {std::string(kThermometerKind), t.id, {}, t.certificate, DateText(t.validUntil)};
}

bool Named(const std::vector<ReportInstrument>& instruments, std::string_view kind,
           std::string_view id)
{
    // Matches on both kind and id, so a hydrometer and a thermometer that share an identifier are
    // still each listed once.
    return std::any_of(instruments.begin(), instruments.end(),
                       [&](const ReportInstrument& i) { return i.kind == kind && i.id == id; });
}

// The identifiers a determination names, as the register keeps them where
// it has them ("H-20, T-1").
std::string InstrumentNames(const DeterminationInput& d, const InstrumentRegister& instruments)
{
    // Uses the register's spelling of an identifier when the register has that instrument, and
    // otherwise the typed text with its blanks trimmed. Empty names are skipped, so ", " appears
    // only between two names. For example, a found "H-20" and an unfound " T-1 " give "H-20, T-1".
    std::string names;
    const auto add = [&names](std::string_view id) {
        if (!id.empty()) {
            names.append(names.empty() ? "" : ", ").append(id);
        }
    };
    const Hydrometer* h = instruments.FindHydrometer(d.hydrometer);
    add(h != nullptr ? std::string_view(h->id) : TrimBlanks(d.hydrometer));
    const Thermometer* t = instruments.FindThermometer(d.thermometer);
    add(t != nullptr ? std::string_view(t->id) : TrimBlanks(d.thermometer));
    return names;
}

}  // namespace

// ------------------------------------------------------------ the facts

SampleReport MakeReport(const SampleInput& input, const SampleOutcome& outcome,
                        const ReportContext& context)
{
    // The sample name comes from the context, not the input, so the caller decides which name the
    // report carries.
    SampleReport report;
    report.sample = context.sample;
    const ProductInfo* product = FindProduct(input.product);
    // An unknown product leaves the table name empty and shows "不明" as the table text. It also
    // keeps the gravity figures out later, because those need product to be non-null.
    if (product != nullptr) {
        report.table = product->name;
        report.tableText = "JIS K 2249 " + std::string(product->heading) +
                           "（ASTM D1250-80 による計算、ガラス製浮ひょうの熱膨張の補正を含む）";
    } else {
        report.tableText = "不明";
    }
    report.opaque = input.opaque;
    report.testDate = DateOrEmpty(input.testDate);
    report.operatorName = context.operatorName;
    report.labName = context.labName;
    report.labAddress = context.labAddress;
    // The version is the one the program was built with, not the one that made the determinations.
    report.version = DENSIMO_VERSION;
    report.issued = context.issued;

    // The instruments the determinations used, each once, in the order named.
    for (const DeterminationInput& d : input.determinations) {
        // A density typed in as already at 15 degC used no instruments, so it adds none to the
        // list.
        if (d.given == Given::Density15) {
            continue;
        }
        // Only instruments found in the register are listed with their certificates. An unknown
        // identifier shows up only in its determination's own instruments text.
        if (const Hydrometer* h = input.instruments.FindHydrometer(d.hydrometer);
            h != nullptr && !Named(report.instruments, kHydrometerKind, h->id)) {
            report.instruments.push_back(InstrumentOf(*h));
        }
        if (const Thermometer* t = input.instruments.FindThermometer(d.thermometer);
            t != nullptr && !Named(report.instruments, kThermometerKind, t->id)) {
            report.instruments.push_back(InstrumentOf(*t));
        }
    }

    for (std::size_t i = 0; i < input.determinations.size(); ++i) {
        const DeterminationInput& d = input.determinations[i];
        const DeterminationOutcome* done =
            i < outcome.determinations.size() ? &outcome.determinations[i] : nullptr;
        ReportDetermination shown;
        shown.line = i < context.lines.size() ? context.lines[i] : 0;
        shown.density15Given = d.given == Given::Density15;
        // As read: the numbers as the procedure read them, else as typed.
        const auto read = [done](const std::string* figure, std::string_view typed) {
            return done != nullptr && !figure->empty() ? *figure : std::string(TrimBlanks(typed));
        };
        if (shown.density15Given) {
            shown.density15 = read(done != nullptr ? &done->figures.valueRead : nullptr, d.value);
            shown.note = kGivenNote;
        } else {
            shown.reading = read(done != nullptr ? &done->figures.valueRead : nullptr, d.value);
            shown.temperature =
                read(done != nullptr ? &done->figures.temperatureRead : nullptr, d.temperature);
            shown.instruments = InstrumentNames(d, input.instruments);
        }
        if (done != nullptr) {
            // Corrections appear only when at least one is in force. The corrected values are
            // appended only when both a reading and a temperature were read, because each needs
            // its figure.
            if (done->row.corrections.Any()) {
                shown.corrections = CorrectionSummary(done->row.corrections, true);
                if (!done->figures.valueRead.empty() && !done->figures.temperatureRead.empty()) {
                    // As corrected: the reading with its meniscus and scale
                    // corrections as the method records it (0.0001 g/cm3),
                    // the temperature with its thermometer's (0.01 degC);
                    // the glass's calibration temperature is the table's.
                    HydrometerCorrections reading = done->row.corrections;
                    // Only this copy's calibration is overwritten, so done->row.corrections and
                    // the summary above keep their own calibration.
                    reading.calibration = 15;
                    shown.corrections.append("（補正後 ")
                        .append(FixedDecimals(CorrectedReading(done->figures.value, reading), 4))
                        .append(" g/cm³、")
                        .append(FixedDecimals(
                            CorrectedTemperature(done->figures.temperature, done->row.corrections),
                            2))
                        .append(" ℃）");
                }
            }
            // An accepted determination shows its converted density to kReadingPlaces. A refused
            // one clears density15, which a given density had already filled from the typed value
            // at the read step, and its message becomes the note.
            if (done->Accepted()) {
                shown.density15 = DecimalText(done->density15, kReadingPlaces);
                if (!done->note.empty()) {
                    shown.note = done->note;  // a correction beyond its certificate, said
                }
            } else {
                shown.density15.clear();
                shown.note = done->message;
            }
        }
        report.determinations.push_back(std::move(shown));
    }

    // The outcome's own message comes first among the sample's problems.
    if (!outcome.message.empty()) {
        report.problems.emplace_back(outcome.message);
    }
    // An expired instrument is said once, beside the determination it refused.
    for (const ExpiredInstrument& e : outcome.expired) {
        // A refused determination's note is its message. An expired instrument whose message
        // already appears as such a note is therefore not repeated among the problems.
        std::string message = e.Message(true);
        const bool said =
            std::any_of(report.determinations.begin(), report.determinations.end(),
                        [&](const ReportDetermination& d) { return d.note == message; });
        if (!said) {
            report.problems.push_back(std::move(message));
        }
    }

    // With no result, judged stays false. PageBlocks then shows the no-result wording and lists
    // the problems.
    if (!outcome.result) {
        return report;
    }
    const SampleResult& result = *outcome.result;
    const PrecisionFigures& precision = outcome.precision;
    report.judged = true;
    report.decision = DecisionText(result.decision, true);
    report.decisionKey = DecisionText(result.decision, false);
    report.decisionReason = DecisionReason(result.decision);
    report.repeatability = ExactDensityText(precision.repeatability);
    report.reproducibility = ExactDensityText(precision.reproducibility);
    report.spread = DecimalText(result.spread, kReadingPlaces);
    // Exactly four determinations select the four-result wording, meaning the range and the
    // critical range. Any other count shows the difference of two.
    report.four = input.determinations.size() == 4;
    // A judged sample with no result returns with grams and kilograms unset, and the page then
    // says there is no result yet.
    if (!result.hasResult) {
        return report;
    }
    report.grams = result.grams;
    report.kilograms = result.kilograms;
    // The other gravity figures are computed only when asked for, when the product is known, and
    // when the result lies within that product's range. The integer result in reading units is
    // divided by kReadingUnitsPerGram to give g/cm3 first.
    if (context.otherFigures && product != nullptr && result.density15 >= product->density15Low &&
        result.density15 <= product->density15High) {
        // The tables' other figures, from the result as reported.
        const GravityFigures g = ComputeGravityFigures(
            input.product, static_cast<double>(result.density15) / kReadingUnitsPerGram);
        report.relativeDensity = FixedDecimals(g.relativeDensity, 4);
        report.api = FixedDecimals(g.api, 2);
        report.density20 = FixedDecimals(g.density20, 4);
    }
    // The uncertainty comes from the precision figures, from the lab's own value, or from neither.
    // Any other setting leaves u empty, and a value with empty grams text is not shown either.
    std::optional<Uncertainty> u;
    if (context.uncertaintyFrom == ReportContext::UncertaintyFrom::Precision) {
        u = UncertaintyFromPrecision(precision);
    } else if (context.uncertaintyFrom == ReportContext::UncertaintyFrom::Own) {
        u = context.ownUncertainty;
    }
    if (u && !u->grams.empty()) {
        report.uncertainty = u->grams;
        report.uncertaintyText = u->japanese;
    }
    // The limit text names its kind and value, and the conformity is judged against the integer
    // result using the same precision figures.
    if (context.limit) {
        const Conformity c = CheckConformity(result.density15, *context.limit, precision);
        report.limit = std::string(context.limit->kind == LimitKind::Maximum ? "上限 " : "下限 ") +
                       ExactDensityText(context.limit->value) + " g/cm³";
        report.conformity = ConformityText(c.conforms, true);
        report.conformityKey = ConformityText(c.conforms, false);
        report.conformityText = c.japanese;
    }
    return report;
}

// The number joins a time stamp, the process id and a counter that starts at 1 for each process.
// The counter is atomic, so concurrent calls in one process get distinct numbers, and the process
// id separates two programs that stamp the same second.
std::string ReportNumber()
{
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const auto process = static_cast<unsigned long>(getpid());
#endif
    return NowStamp() + "-" + std::to_string(process) + "-" + std::to_string(++counter);
}

// ------------------------------------------------------------ the record

namespace {

// The facts as "key=value" lines, one fact a line, in the page's order:
// the number first, lists behind their count ("instruments=2") with their
// items numbered from 1 ("instrument.1.id=H-20"), "end=" last, so that a
// text cut short is known. In a value a backslash is "\\", a line break
// "\n" and a carriage return "\r"; nothing else is escaped.
struct TextFact {
    // A fact's key paired with the report field it holds. FactsText writes through these tables
    // and ReadFacts reads through them, so a field added to a table is covered in both directions.
    std::string_view key;
    std::string SampleReport::*field;
};
struct FlagFact {
    std::string_view key;
    bool SampleReport::*field;
};
// clang-format off
constexpr TextFact kTextFacts[] = {
    {"number", &SampleReport::number},
    {"sample", &SampleReport::sample},
    {"table", &SampleReport::table},
    {"table_text", &SampleReport::tableText},
    {"test_date", &SampleReport::testDate},
    {"operator", &SampleReport::operatorName},
    {"lab_name", &SampleReport::labName},
    {"lab_address", &SampleReport::labAddress},
    {"version", &SampleReport::version},
    {"issued", &SampleReport::issued},
    {"decision", &SampleReport::decision},
    {"decision_key", &SampleReport::decisionKey},
    {"decision_reason", &SampleReport::decisionReason},
    {"r", &SampleReport::repeatability},
    {"R", &SampleReport::reproducibility},
    {"spread", &SampleReport::spread},
    {"grams", &SampleReport::grams},
    {"kilograms", &SampleReport::kilograms},
    {"relative_density", &SampleReport::relativeDensity},
    {"api", &SampleReport::api},
    {"density20", &SampleReport::density20},
    {"uncertainty", &SampleReport::uncertainty},
    {"uncertainty_text", &SampleReport::uncertaintyText},
    {"limit", &SampleReport::limit},
    {"conformity", &SampleReport::conformity},
    {"conformity_key", &SampleReport::conformityKey},
    {"conformity_text", &SampleReport::conformityText},
};
// Flags are written as kYes or kNo. Any other value makes ReadFacts refuse the whole text.
constexpr FlagFact kFlagFacts[] = {
    {"opaque", &SampleReport::opaque},
    {"judged", &SampleReport::judged},
    {"four", &SampleReport::four},
};
struct InstrumentFact {
    std::string_view key;
    std::string ReportInstrument::*field;
};
// The per-item keys of an instrument, written as "instrument.N.key". An item key not in this table
// is passed over on reading.
constexpr InstrumentFact kInstrumentFacts[] = {
    {"kind", &ReportInstrument::kind},
    {"id", &ReportInstrument::id},
    {"detail", &ReportInstrument::detail},
    {"certificate", &ReportInstrument::certificate},
    {"valid_until", &ReportInstrument::validUntil},
};
struct DeterminationFact {
    std::string_view key;
    std::string ReportDetermination::*field;
};
// A determination's text keys. "line" and "given" are not in this table because they are not text:
// FactsText and ReadFacts handle those two by name.
constexpr DeterminationFact kDeterminationFacts[] = {
    {"reading", &ReportDetermination::reading},
    {"temperature", &ReportDetermination::temperature},
    {"instruments", &ReportDetermination::instruments},
    {"corrections", &ReportDetermination::corrections},
    {"density15", &ReportDetermination::density15},
    {"note", &ReportDetermination::note},
};
// clang-format on
constexpr std::string_view kYes = "yes";
constexpr std::string_view kNo = "no";
// Count refuses any list count above this. That bounds the resize a damaged count could ask of
// ReadFacts.
constexpr std::size_t kMostItems = 1000;  // more in a list is no report of ours

// Keys are written raw and only values are escaped. A "=" inside a value needs no escape, because
// ReadFacts splits each line at its first "=". For example, the value "a\nb" with a real line
// break is written as "key=a\\nb".
void Put(std::string& out, std::string_view key, std::string_view value)
{
    out.append(key).push_back('=');
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    out.push_back('\n');
}

// "number" is the first text fact. ReadFacts refuses any text whose first line is not "number", so
// kTextFacts must keep it first.
std::string FactsText(const SampleReport& r)
{
    std::string out;
    for (const TextFact& f : kTextFacts) {
        Put(out, f.key, r.*f.field);
    }
    for (const FlagFact& f : kFlagFacts) {
        Put(out, f.key, r.*f.field ? kYes : kNo);
    }
    // Each list's count is written before its items so that ReadFacts can size the list before any
    // item refers to it.
    Put(out, "instruments", std::to_string(r.instruments.size()));
    for (std::size_t i = 0; i < r.instruments.size(); ++i) {
        const std::string prefix = "instrument." + std::to_string(i + 1) + ".";
        for (const InstrumentFact& f : kInstrumentFacts) {
            Put(out, prefix + std::string(f.key), r.instruments[i].*f.field);
        }
    }
    Put(out, "determinations", std::to_string(r.determinations.size()));
    for (std::size_t i = 0; i < r.determinations.size(); ++i) {
        const ReportDetermination& d = r.determinations[i];
        const std::string prefix = "determination." + std::to_string(i + 1) + ".";
        // Line and given are written ahead of the text facts. ReadFacts accepts them in any order
        // within an item.
        Put(out, prefix + "line", std::to_string(d.line));
        Put(out, prefix + "given", d.density15Given ? kYes : kNo);
        for (const DeterminationFact& f : kDeterminationFacts) {
            Put(out, prefix + std::string(f.key), d.*f.field);
        }
    }
    Put(out, "problems", std::to_string(r.problems.size()));
    for (std::size_t i = 0; i < r.problems.size(); ++i) {
        Put(out, "problem." + std::to_string(i + 1), r.problems[i]);
    }
    // "end=" is written last, so a text without it is known to be cut short.
    Put(out, "end", "");
    return out;
}

// A backslash must be followed by "\", "n" or "r". A lone backslash at the end, or any other
// escape, refuses the value and with it the whole text.
std::optional<std::string> Unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case '\\':
                out += '\\';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::optional<long long> WholeNumber(std::string_view text)
{
    long long value = 0;
    // from_chars accepts a leading minus but no plus sign or blanks. Trailing characters, an empty
    // text and a value out of the long long range all give nullopt; "12a", for example, is
    // refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Only the exact texts "yes" and "no" are flags. Case and blanks are not forgiven.
std::optional<bool> Flag(std::string_view text)
{
    if (text == kYes) {
        return true;
    }
    if (text == kNo) {
        return false;
    }
    return std::nullopt;
}

// "instrument.2.id" with `list` "instrument." gives 2 and "id"; the item
// must be within the list's count.
std::optional<std::pair<std::size_t, std::string_view>> Item(std::string_view key,
                                                             std::string_view list,
                                                             std::size_t count)
{
    // For example, "determination.3.note" with list "determination." and count 4 gives {2,
    // "note"}. "problem.2" has no dot and gives an empty second part. An item numbered 0, above
    // the count, or sent before the count (count still 0) is refused.
    if (!key.starts_with(list)) {
        return std::nullopt;
    }
    key.remove_prefix(list.size());
    const std::size_t dot = key.find('.');
    const std::optional<long long> n = WholeNumber(key.substr(0, dot));
    if (!n || *n < 1 || static_cast<std::size_t>(*n) > count) {
        return std::nullopt;
    }
    return std::pair{static_cast<std::size_t>(*n - 1),
                     dot == std::string_view::npos ? std::string_view() : key.substr(dot + 1)};
}

// A list's count, which may be given once, before its items.
bool Count(std::string_view value, std::size_t& count, bool& given)
{
    // A count given twice, a negative count, or one above kMostItems is refused. On success, given
    // is set so that a second count fails.
    const std::optional<long long> n = WholeNumber(value);
    if (given || !n || *n < 0 || static_cast<std::size_t>(*n) > kMostItems) {
        return false;
    }
    count = static_cast<std::size_t>(*n);
    given = true;
    return true;
}

// Reading is strict. Every line must end in "\n" and contain "=", the first key must be "number",
// and nothing may follow "end=". Any breach gives nullopt rather than a partial report.
std::optional<SampleReport> ReadFacts(std::string_view text)
{
    SampleReport r;
    bool first = true;
    bool ended = false;
    bool instrumentsGiven = false, determinationsGiven = false, problemsGiven = false;
    std::size_t instruments = 0, determinations = 0, problems = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // ended is tested before the next line is taken, so any line after "end=" refuses the
        // text, as does a last line with no line end.
        if (end == std::string_view::npos || ended) {
            return std::nullopt;  // cut short, or more after the end
        }
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view key = line.substr(0, equals);
        const std::optional<std::string> value = Unescaped(line.substr(equals + 1));
        if (!value || (first && key != "number")) {
            return std::nullopt;
        }
        first = false;
        bool known = false;
        // The loop does not stop at a match. A key given twice simply overwrites, and the last
        // value wins.
        for (const TextFact& f : kTextFacts) {
            if (f.key == key) {
                r.*f.field = *value;
                known = true;
            }
        }
        for (const FlagFact& f : kFlagFacts) {
            if (f.key == key) {
                const std::optional<bool> flag = Flag(*value);
                if (!flag) {
                    return std::nullopt;
                }
                r.*f.field = *flag;
                known = true;
            }
        }
        if (known) {
            continue;
        }
        // The "instruments", "determinations" and "problems" counts are checked here before the
        // "instrument." and similar prefixes. "instruments" has no dot after "instrument", so it
        // never reaches Item.
        if (key == "end") {
            ended = true;
        } else if (key == "instruments") {
            if (!Count(*value, instruments, instrumentsGiven)) {
                return std::nullopt;
            }
            // Resizing to the count gives every item default fields. An item whose keys never
            // arrive stays empty rather than making the reading fail.
            r.instruments.resize(instruments);
        } else if (key == "determinations") {
            if (!Count(*value, determinations, determinationsGiven)) {
                return std::nullopt;
            }
            r.determinations.resize(determinations);
        } else if (key == "problems") {
            if (!Count(*value, problems, problemsGiven)) {
                return std::nullopt;
            }
            r.problems.resize(problems);
        } else if (key.starts_with("instrument.")) {
            const auto item = Item(key, "instrument.", instruments);
            if (!item) {
                return std::nullopt;
            }
            for (const InstrumentFact& f : kInstrumentFacts) {
                if (f.key == item->second) {
                    r.instruments[item->first].*f.field = *value;
                }
            }
        } else if (key.starts_with("determination.")) {
            const auto item = Item(key, "determination.", determinations);
            if (!item) {
                return std::nullopt;
            }
            ReportDetermination& d = r.determinations[item->first];
            if (item->second == "line") {
                const std::optional<long long> n = WholeNumber(*value);
                // The bound keeps the value within int before the cast to d.line.
                if (!n || *n < 0 || *n > 2'000'000'000) {
                    return std::nullopt;
                }
                d.line = static_cast<int>(*n);
            } else if (item->second == "given") {
                const std::optional<bool> flag = Flag(*value);
                if (!flag) {
                    return std::nullopt;
                }
                d.density15Given = *flag;
            }
            // "line" and "given" match nothing in kDeterminationFacts, so this loop only stores
            // the text keys.
            for (const DeterminationFact& f : kDeterminationFacts) {
                if (f.key == item->second) {
                    d.*f.field = *value;
                }
            }
        } else if (key.starts_with("problem.")) {
            const auto item = Item(key, "problem.", problems);
            // A problem item is the whole value and takes no sub-key, so "problem.1.x" is refused.
            if (!item || !item->second.empty()) {
                return std::nullopt;
            }
            r.problems[item->first] = *value;
        }
        // Any other key is a later version's fact: passed over.
    }
    // A text that ends without "end=" was cut short and is refused.
    if (!ended) {
        return std::nullopt;
    }
    return r;
}

}  // namespace

std::vector<Record> SampleRecords(const SampleReport& report, const SampleOutcome& outcome)
{
    // The number is assigned on a copy. It is kept only in the stored facts, and the caller's
    // report keeps its empty number.
    SampleReport kept = report;
    if (kept.number.empty()) {
        kept.number = ReportNumber();
    }
    std::vector<Record> records;
    Record sample;
    sample.id = NewId();
    sample.type = kSample;
    std::string ids;
    // Only accepted determinations become density rows. Index i also reaches kept.determinations
    // because MakeReport pushes one entry for each input determination in order.
    for (std::size_t i = 0; i < outcome.determinations.size(); ++i) {
        const DeterminationOutcome& d = outcome.determinations[i];
        if (!d.Accepted()) {
            continue;
        }
        Record row = DensityRecord(d.row, d.figures);
        row.id = NewId();
        row.sample = kept.sample;
        // The instruments named and the corrections they gave.
        const std::string named =
            i < kept.determinations.size() ? kept.determinations[i].instruments : std::string();
        if (!named.empty()) {
            // The instrument names go in front of the corrections, separated by "：" only when
            // corrections exist. For example, "H-20, T-1" and "X" give "H-20, T-1：X".
            row.corrections = named + (row.corrections.empty() ? "" : "：" + row.corrections);
        }
        row.refersTo = sample.id;
        // The sample row's refersTo collects its determinations' ids separated by blanks, and each
        // determination's refersTo points back at the sample's id.
        ids.append(ids.empty() ? "" : " ").append(row.id);
        records.push_back(std::move(row));
    }
    sample.sample = kept.sample;
    sample.table = kept.table;
    sample.result = kept.grams;
    sample.refersTo = std::move(ids);
    sample.remarks = FactsText(kept);
    // The sample row is pushed after its determinations, so it comes last in the returned order.
    records.push_back(std::move(sample));
    return records;
}

std::optional<SampleReport> ReportFromRecord(const Record& record)
{
    // Only a sample row carries report facts in its remarks. Any other type gives nullopt without
    // reading them.
    if (record.type != kSample) {
        return std::nullopt;
    }
    return ReadFacts(record.remarks);
}

// ------------------------------------------------------------ the page

namespace {

// The page as blocks, drawn alike as HTML and as placed text.
struct FactLine {
    std::string heading;
    std::string text;
};
// A block of the page. Which fields are used depends on kind: text for the sentence kinds, facts
// for Facts, and the column vectors with rows for Table.
struct Block {
    enum class Kind {
        Lab,        // the lab's name or address, above the title
        Title,      // 試験成績書
        Facts,      // a heading and a text a line
        Heading,    // a section's heading
        Table,      // headings and rows
        Paragraph,  // a sentence
        Result,     // a sentence in bold: the result, the conformity
    } kind = Kind::Paragraph;
    std::string text;
    std::vector<FactLine> facts;
    std::vector<std::string> headings;
    std::vector<bool> figures;  // a column of figures, right-aligned
    std::vector<int> weights;   // a column's share of the line
    // Each row's cells are in column order. HtmlPage reads figures[c] for each cell, so a row must
    // have no more cells than figures has entries.
    std::vector<std::vector<std::string>> rows;
};

Block Of(Block::Kind kind)
{
    Block block;
    block.kind = kind;
    return block;
}

// Builds the page from top to bottom: the lab, the title and head facts, the instruments, the
// determinations, the precision check, the result and the conformity. Sections without content are
// skipped, except the headings that always show.
std::vector<Block> PageBlocks(const SampleReport& r)
{
    std::vector<Block> blocks;
    const auto paragraph = [&blocks](Block::Kind kind, std::string text) {
        Block b = Of(kind);
        b.text = std::move(text);
        blocks.push_back(std::move(b));
    };
    if (!r.labName.empty()) {
        paragraph(Block::Kind::Lab, r.labName);
    }
    if (!r.labAddress.empty()) {
        paragraph(Block::Kind::Lab, r.labAddress);
    }
    paragraph(Block::Kind::Title, std::string(kTitle));

    Block head = Of(Block::Kind::Facts);
    // A report not yet stored has no number, so its number line is left out.
    if (!r.number.empty()) {
        head.facts.push_back({"成績書番号", r.number});
    }
    head.facts.push_back({"試料", r.sample});
    head.facts.push_back(
        {"試料の状態", r.opaque ? "不透明（メニスカスの上端で読み取り）" : "透明"});
    head.facts.push_back({"試験項目", "15℃における密度"});
    head.facts.push_back({"試験方法", std::string(kMethod)});
    head.facts.push_back({"換算表", r.tableText});
    if (!r.testDate.empty()) {
        head.facts.push_back({"試験日", r.testDate});
    }
    if (!r.operatorName.empty()) {
        head.facts.push_back({"試験者", r.operatorName});
    }
    blocks.push_back(std::move(head));

    if (!r.instruments.empty()) {
        paragraph(Block::Kind::Heading, "使用した器具");
        Block table = Of(Block::Kind::Table);
        table.headings = {"器具", "識別番号", "形式", "校正証明書番号", "有効期限"};
        table.figures = {false, false, false, false, true};
        // The weights are shares of the line, not widths: here they total 18.
        table.weights = {2, 3, 6, 4, 3};
        for (const ReportInstrument& i : r.instruments) {
            table.rows.push_back({i.kind, i.id, i.detail, i.certificate, i.validUntil});
        }
        blocks.push_back(std::move(table));
    }

    // The determinations, each as read and as converted; the line, the
    // instruments and the corrections only where one has them.
    paragraph(Block::Kind::Heading, "測定値");
    // Each optional column appears only when at least one determination fills it. Every row then
    // gets the same columns, with empty cells where a determination has none.
    const bool lines = std::any_of(r.determinations.begin(), r.determinations.end(),
                                   [](const ReportDetermination& d) { return d.line != 0; });
    const bool instruments =
        std::any_of(r.determinations.begin(), r.determinations.end(),
                    [](const ReportDetermination& d) { return !d.instruments.empty(); });
    const bool corrections =
        std::any_of(r.determinations.begin(), r.determinations.end(),
                    [](const ReportDetermination& d) { return !d.corrections.empty(); });
    Block table = Of(Block::Kind::Table);
    const auto column = [&table](std::string heading, bool figure, int weight) {
        table.headings.push_back(std::move(heading));
        table.figures.push_back(figure);
        table.weights.push_back(weight);
    };
    // The column calls must keep the same order as the cell pushes in the loop below, which fill
    // each row.
    column("回", true, 2);
    if (lines) {
        column("行", true, 2);
    }
    if (instruments) {
        column("器具", false, 5);
    }
    if (corrections) {
        column("補正", false, 14);
    }
    column("浮ひょう読み値 (g/cm³)", true, 6);
    column("試料温度 (℃)", true, 5);
    column("15℃密度 (g/cm³)", true, 6);
    column("備考", false, 8);
    for (std::size_t i = 0; i < r.determinations.size(); ++i) {
        const ReportDetermination& d = r.determinations[i];
        std::vector<std::string> row{std::to_string(i + 1)};
        if (lines) {
            row.push_back(d.line != 0 ? std::to_string(d.line) : "");
        }
        if (instruments) {
            row.push_back(d.instruments);
        }
        if (corrections) {
            row.push_back(d.corrections);
        }
        // A density given at 15 degC has no reading or temperature, so a dash fills those two
        // cells.
        row.push_back(d.density15Given ? "―" : d.reading);
        row.push_back(d.density15Given ? "―" : d.temperature);
        row.push_back(d.density15);
        row.push_back(d.note);
        table.rows.push_back(std::move(row));
    }
    blocks.push_back(std::move(table));

    if (r.judged) {
        paragraph(Block::Kind::Heading, "精度の確認");
        // Whose figures: ISO 3675's for the sample's kind, or the lab's own.
        const PrecisionFigures standard = DefaultPrecision(r.opaque);
        const std::string kind = r.opaque ? "不透明" : "透明";
        const auto source = [&kind](bool standardFigure) {
            return standardFigure ? "ISO 3675、" + kind + "な試料" : "試験所の定めた値";
        };
        Block check = Of(Block::Kind::Facts);
        check.facts.push_back(
            {"繰返し精度 r",
             r.repeatability + " g/cm³（" +
                 source(r.repeatability == ExactDensityText(standard.repeatability)) + "）"});
        check.facts.push_back(
            {"室間再現精度 R",
             r.reproducibility + " g/cm³（" +
                 source(r.reproducibility == ExactDensityText(standard.reproducibility)) +
                 "。U と適合性の判定に用います）"});
        // With four results the spread is their range; with two, it is their difference.
        check.facts.push_back({r.four ? "4 回の範囲" : "2 回の差", r.spread + " g/cm³"});
        if (r.four) {
            check.facts.push_back({"臨界範囲", "CR0.95(4) = 3.6 × r / 2.8 = 3.6 × " +
                                                   r.repeatability + " / 2.8 g/cm³（ISO 5725-6）"});
        }
        check.facts.push_back({"判定", r.decision + "：" + r.decisionReason});
        blocks.push_back(std::move(check));
    }

    paragraph(Block::Kind::Heading, "結果");
    // HasResult chooses the result sentence. A judged report without one says there is no result
    // yet, and an unjudged one lists its problems.
    if (r.HasResult()) {
        paragraph(Block::Kind::Result,
                  "15℃における密度　" + r.grams + " g/cm³（" + r.kilograms + " kg/m³）");
        if (!r.relativeDensity.empty()) {
            paragraph(Block::Kind::Paragraph, "密度比 15.56/15.56 ℃ (60/60 °F) " +
                                                  r.relativeDensity + "、API 度 " + r.api +
                                                  "、20 ℃における密度 " + r.density20 + " g/cm³");
        }
        if (!r.uncertaintyText.empty()) {
            paragraph(Block::Kind::Paragraph, r.uncertaintyText);
        }
    } else if (r.judged) {
        paragraph(Block::Kind::Result, "結果はまだありません。");
    } else {
        // The sample's own refusals here; a determination's beside it above.
        paragraph(Block::Kind::Result,
                  r.problems.empty() ? "結果なし（受け付けなかった測定は測定値の備考のとおり）"
                                     : "結果なし");
        for (const std::string& problem : r.problems) {
            paragraph(Block::Kind::Paragraph, problem);
        }
    }

    paragraph(Block::Kind::Heading, "規格への適合性");
    if (!r.limit.empty()) {
        paragraph(Block::Kind::Paragraph, "規格値：" + r.limit);
    }
    // The conformity is judged only when there is a result and a limit was given. Each missing
    // piece has its own sentence.
    if (!r.HasResult()) {
        paragraph(Block::Kind::Paragraph, "結果がないため、判定していません。");
    } else if (r.conformity.empty()) {
        paragraph(Block::Kind::Paragraph, "規格値の指定がないため、判定していません。");
    } else {
        paragraph(Block::Kind::Result, r.conformity);
        paragraph(Block::Kind::Paragraph, r.conformityText);
    }
    return blocks;
}

std::string FooterText(const SampleReport& r)
{
    return "Densimo " + r.version + "　発行日 " + r.issued;
}

std::string PageNumber(int page, int pages)
{
    return std::to_string(page) + " / " + std::to_string(pages);
}

// A4 portrait, one page a sample.
constexpr std::string_view kHtmlHead =
    "<!DOCTYPE html>\n"
    "<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>試験成績書</title>\n"
    "<style>\n"
    "@page { size: A4; margin: 18mm 16mm; }\n"
    "body { font-family: \"IPAPGothic\", \"MS PGothic\", sans-serif; font-size: 10pt;"
    " color: #000; background: #fff; margin: 0; }\n"
    ".page + .page { break-before: page; page-break-before: always; }\n"
    "p.lab { margin: 0; text-align: right; }\n"
    "h1 { font-size: 18pt; text-align: center; letter-spacing: 0.5em; margin: 0 0 5mm 0; }\n"
    "h2 { font-size: 11pt; border-bottom: 0.5pt solid #000; margin: 5mm 0 1.5mm 0; }\n"
    "table { border-collapse: collapse; width: 100%; font-size: 9pt; }\n"
    "th, td { border: 0.5pt solid #888; padding: 0.7mm 1.5mm; text-align: left;"
    " vertical-align: top; }\n"
    "th { background: #eef2f6; font-weight: normal; white-space: nowrap; width: 30mm; }\n"
    "thead th { width: auto; text-align: center; white-space: normal; }\n"
    "td.figure { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }\n"
    "p { margin: 1.5mm 0; }\n"
    "p.result { font-size: 13pt; font-weight: bold; }\n"
    "footer { margin-top: 6mm; border-top: 0.5pt solid #888; padding-top: 1mm;"
    " font-size: 8pt; display: flex; justify-content: space-between; }\n"
    "</style>\n</head>\n<body>\n";

// The text is escaped through AppendHtml. The attributes are inserted raw and must begin with a
// blank.
void Element(std::string& out, std::string_view tag, std::string_view text,
             std::string_view attributes = {})
{
    out.append("<").append(tag).append(attributes).append(">");
    AppendHtml(out, text);
    out.append("</").append(tag).append(">");
}

// Draws one page from the same blocks the placed layout uses, then a footer with the version, the
// issue date and the page number.
void HtmlPage(std::string& out, const SampleReport& r, int page, int pages)
{
    out.append("<div class=\"page\">\n");
    for (const Block& b : PageBlocks(r)) {
        switch (b.kind) {
            case Block::Kind::Lab:
                Element(out, "p", b.text, " class=\"lab\"");
                break;
            case Block::Kind::Title:
                Element(out, "h1", b.text);
                break;
            case Block::Kind::Heading:
                Element(out, "h2", b.text);
                break;
            case Block::Kind::Paragraph:
                Element(out, "p", b.text);
                break;
            case Block::Kind::Result:
                Element(out, "p", b.text, " class=\"result\"");
                break;
            case Block::Kind::Facts:
                out.append("<table>\n");
                for (const FactLine& f : b.facts) {
                    out.append("<tr>");
                    Element(out, "th", f.heading);
                    Element(out, "td", f.text);
                    out.append("</tr>\n");
                }
                out.append("</table>");
                break;
            case Block::Kind::Table:
                // The columns' shares of the line, as the placed page has them.
                out.append("<table>\n<colgroup>");
                {
                    // The shares are rounded down to whole percents. For example, {2,3,6,4,3} with
                    // a total of 18 gives 11, 16, 33, 22 and 16, which is 98%. std::max keeps a
                    // table with no columns from dividing by zero.
                    int total = 0;
                    for (const int w : b.weights) {
                        total += w;
                    }
                    for (const int w : b.weights) {
                        out.append("<col style=\"width: ")
                            .append(std::to_string(w * 100 / std::max(total, 1)))
                            .append("%\">");
                    }
                }
                out.append("</colgroup>\n<thead><tr>");
                for (const std::string& h : b.headings) {
                    Element(out, "th", h);
                }
                out.append("</tr></thead>\n<tbody>\n");
                for (const std::vector<std::string>& row : b.rows) {
                    out.append("<tr>");
                    for (std::size_t c = 0; c < row.size(); ++c) {
                        Element(out, "td", row[c], b.figures[c] ? " class=\"figure\"" : "");
                    }
                    out.append("</tr>\n");
                }
                out.append("</tbody>\n</table>");
                break;
        }
        out.append("\n");
    }
    out.append("<footer><span>");
    AppendHtml(out, FooterText(r));
    out.append("</span><span>");
    out.append(PageNumber(page, pages));
    out.append("</span></footer>\n</div>\n");
}

// ------------------------------------------------------------ placed text

// A4 portrait in 0.1 mm, within the HTML's @page margins (18 mm top and
// bottom, 16 mm left and right).
constexpr int kLeft = 160;
// The page is measured in 0.1 mm. These edges match the HTML's @page margins so that both
// renderings frame the body alike.
constexpr int kRight = kA4Width - 160;
constexpr int kTop = 180;
constexpr int kBottom = kA4Height - 180;
// The padding is scaled with everything else through Placer::S.
constexpr int kPadding = 10;  // 1 mm inside a cell

// Font sizes, 0.1 point.
constexpr int kTitlePoints = 160;
constexpr int kHeadingPoints = 100;
constexpr int kBodyPoints = 90;
constexpr int kTablePoints = 80;
constexpr int kResultPoints = 110;
constexpr int kFooterPoints = 75;
// The sizes and spaces tried, in percent, until the page's body fits above
// its foot: a report with many long texts is drawn smaller, never cut.
constexpr int kScales[] = {100, 92, 85, 78, 71, 64, 57, 50};

// An em in 0.1 mm: a point is 0.3528 mm.
constexpr int Em(int points10)
{
    // Rounds up. For example, 90 (9 pt) gives (317520 + 9999) / 10000 = 32, which is 3.2 mm.
    return (points10 * 3528 + 9999) / 10000;
}
// A line's height: 1.3 em, room for a front-end's leading.
constexpr int LineHeight(int points10)
{
    // Rounds up too. 9 pt gives (32 × 13 + 9) / 10 = 42, which is 4.2 mm a line.
    return (Em(points10) * 13 + 9) / 10;
}

// How many half-em columns a character takes: ASCII one, every other
// (kana, kanji, symbols such as ℃ and ―) two, as a Japanese font draws them.
int Columns(unsigned char lead)
{
    // Only lead bytes reach here, because Wrap steps over each sequence whole.
    return lead < 0x80 ? 1 : 2;
}
// A line may break before and after a character from U+3000 on (Japanese
// punctuation, kana, kanji, full-width forms), not inside "g/cm³" or "20 ℃".
bool BreaksAround(unsigned char lead)
{
    // A three-byte lead of 0xE3 or above is U+3000 and up, and four-byte leads count as well. "℃"
    // and "―" have the lead 0xE2, so they join their neighbours.
    return lead >= 0xE3;
}
// Marks a line never begins with (JIS X 4051's line-start prohibitions, the
// common ones): 、。）」』 and their full-width kin.
bool ClosesText(std::string_view at)
{
    // A line may not break before one of these marks. Wrap then leaves the mark on the line before
    // it.
    for (const std::string_view mark : {"、", "。", "）", "」", "』", "，", "．", "・", "ー"}) {
        if (at.starts_with(mark)) {
            return true;
        }
    }
    return false;
}
std::size_t SequenceLength(unsigned char lead)
{
    // A stray continuation byte or a malformed lead counts as one byte, so Wrap always moves
    // forward.
    return lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// `text` broken into lines of at most `columns` half-em columns: after a
// blank between ASCII words, or beside any wide character; a word longer
// than the line is cut. Line breaks in the text are kept.
std::vector<std::string> Wrap(std::string_view text, int columns)
{
    // A line is at least two columns wide, so a single wide character always fits.
    std::vector<std::string> lines;
    columns = std::max(columns, 2);
    std::string line;
    int used = 0;
    std::size_t breakAt = std::string::npos;  // in `line`: where it may end
    int usedAtBreak = 0;
    bool lastBreaks = false;  // the last character allows a break after it
    // Splits the line at `at`. Blanks are trimmed from the end of the finished part and from the
    // start of the rest, and the rest's width is what remains of `used`, since each blank counts
    // one column.
    const auto endLine = [&](std::size_t at) {
        std::string rest = line.substr(at);
        std::string done = line.substr(0, at);
        while (!done.empty() && done.back() == ' ') {
            done.pop_back();
        }
        lines.push_back(std::move(done));
        std::size_t blanks = 0;
        while (blanks < rest.size() && rest[blanks] == ' ') {
            ++blanks;
        }
        line = rest.substr(blanks);
        used -= usedAtBreak + static_cast<int>(blanks);
        breakAt = std::string::npos;
        usedAtBreak = 0;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // A line break in the text ends the line as it stands, with no trimming, and forgets any
        // break point.
        if (lead == '\n') {
            lines.push_back(line);
            line.clear();
            used = 0;
            breakAt = std::string::npos;
            ++i;
            continue;
        }
        // The length is clamped so that a sequence cut short at the end of the text does not read
        // past it.
        const std::size_t length = std::min(SequenceLength(lead), text.size() - i);
        const int width = Columns(lead);
        // A Japanese character may begin a line; so may anything after a
        // blank or a Japanese character.
        if ((BreaksAround(lead) || (!line.empty() && (line.back() == ' ' || lastBreaks))) &&
            !ClosesText(text.substr(i))) {
            breakAt = line.size();
            usedAtBreak = used;
        }
        lastBreaks = BreaksAround(lead);
        // A blank never forces a new line; it is kept and later trimmed. With no usable break
        // point, the line is cut here, which splits a word longer than the line. For example, "ab
        // cd" in 4 columns gives "ab" and "cd".
        if (used + width > columns && lead != ' ') {
            if (breakAt == std::string::npos || breakAt == 0) {
                breakAt = line.size();
                usedAtBreak = used;
            }
            endLine(breakAt);
        }
        line.append(text.substr(i, length));
        used += width;
        i += length;
    }
    // The last line is always pushed, so an empty text still gives one empty line and a height of
    // one line.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text.append(i == 0 ? "" : "\n").append(lines[i]);
    }
    return text;
}

// The columns of `points10` that fit `width` (0.1 mm), a tenth held back
// for a font wider than the estimate.
int ColumnsIn(int width, int points10)
{
    // For example, a width of 1000 at 80 (8 pt) gives Em 29 and half 14, so 900 / 14 = 64 columns.
    const int half = std::max(1, Em(points10) / 2);
    return width * 9 / 10 / half;
}

// Holds a cursor y in 0.1 mm that moves down from kTop. Each call appends texts and hairlines to
// the layout and moves y below what it placed.
class Placer {
public:
    Placer(ReportLayout& layout, int scale) : m_layout(layout), m_scale(scale) {}

    int y = kTop;

    // A size or a space at the page's scale.
    int S(int value) const { return value * m_scale / 100; }

    // `text` wrapped in a box at x with width; its height.
    int Put(int x, int top, int width, std::string_view text, int points10, bool bold,
            PlacedText::Align align)
    {
        // The box is as tall as its wrapped lines. The caller uses the returned height to move y.
        const std::vector<std::string> lines = Wrap(text, ColumnsIn(width, points10));
        const int height = static_cast<int>(lines.size()) * LineHeight(points10);
        m_layout.texts.push_back({x, top, width, height, Joined(lines), points10, bold, align});
        return height;
    }
    void Line(int x1, int y1, int x2, int y2) { m_layout.rules.push_back({x1, y1, x2, y2}); }

    // A paragraph across the page, then a little space.
    void Paragraph(std::string_view text, int points10, bool bold,
                   PlacedText::Align align = PlacedText::Align::Left, int after = 10)
    {
        // The points are scaled here, and spaces come through S, but the box's width stays the
        // full line.
        y += Put(kLeft, y, kRight - kLeft, text, S(points10), bold, align) + S(after);
    }

    // A table of rows of cells, the columns' widths in proportion to
    // `weights`; a hairline above, below the headings and below each row.
    void Table(const std::vector<std::vector<std::string>>& rows, const std::vector<int>& weights,
               const std::vector<bool>& figures, bool headed, int points10)
    {
        // The x edges are found from the weights. The last column always ends at kRight, so the
        // rounding remainder goes to it.
        int total = 0;
        for (const int w : weights) {
            total += w;
        }
        std::vector<int> xs{kLeft};
        for (std::size_t c = 0; c < weights.size(); ++c) {
            xs.push_back(c + 1 == weights.size()
                             ? kRight
                             : xs.back() + (kRight - kLeft) * weights[c] / std::max(total, 1));
        }
        const int top = y;
        Line(kLeft, y, kRight, y);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const bool heading = headed && r == 0;
            int height = 0;
            // A cell beyond the weights' columns is not drawn, because c + 1 must stay within xs.
            for (std::size_t c = 0; c < rows[r].size() && c + 1 < xs.size(); ++c) {
                const PlacedText::Align align = heading      ? PlacedText::Align::Centre
                                                : figures[c] ? PlacedText::Align::Right
                                                             : PlacedText::Align::Left;
                height = std::max(height, Put(xs[c] + S(kPadding), y + S(kPadding),
                                              xs[c + 1] - xs[c] - 2 * S(kPadding), rows[r][c],
                                              S(points10), false, align));
            }
            // A row is as tall as its tallest cell, plus padding above and below.
            y += height + 2 * S(kPadding);
            Line(kLeft, y, kRight, y);
        }
        // The vertical rules come last, because the table's bottom is known only after all its
        // rows are placed.
        for (const int x : xs) {
            Line(x, top, x, y);
        }
        y += S(15);
    }

private:
    ReportLayout& m_layout;
    int m_scale;  // percent
};

// The page's blocks placed from the top at `scale` percent; where they end.
int PlaceBlocks(ReportLayout& layout, const std::vector<Block>& blocks, int scale)
{
    // Spacings go through placer.S. Paragraph scales its points itself, and Table scales them at
    // each cell's Put.
    Placer placer(layout, scale);
    for (const Block& b : blocks) {
        switch (b.kind) {
            case Block::Kind::Lab:
                placer.Paragraph(b.text, kBodyPoints, false, PlacedText::Align::Right, 0);
                break;
            case Block::Kind::Title:
                placer.y += placer.S(10);
                placer.Paragraph(b.text, kTitlePoints, true, PlacedText::Align::Centre, 25);
                break;
            case Block::Kind::Heading:
                placer.y += placer.S(20);
                placer.Paragraph(b.text, kHeadingPoints, true, PlacedText::Align::Left, 0);
                placer.Line(kLeft, placer.y, kRight, placer.y);
                placer.y += placer.S(10);
                break;
            case Block::Kind::Paragraph:
                placer.Paragraph(b.text, kBodyPoints, false);
                break;
            case Block::Kind::Result:
                placer.Paragraph(b.text, kResultPoints, true);
                break;
            case Block::Kind::Facts: {
                std::vector<std::vector<std::string>> rows;
                for (const FactLine& f : b.facts) {
                    rows.push_back({f.heading, f.text});
                }
                // A facts block is drawn as an unheaded two-column table, with the heading taking
                // one fifth of the width.
                placer.Table(rows, {1, 4}, {false, false}, false, kTablePoints);
                break;
            }
            case Block::Kind::Table: {
                // The headings become the first row, which Table centres when headed is true.
                std::vector<std::vector<std::string>> rows{b.headings};
                rows.insert(rows.end(), b.rows.begin(), b.rows.end());
                placer.Table(rows, b.weights, b.figures, true, kTablePoints);
                break;
            }
        }
    }
    // The returned value is where the body ends, which LayoutReport compares with the footer.
    return placer.y;
}

}  // namespace

// The head, each page and the end are given separately so that a caller can write many pages
// between one head and one end.
std::string_view ReportHtmlHead()
{
    return kHtmlHead;
}

void AppendReportHtmlPage(std::string& out, const SampleReport& report, int page, int pages)
{
    HtmlPage(out, report, page, pages);
    out.append("\n");
}

std::string_view ReportHtmlEnd()
{
    return "</body>\n</html>\n";
}

// Pages are numbered from 1 to the number of reports, one page for each report.
std::string ReportHtml(std::span<const SampleReport> reports)
{
    std::string out(ReportHtmlHead());
    const int pages = static_cast<int>(reports.size());
    for (int page = 0; page < pages; ++page) {
        AppendReportHtmlPage(out, reports[static_cast<std::size_t>(page)], page + 1, pages);
    }
    out.append(ReportHtmlEnd());
    return out;
}

ReportLayout LayoutReport(const SampleReport& report, int page, int pages)
{
    // The foot: the program, the 発行日 and the page number, above the bottom
    // margin; the body above it, as large as fits.
    const int foot = kBottom - LineHeight(kFooterPoints);
    const std::vector<Block> blocks = PageBlocks(report);
    ReportLayout layout;
    // Each attempt starts from an empty layout, so only the fitting attempt, or the last one, is
    // kept.
    for (const int scale : kScales) {
        layout = {};
        // The body must end at least 2 mm above the footer line.
        if (PlaceBlocks(layout, blocks, scale) <= foot - 20) {
            break;
        }
    }
    // The footer is always placed at full scale, after the body, whatever scale the body took. Its
    // rule lies 1 mm above the footer text.
    Placer placer(layout, 100);
    placer.Line(kLeft, foot - 10, kRight, foot - 10);
    // The left half holds the footer text, left-aligned. The right half, which takes any odd
    // tenth, holds the page number, right-aligned.
    const int half = (kRight - kLeft) / 2;
    placer.Put(kLeft, foot, half, FooterText(report), kFooterPoints, false,
               PlacedText::Align::Left);
    placer.Put(kLeft + half, foot, kRight - kLeft - half, PageNumber(page, pages), kFooterPoints,
               false, PlacedText::Align::Right);
    return layout;
}

std::string ReportClipboard(const SampleReport& report)
{
    // A cell as a spreadsheet takes it: no tab or line break inside, a
    // formula's first character defused.
    const auto cell = [](std::string_view text) {
        std::string out;
        if (IsFormulaTrigger(text)) {
            out += '\'';
        }
        for (const char c : text) {
            out += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
        }
        return out;
    };
    std::string out =
        "試料\t油種\t判定\t15℃密度 (g/cm3)\t15℃密度 (kg/m3)\t拡張不確かさ U (g/cm3)\t"
        "適合性\t成績書番号\n";
    // A judged report shows its decision. Otherwise it shows its first problem, or nothing when it
    // has none.
    const std::string decision = report.judged             ? report.decision
                                 : report.problems.empty() ? std::string()
                                                           : report.problems.front();
    const std::string cells[] = {report.sample,     report.table,     decision,
                                 report.grams,      report.kilograms, report.uncertainty,
                                 report.conformity, report.number};
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        out.append(i == 0 ? "" : "\t").append(cell(cells[i]));
    }
    out.append("\n");
    return out;
}

}  // namespace densimo::history
