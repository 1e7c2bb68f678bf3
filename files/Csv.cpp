/*
 * Reads and writes delimited text, with quoted fields allowed to span lines. LineReader decodes
 * input through a Converter and splits it into lines, and RecordReader joins lines whose quote
 * stays open into one record, pushing the extra lines back when the quote never closes.
 * RecordViewReader does the same joining on raw bytes in a growing block and returns views into
 * it, which CsvReader parses at once with ParseLine into a CsvRecord. kMaxLineBytes,
 * kGiveUpLineBytes, kMaxRecordLines and kMaxFields bound every path. On output, AppendCsvField
 * quotes fields, EchoField also guards spreadsheet formulas, and OutputBuffer encodes and writes
 * what was gathered.
 */
#include "Csv.h"

#include "Io.h"
#include "NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace densimo::files {
namespace {

// Bytes asked of each read in LineReader::Fill, 65536; the chunk lives on the stack, so this also
// sets that frame's size.
constexpr std::size_t kReadSize = 1 << 16;

// Where the first line end (LF or CR) in `text` at or after `from` is, or
// npos: two memchr passes, which beat a search for either character at once.
std::size_t FindLineEnd(std::string_view text, std::size_t from) noexcept
{
    const std::size_t size = text.size();
    if (from >= size) {
        return std::string_view::npos;
    }
    const char* base = text.data();
    // The CR search is bounded by the first LF, so a CR after it is never scanned: for "ab\r\ncd"
    // the LF is at 3, the CR search covers 0 to 2 and returns 2, the CR of the CR LF pair.
    const void* lf = std::memchr(base + from, '\n', size - from);
    const std::size_t stop =
        lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : size;
    const void* cr = std::memchr(base + from, '\r', stop - from);
    if (cr != nullptr) {
        return static_cast<std::size_t>(static_cast<const char*>(cr) - base);
    }
    return lf != nullptr ? stop : std::string_view::npos;
}

// The line end at `at` (where FindLineEnd found a CR or an LF): "\n", "\r\n"
// or a lone "\r"; "" while a CR ends what is read and `more` may follow
// (an LF next would make it CR LF).
std::string_view EndingAt(std::string_view text, std::size_t at, bool more) noexcept
{
    if (text[at] == '\n') {
        return "\n";
    }
    if (at + 1 < text.size()) {
        return text[at + 1] == '\n' ? "\r\n" : "\r";
    }
    // A CR that is the last byte read: with more input due, the empty result tells the caller to
    // read on before choosing between "\r" and "\r\n"; at the end of input it is a lone CR.
    return more ? std::string_view() : "\r";
}

}  // namespace

// `head` holds bytes to decode ahead of anything read from `in`; they go through the decoder on
// the first Fill.
LineReader::LineReader(std::FILE* in, std::unique_ptr<Converter> decoder, std::string head)
    : m_in(in), m_decoder(std::move(decoder)), m_raw(std::move(head))
{
}

bool LineReader::Fill()
{
    // Text before m_pos was handed out already; dropping it keeps m_text to the unread part, so
    // m_pos restarts at 0.
    m_text.erase(0, m_pos);
    m_pos = 0;
    const std::size_t before = m_text.size();
    if (!m_raw.empty()) {
        m_decoder->Convert(m_raw, m_text, false);
        m_raw.clear();
        m_raw.shrink_to_fit();
    }
    char chunk[kReadSize];
    // A chunk may decode to no text (a character cut at the chunk's end), so reading goes on until
    // text grows, the input ends or a read fails.
    while (m_text.size() == before && !m_eof && !m_error) {
        const long n = ReadSome(m_in, chunk, sizeof chunk);
        if (n < 0) {
            m_error = true;
            m_errno = errno;
            return false;
        }
        if (n == 0) {
            m_eof = true;
            m_decoder->Convert({}, m_text, true);  // what was cut at the end
            break;
        }
        m_decoder->Convert({chunk, static_cast<std::size_t>(n)}, m_text, false);
    }
    // True only when new text arrived; false at the end of input or after a failed read.
    return m_text.size() > before;
}

