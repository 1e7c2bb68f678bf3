#include "HistoryFile.h"

#include "NumberText.h"

#include <charconv>
#include <system_error>

namespace densimo::history {

namespace {

constexpr char kSeparator = ',';
// The format field of every row this program writes.
constexpr std::string_view kFormatText = "1";
static_assert(kFormat == 1, "kFormatText says kFormat");

// The head of a file is read in blocks of this size: a header and a first
// row, never the whole file, so that the first append costs the same with
// any record.
constexpr std::size_t kHeadBytes = std::size_t{64} * 1024;

// The record file opens in Excel too, so a text Excel would run as a formula
// is stored behind an apostrophe (which Excel hides), and so is a text that
// itself begins with one: reading takes exactly one apostrophe off again
// (AsTyped), and every text comes back as typed.
void AppendStored(std::string& line, std::string_view field)
{
    if (IsFormulaTrigger(field) || (!field.empty() && field.front() == '\'')) {
        std::string stored;
        stored.reserve(field.size() + 1);
        stored.push_back('\'');
        stored.append(field);
        files::AppendCsvField(line, stored, kSeparator);
    } else {
        files::AppendCsvField(line, field, kSeparator);
    }
}

// The field's text with its quotes undone (an apostrophe kept): in place
// when it is not quoted, else in `scratch`.
std::string_view Unquoted(files::CsvField field, std::string& scratch)
{
    if (!field.quoted) {
        return field.text;
    }
    scratch.clear();
    files::AppendFieldText(scratch, field);
    return scratch;
}

// The number a format field begins with, as C's atoi reads it (blanks and a
// sign first; 0 when none): a later version's format is any larger number.
long long LeadingNumber(std::string_view text)
{
    while (!text.empty() &&
           (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))) {
        text.remove_prefix(1);
    }
    if (text.starts_with('+') && !text.starts_with("+-")) {
        text.remove_prefix(1);
    }
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        return text.starts_with('-') ? -1 : kFormat + 1LL;
    }
    (void)end;
    return ec == std::errc() ? value : 0;
}

}  // namespace

std::string_view StateName(FileState state)
{
    switch (state) {
        case FileState::Newer:
            return "from a newer version";
        case FileState::NotOurs:
            return "not a Densimo record";
        case FileState::Damaged:
            return "damaged (a row cut short)";
        case FileState::Unreadable:
            return "unreadable";
        case FileState::Missing:
            return "missing";
        case FileState::Ours:
            break;
    }
    return "ours";
}

std::string StateText(FileState state)
{
    switch (state) {
        case FileState::Newer:
            return "新しい版のプログラムの記録です";
        case FileState::NotOurs:
            return "このプログラムの記録ではありません";
        case FileState::Damaged:
            return "記録の行が途中で切れています";
        case FileState::Unreadable:
            return "読めません";
        case FileState::Ours:
        case FileState::Missing:
            break;
    }
    return {};
}

std::string HeaderLine()
{
    std::string line;
    for (const Column& column : kColumns) {
        if (!line.empty()) {
            line += kSeparator;
        }
        line += column.key;
    }
    return line + "\r\n";
}

std::string FormatLine(const Record& record)
{
    std::string line;
    bool first = true;
    for (const Column& column : kColumns) {
        if (!first) {
            line += kSeparator;
        }
        first = false;
        if (column.field == nullptr) {
            line += kFormatText;
        } else {
            AppendStored(line, record.*column.field);
        }
    }
    return line + "\r\n";
}

RowSplit SplitRow(std::string_view row, RowFields& fields)
{
    files::CsvFields cursor(row, kSeparator);
    RowSplit split;
    files::CsvField field;
    // One field past ours is enough to know the row is not one of ours.
    while (split.count <= kColumnCount && cursor.Next(field)) {
        if (split.count < kColumnCount) {
            fields[split.count] = field;
        }
        ++split.count;
    }
    split.wellFormed = cursor.Problem() == files::CsvProblem::None;
    return split;
}

bool SaysOurFormat(files::CsvField field, std::string& scratch)
{
    return Unquoted(field, scratch) == kFormatText;
}

std::string_view TextOf(files::CsvField field, std::string& scratch)
{
    return Unquoted(AsTyped(field), scratch);
}

void AssignText(std::string& out, files::CsvField field)
{
    out.clear();
    files::AppendFieldText(out, AsTyped(field));
}

void ReadRecord(const RowFields& fields, Record& record)
{
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        if (kColumns[i].field != nullptr) {
            AssignText(record.*kColumns[i].field, fields[i]);
        }
    }
}

