#include "Reader.h"

#include "FileErrors.h"
#include "Folder.h"
#include "ReplacementFile.h"
#include "Times.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace densimo::history {

namespace {

// One record file read row by row, for merging the folder's files: the
// current row in place, valid until Advance.
class FileCursor {
public:
    FileCursor(std::filesystem::path file, ReadProblems& problems)
        : m_file(std::move(file)), m_problems(problems)
    {
        std::error_code code;
        if (!std::filesystem::is_regular_file(m_file, code)) {
            m_problems.leftAlone.emplace_back(m_file, FileState::Unreadable);
            return;
        }
        m_in = OpenRead(m_file);
        if (m_in == nullptr) {
            m_problems.leftAlone.emplace_back(m_file, FileState::Unreadable);
            return;
        }
        m_reader.emplace(m_in);
        Head head;
        if (!ReadHead(*m_reader, head)) {
            return;  // empty
        }
        const FileState state = HeaderState(head.header, head.hasFirst ? &head.first : nullptr);
        if (state != FileState::Ours || !head.headerEnds) {
            m_problems.leftAlone.emplace_back(
                m_file, state != FileState::Ours ? state : FileState::Damaged);
            return;
        }
        if (head.hasFirst) {
            Take(head.firstRow, head.firstEnd, head.firstTooLong, 2);
        }
    }
    ~FileCursor()
    {
        if (m_in != nullptr) {
            std::fclose(m_in);
        }
    }
    FileCursor(const FileCursor&) = delete;
    FileCursor& operator=(const FileCursor&) = delete;

    bool Has() const { return m_has; }
    long long Key() const { return m_key; }
    const RowFields& Row() const { return m_row; }

    // The next whole row of ours; damaged ones are named and passed over.
    void Advance()
    {
        const long long line = m_reader->Lines() + 1;
        std::string_view row;
        std::string_view end;
        bool tooLong = false;
        if (!m_reader->Next(row, end, tooLong)) {
            m_has = false;
            if (m_reader->Failed()) {
                m_problems.badRows.push_back({m_file, line});
            }
            return;
        }
        Take(row, end, tooLong, line);
    }

private:
    // `row` (beginning on `line`) as the current one, or the next whole row.
    void Take(std::string_view row, std::string_view end, bool tooLong, long long line)
    {
        for (;;) {
            const RowSplit split = SplitRow(row, m_row);
            const bool blank = split.count == 1 && m_row[0].size == 0;
            if (!blank) {
                if (split.wellFormed && !tooLong && split.count == kColumnCount && !end.empty() &&
                    SaysOurFormat(m_row[kFormatColumn], m_scratch)) {
                    // A time that cannot be read keeps the row where the file has it.
                    if (const auto instant = InstantOf(TextOf(m_row[kTimeColumn], m_scratch))) {
                        m_key = *instant;
                    }
                    m_has = true;
                    return;
                }
                m_problems.badRows.push_back({m_file, line});
            }
            line = m_reader->Lines() + 1;
            if (!m_reader->Next(row, end, tooLong)) {
                m_has = false;
                return;
            }
        }
    }

    std::filesystem::path m_file;
    ReadProblems& m_problems;
    std::FILE* m_in = nullptr;
    std::optional<files::RecordViewReader> m_reader;
    RowFields m_row{};
    std::string m_scratch;
    long long m_key = (std::numeric_limits<long long>::min)();  // windows.h has a min macro
    bool m_has = false;
};

// Every whole row of the folder's files, oldest first, ties in file order,
// given to `each` in place.
template <class Each>
ReadProblems ForEachRow(const std::filesystem::path& directory, Each&& each)
{
    ReadProblems problems;
    const std::vector<std::filesystem::path> files = RecordFiles(directory, &problems.folderError);
    std::vector<std::unique_ptr<FileCursor>> cursors;
    cursors.reserve(files.size());
    for (const std::filesystem::path& file : files) {
        cursors.push_back(std::make_unique<FileCursor>(file, problems));
    }
    for (;;) {
        FileCursor* next = nullptr;
        for (const auto& cursor : cursors) {
            if (cursor->Has() && (next == nullptr || cursor->Key() < next->Key())) {
                next = cursor.get();
            }
        }
        if (next == nullptr) {
            break;
        }
        each(next->Row());
        next->Advance();
    }
    return problems;
}

// The latest sample name and remarks the amendments give each record, by
// the id of the record amended (found by a view of an id, not a copy).
struct IdHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view id) const noexcept
    {
        return std::hash<std::string_view>()(id);
    }
};
using Notes =
    std::unordered_map<std::string, std::pair<std::string, std::string>, IdHash, std::equal_to<>>;