bool LineReader::Next(std::string& line, std::string_view& lineEnd, bool& tooLong,
                      std::size_t giveUp)
{
    line.clear();
    lineEnd = {};
    tooLong = false;
    // `length` counts every byte of the line, while `line` keeps at most kMaxLineBytes of them; a
    // line longer than giveUp sets m_gaveUp and makes Next return false.
    std::size_t length = 0;
    bool started = false;
    for (;;) {
        if (m_pos == m_text.size() && !Fill()) {
            // Input exhausted: true only if part of a line was taken, which is then the last line
            // with lineEnd left empty; false when nothing was left or a read failed.
            return started && !m_error;
        }
        started = true;
        const std::string_view rest = std::string_view(m_text).substr(m_pos);
        const std::size_t k = std::min(FindLineEnd(rest, 0), rest.size());
        // Bytes past the room are counted in length but not copied, and tooLong is set.
        const std::size_t room = kMaxLineBytes - line.size();
        if (k > room) {
            tooLong = true;
        }
        line.append(rest.data(), std::min(k, room));
        length += k;
        m_pos += k;
        if (length > giveUp) {
            m_gaveUp = true;
            return false;
        }
        if (k == rest.size()) {
            continue;  // the line goes on in the next piece
        }
        const char end = m_text[m_pos++];
        if (end == '\n') {
            lineEnd = "\n";
            return true;
        }
        if (m_pos == m_text.size()) {
            Fill();  // is the CR followed by an LF?
        }
        if (m_pos < m_text.size() && m_text[m_pos] == '\n') {
            ++m_pos;
            lineEnd = "\r\n";
        } else {
            lineEnd = "\r";
        }
        // A read failure while looking past the CR makes the line count as not read.
        return !m_error;
    }
}

// Carries quote state across lines: `inside` comes from the line before, and a quote opens only as
// a field's first character. With ',': `a,"b,c` gives true, `a"b,c` gives false, and `x""y"`
// entered inside gives false, as the doubled quote is skipped and the last one closes.
bool EndsInsideQuotes(std::string_view text, char separator, bool inside) noexcept
{
    bool fieldStart = !inside;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inside) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    ++i;  // a doubled quote stays inside
                } else {
                    inside = false;
                }
            }
        } else if (c == separator) {
            fieldStart = true;
        } else {
            inside = fieldStart && c == '"';
            fieldStart = false;
        }
    }
    return inside;
}

// Lines pushed back by Next come out first, in read order; only lines fresh from m_lines add to
// m_read, so a line given twice is counted once.
bool RecordReader::Take(Line& line)
{
    if (!m_ahead.empty()) {
        line = std::move(m_ahead.front());
        m_ahead.pop_front();
        return true;
    }
    if (!m_lines.Next(line.text, line.end, line.tooLong)) {
        return false;
    }
    ++m_read;
    return true;
}

bool RecordReader::Next(std::string& record, std::string_view& lineEnd, bool& tooLong)
{
    Line& first = m_first;
    if (!Take(first)) {
        return false;
    }
    // A line cut at kMaxLineBytes is never joined with the next, and a line with no quote skips
    // the scan.
    const bool opens = !first.tooLong && first.text.find('"') != std::string::npos &&
                       EndsInsideQuotes(first.text, m_separator, false);
    if (opens) {
        // Read ahead until the quote closes, within the bounds.
        std::vector<Line> more;
        std::string joined = first.text;
        std::string_view end = first.end;
        bool inside = true;
        Line next;
        // The join stops after kMaxRecordLines extra lines, after a line with no line end (the
        // input's last), or at the end of input; each line's own end goes between, so a CR LF
        // stays CR LF.
        while (inside && more.size() < kMaxRecordLines && !end.empty() && Take(next)) {
            joined.append(end).append(next.text);
            end = next.end;
            // Overflow, from a cut line or joined text beyond kMaxLineBytes, counts as still
            // inside, so such a record falls back to its first line.
            inside = next.tooLong || joined.size() > kMaxLineBytes ||
                     EndsInsideQuotes(next.text, m_separator, true);
            const bool overflow = next.tooLong || joined.size() > kMaxLineBytes;
            more.push_back(std::move(next));
            if (overflow) {
                break;
            }
        }
        if (!inside) {
            record.swap(joined);
            lineEnd = end;
            tooLong = false;
            return true;
        }
        // Never closed: the first line alone, the others again as records.
        for (auto it = more.rbegin(); it != more.rend(); ++it) {
            m_ahead.push_front(std::move(*it));
        }
    }
    record.swap(first.text);  // the caller's old buffer is the next line's
    lineEnd = first.end;
    tooLong = first.tooLong;
    return true;
}