// Later formats keep "id,format" in front and say their format in every
// row; a header of ours that is cut short or garbled is damaged, not newer.
FileState HeaderState(const files::CsvRecord& header, const files::CsvRecord* row)
{
    const auto oursUpTo = [&header](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (header.Field(i) != kColumns[i].key) {
                return false;
            }
        }
        return true;
    };
    if (header.count == kColumnCount && oursUpTo(kColumnCount)) {
        return FileState::Ours;
    }
    if (header.count < 2 || header.Field(0) != "id" || header.Field(1) != "format") {
        return FileState::NotOurs;
    }
    if (row != nullptr && row->count >= 2) {
        int format = 0;
        const std::string_view text = row->Field(1);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), format);
        if (ec == std::errc() && end == text.data() + text.size() && format > kFormat) {
            return FileState::Newer;
        }
    }
    // More columns after all of ours: a later format that added some.
    return header.count > kColumnCount && oursUpTo(kColumnCount) ? FileState::Newer
                                                                 : FileState::Damaged;
}

namespace {

// The state the head of a whole text gives it: its header row, and the row
// under it when that is whole (a later format says so in every row); `pos`
// moves past the header.
FileState WholeHeadState(std::string_view content, std::size_t& pos)
{
    std::string_view text;
    files::CsvRecord header;
    if (!files::NextWholeRecord(content, kSeparator, pos, text)) {
        return FileState::Damaged;
    }
    files::ParseLine(text, kSeparator, header);
    if (header.problem != files::CsvProblem::None) {
        return FileState::Damaged;
    }
    files::CsvRecord first;
    std::size_t next = pos;
    const bool hasFirst = files::NextWholeRecord(content, kSeparator, next, text) &&
                          (files::ParseLine(text, kSeparator, first), true) &&
                          first.problem == files::CsvProblem::None;
    return HeaderState(header, hasFirst ? &first : nullptr);
}

}  // namespace

Parsed Parse(std::string_view content)
{
    Parsed parsed;
    if (content.starts_with(kBom)) {
        content.remove_prefix(kBom.size());
    }
    if (content.empty()) {
        return parsed;
    }
    std::size_t pos = 0;
    parsed.state = WholeHeadState(content, pos);
    if (parsed.state != FileState::Ours) {
        return parsed;
    }
    RowFields fields;
    std::string scratch;
    std::string_view text;
    while (pos < content.size()) {
        if (!files::NextWholeRecord(content, kSeparator, pos, text)) {
            parsed.state = FileState::Damaged;  // cut short
            return parsed;
        }
        const RowSplit split = SplitRow(text, fields);
        if (!split.wellFormed || split.count != kColumnCount) {
            parsed.state = FileState::Damaged;
            return parsed;
        }
        if (!SaysOurFormat(fields[kFormatColumn], scratch)) {
            parsed.state = LeadingNumber(Unquoted(fields[kFormatColumn], scratch)) > kFormat
                               ? FileState::Newer
                               : FileState::Damaged;
            return parsed;
        }
        ReadRecord(fields, parsed.records.emplace_back());
    }
    return parsed;
}

bool ReadHead(files::RecordViewReader& reader, Head& head)
{
    std::string_view text;
    std::string_view end;
    bool tooLong = false;
    if (!reader.Next(text, end, tooLong)) {
        return false;
    }
    files::ParseLine(text, kSeparator, head.header);
    head.headerEnds = !end.empty();
    head.hasFirst = reader.Next(head.firstRow, head.firstEnd, head.firstTooLong);
    if (head.hasFirst) {
        files::ParseLine(head.firstRow, kSeparator, head.first);
    }
    return true;
}

std::FILE* OpenRead(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

FileState Check(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return error ? FileState::Unreadable : FileState::Missing;
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        return FileState::Unreadable;
    }
    std::FILE* in = OpenRead(path);
    if (in == nullptr) {
        return FileState::Unreadable;
    }
    // The header and the first row, and the last byte.
    files::RecordViewReader reader(in, kSeparator, kHeadBytes);
    Head head;
    const bool any = ReadHead(reader, head);
    char last = '\n';
    const bool read =
        !reader.Failed() && std::fseek(in, -1, SEEK_END) == 0 && std::fread(&last, 1, 1, in) == 1;
    std::fclose(in);
    if (!any) {
        return FileState::Ours;  // empty: the header goes in first
    }
    if (!read) {
        return FileState::Unreadable;
    }
    const bool firstEnds = head.hasFirst && !head.firstEnd.empty();
    const FileState state = HeaderState(head.header, firstEnds ? &head.first : nullptr);
    if (state != FileState::Ours) {
        return state;
    }
    return head.headerEnds && last == '\n' ? FileState::Ours : FileState::Damaged;
}

std::string FirstRowUser(const std::filesystem::path& path)
{
    std::FILE* in = OpenRead(path);
    if (in == nullptr) {
        return {};
    }
    files::RecordViewReader reader(in, kSeparator, kHeadBytes);
    Head head;
    std::string user;
    if (ReadHead(reader, head) && head.headerEnds && head.hasFirst && !head.firstEnd.empty()) {
        for (std::size_t i = 0; i < head.header.count && i < head.first.count; ++i) {
            if (head.header.Field(i) == "user") {
                const std::string_view stored = head.first.Field(i);
                user = AsTyped({stored, stored.size(), false}).text;
                break;
            }
        }
    }
    std::fclose(in);
    return user;
}

}  // namespace densimo::history
