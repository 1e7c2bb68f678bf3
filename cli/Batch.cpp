#include "Batch.h"

#include "Conversion.h"
#include "Corrections.h"
#include "Csv.h"
#include "CsvInput.h"
#include "Messages.h"
#include "Procedure.h"
#include "Products.h"
#include "QuantityNames.h"
#include "Report.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace densimo::cli {

using files::CleanText;
using files::CsvRecord;
using files::CsvWriter;
using files::Encoding;
using files::EncodingName;
using files::IsCleanText;
using files::ParseLine;
using files::RecordReader;

namespace {

// A row whose glass-corrected reading left the calculator's range keeps that
// reading in density15, as the window shows it, but is not a density at 15
// degC: Msg::RowUnconverted says so, with the calculator's range.
static_assert(CDensityCalc::kDensityMin == 0.6 && CDensityCalc::kDensityMax == 1.2,
              "the message states the calculator's range");

// The columns a row is read from: the first quantities of the core's names.
enum Column : std::size_t {
    kTable = kQuantityTable,
    kReading = kQuantityReading,
    kTemperature = kQuantityTemperature,
    kDensity15 = kQuantityDensity15,
    kVolume = kQuantityVolume,
    kThermometer = kQuantityThermometerCorrection,  // optional, per row
    kMeniscus = kQuantityMeniscusCorrection,
    kScale = kQuantityScaleCorrection,
    kHydrometerTemperature = kQuantityHydrometerTemperature,
    kColumnCount
};

// The columns batch can add, in this order: always the density at 15 degC
// and the message; the volume's figures when the input has a volume column;
// the other figures that --also asks for.
enum Added : std::size_t {
    kAddDensity15,
    kAddMessage,
    kAddVcf,
    kAddVolume15,
    kAddMassVacuum,
    kAddWeightAir,
    kAddRelativeDensity,
    kAddApi,
    kAddDensity20,
    // The corrections the options set, where the file has no column of its own.
    kAddThermometer,
    kAddMeniscus,
    kAddScale,
    kAddHydrometerTemperature,
    kAddedCount
};
// The corrections' columns follow their table's order.
static_assert(kAddScale - kAddThermometer == kScaleCorrection &&
              kAddHydrometerTemperature - kAddThermometer == kCalibrationCorrection);
constexpr std::array<Quantity, kAddedCount> kAddedQuantities{kQuantityDensity15,
                                                             kQuantityCount /* the message */,
                                                             kQuantityVcf,
                                                             kQuantityVolume15,
                                                             kQuantityMassVacuum,
                                                             kQuantityWeightAir,
                                                             kQuantityRelativeDensity,
                                                             kQuantityApi,
                                                             kQuantityDensity20,
                                                             kQuantityThermometerCorrection,
                                                             kQuantityMeniscusCorrection,
                                                             kQuantityScaleCorrection,
                                                             kQuantityHydrometerTemperature};

// An added heading in the file's language: the key ("density15"), or the
// Japanese name ("15℃密度"); the message column is "message" or "備考".
std::string_view AddedHeading(std::size_t added, Language language)
{
    const Quantity q = kAddedQuantities[added];
    if (q == kQuantityCount) {
        return MessageHeading(language);
    }
    return language == Language::Japanese ? kQuantityNames[q].japanese : kQuantityNames[q].key;
}

// Decimals of the volume and the masses in batch output (any unit).
constexpr int kQuantityDecimals = 3;

// "table, reading and temperature (or 油種, 読み値, 温度)", from the quantity
// names; in Japanese "油種・読み値・温度（table, reading, temperature）".
std::string RequiredColumns()
{
    const auto key = [](Column c) { return std::string(kQuantityNames[c].key); };
    const auto japanese = [](Column c) { return std::string(kQuantityNames[c].japanese); };
    if (TerminalLanguage() == Language::Japanese) {
        return japanese(kTable) + "・" + japanese(kReading) + "・" + japanese(kTemperature) + "（" +
               key(kTable) + ", " + key(kReading) + ", " + key(kTemperature) + "）";
    }
    return key(kTable) + ", " + key(kReading) + " and " + key(kTemperature) + " (or " +
           japanese(kTable) + ", " + japanese(kReading) + ", " + japanese(kTemperature) + ")";
}

// What a header lacks, said with the density at 15 degC as the alternative.
std::string NeededColumns()
{
    const QuantityName& density15 = kQuantityNames[kDensity15];
    const QuantityName& reading = kQuantityNames[kReading];
    const bool japanese = TerminalLanguage() == Language::Japanese;
    const std::string alternative =
        japanese ? std::string(density15.japanese) + "（" + std::string(density15.key) + "）"
                 : std::string(density15.key) + " (" + std::string(density15.japanese) + ")";
    return Tr(Msg::NeedColumns,
              {RequiredColumns(), alternative, japanese ? reading.japanese : reading.key});
}

// The column a heading names: one the user named with --columns, else its
// English key, its Japanese name, the windows' labels or the other headings
// lab sheets use, unless the user named another heading for that key (the
// user's choice wins over the built-in names).
std::optional<Column> ColumnOf(std::string_view heading, const BatchOptions& options)
{
    const std::string name = NormalName(heading);
    const auto columnOfKey = [](std::string_view key) -> std::optional<Column> {
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (kQuantityNames[c].key == key) {
                return static_cast<Column>(c);
            }
        }
        return std::nullopt;
    };
    for (const auto& [key, named] : options.columns) {
        if (name == NormalName(named)) {
            return columnOfKey(key);
        }
    }
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        const QuantityName& q = kQuantityNames[c];
        const bool renamed = std::any_of(options.columns.begin(), options.columns.end(),
                                         [&q](const auto& named) { return named.first == q.key; });
        if (renamed) {
            continue;
        }
        if (NamesQuantity(name, static_cast<Quantity>(c))) {
            return static_cast<Column>(c);
        }
    }
    return std::nullopt;
}