// Only the first problem of a record is kept; later ones are dropped.
void CsvFields::Say(CsvProblem problem) noexcept
{
    if (m_problem == CsvProblem::None) {
        m_problem = problem;
    }
}

bool CsvFields::NextOfAny(CsvField& field) noexcept
{
    const std::string_view line = m_record;
    const std::size_t n = line.size();
    std::size_t i = m_pos;
    if (i < n && line[i] == '"') {
        // To the closing quote (a doubled one stays inside), then on to the
        // separator: text after the closing quote is kept, and named.
        std::size_t at = i + 1;
        // Each "" pair is one byte shorter once unquoted.
        std::size_t doubled = 0;
        bool closed = false;
        for (;;) {
            const std::size_t quote = line.find('"', at);
            if (quote == std::string_view::npos) {
                at = n;
                break;
            }
            if (quote + 1 < n && line[quote + 1] == '"') {
                ++doubled;
                at = quote + 2;
                continue;
            }
            closed = true;
            at = quote + 1;
            break;
        }
        if (!closed) {
            Say(CsvProblem::UnterminatedQuote);
        }
        std::size_t end = at;
        if (at < n && line[at] != m_separator) {
            Say(CsvProblem::TextAfterQuote);
            // With no separator after the stray text, the field runs to the end of the record.
            end = std::min(line.find(m_separator, at), n);
        }
        // field.text runs from after the opening quote and keeps the closing quote, so size takes
        // off one byte per pair and one for the close: `"a""b",x` gives text `a""b"` of 5, doubled
        // 1, closed, size 3, the length of `a"b`.
        field.text = line.substr(i + 1, end - i - 1);
        field.size = field.text.size() - doubled - (closed ? 1 : 0);
        field.quoted = true;
        i = end;
    } else {
        const std::size_t end = std::min(line.find(m_separator, i), n);
        field.text = line.substr(i, end - i);
        field.size = field.text.size();
        field.quoted = false;
        if (field.text.find('"') != std::string_view::npos) {
            Say(CsvProblem::QuoteInside);
        }
        i = end;
    }
    if (i < n) {
        m_pos = i + 1;  // past the separator: another field follows, perhaps empty
    } else {
        // An empty record gives one empty unquoted field and sets m_done here.
        m_done = true;
    }
    return true;
}

// Undoes the quoting in a field.text from NextOfAny: each "" becomes one quote, the first lone
// quote is dropped as the closing one, and what follows it is kept; `a""b"x` gives `a"b` then `x`.
void AppendQuotedText(std::string& out, std::string_view text)
{
    for (;;) {
        const std::size_t quote = text.find('"');
        if (quote == std::string_view::npos) {
            out.append(text);  // a quote never closed: the text to the end
            return;
        }
        out.append(text.substr(0, quote));
        if (quote + 1 < text.size() && text[quote + 1] == '"') {
            out.push_back('"');
            text.remove_prefix(quote + 2);
            continue;
        }
        out.append(text.substr(quote + 1));  // what follows the closing quote
        return;
    }
}

