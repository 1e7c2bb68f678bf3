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
// goes to a new file beside it (history-2.csv, history-3.csv ...).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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

struct Parsed {
    FileState state = FileState::Ours;
    std::vector<Record> records;  // in file order
    // Load only: files before this one that are left as they are (damaged,
    // newer, not ours, unreadable), the record having gone on after them.
    std::vector<std::pair<std::filesystem::path, FileState>> leftAlone;
    std::filesystem::path source;  // Load only: the file read
};

// What a state means, in Japanese and in English ("damaged").
std::string StateText(FileState state);
std::string_view StateName(FileState state);

// Reads a whole file's contents.
Parsed Parse(std::string_view content);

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

// Entries whose local date (the time's first ten characters) is `since`
// (YYYY-MM-DD) or later.
std::vector<Entry> EntriesSince(std::vector<Entry> entries, std::string_view since);

// True for a date written YYYY-MM-DD.
bool IsDate(std::string_view text);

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

// The record file in `directory`, and the files tried after it.
std::filesystem::path FileName(const std::filesystem::path& directory, int n);  // n >= 1

// One program's access to the record.
class History {
public:
    explicit History(std::filesystem::path directory = DefaultDirectory());

    // Appends `record` (its id, time, user and version filled in when empty)
    // and syncs it to disk. False when it could not be kept; Problem() then
    // says why. A file that may not be appended to is left as it is and the
    // next free name is used; Notice() says so.
    bool Append(Record record);

    // The file written to (or to be written).
    const std::filesystem::path& Path() const { return m_path; }

    // A message for the user, once: why records cannot be kept (a full disk,
    // a read-only folder), or that a file was left alone and a new one begun.
    // Empty when there is nothing new to say; each message is given once.
    std::string TakeMessage();

    // Every record of the current file.
    Parsed Load() const;

    // 消去: moves the file aside as history-YYYYMMDD-HHMMSS.csv (never deleted);
    // the name it now has, or nullopt (Problem() says why).
    std::optional<std::filesystem::path> MoveAside();

    // The system's write, replaceable by tests (a full disk, a read-only
    // folder): returns the bytes written or -1 with errno set.
    using WriteFunction = std::function<long(int fd, const char* data, std::size_t size)>;
    void SetWriteFunction(WriteFunction write) { m_write = std::move(write); }

private:
    bool ChoosePath();
    void Say(const std::string& message);

    std::filesystem::path m_directory;
    std::filesystem::path m_path;
    bool m_chosen = false;
    std::string m_message;
    std::vector<std::string> m_said;
    WriteFunction m_write;
};

// The state of the file at `path`.
FileState Check(const std::filesystem::path& path);

}  // namespace densimo::history
