// Streaming CSV (RFC 4180) for the batch command and the lab's record, in
// two layers:
//   LineReader  the input's bytes, converted to UTF-8, cut into lines at LF,
//               CR LF or a lone CR (Excel on old Macs), with a bounded line
//               length, so memory stays flat whatever comes in;
//   ParseLine   one line into fields with a given separator (comma, tab or
//               semicolon), a broken line still returned with its problem
//               named so the caller can report it in place and go on.
// A record is a line, or several lines where a quoted field holds line
// breaks (a remark typed with Alt+Enter); a lone quote that never closes
// costs its own line only. For UTF-8 files read at the speed of their bytes
// (the record), RecordViewReader and CsvFields give the same records and
// fields in place, as views into the block read, without copying them.
#pragma once

#include "Encoding.h"

#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace densimo::files {

// Longest line kept (longer ones become one malformed row), most fields kept
// of one line, and the line length at which the input is given up as not
// being text at all.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kMaxFields = 1000;
inline constexpr std::size_t kGiveUpLineBytes = std::size_t{64} << 20;  // 64 MiB

// What is wrong with a record; the caller says it in its own words.
enum class CsvProblem {
    None,
    UnterminatedQuote,  // a quoted field never closes
    TextAfterQuote,     // text between a closing quote and the separator
    QuoteInside,        // a quote inside a field that is not quoted
    TooManyFields,      // more than kMaxFields
    LineTooLong,        // longer than kMaxLineBytes
};

struct CsvRecord {
    std::vector<std::string> fields;  // the first `count` are this record's
    std::size_t count = 0;
    CsvProblem problem = CsvProblem::None;
    std::string_view lineEnd;  // "\n", "\r\n", "\r", or "" at the end of the input

    std::string_view Field(std::size_t i) const
    {
        return i < count ? std::string_view(fields[i]) : std::string_view();
    }
};

class LineReader {
public:
    // Reads from `in` (not owned) through `decoder`; `head` holds bytes
    // already read from `in` (after any byte-order mark), which come first.
    LineReader(std::FILE* in, std::unique_ptr<Converter> decoder, std::string head = {});

    // The next line, without its end, in `line` (at most kMaxLineBytes;
    // `tooLong` when more was cut off). False at the end of the input, on a
    // read error, or when a line exceeds `giveUp` bytes.
    bool Next(std::string& line, std::string_view& lineEnd, bool& tooLong,
              std::size_t giveUp = kGiveUpLineBytes);

    bool Failed() const { return m_error; }
    int Error() const { return m_errno; }
    // True when reading stopped at a line longer than kGiveUpLineBytes.
    bool GaveUp() const { return m_gaveUp; }

private:
    bool Fill();

    std::FILE* m_in;
    std::unique_ptr<Converter> m_decoder;
    std::string m_raw;
    std::string m_text;  // decoded, not yet taken
    std::size_t m_pos = 0;
    bool m_eof = false;
    bool m_error = false;
    int m_errno = 0;
    bool m_gaveUp = false;
};

// Records of a CSV stream: one line, or several where a quoted field holds
// line breaks (Excel's Alt+Enter), as RFC 4180 allows, while the record stays
// within kMaxLineBytes and kMaxRecordLines. A quote that is not closed within
// those bounds or before the end leaves its first line as a record of its own
// (which ParseLine reports as malformed), and the lines read ahead come again
// as records, so that one stray quote costs one row.
class RecordReader {
public:
    RecordReader(LineReader& lines, char separator) : m_lines(lines), m_separator(separator) {}

    // The next record, its line breaks kept, and the end of its last line;
    // false at the end of the input or when the line reader stops.
    bool Next(std::string& record, std::string_view& lineEnd, bool& tooLong);
    // Lines taken from the input so far.
    long long Lines() const { return m_read; }
    // Lines of the records given so far (lines read ahead not counted).
    long long LinesGiven() const { return m_read - static_cast<long long>(m_ahead.size()); }

private:
    struct Line {
        std::string text;
        std::string_view end;
        bool tooLong = false;
    };
    bool Take(Line& line);

    LineReader& m_lines;
    char m_separator;
    Line m_first;              // the record's first line; its buffer is reused
    std::deque<Line> m_ahead;  // read ahead and given back
    long long m_read = 0;
};
inline constexpr std::size_t kMaxRecordLines = 10'000;

// True when `text` ends inside a quoted field; `inside` when it begins so
// (the line after a line break inside quotes).
bool EndsInsideQuotes(std::string_view text, char separator, bool inside) noexcept;