// record.fields only grows: strings past record.count stay from earlier records so their storage
// is reused, and readers must go by count, not fields.size().
void ParseLine(std::string_view line, char separator, CsvRecord& record)
{
    record.count = 0;
    CsvFields fields(line, separator);
    CsvField field;
    bool tooMany = false;
    while (fields.Next(field)) {
        if (record.count == kMaxFields) {
            tooMany = true;  // parsed, not kept
            continue;
        }
        if (record.count == record.fields.size()) {
            record.fields.emplace_back();
        }
        std::string& text = record.fields[record.count++];
        text.clear();
        AppendFieldText(text, field);
    }
    // TooManyFields takes the place of any problem found in the fields.
    record.problem = tooMany ? CsvProblem::TooManyFields : fields.Problem();
}

// Works on content held whole in memory: lines are joined while EndsInsideQuotes carries the quote
// state, and the record leaves out its final line end but keeps inner ones as they were. A record
// with no line end after it, the content's last included, gives false.
bool NextWholeRecord(std::string_view content, char separator, std::size_t& pos,
                     std::string_view& record)
{
    const std::size_t n = content.size();
    std::size_t at = pos;
    bool inside = false;
    for (;;) {
        const std::size_t end = FindLineEnd(content, at);
        if (end == std::string_view::npos) {
            return false;  // no line end: cut short, or a quote never closed
        }
        inside = EndsInsideQuotes(content.substr(at, end - at), separator, inside);
        // CR LF is passed over as one end, a lone CR or LF as one byte.
        at = end + (content[end] == '\r' && end + 1 < n && content[end + 1] == '\n' ? 2 : 1);
        if (!inside) {
            record = content.substr(pos, end - pos);
            pos = at;
            return true;
        }
    }
}

// A zero blockBytes is raised to 1, so the buffer always has room to double from.
RecordViewReader::RecordViewReader(std::FILE* in, char separator, std::size_t blockBytes)
    : m_in(in),
      m_separator(separator),
      m_buffer(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(blockBytes, 1))),
      m_capacity(std::max<std::size_t>(blockBytes, 1))
{
}

bool RecordViewReader::Fill()
{
    if (m_eof || m_error != 0) {
        return false;
    }
    // Offsets measured from m_begin stay valid after this move, but a view returned by Next holds
    // only until the next call.
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_end == m_capacity) {
        // A record longer than the block: a bigger block (at most about
        // twice kMaxLineBytes, as FindLine looks no further).
        auto bigger = std::make_unique_for_overwrite<char[]>(m_capacity * 2);
        std::memcpy(bigger.get(), m_buffer.get(), m_end);
        m_buffer = std::move(bigger);
        m_capacity *= 2;
    }
    const long n = ReadSome(m_in, m_buffer.get() + m_end, m_capacity - m_end);
    if (n < 0) {
        // A failure with errno unset is recorded as EIO, so a failed read always leaves m_error
        // nonzero.
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_end += static_cast<std::size_t>(n);
    return true;
}

// Offsets here are from m_begin, so they survive Fill's compaction; `from` is where the wanted
// line starts.
RecordViewReader::Line RecordViewReader::FindLine(std::size_t from)
{
    std::size_t searched = from;  // no line end before this
    for (;;) {
        const std::string_view text(m_buffer.get() + m_begin, m_end - m_begin);
        const std::size_t at = FindLineEnd(text, searched);
        const bool more = !m_eof && m_error == 0;
        const std::string_view ending =
            at != std::string_view::npos ? EndingAt(text, at, more) : std::string_view();
        Line line;
        if (!ending.empty()) {
            line.found = true;
            line.end = at;
            line.ending = ending;
            line.next = at + ending.size();
        } else if (at == std::string_view::npos && !more) {
            if (m_error != 0 || from == text.size()) {
                return line;  // no more lines (a line cut by a read error is lost)
            }
            line.found = true;  // the last line, without an end
            line.end = text.size();
            line.next = text.size();
        } else {
            // No line end yet, or a CR at the end of what is read (is an LF
            // next?): read on, unless the line is too long already.
            searched = at != std::string_view::npos ? at : text.size();
            // Once the search point passes kMaxLineBytes the line is not read further; at least
            // kMaxLineBytes bytes then sit past m_begin, which Next copies.
            if (searched > kMaxLineBytes) {
                line.tooLong = true;
                return line;
            }
            // Every false return of Fill leaves m_eof or m_error set, so the next pass takes the
            // no-more branch.
            Fill();
            continue;
        }
        // end counts from m_begin, so for a line read ahead this caps the whole record so far, as
        // RecordReader's joined size does.
        line.tooLong = line.end > kMaxLineBytes;
        return line;
    }
}

