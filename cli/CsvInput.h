// A CSV file as densimo-cli's file commands (batch, report) read it and
// write back in kind: the encoding told by a byte-order mark, --encoding or
// the bytes, and kept for the output; the header's headings understood by
// the quantities' names (calc/QuantityNames.h), compared loosely; what the
// CSV parser finds wrong with a row, said in the file's language.
#pragma once

#include "Csv.h"
#include "Encoding.h"
#include "Messages.h"
#include "QuantityNames.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace densimo::cli {

// The separators a header may use, in the order they are tried.
inline constexpr std::array<char, 3> kSeparators{',', '\t', ';'};

// U+FEFF in UTF-8: at the start of a line after the first, two files were
// joined together.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A heading compared as names are (LooseName: without case, blanks and
// full-width forms) and without a unit in parentheses at its end:
// "Reading (g/cm3)", "測定温度(℃)", "測定温度（℃）".
std::string NormalName(std::string_view text);

// True when `normal` (a NormalName) is one of `q`'s built-in names: its key,
// its Japanese name, the windows' labels or the headings lab sheets use.
bool NamesQuantity(std::string_view normal, Quantity q);

// A heading that makes what is written into the file Japanese: one with
// any character beyond ASCII.
bool IsJapaneseHeading(std::string_view heading);

// The header's columns, less Excel's trailing empty ones.
std::size_t HeaderColumns(const files::CsvRecord& header);

// "3 columns found: 日付, 試料, 値": the first `count` headings as the
// separator splits them, in the terminal's language.
std::string HeadingsFound(const files::CsvRecord& header, std::size_t count);

// What the CSV parser found wrong with a row (Csv.h), in `language`:
// "malformed row: ...".
std::string RowText(Language language, files::CsvProblem problem);

// The heading of the column batch and report add for a row's refusal:
// "message", or "備考" in a Japanese file.
constexpr std::string_view MessageHeading(Language language)
{
    return language == Language::Japanese ? "備考" : "message";
}

// An input opened and its header line read.
struct CsvInput {
    files::TextFormat format;
    bool regular = false;  // a regular file (read ahead in blocks), else a stream
    std::unique_ptr<files::LineReader> lines;
    std::unique_ptr<files::Converter> encoder;  // UTF-8 to the input's encoding
    std::string header;                         // the first line, UTF-8
    std::string_view lineEnd;                   // the output's line end: the header's, or "\n"
};

// Opens `in` for `command` ("batch"): refuses an input that is the output
// (a file that would grow as it is read), tells the encoding (`requested`,
// else the bytes; an unclear choice is said on `err` and kept), and reads
// the header line. kExitOk, or the exit status after saying why on `err`
// ("densimo-cli: COMMAND: INPUT: ..."); `required` names the columns an
// empty input lacks.
int OpenCsvInput(std::FILE* in, std::FILE* out, std::string_view command,
                 std::string_view inputName, std::optional<files::Encoding> requested,
                 std::string_view required, std::FILE* err, CsvInput* input);

// After the last record: kExitOk, or kExitUsage after saying that the input
// could not be read to its end (a read error, or line `records.Lines() + 2`
// longer than 64 MiB).
int InputEnded(const CsvInput& input, const files::RecordReader& records, std::string_view command,
               std::string_view inputName, std::FILE* err);

}  // namespace densimo::cli