// One field where it stands in its record, for readers that copy each field
// once, straight to where it belongs. `text` runs to the separator; a quoted
// field's begins after its opening quote and still holds its doubled quotes
// and its closing one (AppendFieldText undoes them). `size`: the length of
// the text with the quotes undone.
struct CsvField {
    std::string_view text;
    std::size_t size = 0;
    bool quoted = false;
};

// The text of a quoted field (CsvField::text) with its quotes undone,
// appended to `out`.
void AppendQuotedText(std::string& out, std::string_view text);

// The field's text with its quotes undone, appended to `out`.
inline void AppendFieldText(std::string& out, CsvField field)
{
    if (field.quoted) {
        AppendQuotedText(out, field.text);
    } else {
        out.append(field.text);
    }
}

// The fields of one record in place, one at a time, by ParseLine's rules
// (ParseLine is made of it): a record has at least one field.
class CsvFields {
public:
    CsvFields(std::string_view record, char separator) noexcept
        : m_record(record),
          m_separator(separator),
          m_anyQuote(record.find('"') != std::string_view::npos)
    {
    }

    // The next field; false after the last.
    bool Next(CsvField& field) noexcept
    {
        if (m_done) {
            return false;
        }
        if (m_anyQuote) {
            return NextOfAny(field);
        }
        // No quote in the record (most rows): to the next separator, a
        // byte at a time, as fields are short.
        const char* const begin = m_record.data();
        const char* const last = begin + m_record.size();
        const char* at = begin + m_pos;
        const char* end = at;
        while (end != last && *end != m_separator) {
            ++end;
        }
        field.text = std::string_view(at, static_cast<std::size_t>(end - at));
        field.size = field.text.size();
        field.quoted = false;
        m_done = end == last;
        m_pos = static_cast<std::size_t>(end - begin) + 1;
        return true;
    }

    // The first thing wrong with the fields given so far (TooManyFields is
    // the caller's to say: it decides how many it keeps).
    CsvProblem Problem() const noexcept { return m_problem; }

private:
    bool NextOfAny(CsvField& field) noexcept;
    void Say(CsvProblem problem) noexcept;

    std::string_view m_record;
    std::size_t m_pos = 0;
    char m_separator;
    bool m_anyQuote;  // false: no field can be quoted or hold a quote
    bool m_done = false;
    CsvProblem m_problem = CsvProblem::None;
};

// Splits `line` into `record`'s fields at `separator`.
void ParseLine(std::string_view line, char separator, CsvRecord& record);

// The whole record of `content` that begins at `pos`, strictly: it runs to
// the first line end outside quotes, and `pos` moves past that line end.
// False when there is none (a record cut short, or a quote never closed).
bool NextWholeRecord(std::string_view content, char separator, std::size_t& pos,
                     std::string_view& record);

// The records of a whole text held in memory, strictly: false (with the
// records before it in `rows`) at the first record that is not well-formed
// or that has no line end (a file cut short).
bool SplitRecords(std::string_view content, char separator,
                  std::vector<std::vector<std::string>>* rows);

// One field appended to `out`, quoted (RFC 4180) only where the separator,
// a quote or a line break needs it.
void AppendCsvField(std::string& out, std::string_view field, char separator = ',');

// `text` as a spreadsheet must be given it to show it as text: behind an
// apostrophe when it would be run as a formula (IsFormulaTrigger: "=...",
// "-1+HYPERLINK(...)"), otherwise as it is.
std::string SpreadsheetText(std::string_view text);

// A field echoed from the input into `out`: one that a spreadsheet would run
// as a formula gets a leading apostrophe (IsFormulaTrigger), then quoted
// where it must be.
void AppendEchoedField(std::string& out, std::string_view field, char separator = ',');

// The records of a UTF-8 stream (a byte-order mark at its start skipped) by
// the rules of LineReader and RecordReader (line ends, quoted line breaks,
// kMaxLineBytes, kMaxRecordLines, kGiveUpLineBytes), read a block at a time
// and given as views into the block, never copied: for files of our own read
// at the speed of their bytes. A view is valid until the next call.
class RecordViewReader {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 18;  // 256 KiB

    // Reads from `in` (not owned) in blocks of `blockBytes` (1 or more; the
    // block grows when a record does not fit in it, to about twice
    // kMaxLineBytes at most).
    explicit RecordViewReader(std::FILE* in, char separator = ',',
                              std::size_t blockBytes = kBlockBytes);

