#include "Batch.h"

#include "Conversion.h"
#include "Csv.h"
#include "Utf8.h"
#include "Volume.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace densimo::cli {
namespace {

// A row whose glass-corrected reading left the calculator's range keeps that
// reading in density15, as the window shows it, but is not a density at 15 degC.
constexpr std::string_view kUnconvertedMessage =
    "not converted: the glass-corrected reading is outside the conversion range "
    "0.6000 to 1.2000 g/cm3; density15 shows the corrected reading itself";
static_assert(CDensityCalc::kDensityMin == 0.6 && CDensityCalc::kDensityMax == 1.2,
              "the message states the calculator's range");

// Bytes looked at to tell the encoding of a stream that cannot be read twice
// (a pipe); a regular file is looked at whole.
constexpr std::size_t kSampleBytes = std::size_t{1} << 20;

// The columns the conversion needs and the headings that name them: English,
// and the Japanese that lab sheets use (the window's labels among them).
enum Column : std::size_t { kTable, kReading, kTemperature, kDensity15, kVolume, kColumnCount };
struct ColumnNames {
    std::string_view english;
    std::array<std::string_view, 3> japanese;
};
constexpr std::array<ColumnNames, kColumnCount> kColumnNames{{
    {"table", {"油種", "表", "油種の選択"}},
    {"reading", {"読み値", "浮ひょう読み値", "ガラス製浮ひょう読み値"}},
    {"temperature", {"温度", "測定温度", "油温"}},
    {"density15", {"15℃密度", "15℃換算密度", "密度15"}},
    {"volume", {"油量", "容量", "体積"}},
}};
constexpr std::string_view kNeed =
    "need table, reading and temperature (or 油種, 読み値, 温度), or density15 (15℃密度) in "
    "place of reading";

// Decimals of the volume and the masses in batch output (any unit).
constexpr int kQuantityDecimals = 3;

// A heading compared without case and blanks (ASCII and ideographic), and
// without a unit in parentheses at its end: "Reading (g/cm3)", "測定温度(℃)".
std::string NormalName(std::string_view text)
{
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            continue;
        }
        if (text.substr(i, 3) == "\xE3\x80\x80") {  // U+3000
            i += 2;
            continue;
        }
        name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
    }
    for (const auto& [open, close] :
         {std::pair<std::string_view, std::string_view>{"(", ")"}, {"（", "）"}}) {
        if (name.size() > close.size() &&
            name.compare(name.size() - close.size(), close.size(), close) == 0) {
            const std::size_t at = name.rfind(open);
            if (at != std::string::npos && at > 0) {
                name.erase(at);
                break;
            }
        }
    }
    return name;
}