// Where the needed columns are, found from the header line.
struct Layout {
    char separator = ',';
    std::size_t columns = 0;  // columns of the header, less empty ones at its end
    std::array<std::size_t, kColumnCount> index{};
    std::array<bool, kColumnCount> found{};
    std::string problem;  // empty when the header was understood
    // The language of what batch writes into the file: --headings, or the
    // file's own (Japanese when a heading it was understood by is).
    Language language = Language::English;
    std::vector<Added> added;              // the columns added, in order
    std::array<bool, kAddedCount> adds{};  // by Added: whether that column is added
    // The options' corrections as applied (AppliedText), for their added
    // columns: a correction's column is added only where the file has none.
    std::array<std::string, kCorrectionCount> applied;
    unsigned outputs = 0;               // what the procedure computes for a row (Output)
    HydrometerCorrections corrections;  // the options', for rows without their own
};

// The columns added for this file: the density and the message, the volume's
// figures with a volume column, and what --also asks for.
std::vector<Added> AddedColumns(const Layout& layout, const BatchOptions& options)
{
    std::vector<Added> added{kAddDensity15, kAddMessage};
    if (layout.found[kVolume]) {
        added.insert(added.end(), {kAddVcf, kAddVolume15, kAddMassVacuum, kAddWeightAir});
    }
    for (const Added also : {kAddRelativeDensity, kAddApi, kAddDensity20}) {
        const std::string_view key = kQuantityNames[kAddedQuantities[also]].key;
        if (std::find(options.also.begin(), options.also.end(), key) != options.also.end()) {
            added.push_back(also);
        }
    }
    // Every output that used a correction says so: one given as an option is
    // written in its own column on every row.
    for (std::size_t i = 0; i < kCorrections.size(); ++i) {
        if (IsSet(kCorrections[i], options.corrections) &&
            !layout.found[kCorrections[i].quantity]) {
            added.push_back(static_cast<Added>(kAddThermometer + i));
        }
    }
    return added;
}