// Passes over the rest of a line whose first kMaxLineBytes were kept; length starts there so
// kGiveUpLineBytes bounds the whole line.
bool RecordViewReader::SkipRestOfLine(std::string_view& lineEnd)
{
    std::size_t length = kMaxLineBytes;  // of the line's text so far
    for (;;) {
        const std::string_view text(m_buffer.get() + m_begin, m_end - m_begin);
        const std::size_t at = FindLineEnd(text, 0);
        const bool more = !m_eof && m_error == 0;
        const std::size_t piece = at != std::string_view::npos ? at : text.size();
        length += piece;
        if (length > kGiveUpLineBytes) {
            m_gaveUp = true;
            return false;
        }
        // A CR last in the buffer with more to come leaves m_begin on the CR, so after Fill it is
        // found at offset 0 and paired with an LF if one follows.
        m_begin += piece;
        if (at != std::string_view::npos && !EndingAt(text, at, more).empty()) {
            lineEnd = EndingAt(text, at, more);
            m_begin += lineEnd.size();
            return true;
        }
        if (!more) {
            lineEnd = {};
            // Input ended inside the line: no line end, and true unless a read failed.
            return m_error == 0;
        }
        Fill();
    }
}

// The view points into m_buffer; `consumed` includes the line end, which `size` leaves out.
std::string_view RecordViewReader::Give(std::size_t size, std::size_t consumed, long long lines)
{
    std::string_view record(m_buffer.get() + m_begin, size);
    m_begin += consumed;
    m_lines += lines;
    return record;
}

bool RecordViewReader::Next(std::string_view& record, std::string_view& lineEnd, bool& tooLong)
{
    lineEnd = {};
    tooLong = false;
    const Line first = FindLine(0);
    // The copy in m_long outlives SkipRestOfLine, which moves and refills the buffer.
    if (first.tooLong) {
        // Kept to kMaxLineBytes, as LineReader keeps it; the rest passed over.
        m_long.assign(m_buffer.get() + m_begin, kMaxLineBytes);
        m_begin += kMaxLineBytes;
        if (!SkipRestOfLine(lineEnd)) {
            return false;
        }
        ++m_lines;
        record = m_long;
        tooLong = true;
    } else if (!first.found) {
        return false;
    } else {
        Line last = first;
        long long lines = 1;
        const std::string_view text(m_buffer.get() + m_begin, first.end);
        if (!first.ending.empty() && text.find('"') != std::string_view::npos &&
            EndsInsideQuotes(text, m_separator, false)) {
            // Read ahead until the quote closes, within RecordReader's bounds;
            // a quote never closed leaves the first line alone.
            bool inside = true;
            Line line = first;
            long long ahead = 0;
            while (inside && ahead < static_cast<long long>(kMaxRecordLines) &&
                   !line.ending.empty()) {
                // line.next is an offset from m_begin, so the search starts just past the previous
                // line's end.
                line = FindLine(line.next);
                if (!line.found || line.tooLong) {
                    break;
                }
                ++ahead;
                // Only the new line's text is scanned, with the state carried in as inside, as
                // RecordReader does.
                const std::string_view more(m_buffer.get() + m_begin + last.next,
                                            line.end - last.next);
                inside = EndsInsideQuotes(more, m_separator, true);
                last = line;
            }
            if (inside) {
                last = first;
            } else {
                lines += ahead;
            }
        }
        // The record runs from m_begin to the last line's end, so inner line ends stay as read.
        lineEnd = last.ending;
        record = Give(last.end, last.next, lines);
    }
    // These three bytes are removed from the start of the first record only; m_started turns true
    // after the first record whatever it held.
    if (!m_started && record.substr(0, 3) == "\xEF\xBB\xBF") {
        record.remove_prefix(3);
    }
    m_started = true;
    return true;
}

