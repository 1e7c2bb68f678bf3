#include "History.h"

#include "Csv.h"
#include "DensimoVersion.h"
#include "FileErrors.h"
#include "NumberText.h"
#include "ReplacementFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#ifdef _WIN32
#include <lmcons.h>
#include <shlobj.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace densimo::history {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The columns, in file order; `format` has no field of its own.
struct Column {
    const char* key;
    std::string Record::*field;
};
// clang-format off
const Column kColumns[] = {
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
constexpr std::size_t kColumnCount = std::size(kColumns);

// The record file opens in Excel too, so a text Excel would run as a formula
// is stored behind an apostrophe (which Excel hides), and so is a text that
// itself begins with one: reading takes exactly one apostrophe off again,
// and every text comes back as typed.
void AppendStored(std::string& line, std::string_view field)
{
    if (IsFormulaTrigger(field) || (!field.empty() && field.front() == '\'')) {
        std::string stored;
        stored.reserve(field.size() + 1);
        stored.push_back('\'');
        stored.append(field);
        files::AppendCsvField(line, stored);
    } else {
        files::AppendCsvField(line, field);
    }
}

std::string Unstored(std::string&& field)
{
    if (!field.empty() && field.front() == '\'') {
        field.erase(0, 1);
    }
    return std::move(field);
}

std::string Two(int value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned month = m > 2 ? m - 3 : m + 9;  // March is 0
    const unsigned doy = (153 * month + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

long long SecondsOf(const std::tm& t)
{
    return DaysFromCivil(t.tm_year + 1900LL, static_cast<unsigned>(t.tm_mon + 1),
                         static_cast<unsigned>(t.tm_mday)) *
               86400 +
           t.tm_hour * 3600LL + t.tm_min * 60LL + t.tm_sec;
}

// What a header row (and the first row under it, if any) says of a file.
// Later formats keep "id,format" in front and say their format in every
// row; a header of ours that is cut short or garbled is damaged, not newer.
FileState HeaderState(const std::vector<std::string>& header, const std::vector<std::string>* row)
{
    bool ours = header.size() == kColumnCount;
    for (std::size_t i = 0; ours && i < kColumnCount; ++i) {
        ours = header[i] == kColumns[i].key;
    }
    if (ours) {
        return FileState::Ours;
    }
    if (header.size() < 2 || header[0] != "id" || header[1] != "format") {
        return FileState::NotOurs;
    }
    if (row != nullptr && row->size() >= 2) {
        int format = 0;
        const std::string& text = (*row)[1];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), format);
        if (ec == std::errc() && end == text.data() + text.size() && format > kFormat) {
            return FileState::Newer;
        }
    }
    // More columns after all of ours: a later format that added some.
    bool extends = header.size() > kColumnCount;
    for (std::size_t i = 0; extends && i < kColumnCount; ++i) {
        extends = header[i] == kColumns[i].key;
    }
    return extends ? FileState::Newer : FileState::Damaged;
}

// The fields of a CSV record.
std::vector<std::string> FieldsOf(const files::CsvRecord& record)
{
    return {record.fields.begin(),
            record.fields.begin() + static_cast<std::ptrdiff_t>(record.count)};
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

namespace {

std::string ErrorText(int error)
{
    return files::ErrorText(error, files::Language::Japanese);
}

std::string PathText(const std::filesystem::path& path)
{
    return files::Utf8FromPath(path);
}

#ifdef _WIN32
std::wstring EnvW(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}

int ErrnoOf(DWORD error)
{
    return files::ErrnoFromWindows(error);
}
#endif

}  // namespace

std::string HeaderLine()
{
    std::string line;
    for (const Column& column : kColumns) {
        if (!line.empty()) {
            line += ',';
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
            line += ',';
        }
        first = false;
        if (column.field == nullptr) {
            line += std::to_string(kFormat);
        } else {
            AppendStored(line, record.*column.field);
        }
    }
    return line + "\r\n";
}

Parsed Parse(std::string_view content)
{
    Parsed parsed;
    if (content.substr(0, kBom.size()) == kBom) {
        content.remove_prefix(kBom.size());
    }
    if (content.empty()) {
        return parsed;
    }
    std::vector<std::vector<std::string>> rows;
    const bool whole = files::SplitRecords(content, ',', &rows);
    if (rows.empty()) {
        parsed.state = whole ? FileState::NotOurs : FileState::Damaged;
        return parsed;
    }
    const std::vector<std::string>& header = rows.front();
    if (const FileState state = HeaderState(header, rows.size() > 1 ? &rows[1] : nullptr);
        state != FileState::Ours) {
        parsed.state = state;
        return parsed;
    }
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        if (row.size() != kColumnCount) {
            parsed.state = FileState::Damaged;
            return parsed;
        }
        if (row[1] != std::to_string(kFormat)) {
            parsed.state =
                std::atoi(row[1].c_str()) > kFormat ? FileState::Newer : FileState::Damaged;
            return parsed;
        }
        Record record;
        for (std::size_t i = 0; i < kColumnCount; ++i) {
            if (kColumns[i].field != nullptr) {
                record.*kColumns[i].field = Unstored(std::move(rows[r][i]));
            }
        }
        parsed.records.push_back(std::move(record));
    }
    if (!whole) {
        parsed.state = FileState::Damaged;
    }
    return parsed;
}

std::vector<Entry> Entries(const std::vector<Record>& records)
{
    std::vector<Entry> entries;
    std::unordered_map<std::string_view, std::size_t> byId;
    entries.reserve(records.size());
    for (const Record& record : records) {
        if (record.type == kAmend) {
            const auto found = byId.find(record.refersTo);
            if (found != byId.end()) {
                entries[found->second].sample = record.sample;
                entries[found->second].remarks = record.remarks;
            }
            continue;
        }
        byId.emplace(record.id, entries.size());
        entries.push_back({record, {}, {}});
    }
    return entries;
}

std::span<const EntryColumn> EntryColumns()
{
    // clang-format off
    static const EntryColumn columns[] = {
        {"time", "日時", [](const Entry& e) { return e.record.time; }, false},
        {"table", "表", [](const Entry& e) { return e.record.table; }, false},
        {"type", "換算", [](const Entry& e) {
             // A figure outside the calculator's range is no density at 15 degC.
             return std::string(e.record.type == kVolume        ? "容量換算"
                                : e.record.type == kUnconverted ? "換算範囲外"
                                                                : "15℃密度");
         }, false},
        {"density_text", "読み値・15℃密度", [](const Entry& e) { return e.record.densityText; }, false},
        {"temperature_text", "温度", [](const Entry& e) { return e.record.temperatureText; }, false},
        {"volume_text", "油量", [](const Entry& e) { return e.record.volumeText; }, false},
        {"unit", "単位", [](const Entry& e) { return e.record.unit; }, false},
        {"result", "結果", [](const Entry& e) { return e.record.result; }, false},
        {"volume15", "15℃油量", [](const Entry& e) { return e.record.volume15; }, false},
        {"mass_vacuum", "真空中質量", [](const Entry& e) { return e.record.massVacuum; }, false},
        {"weight_air", "空気中重量", [](const Entry& e) { return e.record.weightAir; }, false},
        {"corrections", "補正", [](const Entry& e) { return e.record.corrections; }, false},
        {"sample", "試料名", [](const Entry& e) { return e.sample; }, true},
        {"remarks", "備考", [](const Entry& e) { return e.remarks; }, true},
        {"density", "読んだ値", [](const Entry& e) { return e.record.density; }, false},
        {"temperature", "読んだ温度", [](const Entry& e) { return e.record.temperature; }, false},
        {"volume", "読んだ油量", [](const Entry& e) { return e.record.volume; }, false},
        {"user", "利用者", [](const Entry& e) { return e.record.user; }, false},
        {"version", "版", [](const Entry& e) { return e.record.version; }, false},
        {"id", "番号", [](const Entry& e) { return e.record.id; }, false},
    };
    // clang-format on
    return columns;
}

bool IsDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (const std::size_t i : {0U, 1U, 2U, 3U, 5U, 6U, 8U, 9U}) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    const int year =
        (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<long long> InstantOf(std::string_view time)
{
    // YYYY-MM-DDTHH:MM:SS+HH:MM (or Z)
    if (time.size() < 20 || !IsDate(time.substr(0, 10)) || time[10] != 'T' || time[13] != ':' ||
        time[16] != ':') {
        return std::nullopt;
    }
    auto number = [time](std::size_t at, std::size_t length, int* value) {
        const char* first = time.data() + at;
        const auto [end, ec] = std::from_chars(first, first + length, *value);
        return ec == std::errc() && end == first + length;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(0, 4, &year) || !number(5, 2, &month) || !number(8, 2, &day) ||
        !number(11, 2, &hour) || !number(14, 2, &minute) || !number(17, 2, &second)) {
        return std::nullopt;
    }
    long long offset = 0;
    const std::string_view zone = time.substr(19);
    if (zone != "Z") {
        int oh = 0, om = 0;
        if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':' ||
            !number(20, 2, &oh) || !number(23, 2, &om)) {
            return std::nullopt;
        }
        offset = (oh * 60LL + om) * 60 * (zone[0] == '-' ? -1 : 1);
    }
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
           hour * 3600LL + minute * 60LL + second - offset;
}

std::string LocalDate(std::string_view time)
{
    const std::optional<long long> instant = InstantOf(time);
    if (!instant) {
        return std::string(time.substr(0, 10));
    }
    const auto seconds = static_cast<std::time_t>(*instant);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &seconds) != 0) {
        return std::string(time.substr(0, 10));
    }