// What a header that names the needed columns leads to: the language of
// what is written, the columns added, the procedure's outputs and the
// options' corrections as applied.
void CompleteLayout(const CsvRecord& header, const BatchOptions& options, Layout& layout)
{
    const std::array<bool, kColumnCount>& found = layout.found;
    layout.language = options.headings.value_or(Language::English);
    layout.added = AddedColumns(layout, options);
    for (const Added a : layout.added) {
        layout.adds[a] = true;
    }
    // The procedure's outputs: the volume's figures with a volume column, the
    // other figures asked for; a given density's temperature is checked on
    // every row.
    layout.outputs = (found[kVolume] ? kOutputVolumeFigures : 0U) |
                     (layout.adds[kAddRelativeDensity] ? kOutputRelativeDensity : 0U) |
                     (layout.adds[kAddApi] ? kOutputApi : 0U) |
                     (layout.adds[kAddDensity20] ? kOutputDensity20 : 0U) |
                     (found[kReading] ? 0U : kOutputTemperatureChecked);
    layout.corrections = options.corrections;
    for (std::size_t i = 0; i < kCorrections.size(); ++i) {
        layout.applied[i] =
            AppliedText(kCorrections[i].get(options.corrections), kCorrections[i].decimals);
    }
    for (std::size_t c = 0; c < kColumnCount && !options.headings; ++c) {
        const std::string_view heading = header.Field(layout.index[c]);
        if (found[c] && IsJapaneseHeading(heading)) {
            layout.language = Language::Japanese;
        }
    }
}

Layout FindLayout(std::string_view header, const BatchOptions& options)
{
    Layout best;
    std::size_t bestCount = 0;
    CsvRecord record;
    for (const char separator : kSeparators) {
        ParseLine(header, separator, record);
        const std::size_t count = HeaderColumns(record);
        Layout layout;
        layout.separator = separator;
        layout.columns = count;
        std::array<bool, kColumnCount>& found = layout.found;
        for (std::size_t i = 0; i < count && layout.problem.empty(); ++i) {
            const std::optional<Column> column = ColumnOf(record.Field(i), options);
            if (!column) {
                continue;
            }
            if (found[*column]) {
                layout.problem = Tr(Msg::ColumnTwice, {kQuantityNames[*column].key,
                                                       std::to_string(layout.index[*column] + 1),
                                                       std::to_string(i + 1)});
            }
            found[*column] = true;
            layout.index[*column] = i;
        }
        if (record.problem != files::CsvProblem::None && layout.problem.empty()) {
            const std::string problem = RowText(TerminalLanguage(), record.problem);
            layout.problem = Tr(Msg::InTheHeader, {problem.substr(problem.find(": ") + 2)});
        }
        // Every heading the user named must be there: converting a built-in
        // column in its place would be a silent wrong answer.
        for (const auto& [key, named] : options.columns) {
            if (!layout.problem.empty()) {
                break;
            }
            const std::string wanted = NormalName(named);
            bool present = false;
            for (std::size_t i = 0; i < count && !present; ++i) {
                present = NormalName(record.Field(i)) == wanted;
            }
            if (!present) {
                layout.problem =
                    Tr(Msg::ColumnNotFound, {key, named}) + "; " + HeadingsFound(record, count);
            }
        }
        if (layout.problem.empty() && found[kReading] && found[kDensity15]) {
            layout.problem = Tr(Msg::ReadingAndDensity15);
        }
        if (layout.problem.empty() && found[kTable] && found[kTemperature] &&
            (found[kReading] || found[kDensity15])) {
            CompleteLayout(record, options, layout);
            return layout;
        }
        if (layout.problem.empty()) {
            // Say what was there, as the separator that splits it most sees it.
            layout.problem = HeadingsFound(record, count) + "; " + NeededColumns();
        }
        if (best.problem.empty() || count > bestCount) {
            best = layout;
            bestCount = count;
        }
    }
    return best;
}