std::optional<Column> ColumnOf(std::string_view heading)
{
    const std::string name = NormalName(heading);
    for (std::size_t c = 0; c < kColumnCount; ++c) {
        if (name == kColumnNames[c].english) {
            return static_cast<Column>(c);
        }
        for (std::string_view japanese : kColumnNames[c].japanese) {
            if (!japanese.empty() && name == japanese) {
                return static_cast<Column>(c);
            }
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
};

Layout FindLayout(std::string_view header)
{
    Layout best;
    std::size_t bestCount = 0;
    CsvRecord record;
    for (const char separator : {',', '\t', ';'}) {
        ParseLine(header, separator, record);
        std::size_t count = record.count;
        while (count > 0 && NormalName(record.Field(count - 1)).empty()) {
            --count;  // Excel's trailing empty column
        }
        Layout layout;
        layout.separator = separator;
        layout.columns = count;
        std::array<bool, kColumnCount>& found = layout.found;
        for (std::size_t i = 0; i < count && layout.problem.empty(); ++i) {
            const std::optional<Column> column = ColumnOf(record.Field(i));
            if (!column) {
                continue;
            }
            if (found[*column]) {
                layout.problem = "the column " + std::string(kColumnNames[*column].english) +
                                 " is named twice (columns " +
                                 std::to_string(layout.index[*column] + 1) + " and " +
                                 std::to_string(i + 1) + ")";
            }
            found[*column] = true;
            layout.index[*column] = i;
        }
        if (!record.problem.empty() && layout.problem.empty()) {
            layout.problem =
                std::string(record.problem.substr(record.problem.find(':') + 2)) + " in the header";
        }
        if (layout.problem.empty() && found[kReading] && found[kDensity15]) {
            layout.problem =
                "both reading and density15 are given: keep one (reading converts "
                "the density; density15 is used as it is)";
        }
        if (layout.problem.empty() && found[kTable] && found[kTemperature] &&
            (found[kReading] || found[kDensity15])) {
            return layout;
        }
        if (layout.problem.empty()) {
            // Say what was there, as the separator that splits it most sees it.
            std::string seen =
                std::to_string(count) + (count == 1 ? " column" : " columns") + " found";
            for (std::size_t i = 0; i < count && i < 10; ++i) {
                std::string name = CleanText(record.Field(i));
                if (name.size() > 40) {
                    name.resize(40);
                    name = CleanText(name) + "...";
                }
                seen.append(i == 0 ? ": " : ", ").append(name);
            }
            if (count > 10) {
                seen.append(", ...");
            }
            layout.problem = seen + "; " + std::string(kNeed);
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
    std::string line = "densimo-cli: batch: ";
    line.append(inputName).append(": ").append(text).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), err);
}

bool IsRegularFile(std::FILE* stream, struct stat* info)
{
    return fstat(fileno(stream), info) == 0 && S_ISREG(info->st_mode);
}

// The first bytes of `in`: up to `limit`, or from a stream that is not a
// regular file only until a line has ended (a live pipe must not wait for
// more). `complete` when that was all of the input; false on a read error.
bool ReadHead(std::FILE* in, std::size_t limit, bool regular, std::string* head, bool* complete)
{
    head->assign(limit, '\0');
    std::size_t got = 0;
    *complete = false;
    while (got < limit) {
        const long n = ReadSome(in, head->data() + got, limit - got);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            *complete = true;
            break;
        }
        const std::string_view fresh(head->data() + got, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
        if (!regular && fresh.find_first_of("\r\n") != std::string_view::npos) {
            break;
        }
    }
    head->resize(got);
    return true;
}

// True when the rest of a regular file is UTF-8 too (it is read once and the
// file put back where it was).
bool RestIsUtf8(std::FILE* in, std::string_view cutOff)
{
    const int fd = fileno(in);
#ifdef _WIN32
    const long long at = _lseeki64(fd, 0, SEEK_CUR);
#else
    const off_t at = lseek(fd, 0, SEEK_CUR);
#endif
    if (fd < 0 || at < 0) {
        return true;  // cannot look ahead: the head decides
    }
    std::string carry(cutOff);
    std::vector<char> chunk(1 << 16);
    bool valid = true;
    for (;;) {
        const long n = ReadSome(in, chunk.data(), chunk.size());
        if (n <= 0) {
            valid = carry.empty();
            break;
        }
        carry.append(chunk.data(), static_cast<std::size_t>(n));
        const std::size_t length = Utf8PrefixLength(carry);
        if (carry.size() - length >= 4) {
            valid = false;
            break;
        }
        carry.erase(0, length);
    }
#ifdef _WIN32
    _lseeki64(fd, at, SEEK_SET);
#else
    lseek(fd, at, SEEK_SET);
#endif
    return valid;
}

}  // namespace

int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
             const BatchOptions& options)
{
    struct stat inInfo {};
    const bool regularInput = IsRegularFile(in, &inInfo);
#ifndef _WIN32
    // Reading one's own output never ends (batch f.csv >> f.csv).
    struct stat outInfo {};
    if (regularInput && IsRegularFile(out, &outInfo) && inInfo.st_dev == outInfo.st_dev &&
        inInfo.st_ino == outInfo.st_ino) {
        Report(err, inputName, "input file is output file");
        return kExitUsage;
    }
#endif

    // The encoding: a byte-order mark decides, then the user's choice, then
    // UTF-8 when the bytes are UTF-8 and CP932 when they are not.
    bool complete = false;
    std::string head;
    if (!ReadHead(in, kSampleBytes, regularInput, &head, &complete)) {
        Report(err, inputName, std::string("cannot read: ") + std::strerror(errno));
        return kExitUsage;
    }
    std::size_t bomLength = 0;
    TextFormat format;
    const std::optional<TextFormat> marked = FormatFromBom(head, &bomLength);
    if (options.encoding && !(marked && (*options.encoding == marked->encoding ||
                                         (*options.encoding == Encoding::Utf16Le &&
                                          marked->encoding == Encoding::Utf16Be)))) {
        format.encoding = *options.encoding;
        bomLength = 0;
    } else if (marked) {
        format = *marked;
    } else {
        format.encoding = GuessEncoding(head, complete);
        if (format.encoding == Encoding::Utf8 && !complete && regularInput) {
            const std::size_t valid = Utf8PrefixLength(head);
            if (!RestIsUtf8(in, std::string_view(head).substr(valid))) {
                format.encoding = Encoding::Cp932;
            }
        }
    }
    std::unique_ptr<Converter> decoder = OpenDecoder(format.encoding);
    std::unique_ptr<Converter> encoder = OpenEncoder(format.encoding);
    if (!decoder || !encoder) {
        Report(err, inputName,
               "this system cannot convert " + std::string(EncodingName(format.encoding)));
        return kExitUsage;
    }
    LineReader lines(in, std::move(decoder), head.substr(bomLength));
    head.clear();
    head.shrink_to_fit();

    std::string line;
    std::string_view lineEnd;
    bool tooLong = false;
    // A header longer than a line may be is not read to its end (/dev/zero).
    if (!lines.Next(line, lineEnd, tooLong, kMaxLineBytes)) {
        if (lines.Failed()) {
            Report(err, inputName, std::string("cannot read: ") + std::strerror(lines.Error()));
        } else if (lines.GaveUp()) {
            Report(err, inputName, "the first line is longer than 1 MiB: not a CSV header");
        } else {
            Report(err, inputName,
                   "empty input; the first line must be a header naming the columns table, "
                   "reading and temperature (or 油種, 読み値, 温度)");
        }
        return kExitUsage;
    }
    const Layout layout = FindLayout(line);
    if (!layout.problem.empty()) {
        Report(err, inputName, "cannot read the header: " + layout.problem);
        return kExitUsage;
    }

    // Output as the input came: encoding, byte-order mark, separator, line ends.
    CsvWriter writer(out, layout.separator);
    if (format.encoding != Encoding::Utf8) {
        writer.SetEncoder(std::move(encoder));
    }
    writer.FlushEveryLine(!regularInput);
    const std::string_view outEnd = lineEnd.empty() ? std::string_view("\n") : lineEnd;
    if (format.bom) {
        writer.Raw("\xEF\xBB\xBF");  // U+FEFF, in the output's encoding
    }
    CsvRecord record;
    ParseLine(line, layout.separator, record);
    for (std::size_t i = 0; i < layout.columns; ++i) {
        writer.EchoField(CleanText(record.Field(i)));
        writer.Separator();
    }
    writer.Raw("density15");
    writer.Separator();
    writer.Raw("message");
    if (layout.found[kVolume]) {
        for (std::string_view name : {"vcf", "volume15", "mass_vacuum", "weight_air"}) {
            writer.Separator();
            writer.Raw(name);
        }
    }
    writer.EndLine(outEnd);

    const std::string columns = std::to_string(layout.columns);
    const std::string fewer = "malformed row: fewer than " + columns + " fields";
    const std::string more = "malformed row: more than " + columns + " fields";
    const std::string notText = "malformed row: not " + std::string(EncodingName(format.encoding)) +
                                " text (bad bytes shown as U+FFFD)";
    const std::string unknownTable = "unknown table: expected " + ProductNames(" or ", false);
    long long lineNumber = 1;
    int status = kExitOk;
    while (!writer.Failed() && lines.Next(line, lineEnd, tooLong)) {
        ++lineNumber;
        if (tooLong) {
            record.count = 0;
            record.problem = "malformed row: line longer than 1 MiB";
        } else {
            ParseLine(line, layout.separator, record);
            while (record.count > layout.columns && record.Field(record.count - 1).empty()) {
                --record.count;  // empty fields under Excel's trailing empty column
            }
        }
        std::string_view message = record.problem;
        bool clean = true;
        for (std::size_t i = 0; i < record.count; ++i) {
            clean = clean && IsCleanText(record.fields[i]);
        }
        if (message.empty() && !clean) {
            message = notText;
        }
        // The fields as given; bytes that are not text are replaced so that
        // the output stays text, and formulas are defused.
        for (std::size_t i = 0; i < layout.columns; ++i) {
            if (clean) {
                writer.EchoField(record.Field(i));
            } else {
                writer.EchoField(CleanText(record.Field(i)));
            }
            writer.Separator();
        }
        if (message.empty() && record.count != layout.columns) {
            message = record.count < layout.columns ? fewer : more;
        }
        const ProductInfo* product = FindProduct(record.Field(layout.index[kTable]));
        if (message.empty() && product == nullptr) {
            message = unknownTable;
        }
        // The density at 15 degC: converted from the reading, or as given.
        std::optional<double> density15;
        double temperature = 0.0;
        if (message.empty() && layout.found[kReading]) {
            // The procedure's two steps, so that the accepted temperature is
            // at hand for the volume without parsing it again.
            const Validation v = ValidateTexts(product->type, record.Field(layout.index[kReading]),
                                               record.Field(layout.index[kTemperature]));
            if (v.verdict == Verdict::Accepted) {
                const Result result = ConvertAccepted(product->type, v.reading, v.temperature);
                writer.Raw(result.Text());
                if (result.unconverted) {
                    message = kUnconvertedMessage;
                } else {
                    density15 = result.density;
                    temperature = v.temperature;
                }
            } else {
                message = v.message;
            }
        } else if (message.empty()) {
            const Validation v =
                ValidateVcfTexts(product->type, record.Field(layout.index[kDensity15]),
                                 record.Field(layout.index[kTemperature]));
            if (v.verdict == Verdict::Accepted) {
                density15 = v.reading;
                temperature = v.temperature;
                writer.Raw(FixedText(v.reading).view());
            } else {
                message = v.message;
            }
        }
        // The volume at 15 degC and what follows from it, at the same temperature.
        std::optional<QuantityTexts> quantities;
        if (layout.found[kVolume] && density15) {
            const std::optional<double> volume = ParseVolume(record.Field(layout.index[kVolume]));
            if (!(*density15 >= product->Density15Low() &&
                  *density15 <= product->Density15High())) {
                message = product->density15Message;
            } else if (!volume) {
                message = kVolumeMessage;
            } else {
                quantities = FormatQuantities(
                    ComputeQuantities(product->type, *density15, temperature, *volume),
                    kQuantityDecimals);
            }
        }
        writer.Separator();  // density15 | message
        if (!message.empty()) {
            writer.Field(message);
            status = kExitRefused;
        }
        if (layout.found[kVolume]) {
            for (std::string_view text :
                 {quantities ? quantities->vcf.view() : std::string_view(),
                  quantities ? std::string_view(quantities->volume15) : std::string_view(),
                  quantities ? std::string_view(quantities->massVacuum) : std::string_view(),
                  quantities ? std::string_view(quantities->weightAir) : std::string_view()}) {
                writer.Separator();
                writer.Raw(text);
            }
        }
        writer.EndLine(outEnd);
    }
    const bool written = writer.Flush();
    if (lines.Failed()) {
        Report(err, inputName, std::string("cannot read: ") + std::strerror(lines.Error()));
        return kExitUsage;
    }
    if (lines.GaveUp()) {
        Report(err, inputName,
               "line " + std::to_string(lineNumber + 1) +
                   " is longer than 64 MiB; stopped there (is this a text file?)");
        return kExitUsage;
    }
    if (!written) {
        // A reader that has gone (| head) needs no message; anything else does.
        if (writer.Error() != EPIPE) {
            Report(err, "standard output",
                   std::string("cannot write: ") + std::strerror(writer.Error()));
        }
        return kExitUsage;
    }
    return status;
}

}  // namespace densimo::cli