#else
    if (localtime_r(&seconds, &local) == nullptr) {
        return std::string(time.substr(0, 10));
    }
#endif
    return std::to_string(local.tm_year + 1900) + "-" + Two(local.tm_mon + 1) + "-" +
           Two(local.tm_mday);
}

bool IsSince(const Entry& entry, std::string_view since)
{
    return LocalDate(entry.record.time) >= since;
}

std::vector<Entry> EntriesSince(std::vector<Entry> entries, std::string_view since)
{
    std::erase_if(entries, [since](const Entry& e) { return !IsSince(e, since); });
    return entries;
}

std::string NowIso8601()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
#ifdef _WIN32
    localtime_s(&local, &now);
    gmtime_s(&utc, &now);
#else
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
#endif
    const long long offset = (SecondsOf(local) - SecondsOf(utc)) / 60;  // minutes
    const long long magnitude = offset < 0 ? -offset : offset;
    return std::to_string(local.tm_year + 1900) + "-" + Two(local.tm_mon + 1) + "-" +
           Two(local.tm_mday) + "T" + Two(local.tm_hour) + ":" + Two(local.tm_min) + ":" +
           Two(local.tm_sec) + (offset < 0 ? "-" : "+") + Two(static_cast<int>(magnitude / 60)) +
           ":" + Two(static_cast<int>(magnitude % 60));
}