void Report(std::FILE* err, std::string_view inputName, std::string_view text)
{
    Say(err, {"batch", inputName, text});
}

// The texts added to one row, by Added.
struct RowTexts {
    // Views of the procedure's figures, of the layout's texts or of `message`,
    // valid until the next row.
    std::array<std::string_view, kAddedCount> added;
    std::string message;  // a refusal made for this row alone

    // A refusal whose text outlives the row (the layout's, the core's).
    void Refuse(std::string_view text) { added[kAddMessage] = text; }
    // A refusal made for this row: kept here.
    void RefuseWith(std::string text)
    {
        message = std::move(text);
        added[kAddMessage] = message;
    }
    bool Refused() const { return !added[kAddMessage].empty(); }
};

// The texts batch writes into rows, in the file's language, made once.
struct RowProblems {
    std::string fewer;
    std::string notText;
    std::string unknownTable;
    std::string secondMark;
    std::string unconverted;

    RowProblems(const Layout& layout, Encoding encoding)
        : fewer(Text(layout.language, Msg::RowFewerFields, {std::to_string(layout.columns)})),
          notText(Text(layout.language, Msg::RowNotText, {EncodingName(encoding)})),
          unknownTable(Text(layout.language, Msg::RowUnknownTable,
                            {TableNames(layout.language, " or ", false)})),
          secondMark(Text(layout.language, Msg::RowSecondMark)),
          unconverted(Text(layout.language, Msg::RowUnconverted))
    {
    }
};

// The row's hydrometer corrections: the options' (--scale-correction ...),
// each replaced by the row's own cell where the file has that column and the
// cell is not empty. False, with the refusal, when a cell is no such value.
bool RowCorrections(const CsvRecord& record, const Layout& layout, HydrometerCorrections* c,
                    std::string_view* problem)
{
    *c = layout.corrections;
    for (const CorrectionInfo& info : kCorrections) {
        if (!layout.found[info.quantity]) {
            continue;
        }
        const std::string_view cell = record.Field(layout.index[info.quantity]);
        if (cell.find_first_not_of(" \t") == std::string_view::npos) {
            continue;  // blank: the option's, or none
        }
        const CorrectionText parsed = ParseCorrection(info, cell);
        if (!parsed.value) {
            *problem = parsed.message;
            return false;
        }
        info.set(*c, *parsed.value);
    }
    return true;
}

// Converts one well-formed row of `product` by the procedure: the density at
// 15 degC from the reading (with the hydrometer's corrections) or as given,
// then the volume's figures at the same (corrected) temperature and the
// other figures, as the layout asks.
void ConvertRow(const ProductInfo& product, const CsvRecord& record, const Layout& layout,
                const RowProblems& texts, RowFigures& figures, RowTexts* row)
{
    RowInput input;
    std::string_view problem;
    if (!RowCorrections(record, layout, &input.corrections, &problem)) {
        row->Refuse(problem);
        return;
    }
    // Each correction the options set, as applied, where its column is added;
    // those of the reading only on rows that have one (a given density at 15
    // degC takes none of them).
    for (std::size_t i = 0; i < kCorrections.size(); ++i) {
        if (layout.adds[kAddThermometer + i] &&
            (layout.found[kReading] || !kCorrections[i].ofReading)) {
            row->added[kAddThermometer + i] = layout.applied[i];
        }
    }
    input.product = product.type;
    input.given = layout.found[kReading] ? Given::Reading : Given::Density15;
    input.value = record.Field(layout.index[layout.found[kReading] ? kReading : kDensity15]);
    input.temperature = record.Field(layout.index[kTemperature]);
    if (layout.found[kVolume]) {
        input.volume = record.Field(layout.index[kVolume]);
    }
    input.decimals = kQuantityDecimals;
    input.numbers = NumberRead::AloneOrUnit;
    RunProcedure(input, layout.outputs, figures);
    if (figures.hasDensity15) {
        row->added[kAddDensity15] = figures.density15Text.view();
    }
    if (!figures.Converted()) {
        row->Refuse(figures.message);
        return;
    }
    if (figures.unconverted) {
        row->Refuse(texts.unconverted);
        return;
    }
    if (layout.found[kVolume]) {
        row->added[kAddVcf] = figures.vcfText.view();
        row->added[kAddVolume15] = figures.quantities.volume15;
        row->added[kAddMassVacuum] = figures.quantities.massVacuum;
        row->added[kAddWeightAir] = figures.quantities.weightAir;
    }
    if (figures.hasOtherFigures) {
        row->added[kAddRelativeDensity] = figures.relativeDensityText.view();
        row->added[kAddApi] = figures.apiText;
        row->added[kAddDensity20] = figures.density20Text.view();
    }
}