    // The next record with its line breaks, without the end of its last line
    // (`lineEnd`: "\n", "\r\n", "\r", or "" at the end of the input);
    // `tooLong` when it is a line cut at kMaxLineBytes. False at the end of the
    // input, on a read error, or at a line longer than kGiveUpLineBytes.
    bool Next(std::string_view& record, std::string_view& lineEnd, bool& tooLong);

    bool Failed() const { return m_error != 0; }
    int Error() const { return m_error; }
    bool GaveUp() const { return m_gaveUp; }
    // Lines of the records given so far: the next record begins on Lines() + 1.
    long long Lines() const { return m_lines; }

private:
    // A line of the record being read, by offsets from the record's start.
    struct Line {
        std::size_t end = 0;      // where its text ends
        std::size_t next = 0;     // where the line after it begins
        std::string_view ending;  // its line end ("" at the end of the input)
        bool found = false;       // false: no more lines (or no end found, when tooLong)
        bool tooLong = false;     // its text runs past kMaxLineBytes from the record's start
    };
    Line FindLine(std::size_t from);
    bool Fill();
    bool SkipRestOfLine(std::string_view& lineEnd);
    std::string_view Give(std::size_t size, std::size_t consumed, long long lines);

    std::FILE* m_in;
    char m_separator;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity;
    std::size_t m_begin = 0;  // the record being read begins here
    std::size_t m_end = 0;    // the bytes read end here
    std::string m_long;       // what is kept of a line longer than kMaxLineBytes
    long long m_lines = 0;
    int m_error = 0;
    bool m_eof = false;
    bool m_gaveUp = false;
    bool m_started = false;
};

// UTF-8 CSV records one at a time (a UTF-8 byte-order mark skipped), each
// RecordViewReader's record through ParseLine: for reading our own output
// back, in tests and fuzz targets.
class CsvReader {
public:
    explicit CsvReader(std::FILE* in, char separator = ',');
    bool Next(CsvRecord& record);
    bool Failed() const { return m_records.Failed(); }
    int Error() const { return m_records.Error(); }
    // Lines of the records read so far: the next record begins on Lines() + 1.
    long long Lines() const { return m_records.Lines(); }

private:
    RecordViewReader m_records;
    char m_separator;
};

// Buffered text output to a stream, flushed in 64 KiB pieces (or after every
// line), converted from UTF-8 by an encoder when one is set; every write is
// checked, so a failing stream (a full disk) is never taken for success.
class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* out) : m_out(out) { m_buffer.reserve(kFlushSize + 4096); }

    // Text from now on is converted by `encoder` before it is written.
    void SetEncoder(std::unique_ptr<Converter> encoder) { m_encoder = std::move(encoder); }
    // Every line is written as soon as it ends (a live pipe sees each row).
    void FlushEveryLine(bool on) { m_flushEveryLine = on; }

    void Raw(std::string_view text) { m_buffer.append(text); }
    std::string& Buffer() { return m_buffer; }
    void Char(char c) { m_buffer.push_back(c); }
    // Ends a line (or record) with `lineEnd`, flushing when enough is buffered.
    void EndLine(std::string_view lineEnd)
    {
        m_buffer.append(lineEnd);
        if (m_flushEveryLine || m_buffer.size() >= kFlushSize) {
            Flush();
        }
    }
    // Writes what is buffered; false once any write has failed.
    bool Flush();
    bool Failed() const { return m_failed; }
    // The errno of the failed write (EPIPE when the reader has gone).
    int Error() const { return m_errno; }

private:
    static constexpr std::size_t kFlushSize = 1 << 16;
    std::FILE* m_out;
    std::string m_buffer;
    std::string m_encoded;
    std::unique_ptr<Converter> m_encoder;
    bool m_flushEveryLine = false;
    bool m_failed = false;
    int m_errno = 0;
};

// CSV on top of it; fields are quoted only where RFC 4180 needs it.
class CsvWriter : public OutputBuffer {
public:
    explicit CsvWriter(std::FILE* out, char separator = ',')
        : OutputBuffer(out), m_separator(separator)
    {
    }

    void Field(std::string_view text);  // a field, quoted when it must be
    // A field echoed from the input: one that a spreadsheet would run as a
    // formula gets a leading apostrophe (see IsFormulaTrigger).
    void EchoField(std::string_view text);
    void Separator() { Char(m_separator); }

private:
    char m_separator;
};

}  // namespace densimo::files