std::string UserName()
{
#ifdef _WIN32
    wchar_t name[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size)) {
        return {};
    }
    return PathText(std::filesystem::path(name));
#else
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
        return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
#endif
}

std::string NewId()
{
    static std::atomic<unsigned> counter{0};
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
#ifdef _WIN32
    const unsigned long process = GetCurrentProcessId();
#else
    const auto process = static_cast<unsigned long>(getpid());
#endif
    return std::to_string(micros) + "-" + std::to_string(process) + "-" + std::to_string(++counter);
}

std::filesystem::path DefaultDirectory()
{
#ifdef _WIN32
    if (const std::wstring dir = EnvW(L"DENSIMO_HISTORY_DIR"); !dir.empty()) {
        return dir;
    }
    PWSTR roaming = nullptr;
    std::filesystem::path path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming))) {
        path = std::filesystem::path(roaming) / L"Densimo";
    }
    CoTaskMemFree(roaming);
    return path;
#else
    if (const char* dir = std::getenv("DENSIMO_HISTORY_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::filesystem::path(data) / "densimo";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "densimo";
#endif
}

std::filesystem::path FileName(const std::filesystem::path& directory, int n)
{
    return directory /
           (n <= 1 ? std::string("history.csv") : "history-" + std::to_string(n) + ".csv");
}

std::string ComputerName()
{
#ifdef _WIN32
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size)) {
        return {};
    }
    return PathText(std::filesystem::path(name));
#else
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
#endif
}

std::string SafeNamePart(std::string_view text)
{
    std::string safe;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Windows refuses these in names; '-' and '@' separate the name's parts.
        const bool refused = u < 0x20 || u == 0x7F ||
                             std::string_view("\\/:*?\"<>|-@. ").find(c) != std::string_view::npos;
        safe += refused ? '_' : c;
    }
    return safe.empty() ? std::string("_") : safe;
}