// The headings added to the header: the keys, each made unique against the
// input's own headings ("density15_result" beside an input density15), so
// that no heading repeats.
std::vector<std::string> AddedHeadings(const CsvRecord& header, const Layout& layout)
{
    const std::size_t added = layout.added.size();
    std::vector<std::string> taken;
    taken.reserve(layout.columns + added);
    for (std::size_t i = 0; i < layout.columns; ++i) {
        taken.push_back(NormalName(header.Field(i)));
    }
    std::vector<std::string> headings;
    headings.reserve(added);
    const std::string suffix = Text(layout.language, Msg::ResultSuffix);
    for (const Added column : layout.added) {
        const std::string_view base = AddedHeading(column, layout.language);
        std::string heading(base);
        for (int n = 1; std::find(taken.begin(), taken.end(), NormalName(heading)) != taken.end();
             ++n) {
            heading = std::string(base) + suffix + (n > 1 ? std::to_string(n) : "");
        }
        taken.push_back(NormalName(heading));
        headings.push_back(heading);
    }
    return headings;
}

// The header as it came, then the added headings.
void WriteHeader(CsvWriter& writer, const CsvRecord& header, const Layout& layout,
                 std::string_view lineEnd)
{
    for (std::size_t i = 0; i < layout.columns; ++i) {
        writer.EchoField(CleanText(header.Field(i)));
        writer.Separator();
    }
    const std::vector<std::string> added = AddedHeadings(header, layout);
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (i > 0) {
            writer.Separator();
        }
        writer.Field(added[i]);
    }
    writer.EndLine(lineEnd);
}

// What one thread needs to turn rows into output, its buffers reused.
struct RowWork {
    CsvRecord record;
    RowFigures figures;
    RowTexts texts;
    std::string out;  // the rows' output, UTF-8
    bool refused = false;
};

// One input row, echoed with the texts added, into `work.out`: the number
// of fields, the bytes and the table checked first, then ConvertRow.
void FormatRow(RowWork& work, const Layout& layout, const RowProblems& problems,
               std::string_view lineEnd)
{
    CsvRecord& record = work.record;
    RowTexts& row = work.texts;
    std::string& out = work.out;
    const char separator = layout.separator;
    row.added = {};
    while (record.count > layout.columns && record.Field(record.count - 1).empty()) {
        --record.count;  // empty fields under Excel's trailing empty column
    }
    bool clean = true;
    for (std::size_t i = 0; i < record.count; ++i) {
        clean = clean && IsCleanText(record.fields[i]);
    }
    // The fields as given; bytes that are not text are replaced so that the
    // output stays text, and formulas are defused.
    const auto echo = [&](std::size_t i) {
        files::AppendEchoedField(
            out, clean ? record.Field(i) : std::string_view(CleanText(record.Field(i))), separator);
    };
    for (std::size_t i = 0; i < layout.columns; ++i) {
        echo(i);
        out.push_back(separator);
    }
    const ProductInfo* product = FindProductLoosely(record.Field(layout.index[kTable]));
    if (record.problem != files::CsvProblem::None) {
        row.RefuseWith(RowText(layout.language, record.problem));
    } else if (record.Field(0).starts_with(kByteOrderMark)) {
        row.Refuse(problems.secondMark);
    } else if (!clean) {
        row.Refuse(problems.notText);
    } else if (record.count < layout.columns) {
        row.Refuse(problems.fewer);
    } else if (record.count > layout.columns) {
        row.RefuseWith(Text(layout.language, Msg::RowMoreFields,
                            {std::to_string(layout.columns), std::to_string(record.count)}));
    } else if (product == nullptr) {
        row.Refuse(problems.unknownTable);
    } else {
        ConvertRow(*product, record, layout, problems, work.figures, &row);
    }
    for (std::size_t i = 0; i < layout.added.size(); ++i) {
        if (i > 0) {
            out.push_back(separator);
        }
        files::AppendCsvField(out, row.added[layout.added[i]], separator);
    }
    // Fields beyond the header's (an unquoted comma in 10,000) follow the
    // added columns, so that nothing of the input is lost.
    for (std::size_t i = layout.columns;
         record.problem == files::CsvProblem::None && i < record.count; ++i) {
        out.push_back(separator);
        echo(i);
    }
    out.append(lineEnd);
    work.refused = work.refused || row.Refused();
}