CsvReader::CsvReader(std::FILE* in, char separator)
    : m_records(in, separator), m_separator(separator)
{
}

// The view is parsed at once, before the next read can move the buffer it points into.
bool CsvReader::Next(CsvRecord& record)
{
    std::string_view text;
    std::string_view lineEnd;
    bool tooLong = false;
    if (!m_records.Next(text, lineEnd, tooLong)) {
        return false;
    }
    ParseLine(text, m_separator, record);
    record.lineEnd = lineEnd;
    if (tooLong) {
        // LineTooLong replaces whatever ParseLine found in the kept part.
        record.problem = CsvProblem::LineTooLong;
    }
    return true;
}

void CsvWriter::Field(std::string_view text)
{
    AppendCsvField(Buffer(), text, m_separator);
}

// Unlike Field, text that IsFormulaTrigger flags gets an apostrophe first.
void CsvWriter::EchoField(std::string_view text)
{
    AppendEchoedField(Buffer(), text, m_separator);
}

void AppendEchoedField(std::string& out, std::string_view field, char separator)
{
    // SpreadsheetText puts an apostrophe before such text, and the result is quoted like any other
    // field.
    if (IsFormulaTrigger(field)) {
        AppendCsvField(out, SpreadsheetText(field), separator);
        return;
    }
    AppendCsvField(out, field, separator);
}

// Quotes only when the field holds the separator, a quote, CR or LF, doubling each quote inside:
// with ',', `a"b` becomes `"a""b"`, `a b` stays as is, and an empty field writes nothing.
void AppendCsvField(std::string& out, std::string_view field, char separator)
{
    // One pass over the text (find_first_of would search the set per character).
    std::size_t i = 0;
    while (i < field.size() && field[i] != separator && field[i] != '"' && field[i] != '\r' &&
           field[i] != '\n') {
        ++i;
    }
    if (i == field.size()) {
        out.append(field);
        return;
    }
    out.push_back('"');
    for (const char c : field) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

std::string SpreadsheetText(std::string_view text)
{
    std::string guarded;
    guarded.reserve(text.size() + 1);
    if (IsFormulaTrigger(text)) {
        guarded.push_back('\'');
    }
    guarded.append(text);
    return guarded;
}

// Appends to *rows without clearing it, and rows parsed before a failure stay; any CSV problem, or
// a record with no line end after it, makes the result false.
bool SplitRecords(std::string_view content, char separator,
                  std::vector<std::vector<std::string>>* rows)
{
    CsvRecord record;
    std::size_t pos = 0;
    std::string_view text;
    while (pos < content.size()) {
        if (!NextWholeRecord(content, separator, pos, text)) {
            return false;
        }
        ParseLine(text, separator, record);
        if (record.problem != CsvProblem::None) {
            return false;
        }
        rows->emplace_back(record.fields.begin(),
                           record.fields.begin() + static_cast<std::ptrdiff_t>(record.count));
    }
    return true;
}

bool OutputBuffer::Flush()
{
    // After a failed write nothing more is written, the buffer is still cleared, and the first
    // errno is kept.
    if (!m_failed && !m_buffer.empty()) {
        std::string_view bytes = m_buffer;
        if (m_encoder) {
            m_encoded.clear();
            // The whole buffer is converted as a finished piece, the flag Fill passes at the end
            // of input.
            m_encoder->Convert(m_buffer, m_encoded, true);
            bytes = m_encoded;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_out) != bytes.size()) {
            m_failed = true;
            m_errno = errno;
        }
    }
    m_buffer.clear();
    // fflush pushes out stdio's own buffer, so a write error held there is reported by this call.
    if (!m_failed && std::fflush(m_out) != 0) {
        m_failed = true;
        m_errno = errno;
    }
    return !m_failed;
}

}  // namespace densimo::files