std::filesystem::path OwnFileName(const std::filesystem::path& directory, int n)
{
    const std::string stem =
        "history-" + SafeNamePart(UserName()) + "@" + SafeNamePart(ComputerName());
    const std::string name = n <= 1 ? stem + ".csv" : stem + "-" + std::to_string(n) + ".csv";
    return directory / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

namespace {

bool AllDigits(std::string_view text, std::size_t most)
{
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where a file name stands among the record's files: its group (0 the earlier
// shared file, 1 a user's), its owner's part and its number; nullopt for any
// other file, those 消去 moved aside among them (a date and a time after the
// name).
struct FileRank {
    int group = 0;
    std::string owner;
    int n = 1;
    auto operator<=>(const FileRank&) const = default;
};
std::optional<FileRank> RankOf(std::string_view name)
{
    constexpr std::string_view kSuffix = ".csv";
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix) {
        return std::nullopt;
    }
    std::string_view stem = name.substr(0, name.size() - kSuffix.size());
    if (stem == "history") {
        return FileRank{};
    }
    if (stem.substr(0, 8) != "history-") {
        return std::nullopt;
    }
    stem.remove_prefix(8);
    const std::size_t at = stem.find('@');
    FileRank rank;
    if (at != std::string_view::npos) {
        rank.group = 1;
        const std::size_t dash = stem.find('-', at);
        rank.owner = std::string(stem.substr(0, dash));
        if (dash == std::string_view::npos) {
            return rank;
        }
        stem.remove_prefix(dash + 1);
    }
    if (!AllDigits(stem, 3)) {
        return std::nullopt;
    }
    rank.n = std::atoi(std::string(stem).c_str());
    if (rank.n < 2) {
        return std::nullopt;
    }
    return rank;
}

int ErrnoOfCode(const std::error_code& code)
{
#ifdef _WIN32
    if (code.category() == std::system_category()) {
        return files::ErrnoFromWindows(static_cast<unsigned long>(code.value()));
    }
#endif
    const std::error_condition condition = code.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : EIO;
}

std::FILE* OpenRead(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

std::vector<std::filesystem::path> RecordFiles(const std::filesystem::path& directory, int* error)
{
    *error = 0;
    std::vector<std::pair<FileRank, std::filesystem::path>> found;
    std::error_code code;
    if (!std::filesystem::exists(directory, code)) {
        if (code) {
            *error = ErrnoOfCode(code);
        }
        return {};
    }
    if (!std::filesystem::is_directory(directory, code)) {
        *error = ENOTDIR;
        return {};
    }
    std::filesystem::directory_iterator it(directory, code);
    if (code) {
        *error = ErrnoOfCode(code);
        return {};
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(code)) {
        const std::u8string name = it->path().filename().u8string();
        if (const auto rank =
                RankOf(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()))) {
            found.emplace_back(*rank, it->path());
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> files;
    files.reserve(found.size());
    for (auto& [rank, path] : found) {
        files.push_back(std::move(path));
    }
    return files;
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
    // The header and the first row, and the last byte: never the whole file,
    // so that the first append costs the same with any record.
    std::string head(std::size_t{64} * 1024, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), in));
    char last = '\n';
    const bool read = std::ferror(in) == 0 && std::fseek(in, -1, SEEK_END) == 0 &&
                      std::fread(&last, 1, 1, in) == 1;
    std::fclose(in);
    if (head.empty()) {
        return FileState::Ours;
    }
    if (!read) {
        return FileState::Unreadable;
    }
    std::string_view text = head;
    if (text.substr(0, kBom.size()) == kBom) {
        text.remove_prefix(kBom.size());
    }
    auto line = [&text](files::CsvRecord& record) {
        const std::size_t end = text.find('\n');
        std::string_view one = text.substr(0, end);
        if (!one.empty() && one.back() == '\r') {
            one.remove_suffix(1);
        }
        files::ParseLine(one, ',', record);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        return end != std::string_view::npos;
    };
    files::CsvRecord header;
    files::CsvRecord first;
    const bool headerEnds = line(header);
    const bool firstEnds = headerEnds && !text.empty() && line(first);
    const std::vector<std::string> headerFields = FieldsOf(header);
    const std::vector<std::string> firstFields = FieldsOf(first);
    const FileState state = HeaderState(headerFields, firstEnds ? &firstFields : nullptr);
    if (state != FileState::Ours) {
        return state;
    }
    return headerEnds && last == '\n' ? FileState::Ours : FileState::Damaged;
}

History::History(std::filesystem::path directory)
    : m_directory(std::move(directory)), m_path(OwnFileName(m_directory, 1))
{
}

void History::Say(const std::string& message)
{
    if (std::find(m_said.begin(), m_said.end(), message) != m_said.end()) {
        return;  // each message once
    }
    m_said.push_back(message);
    m_message = m_message.empty() ? message : m_message + "\n" + message;
}

std::string History::TakeMessage()
{
    return std::exchange(m_message, {});
}

namespace {

// The user of the first row of the record file at `path` ("" when it has
// none or cannot be read): read from its head only, as Check reads it.
std::string FirstRowUser(const std::filesystem::path& path)
{
    std::FILE* in = OpenRead(path);
    if (in == nullptr) {
        return {};
    }
    std::string head(std::size_t{64} * 1024, '\0');
    head.resize(std::fread(head.data(), 1, head.size(), in));
    std::fclose(in);
    std::string_view text = head;
    if (text.substr(0, kBom.size()) == kBom) {
        text.remove_prefix(kBom.size());
    }
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 2 && !text.empty(); ++i) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            return {};
        }
        std::string_view one = text.substr(0, end);
        if (!one.empty() && one.back() == '\r') {
            one.remove_suffix(1);
        }
        files::CsvRecord record;
        files::ParseLine(one, ',', record);
        rows.push_back(FieldsOf(record));
        text.remove_prefix(end + 1);
    }
    if (rows.size() < 2) {
        return {};
    }
    for (std::size_t i = 0; i < rows[0].size() && i < rows[1].size(); ++i) {
        if (rows[0][i] == "user") {
            return rows[1][i];
        }
    }
    return {};
}

}  // namespace