// Rows of a block read ahead: the lines as read, and whether each was cut
// at the longest line kept.
struct Block {
    std::vector<std::string> lines;
    std::vector<char> tooLong;
    std::size_t size = 0;
};

// Formats block rows [from, to) into `work.out`.
void FormatRows(const Block& block, std::size_t from, std::size_t to, RowWork& work,
                const Layout& layout, const RowProblems& problems, std::string_view lineEnd)
{
    work.out.clear();
    for (std::size_t i = from; i < to; ++i) {
        if (block.tooLong[i] != 0) {
            work.record.count = 0;
            work.record.problem = files::CsvProblem::LineTooLong;
        } else {
            ParseLine(block.lines[i], layout.separator, work.record);
        }
        FormatRow(work, layout, problems, lineEnd);
    }
}

// A second thread that formats the later half of each block while this one
// formats the first: rows are independent, and the calculator's solver is
// most of a row's cost. The output keeps the input's order.
class Helper {
public:
    Helper() = default;
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    ~Helper()
    {
        if (m_thread.joinable()) {
            {
                const std::lock_guard lock(m_mutex);
                m_stop = true;
            }
            m_wake.notify_one();
            m_thread.join();
        }
    }

    // Starts `job` on the thread (started on first use); false when no
    // thread can be had, and the caller does the job itself.
    bool Start(std::function<void()> job)
    {
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        {
            const std::lock_guard lock(m_mutex);
            m_job = std::move(job);
            m_done = false;
        }
        m_wake.notify_one();
        return true;
    }

    // Waits for the job started; rethrows what it threw (no memory).
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_done; });
        if (m_error) {
            std::rethrow_exception(std::exchange(m_error, nullptr));
        }
    }

private:
    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || m_job; });
            if (m_stop) {
                return;
            }
            std::function<void()> job = std::move(m_job);
            m_job = nullptr;
            lock.unlock();
            std::exception_ptr error;
            try {
                job();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            m_error = error;
            m_done = true;
            m_wake.notify_all();
        }
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<void()> m_job;
    bool m_done = true;
    bool m_stop = false;
    std::exception_ptr m_error;
};

// Rows read ahead at a time from a file (the memory stays flat however
// large the file); a pipe is answered row by row, so that a program writing
// to it sees each row's figures at once.
constexpr std::size_t kBlockRows = 4096;
// ... and at most about this many bytes of them (long rows: fewer at a time).
constexpr std::size_t kBlockBytes = std::size_t{1} << 18;

