#include "Csv.h"

#include "Io.h"
#include "NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace densimo::files {
namespace {

constexpr std::size_t kReadSize = 1 << 16;

}  // namespace

LineReader::LineReader(std::FILE* in, std::unique_ptr<Converter> decoder, std::string head)
    : m_in(in), m_decoder(std::move(decoder)), m_raw(std::move(head))
{
}

bool LineReader::Fill()
{
    m_text.erase(0, m_pos);
    m_pos = 0;
    const std::size_t before = m_text.size();
    if (!m_raw.empty()) {
        m_decoder->Convert(m_raw, m_text, false);
        m_raw.clear();
        m_raw.shrink_to_fit();
    }
    char chunk[kReadSize];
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
    return m_text.size() > before;
}

bool LineReader::Next(std::string& line, std::string_view& lineEnd, bool& tooLong,
                      std::size_t giveUp)
{
    line.clear();
    lineEnd = {};
    tooLong = false;
    std::size_t length = 0;
    bool started = false;
    for (;;) {
        if (m_pos == m_text.size() && !Fill()) {
            return started && !m_error;
        }
        started = true;
        const std::string_view rest = std::string_view(m_text).substr(m_pos);
        // A plain loop: find_first_of searches its set once per character.
        std::size_t k = 0;
        while (k < rest.size() && rest[k] != '\n' && rest[k] != '\r') {
            ++k;
        }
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
        return !m_error;
    }
}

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
    const bool opens = !first.tooLong && first.text.find('"') != std::string::npos &&
                       EndsInsideQuotes(first.text, m_separator, false);
    if (opens) {
        // Read ahead until the quote closes, within the bounds.
        std::vector<Line> more;
        std::string joined = first.text;
        std::string_view end = first.end;
        bool inside = true;
        Line next;
        while (inside && more.size() < kMaxRecordLines && !end.empty() && Take(next)) {
            joined.append(end).append(next.text);
            end = next.end;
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

void ParseLine(std::string_view line, char separator, CsvRecord& record)
{
    record.count = 0;
    record.problem = CsvProblem::None;
    std::string scratch;  // fields beyond the limit are parsed but not kept
    const auto newField = [&]() -> std::string& {
        if (record.count == kMaxFields) {
            record.problem = CsvProblem::TooManyFields;
            scratch.clear();
            return scratch;
        }
        if (record.count == record.fields.size()) {
            record.fields.emplace_back();
        }
        std::string& field = record.fields[record.count++];
        field.clear();
        return field;
    };
    const auto setProblem = [&](CsvProblem problem) {
        if (record.problem == CsvProblem::None) {
            record.problem = problem;
        }
    };
    std::size_t i = 0;
    const std::size_t n = line.size();
    for (;;) {
        std::string& field = newField();
        if (i < n && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    if (i < n && line[i] == '"') {
                        field.push_back('"');
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                field.push_back(c);
            }
            if (!closed) {
                setProblem(CsvProblem::UnterminatedQuote);
            }
            if (i < n && line[i] != separator) {
                setProblem(CsvProblem::TextAfterQuote);
                while (i < n && line[i] != separator) {
                    field.push_back(line[i++]);
                }
            }
        } else {
            // One pass to the separator, noting a quote on the way.
            std::size_t end = i;
            bool quote = false;
            while (end < n && line[end] != separator) {
                quote = quote || line[end] == '"';
                ++end;
            }
            if (quote) {
                setProblem(CsvProblem::QuoteInside);
            }
            field.append(line.substr(i, end - i));
            i = end;
        }
        if (i < n && line[i] == separator) {
            ++i;
            continue;
        }
        return;
    }
}

CsvReader::CsvReader(std::FILE* in, char separator)
    : m_lines(in, OpenDecoder(Encoding::Utf8)),
      m_records(m_lines, separator),
      m_separator(separator)
{
}

bool CsvReader::Next(CsvRecord& record)
{
    bool tooLong = false;
    std::string_view lineEnd;
    if (!m_records.Next(m_line, lineEnd, tooLong)) {
        return false;
    }
    std::string_view line = m_line;
    if (!m_started && line.substr(0, 3) == "\xEF\xBB\xBF") {
        line.remove_prefix(3);
    }
    m_started = true;
    ParseLine(line, m_separator, record);
    record.lineEnd = lineEnd;
    if (tooLong) {
        record.problem = CsvProblem::LineTooLong;
    }
    return true;
}

void CsvWriter::Field(std::string_view text)
{
    AppendCsvField(Buffer(), text, m_separator);
}

void CsvWriter::EchoField(std::string_view text)
{
    AppendEchoedField(Buffer(), text, m_separator);
}

void AppendEchoedField(std::string& out, std::string_view field, char separator)
{
    if (IsFormulaTrigger(field)) {
        AppendCsvField(out, SpreadsheetText(field), separator);
        return;
    }
    AppendCsvField(out, field, separator);
}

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

bool SplitRecords(std::string_view content, char separator,
                  std::vector<std::vector<std::string>>* rows)
{
    CsvRecord record;
    std::size_t pos = 0;
    const std::size_t n = content.size();
    while (pos < n) {
        // A record runs to the first line end outside quotes.
        const std::size_t start = pos;
        bool inside = false;
        std::size_t end = 0;
        for (;;) {
            end = content.find_first_of("\r\n", pos);
            if (end == std::string_view::npos) {
                return false;  // no line end: cut short, or a quote never closed
            }
            inside = EndsInsideQuotes(content.substr(pos, end - pos), separator, inside);
            pos = end + (content[end] == '\r' && end + 1 < n && content[end + 1] == '\n' ? 2 : 1);
            if (!inside) {
                break;
            }
        }
        ParseLine(content.substr(start, end - start), separator, record);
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
    if (!m_failed && !m_buffer.empty()) {
        std::string_view bytes = m_buffer;
        if (m_encoder) {
            m_encoded.clear();
            m_encoder->Convert(m_buffer, m_encoded, true);
            bytes = m_encoded;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_out) != bytes.size()) {
            m_failed = true;
            m_errno = errno;
        }
    }
    m_buffer.clear();
    if (!m_failed && std::fflush(m_out) != 0) {
        m_failed = true;
        m_errno = errno;
    }
    return !m_failed;
}

}  // namespace densimo::files