bool History::ChoosePath(int from)
{
    // The file of an earlier version (history.csv) that this user began is
    // taken on as the user's own, so that 消去 still clears it; a colleague's
    // is left as it is (and still read).
    if (!m_chosen && from == 1 && Check(OwnFileName(m_directory, 1)) == FileState::Missing) {
        const std::filesystem::path legacy = FileName(m_directory, 1);
        if (Check(legacy) == FileState::Ours && !UserName().empty() &&
            FirstRowUser(legacy) == UserName()) {
            std::error_code ignored;
            std::filesystem::rename(legacy, OwnFileName(m_directory, 1), ignored);
        }
    }
    if (m_chosen) {
        return true;
    }
    for (int n = from; n < 1000; ++n) {
        const std::filesystem::path candidate = OwnFileName(m_directory, n);
        const FileState state = Check(candidate);
        if (state == FileState::Ours || state == FileState::Missing) {
            m_path = candidate;
            m_n = n;
            m_chosen = true;
            return true;
        }
        // Never rewritten: the next name instead, said once per file.
        Say("履歴ファイル " + PathText(candidate) + " は" + StateText(state) +
            "。そのままにして、" + PathText(OwnFileName(m_directory, n + 1)) + " に記録します。");
    }
    return false;
}

namespace {

// One append of `line` to the record file at `path` under an exclusive lock,
// synced to disk: the header first into an empty file; nothing written
// after a row another program left cut short (`damaged`); a failed write
// cut back off. `held`: another program holds the file (Windows: open for
// reading only, as Excel holds a workbook), after waiting a little.
struct AppendTry {
    int error = 0;
    bool damaged = false;
    bool held = false;
};

#ifdef _WIN32
AppendTry AppendLocked(const std::filesystem::path& path, const std::string& line,
                       const History::WriteFunction& writeFunction)
{
    AppendTry result;
    // Another program may hold the file for reading only, as Excel holds
    // an open workbook: wait a little, then keep the record beside it.
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD opened = ERROR_SUCCESS;
    for (int wait = 0; wait < 10; ++wait) {
        file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        opened = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        if (opened != ERROR_SHARING_VIOLATION && opened != ERROR_LOCK_VIOLATION) {
            break;
        }
        Sleep(100);
    }
    if (file == INVALID_HANDLE_VALUE) {
        result.held = opened == ERROR_SHARING_VIOLATION || opened == ERROR_LOCK_VIOLATION;
        result.error = ErrnoOf(opened);
        return result;
    }
    OVERLAPPED whole{};
    LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::string data;
    if (size.QuadPart == 0) {
        data = std::string(kBom) + HeaderLine();
    } else {
        // Another program may have left a row cut short since we looked.
        char last = '\n';
        DWORD got = 0;
        LARGE_INTEGER at{};
        at.QuadPart = size.QuadPart - 1;
        SetFilePointerEx(file, at, nullptr, FILE_BEGIN);
        ReadFile(file, &last, 1, &got, nullptr);
        result.damaged = last != '\n';
    }
    if (!result.damaged) {
        data += line;
        SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
        DWORD written = 0;
        const BOOL wrote =
            writeFunction
                ? writeFunction(-1, data.data(), data.size()) == static_cast<long>(data.size())
                : WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written,
                            nullptr) &&
                      written == data.size();
        if (!wrote || !FlushFileBuffers(file)) {
            result.error = writeFunction ? (errno != 0 ? errno : EIO) : ErrnoOf(GetLastError());
            SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
            SetEndOfFile(file);  // no row cut short left behind
        }
    }
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(file);
    return result;
}
#else
AppendTry AppendLocked(const std::filesystem::path& path, const std::string& line,
                       const History::WriteFunction& writeFunction)
{
    AppendTry result;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    // One writer at a time: two windows never interleave their rows.
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat info {};
    fstat(fd, &info);
    std::string data;
    if (info.st_size == 0) {
        data = std::string(kBom) + HeaderLine();
    } else {
        // Another program may have left a row cut short since we looked.
        char last = '\n';
        const int reader = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (reader >= 0) {
            if (pread(reader, &last, 1, info.st_size - 1) != 1) {
                last = '\n';
            }
            close(reader);
        }
        result.damaged = last != '\n';
    }
    if (!result.damaged) {
        data += line;
        std::size_t done = 0;
        while (done < data.size()) {
            const long n =
                writeFunction
                    ? writeFunction(fd, data.data() + done, data.size() - done)
                    : static_cast<long>(::write(fd, data.data() + done, data.size() - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                result.error = n < 0 ? errno : EIO;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (result.error == 0 && fsync(fd) != 0) {
            result.error = errno;
        }
        if (result.error != 0 && ftruncate(fd, info.st_size) != 0) {
            // The row stays cut short; the next program starts a new file.
        }
    }
    flock(fd, LOCK_UN);
    close(fd);
    return result;
}
#endif

}  // namespace

bool History::Append(Record record)
{
    if (record.id.empty()) {
        record.id = NewId();
    }
    if (record.time.empty()) {
        record.time = NowIso8601();
    }
    if (record.user.empty()) {
        record.user = UserName();
    }
    if (record.version.empty()) {
        record.version = DENSIMO_VERSION;
    }
    const std::string line = FormatLine(record);
    int error = 0;
    std::error_code made;
    std::filesystem::create_directories(m_directory, made);
    if (made) {
        // The folder's own cause (a read-only home), not the file's "missing".
        error = ErrnoOfCode(made);
    }
    for (int attempt = 0; error == 0 && attempt < 8; ++attempt) {
        if (!ChoosePath(m_n)) {
            error = EEXIST;
            break;
        }
        const AppendTry tried = AppendLocked(m_path, line, m_write);
        if (tried.held) {
            // Kept beside the file another program holds, and said why.
            const std::filesystem::path held = m_path;
            m_chosen = false;
            if (ChoosePath(m_n + 1)) {
                Say("履歴ファイル " + PathText(held) + " はほかのプログラム（Excel など）が" +
                    "開いていて書き込めません。" + PathText(m_path) + " に記録します。");
                continue;
            }
        }
        if (tried.damaged) {
            m_chosen = false;  // look again: it is no longer ours to append to
            continue;
        }
        error = tried.error;
        break;
    }
    if (error != 0) {
        Say("履歴に記録できません（" + PathText(m_path) + ": " + ErrorText(error) +
            "）。換算は続けられます。");
        return false;
    }
    return true;
}

namespace {

// One record file read row by row, for merging the folder's files.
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
        m_reader = std::make_unique<files::CsvReader>(m_in);
        files::CsvRecord header;
        if (!m_reader->Next(header)) {
            return;  // empty
        }
        const std::vector<std::string> fields = FieldsOf(header);
        files::CsvRecord first;
        const bool hasFirst = m_reader->Next(first);
        const std::vector<std::string> firstFields = FieldsOf(first);
        const FileState state = HeaderState(fields, hasFirst ? &firstFields : nullptr);
        if (state != FileState::Ours || header.lineEnd.empty()) {
            m_problems.leftAlone.emplace_back(
                m_file, state != FileState::Ours ? state : FileState::Damaged);
            return;
        }
        m_ok = true;
        if (hasFirst) {
            m_row = std::move(first);
            Take(2);
        } else {
            m_has = false;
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

    bool Has() const { return m_ok && m_has; }
    long long Key() const { return m_key; }
    Record& Current() { return m_record; }

    // The next whole row of ours; damaged ones are named and passed over.
    void Advance()
    {
        const long long line = m_reader->Lines() + 1;
        if (!m_reader->Next(m_row)) {
            m_has = false;
            if (m_reader->Failed()) {
                m_problems.badRows.push_back({m_file, line});
            }
            return;
        }
        Take(line);
    }

private:
    // m_row (beginning on `line`) as the current record, or the next one.
    void Take(long long line)
    {
        for (;;) {
            const bool blank = m_row.count == 1 && m_row.fields[0].empty();
            if (!blank) {
                if (m_row.problem == files::CsvProblem::None && m_row.count == kColumnCount &&
                    !m_row.lineEnd.empty() && m_row.fields[1] == "1") {
                    for (std::size_t i = 0; i < kColumnCount; ++i) {
                        if (kColumns[i].field != nullptr) {
                            m_record.*kColumns[i].field = Unstored(std::move(m_row.fields[i]));
                        }
                    }
                    // A time that cannot be read keeps the row where the file has it.
                    if (const auto instant = InstantOf(m_record.time)) {
                        m_key = *instant;
                    }
                    m_has = true;
                    return;
                }
                m_problems.badRows.push_back({m_file, line});
            }
            line = m_reader->Lines() + 1;
            if (!m_reader->Next(m_row)) {
                m_has = false;
                return;
            }
        }
    }

    std::filesystem::path m_file;
    ReadProblems& m_problems;
    std::FILE* m_in = nullptr;
    std::unique_ptr<files::CsvReader> m_reader;
    files::CsvRecord m_row;
    Record m_record;
    long long m_key = (std::numeric_limits<long long>::min)();  // windows.h has a min macro
    bool m_ok = false;
    bool m_has = false;
};

// Every record of the folder's files, oldest first, ties in file order.
ReadProblems ForEachRecord(const std::filesystem::path& directory,
                           const std::function<void(Record&)>& each)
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
        each(next->Current());
        next->Advance();
    }
    return problems;
}

void PutField(std::string& out, std::string_view field)
{
    std::size_t size = field.size();
    do {
        const auto low = static_cast<unsigned char>(size & 0x7F);
        size >>= 7;
        out.push_back(static_cast<char>(size != 0 ? (low | 0x80) : low));
    } while (size != 0);
    out.append(field);
}

std::string_view GetField(std::string_view& in)
{
    std::size_t size = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(in.front());
        in.remove_prefix(1);
        size |= static_cast<std::size_t>(byte & 0x7F) << shift;
        shift += 7;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    const std::string_view field = in.substr(0, size);
    in.remove_prefix(size);
    return field;
}

}  // namespace