// Every row after the header, through the procedure and into `writer`, a
// block at a time from a file (formatted on two threads), a row at a time
// from a pipe. kExitRefused when any row was refused.
int WriteRows(RecordReader& records, const Layout& layout, const RowProblems& problems,
              std::string_view outEnd, bool regularInput, CsvWriter& writer)
{
    const std::size_t blockRows = regularInput ? kBlockRows : 1;
    const bool twoThreads = regularInput && std::thread::hardware_concurrency() > 1;
    std::string_view lineEnd;
    Block block;
    block.lines.resize(blockRows);
    block.tooLong.resize(blockRows);
    RowWork first;
    RowWork second;
    Helper helper;
    while (!writer.Failed()) {
        block.size = 0;
        std::size_t bytes = 0;
        bool tooLong = false;
        while (block.size < blockRows && bytes < kBlockBytes &&
               records.Next(block.lines[block.size], lineEnd, tooLong)) {
            bytes += block.lines[block.size].size();
            block.tooLong[block.size++] = tooLong ? 1 : 0;
        }
        if (block.size == 0) {
            break;
        }
        // This thread also reads and writes the rows: it formats somewhat
        // fewer of them, so that both finish together.
        const std::size_t half = twoThreads ? block.size * 7 / 16 : block.size;
        const bool helped = half < block.size && helper.Start([&] {
            FormatRows(block, half, block.size, second, layout, problems, outEnd);
        });
        FormatRows(block, 0, helped ? half : block.size, first, layout, problems, outEnd);
        writer.Raw(first.out);
        if (helped) {
            helper.Wait();
            writer.Raw(second.out);
        }
        writer.EndLine({});
        for (std::size_t i = 0; i < block.size; ++i) {
            if (block.lines[i].capacity() > kBlockBytes / 16) {
                std::string().swap(block.lines[i]);  // a long row's room goes back
            }
        }
    }
    return first.refused || second.refused ? kExitRefused : kExitOk;
}

}  // namespace

bool IsColumnKey(std::string_view key)
{
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        if (kQuantityNames[c].key == key) {
            return true;
        }
    }
    return false;
}

std::string ColumnsProblem(const std::vector<std::pair<std::string, std::string>>& columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (columns[i].first == columns[j].first) {
                return Tr(Msg::ColumnsKeyTwice, {columns[i].first});
            }
            if (NormalName(columns[i].second) == NormalName(columns[j].second)) {
                return Tr(Msg::ColumnsHeadingTwice,
                          {columns[i].second, columns[j].first, columns[i].first});
            }
        }
    }
    return {};
}

std::string ColumnKeys(std::string_view join, std::string_view lastJoin)
{
    std::vector<std::string_view> keys;
    keys.reserve(kColumnCount);
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        keys.push_back(kQuantityNames[c].key);
    }
    return JoinWords(keys, join, lastJoin);
}

int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
             const BatchOptions& options)
{
    CsvInput input;
    if (const int status = OpenCsvInput(in, out, "batch", inputName, options.encoding,
                                        RequiredColumns(), err, &input);
        status != kExitOk) {
        return status;
    }
    const Layout layout = FindLayout(input.header, options);
    if (!layout.problem.empty()) {
        Report(err, inputName, Tr(Msg::CannotReadHeader, {layout.problem}));
        return kExitUsage;
    }

    // Output as the input came: encoding, byte-order mark, separator, line ends.
    CsvWriter writer(out, layout.separator);
    if (input.format.encoding != Encoding::Utf8) {
        writer.SetEncoder(std::move(input.encoder));
    }
    writer.FlushEveryLine(!input.regular);
    if (input.format.bom) {
        writer.Raw(kByteOrderMark);  // U+FEFF, in the output's encoding
    }
    CsvRecord record;
    ParseLine(input.header, layout.separator, record);
    WriteHeader(writer, record, layout, input.lineEnd);

    const RowProblems problems(layout, input.format.encoding);
    RecordReader records(*input.lines, layout.separator);
    const int status = WriteRows(records, layout, problems, input.lineEnd, input.regular, writer);
    const bool written = writer.Flush();
    if (const int ended = InputEnded(input, records, "batch", inputName, err); ended != kExitOk) {
        return ended;
    }
    return written ? status : WriteFailed(err, "batch", Tr(Msg::StandardOutput), writer.Error());
}

}  // namespace densimo::cli
