// The lab's record (履歴): every conversion the windows show, kept at once in
// one append-only file, so that a closed window, a crash or a power cut loses
// nothing, and an auditor can see each determination with its inputs, its
// time and who made it. Plain C++ and the system's file calls; both window
// front-ends and densimo-cli read and write it through this module alone.
//
// The file: UTF-8 CSV (RFC 4180) with a header row, one record per row,
// appended under an exclusive lock with one write per record and synced to
// disk (fsync / FlushFileBuffers) before Append returns. Records are never
// edited: a sample name or a remark is a later "amend" row naming the
// record it belongs to. A file that is unreadable, damaged (a last row cut
// short), from a newer version or not ours is never rewritten: the record
// goes to a new file beside it.
//
// In a folder each user on each computer appends to a file of their own
// (history-USER@COMPUTER.csv), so that nobody needs to write another's file
// on a lab's share; readers merge every record file of the folder, the
// earlier shared history.csv among them, in time order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace densimo::history {

// The file format this program writes; a file with a higher one is newer.
inline constexpr int kFormat = 1;

// The record types.
inline constexpr std::string_view kDensity = "density";  // the main window
inline constexpr std::string_view kVolume = "volume";    // the volume window
inline constexpr std::string_view kAmend = "amend";      // a sample name or remark
// The main window's figure that is the glass-corrected reading, unconverted
// (1D below the calculator's 0.6 g/cm3): no density at 15 degC.
inline constexpr std::string_view kUnconverted = "unconverted";

struct Record {
    std::string id;           // unique: time, process and a counter
    std::string type;         // kDensity, kUnconverted, kVolume or kAmend
    std::string time;         // local time with offset, ISO 8601 ("2026-12-12T09:30:05+09:00")
    std::string user;         // the operating system's user name
    std::string version;      // the program's version
    std::string table;        // "1A", "1B" or "1D"
    std::string corrections;  // the hydrometer's corrections in force, or ""
    // The texts as typed: the reading (density) or the density at 15 degC
    // (volume), the temperature, the volume (volume only).
    std::string densityText, temperatureText, volumeText;
    // The values read from them (full-width figures read as figures).
    std::string density, temperature, volume;
    std::string unit;      // the volume's unit (volume only)
    std::string result;    // the density at 15 degC (density), the VCF (volume)
    std::string volume15;  // volume only: the volume at 15 degC
    std::string massVacuum, weightAir;
    std::string refersTo;  // amend: the id of the record amended
    std::string sample;    // 試料名 (amend)
    std::string remarks;   // 備考 (amend)

    bool operator==(const Record&) const = default;
};

// The header row and one record as a CSV row, each ending in "\r\n" as Excel
// writes them; fields with a comma, a quote or a line break are quoted.
std::string HeaderLine();
std::string FormatLine(const Record& record);

// What a file holds.
enum class FileState {
    Ours,     // our header and whole rows (or an empty file)
    Missing,  // no file yet
    Newer,    // a history file of a later format
    NotOurs,  // some other file
    Damaged,  // ours, but a row is cut short or not CSV
    Unreadable,
};

// A row that could not be read: its file and the line it begins on.
struct BadRow {
    std::filesystem::path file;
    long long line = 0;
    bool operator==(const BadRow&) const = default;
};

struct Parsed {
    FileState state = FileState::Ours;
    std::vector<Record> records;  // in file order
    // Load only: files before this one that are left as they are (damaged,
    // newer, not ours, unreadable), the record having gone on after them.
    std::vector<std::pair<std::filesystem::path, FileState>> leftAlone;
    std::filesystem::path source;  // Load only: the folder read
    std::vector<BadRow> badRows;   // Load only: rows that could not be read
    int folderError = 0;           // Load only: see ReadProblems
};

// What a state means, in Japanese and in English ("damaged").
std::string StateText(FileState state);
std::string_view StateName(FileState state);

// Reads a whole file's contents.
Parsed Parse(std::string_view content);

// What reading a folder's record could not show.
struct ReadProblems {
    std::vector<std::pair<std::filesystem::path, FileState>> leftAlone;  // files not read
    std::vector<BadRow> badRows;
    int folderError = 0;  // errno when the folder itself cannot be read (ENOTDIR: a file)
    bool Any() const { return !leftAlone.empty() || !badRows.empty() || folderError != 0; }
};

// A record with what its amendments say: the latest sample name and remarks.
struct Entry {
    Record record;
    std::string sample;
    std::string remarks;
};

// The determinations of `records` (density and volume rows), each with its
// amendments applied, in file order (oldest first).
std::vector<Entry> Entries(const std::vector<Record>& records);

// The columns in which the record is shown, copied, saved, printed and
// listed by densimo-cli: a key (CSV headings), the Japanese heading of the
// window and the printed page, and the field of an entry.
struct EntryColumn {
    const char* key;
    const char* heading;
    std::string (*field)(const Entry& entry);
    bool editable;  // 試料名 and 備考: typed into by the user, kept as amendments
};
std::span<const EntryColumn> EntryColumns();