ReadProblems ForEachEntry(const std::filesystem::path& directory,
                          const std::function<void(const Entry&)>& each)
{
    // The amendments first (few), then the determinations with them.
    std::unordered_map<std::string, std::pair<std::string, std::string>> notes;
    ForEachRecord(directory, [&notes](Record& record) {
        if (record.type == kAmend) {
            notes[record.refersTo] = {std::move(record.sample), std::move(record.remarks)};
        }
    });
    Entry entry;
    return ForEachRecord(directory, [&](Record& record) {
        if (record.type == kAmend) {
            return;
        }
        entry.record = std::move(record);
        const auto found = notes.find(entry.record.id);
        if (found != notes.end()) {
            entry.sample = found->second.first;
            entry.remarks = found->second.second;
        } else {
            entry.sample.clear();
            entry.remarks.clear();
        }
        each(entry);
    });
}

void EntryStore::Add(const Entry& entry)
{
    m_starts.push_back(m_bytes.size());
    for (const Column& column : kColumns) {
        if (column.field != nullptr) {
            PutField(m_bytes, entry.record.*column.field);
        }
    }
    PutField(m_bytes, entry.sample);
    PutField(m_bytes, entry.remarks);
}

Entry EntryStore::At(std::size_t i) const
{
    const std::size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_bytes.size();
    std::string_view in = std::string_view(m_bytes).substr(m_starts[i], end - m_starts[i]);
    Entry entry;
    for (const Column& column : kColumns) {
        if (column.field != nullptr) {
            entry.record.*column.field = std::string(GetField(in));
        }
    }
    entry.sample = std::string(GetField(in));
    entry.remarks = std::string(GetField(in));
    if (const auto found = m_notes.find(i); found != m_notes.end()) {
        entry.sample = found->second.first;
        entry.remarks = found->second.second;
    }
    return entry;
}