bool IsAmendment(const RowFields& row, std::string& scratch)
{
    return TextOf(row[kTypeColumn], scratch) == kAmend;
}

// An amendment's notes, the latest (in the order read) for its record.
void Note(Notes& notes, const RowFields& row, std::string& scratch)
{
    const std::string_view id = TextOf(row[kRefersToColumn], scratch);
    auto found = notes.find(id);
    if (found == notes.end()) {
        found = notes.emplace(std::string(id), std::pair<std::string, std::string>()).first;
    }
    AssignText(found->second.first, row[kSampleColumn]);
    AssignText(found->second.second, row[kRemarksColumn]);
}

// The amendments first (few), before the determinations are given with them.
Notes ReadNotes(const std::filesystem::path& directory)
{
    Notes notes;
    std::string scratch;
    ForEachRow(directory, [&](const RowFields& row) {
        if (IsAmendment(row, scratch)) {
            Note(notes, row, scratch);
        }
    });
    return notes;
}

}  // namespace

ReadProblems ReadRecords(const std::filesystem::path& directory, std::vector<Record>& records)
{
    return ForEachRow(
        directory, [&records](const RowFields& row) { ReadRecord(row, records.emplace_back()); });
}

ReadProblems ForEachEntry(const std::filesystem::path& directory,
                          const std::function<void(const Entry&)>& each)
{
    const Notes notes = ReadNotes(directory);
    Entry entry;  // its strings reused from row to row
    std::string scratch;
    return ForEachRow(directory, [&](const RowFields& row) {
        if (IsAmendment(row, scratch)) {
            return;
        }
        ReadRecord(row, entry.record);
        if (const auto found = notes.find(entry.record.id); found != notes.end()) {
            entry.sample = found->second.first;
            entry.remarks = found->second.second;
        } else {
            entry.sample = entry.record.sample;  // its own until amended
            entry.remarks.clear();
        }
        each(entry);
    });
}

ReadProblems LoadEntries(const std::filesystem::path& directory, EntryStore& store)
{
    // One reading: the store holds every determination, so the amendments
    // can come after them and be applied at the end, as ForEachEntry's
    // reading ahead would have applied them.
    store.clear();
    Notes notes;
    std::string scratch;
    ReadProblems problems = ForEachRow(directory, [&](const RowFields& row) {
        if (IsAmendment(row, scratch)) {
            Note(notes, row, scratch);
        } else {
            store.Add(row, TextOf(row[kSampleColumn], scratch), {});
        }
    });
    if (!notes.empty()) {
        for (std::size_t i = 0; i < store.size(); ++i) {
            if (const auto found = notes.find(store.Id(i)); found != notes.end()) {
                store.SetNotes(i, found->second.first, found->second.second);
            }
        }
    }
    return problems;
}

std::string ProblemsText(const ReadProblems& problems)
{
    const auto errorText = [](int error) {
        return files::ErrorText(error, files::Language::Japanese);
    };
    std::string text;
    auto line = [&text](const std::string& more) { text += (text.empty() ? "" : "\n") + more; };
    if (problems.folderError != 0) {
        line("履歴のフォルダーを読めません: " + errorText(problems.folderError));
    }
    for (const auto& [file, state] : problems.leftAlone) {
        line("履歴ファイル " + files::Utf8FromPath(file) + " は" + StateText(state) +
             "。そのままにして、表示していません。");
    }
    constexpr std::size_t kNamed = 10;
    for (std::size_t i = 0; i < problems.badRows.size() && i < kNamed; ++i) {
        const BadRow& bad = problems.badRows[i];
        line("読めない行: " + files::Utf8FromPath(bad.file) + " の " + std::to_string(bad.line) +
             " 行目");
    }
    if (problems.badRows.size() > kNamed) {
        line("ほかに読めない行が " + std::to_string(problems.badRows.size() - kNamed) +
             " 行あります。");
    }
    if (!problems.badRows.empty()) {
        line("読めない行は表示していません（ファイルはそのままです）。");
    }
    return text;
}

}  // namespace densimo::history