// Entries whose date in the reader's time zone (from the time and its
// offset) is `since` (YYYY-MM-DD) or later.
std::vector<Entry> EntriesSince(std::vector<Entry> entries, std::string_view since);
bool IsSince(const Entry& entry, std::string_view since);

// The date of an ISO 8601 time with offset in the reader's time zone; the
// time's own date when it cannot be read.
std::string LocalDate(std::string_view time);

// Seconds since 1970 (UTC) of an ISO 8601 time with its offset, or nullopt.
std::optional<long long> InstantOf(std::string_view time);

// True for a date written YYYY-MM-DD that is on the calendar.
bool IsDate(std::string_view text);

// Every determination of the record files in `directory`, oldest first (by
// each row's time with its offset; ties in file order), each with its
// amendments from any file, given to `each` one at a time: only the
// amendments are held, so memory stays flat with any record.
ReadProblems ForEachEntry(const std::filesystem::path& directory,
                          const std::function<void(const Entry&)>& each);

// The entries compactly, for a window holding a large record: each one's
// fields in one buffer (about the file's size), unpacked on demand; the
// notes typed in (試料名, 備考) kept beside.
class EntryStore {
public:
    void Add(const Entry& entry);
    std::size_t size() const { return m_starts.size(); }
    bool empty() const { return m_starts.empty(); }
    Entry At(std::size_t i) const;
    void SetNotes(std::size_t i, std::string sample, std::string remarks);
    void clear();

private:
    std::string m_bytes;
    std::vector<std::uint64_t> m_starts;
    std::map<std::size_t, std::pair<std::string, std::string>> m_notes;  // typed in since
};

// Every entry of `directory` into `store`.
ReadProblems LoadEntries(const std::filesystem::path& directory, EntryStore& store);

// What could not be read, in Japanese for a window: the files left alone
// and where the rows are that could not be read ("" when nothing).
std::string ProblemsText(const ReadProblems& problems);

// Now as local time with its offset from UTC, ISO 8601, to the second.
std::string NowIso8601();

// The operating system's user name, or "" when it cannot be had.
std::string UserName();

// A new record id.
std::string NewId();

// Where the record lives: DENSIMO_HISTORY_DIR when set (tests, a lab's shared
// folder); on Windows %APPDATA%\Densimo; elsewhere the data folder of the
// XDG base directories, ${XDG_DATA_HOME:-~/.local/share}/densimo, which is
// QStandardPaths::AppDataLocation for this program.
std::filesystem::path DefaultDirectory();

// The shared record file of earlier versions in `directory`, and the files
// tried after it; still read, no longer written.
std::filesystem::path FileName(const std::filesystem::path& directory, int n);  // n >= 1

// The computer's name, or "" when it cannot be had.
std::string ComputerName();

// `text` safe in a file name on Windows and Linux, with no '-' or '@' (the
// name's separators): other characters become '_'.
std::string SafeNamePart(std::string_view text);

// This user's own record file on this computer in `directory`, and the files
// tried after it (history-USER@COMPUTER-2.csv ...).
std::filesystem::path OwnFileName(const std::filesystem::path& directory, int n);  // n >= 1

// The record files of `directory`, in reading order (by name), without the
// files 消去 moved aside; `error` the errno when the folder cannot be listed.
std::vector<std::filesystem::path> RecordFiles(const std::filesystem::path& directory, int* error);

// One program's access to the record.
class History {
public:
    explicit History(std::filesystem::path directory = DefaultDirectory());

    // Appends `record` (its id, time, user and version filled in when empty)
    // and syncs it to disk. False when it could not be kept; TakeMessage() then
    // says why. A file that may not be appended to is left as it is and the
    // next free name is used; Notice() says so.
    bool Append(Record record);

    // The file written to (or to be written).
    const std::filesystem::path& Path() const { return m_path; }

    // A message for the user, once: why records cannot be kept (a full disk,
    // a read-only folder), or that a file was left alone and a new one begun.
    // Empty when there is nothing new to say; each message is given once.
    std::string TakeMessage();

    // Every record of the folder's files, merged in time order.
    Parsed Load() const;

    const std::filesystem::path& Directory() const { return m_directory; }

    // 消去: moves this user's own file aside as history-USER@COMPUTER-
    // YYYYMMDD-HHMMSS.csv (never deleted); other users' files are left as
    // they are. The name it now has, or nullopt (TakeMessage says why).
    std::optional<std::filesystem::path> MoveAside();

    // The system's write, replaceable by tests (a full disk, a read-only
    // folder): returns the bytes written or -1 with errno set.
    using WriteFunction = std::function<long(int fd, const char* data, std::size_t size)>;
    void SetWriteFunction(WriteFunction write) { m_write = std::move(write); }

private:
    bool ChoosePath(int from = 1);
    void Say(const std::string& message);

    std::filesystem::path m_directory;
    std::filesystem::path m_path;
    int m_n = 1;  // the number of the own file appended to
    bool m_chosen = false;
    std::string m_message;
    std::vector<std::string> m_said;
    WriteFunction m_write;
};

// The state of the file at `path` for appending to it: its header and first
// row, and whether its last row ends (the rows between are not read).
FileState Check(const std::filesystem::path& path);

}  // namespace densimo::history