void EntryStore::SetNotes(std::size_t i, std::string sample, std::string remarks)
{
    m_notes[i] = {std::move(sample), std::move(remarks)};
}

void EntryStore::clear()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_starts.clear();
    m_starts.shrink_to_fit();
    m_notes.clear();
}

ReadProblems LoadEntries(const std::filesystem::path& directory, EntryStore& store)
{
    store.clear();
    return ForEachEntry(directory, [&store](const Entry& entry) { store.Add(entry); });
}

std::string ProblemsText(const ReadProblems& problems)
{
    std::string text;
    auto line = [&text](const std::string& more) { text += (text.empty() ? "" : "\n") + more; };
    if (problems.folderError != 0) {
        line("履歴のフォルダーを読めません: " + ErrorText(problems.folderError));
    }
    for (const auto& [file, state] : problems.leftAlone) {
        line("履歴ファイル " + PathText(file) + " は" + StateText(state) +
             "。そのままにして、表示していません。");
    }
    constexpr std::size_t kNamed = 10;
    for (std::size_t i = 0; i < problems.badRows.size() && i < kNamed; ++i) {
        const BadRow& bad = problems.badRows[i];
        line("読めない行: " + PathText(bad.file) + " の " + std::to_string(bad.line) + " 行目");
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

Parsed History::Load() const
{
    Parsed parsed;
    const ReadProblems problems =
        ForEachRecord(m_directory, [&parsed](Record& record) { parsed.records.push_back(record); });
    parsed.leftAlone = problems.leftAlone;
    parsed.badRows = problems.badRows;
    parsed.folderError = problems.folderError;
    parsed.source = m_directory;
    if (problems.folderError != 0) {
        parsed.state = FileState::Unreadable;
    }
    return parsed;
}

std::optional<std::filesystem::path> History::MoveAside()
{
    ChoosePath(m_n);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    const std::string stamp = std::to_string(local.tm_year + 1900) + Two(local.tm_mon + 1) +
                              Two(local.tm_mday) + "-" + Two(local.tm_hour) + Two(local.tm_min) +
                              Two(local.tm_sec);
    std::u8string stem = m_path.stem().u8string();
    for (int n = 1; n < 100; ++n) {
        const std::string suffix =
            "-" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".csv";
        const std::filesystem::path aside =
            m_directory / (stem + std::u8string(suffix.begin(), suffix.end()));
        std::error_code error;
        if (std::filesystem::exists(aside, error)) {
            continue;  // never over another file
        }
#ifdef _WIN32
        if (!MoveFileExW(m_path.c_str(), aside.c_str(), 0)) {
            Say("履歴を移せません: " + ErrorText(ErrnoOf(GetLastError())));
            return std::nullopt;
        }
#else
        if (link(m_path.c_str(), aside.c_str()) != 0) {  // fails rather than replaces
            if (errno == EEXIST) {
                continue;
            }
            Say("履歴を移せません: " + ErrorText(errno));
            return std::nullopt;
        }
        unlink(m_path.c_str());
#endif
        m_chosen = false;
        m_n = 1;
        return aside;
    }
    return std::nullopt;
}

}  // namespace densimo::history
