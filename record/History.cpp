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
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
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

std::string ReadAll(const std::filesystem::path& path, bool* ok)
{
    std::string content;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    *ok = in.is_open();
    if (!*ok) {
        return content;
    }
    const std::streamoff size = in.tellg();
    if (size > 0) {
        content.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(content.data(), size);
        content.resize(static_cast<std::size_t>(in.gcount()));
    }
    *ok = !in.bad();
    return content;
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
    bool ours = header.size() == kColumnCount;
    for (std::size_t i = 0; ours && i < kColumnCount; ++i) {
        ours = header[i] == kColumns[i].key;
    }
    if (!ours) {
        // Later formats keep "id,format" in front.
        parsed.state = header.size() >= 2 && header[0] == "id" && header[1] == "format"
                           ? FileState::Newer
                           : FileState::NotOurs;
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
             return std::string(e.record.type == kVolume ? "容量換算" : "15℃密度");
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
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::vector<Entry> EntriesSince(std::vector<Entry> entries, std::string_view since)
{
    std::erase_if(entries, [since](const Entry& e) {
        return std::string_view(e.record.time).substr(0, 10) < since;
    });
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

FileState Check(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return error ? FileState::Unreadable : FileState::Missing;
    }
    if (!std::filesystem::is_regular_file(path, error)) {
        return FileState::Unreadable;
    }
    bool ok = false;
    const std::string content = ReadAll(path, &ok);
    if (!ok) {
        return FileState::Unreadable;
    }
    return Parse(content).state;
}

History::History(std::filesystem::path directory)
    : m_directory(std::move(directory)), m_path(FileName(m_directory, 1))
{
}

void History::Say(const std::string& message)
{
    if (std::find(m_said.begin(), m_said.end(), message) != m_said.end()) {
        return;  // each message once
    }
    m_said.push_back(message);
    m_message = message;
}

std::string History::TakeMessage()
{
    return std::exchange(m_message, {});
}

bool History::ChoosePath()
{
    if (m_chosen) {
        return true;
    }
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path candidate = FileName(m_directory, n);
        const FileState state = Check(candidate);
        if (state == FileState::Ours || state == FileState::Missing) {
            m_path = candidate;
            m_chosen = true;
            return true;
        }
        // Never rewritten: the next name instead, said once per file.
        Say("履歴ファイル " + PathText(candidate) + " は" + StateText(state) +
            "。そのままにして、" + PathText(FileName(m_directory, n + 1)) + " に記録します。");
    }
    return false;
}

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
    std::error_code made;
    std::filesystem::create_directories(m_directory, made);
    int error = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!ChoosePath()) {
            error = EEXIST;
            break;
        }
        bool damaged = false;
#ifdef _WIN32
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = ErrnoOf(GetLastError());
            break;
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
            damaged = last != '\n';
        }
        if (!damaged) {
            data += line;
            SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
            DWORD written = 0;
            const BOOL wrote =
                m_write ? m_write(-1, data.data(), data.size()) == static_cast<long>(data.size())
                        : WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written,
                                    nullptr) &&
                              written == data.size();
            if (!wrote || !FlushFileBuffers(file)) {
                error = m_write ? (errno != 0 ? errno : EIO) : ErrnoOf(GetLastError());
                SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
                SetEndOfFile(file);  // no row cut short left behind
            }
        }
        UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
        CloseHandle(file);
#else
        const int fd = open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            error = errno;
            break;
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
            const int reader = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
            if (reader >= 0) {
                if (pread(reader, &last, 1, info.st_size - 1) != 1) {
                    last = '\n';
                }
                close(reader);
            }
            damaged = last != '\n';
        }
        if (!damaged) {
            data += line;
            std::size_t done = 0;
            while (done < data.size()) {
                const long n =
                    m_write ? m_write(fd, data.data() + done, data.size() - done)
                            : static_cast<long>(write(fd, data.data() + done, data.size() - done));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    error = n < 0 ? errno : EIO;
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            if (error == 0 && fsync(fd) != 0) {
                error = errno;
            }
            if (error != 0 && ftruncate(fd, info.st_size) != 0) {
                // The row stays cut short; the next program starts a new file.
            }
        }
        flock(fd, LOCK_UN);
        close(fd);
#endif
        if (damaged) {
            m_chosen = false;  // look again: it is no longer ours to append to
            continue;
        }
        break;
    }
    if (error != 0) {
        Say("履歴に記録できません（" + PathText(m_path) + ": " + ErrorText(error) +
            "）。換算は続けられます。");
        return false;
    }
    return true;
}

Parsed History::Load() const
{
    // The file Append writes to: the first that is ours or not there yet;
    // each is read once.
    std::vector<std::pair<std::filesystem::path, FileState>> leftAlone;
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path path = FileName(m_directory, n);
        std::error_code error;
        Parsed parsed;
        if (!std::filesystem::exists(path, error)) {
            parsed.state = error ? FileState::Unreadable : FileState::Missing;
        } else if (!std::filesystem::is_regular_file(path, error)) {
            parsed.state = FileState::Unreadable;
        } else {
            bool ok = false;
            const std::string content = ReadAll(path, &ok);
            if (ok) {
                parsed = Parse(content);
            } else {
                parsed.state = FileState::Unreadable;
            }
        }
        if (parsed.state == FileState::Ours || parsed.state == FileState::Missing) {
            parsed.leftAlone = std::move(leftAlone);
            parsed.source = path;
            return parsed;
        }
        leftAlone.emplace_back(path, parsed.state);
    }
    Parsed none;
    none.state = FileState::Unreadable;
    none.leftAlone = std::move(leftAlone);
    return none;
}

std::optional<std::filesystem::path> History::MoveAside()
{
    ChoosePath();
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
    for (int n = 1; n < 100; ++n) {
        const std::filesystem::path aside =
            m_directory /
            ("history-" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".csv");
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
        return aside;
    }
    return std::nullopt;
}

}  // namespace densimo::history
