// The record file's format: UTF-8 CSV (RFC 4180) with a header row and one
// record per row, each row ending in CRLF as Excel writes it, written and
// read through the files library's CSV codec (files/Csv.h). A file that is
// not ours, from a newer version or damaged is named as such by its head,
// never guessed at.
#pragma once

#include "Csv.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iterator>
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
    std::string type;         // kDensity, kUnconverted, kVolume, kAmend or kSample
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
    std::string sample;    // 試料名 (amend; a sample row and its determinations)
    std::string remarks;   // 備考 (amend); a sample row: its report's facts

    bool operator==(const Record&) const = default;
};

// The columns, in file order: the header row's keys and the record's field
// each holds; `format` has no field of its own (every row says kFormat).
struct Column {
    std::string_view key;
    std::string Record::*field;
};
// clang-format off
inline constexpr Column kColumns[] = {
    {"id", &Record::id},
    {"format", nullptr},
    {"type", &Record::type},
    {"time", &Record::time},
    {"user", &Record::user},
    {"version", &Record::version},
    {"table", &Record::table},
    {"corrections", &Record::corrections},
    {"density_text", &Record::densityText},
    {"temperature_text", &Record::temperatureText},
    {"volume_text", &Record::volumeText},
    {"density", &Record::density},
    {"temperature", &Record::temperature},
    {"volume", &Record::volume},
    {"unit", &Record::unit},
    {"result", &Record::result},
    {"volume15", &Record::volume15},
    {"mass_vacuum", &Record::massVacuum},
    {"weight_air", &Record::weightAir},
    {"refers_to", &Record::refersTo},
    {"sample", &Record::sample},
    {"remarks", &Record::remarks},
};
// clang-format on
inline constexpr std::size_t kColumnCount = std::size(kColumns);

// The place of a column in a row.
constexpr std::size_t ColumnOf(std::string_view key)
{
    std::size_t i = 0;
    while (i < kColumnCount && kColumns[i].key != key) {
        ++i;
    }
    return i;
}
// The columns the readers look at.
inline constexpr std::size_t kIdColumn = ColumnOf("id");
inline constexpr std::size_t kFormatColumn = ColumnOf("format");
inline constexpr std::size_t kTypeColumn = ColumnOf("type");
inline constexpr std::size_t kTimeColumn = ColumnOf("time");
inline constexpr std::size_t kRefersToColumn = ColumnOf("refers_to");
inline constexpr std::size_t kSampleColumn = ColumnOf("sample");
inline constexpr std::size_t kRemarksColumn = ColumnOf("remarks");
static_assert(kRemarksColumn < kColumnCount, "every column the readers look at is in the table");

// A new file begins with the UTF-8 byte-order mark, by which Excel reads it
// as UTF-8; readers skip it.
inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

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

// What a state means, in Japanese and in English ("damaged").
std::string StateText(FileState state);
std::string_view StateName(FileState state);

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

// Reads a whole file's contents, strictly: the records before the first row
// that is not whole, and the state that row gives the file.
Parsed Parse(std::string_view content);

// The state of the file at `path` for appending to it: its header and first
// row, and whether its last row ends (the rows between are not read).
FileState Check(const std::filesystem::path& path);

// The user of the first row of the record file at `path` ("" when it has
// none or cannot be read), from its head only.
std::string FirstRowUser(const std::filesystem::path& path);

// The file at `path` opened for reading bytes, or nullptr.
std::FILE* OpenRead(const std::filesystem::path& path);

// For the record's readers: rows in place (views into the block read), each
// field copied once, straight into a Record or the compact store.

// A row's fields in place, in file order.
using RowFields = std::array<files::CsvField, kColumnCount>;

// How a row split: how many fields it has (counted past kColumnCount; those
// are not kept) and whether it is well-formed CSV.
struct RowSplit {
    std::size_t count = 0;
    bool wellFormed = true;
};
RowSplit SplitRow(std::string_view row, RowFields& fields);

// A field as typed: a text a spreadsheet would run as a formula, or one that
// begins with an apostrophe, is stored behind one (see FormatLine); this
// takes exactly that one off.
inline files::CsvField AsTyped(files::CsvField field)
{
    if (!field.text.empty() && field.text.front() == '\'') {
        field.text.remove_prefix(1);
        --field.size;
    }
    return field;
}

// The field's text as typed: in place when it is not quoted, else unquoted
// into `scratch`; or into `out` (its buffer reused).
std::string_view TextOf(files::CsvField field, std::string& scratch);
void AssignText(std::string& out, files::CsvField field);

// True when the format field says kFormat (as this program writes it).
bool SaysOurFormat(files::CsvField field, std::string& scratch);

// The fields of a row of ours into `record` (its strings reused).
void ReadRecord(const RowFields& fields, Record& record);

// The head of a record file, read through `reader` (which then stands after
// it): the header row, and the row under it with its text in place.
struct Head {
    files::CsvRecord header;
    bool headerEnds = false;  // the header row has its line end
    files::CsvRecord first;   // the row under it, when `hasFirst`
    bool hasFirst = false;
    std::string_view firstRow;  // valid until the reader reads on
    std::string_view firstEnd;  // its line end ("" when it is cut short)
    bool firstTooLong = false;
};
// False for an empty file (or one that cannot be read from its first byte).
bool ReadHead(files::RecordViewReader& reader, Head& head);

// What a header row (and the first row under it, if any) says of a file.
FileState HeaderState(const files::CsvRecord& header, const files::CsvRecord* row);

}  // namespace densimo::history
