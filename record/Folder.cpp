/*
 * Finds the folder that holds the record, names its files and lists the ones that belong to it.
 * DefaultDirectory picks the folder, from an environment override or the platform's data folder.
 * FileName and OwnFileName build the shared names and the per-user names, and SafeForFileName
 * keeps the user and computer pieces free of the name's separators. RecordFiles lists the folder,
 * keeps only the names RankOf recognises, and sorts them by rank into reading order.
 */
#include "Folder.h"

#include "FileErrors.h"
#include "ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

#ifdef _WIN32
#include <lmcons.h>
#include <shlobj.h>
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace densimo::history {

namespace {

#ifdef _WIN32
std::wstring EnvW(const wchar_t* name)
{
    // With no buffer, the call returns the size needed including the terminating null, and 0 when
    // the variable is unset. The second call returns the characters written without the null, so
    // the resize trims it.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) {
        return {};
    }
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(name, value.data(), size));
    return value;
}
#endif

// True only for 1 to `most` ASCII digits: with most 3, "12" passes while "", "1234" and "1a" fail.
bool AllDigits(std::string_view text, std::size_t most)
{
    return !text.empty() && text.size() <= most &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Where a file name stands among the record's files: its group (0 the earlier
// shared file, 1 a user's), its owner (USER@COMPUTER) and its number; nullopt for any
// other file, those 消去 moved aside among them (a date and a time after the
// name).
struct FileRank {
    int group = 0;
    std::string owner;
    int n = 1;
    // The defaulted comparison orders by group, then owner (as bytes), then number, so the shared
    // files sort first and each owner's files follow in number order.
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
    // Reset from the default of 1 before the digits are accumulated.
    rank.n = 0;
    for (const char c : stem) {
        rank.n = rank.n * 10 + (c - '0');
    }
    if (rank.n < 2) {
        return std::nullopt;
    }
    return rank;
}

}  // namespace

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
    // Freed on both paths; when the known folder cannot be had, the returned path is empty.
    CoTaskMemFree(roaming);
    return path;
#else
    if (const char* dir = std::getenv("DENSIMO_HISTORY_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::filesystem::path(data) / "densimo";
    }
    const char* home = std::getenv("HOME");
    // With HOME unset, the folder is relative to the working directory.
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "densimo";
#endif
}

std::filesystem::path FileName(const std::filesystem::path& directory, int n)
{
    // n = 3 gives history-3.csv, which RankOf reads back as group 0, number 3.
    return directory /
           (n <= 1 ? std::string("history.csv") : "history-" + std::to_string(n) + ".csv");
}

std::string UserName()
{
#ifdef _WIN32
    wchar_t name[UNLEN + 1] = {};
    DWORD size = UNLEN + 1;
    if (!GetUserNameW(name, &size)) {
        return {};
    }
    return files::Utf8FromPath(std::filesystem::path(name));
#else
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_name != nullptr) {
        return entry->pw_name;
    }
    const char* user = std::getenv("USER");
    return user != nullptr ? user : "";
#endif
}

std::string ComputerName()
{
#ifdef _WIN32
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size)) {
        return {};
    }
    return files::Utf8FromPath(std::filesystem::path(name));
#else
    char name[256] = {};
    // One byte short of the buffer, so the zeroed last byte keeps the name terminated even if it
    // is cut.
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
#endif
}

std::string SafeForFileName(std::string_view text)
{
    std::string safe;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Windows refuses these in names; '-' and '@' separate the name's pieces.
        const bool refused = u < 0x20 || u == 0x7F ||
                             std::string_view("\\/:*?\"<>|-@. ").find(c) != std::string_view::npos;
        // Replaced byte for byte, so "a.b-c" becomes "a_b_c"; bytes of 0x80 and above (UTF-8) are
        // kept.
        safe += refused ? '_' : c;
    }
    return safe.empty() ? std::string("_") : safe;
}

std::filesystem::path OwnFileName(const std::filesystem::path& directory, int n)
{
    const std::string stem =
        "history-" + SafeForFileName(UserName()) + "@" + SafeForFileName(ComputerName());
    const std::string name = n <= 1 ? stem + ".csv" : stem + "-" + std::to_string(n) + ".csv";
    // Built from a u8string so the bytes are taken as UTF-8 on Windows rather than in the active
    // code page.
    return directory / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

int ErrnoOf(const std::error_code& code)
{
#ifdef _WIN32
    // Windows system errors carry Win32 codes, mapped separately; any other error maps through its
    // generic condition, or EIO when it has none.
    if (code.category() == std::system_category()) {
        return files::ErrnoFromWindows(static_cast<unsigned long>(code.value()));
    }
#endif
    const std::error_condition condition = code.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : EIO;
}

std::vector<std::filesystem::path> RecordFiles(const std::filesystem::path& directory, int* error)
{
    *error = 0;
    std::vector<std::pair<FileRank, std::filesystem::path>> found;
    std::error_code code;
    // A missing folder is not an error: an empty list comes back with error 0 unless the existence
    // check itself failed.
    if (!std::filesystem::exists(directory, code)) {
        if (code) {
            *error = ErrnoOf(code);
        }
        return {};
    }
    if (!std::filesystem::is_directory(directory, code)) {
        *error = ENOTDIR;
        return {};
    }
    std::filesystem::directory_iterator it(directory, code);
    if (code) {
        *error = ErrnoOf(code);
        return {};
    }
    for (; it != std::filesystem::directory_iterator(); it.increment(code)) {
        const std::u8string name = it->path().filename().u8string();
        if (const auto rank =
                RankOf(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()))) {
            found.emplace_back(*rank, it->path());
        }
    }
    // The pairs also compare by path, so two names of equal rank, such as history-2.csv and
    // history-002.csv, keep a fixed order.
    std::sort(found.begin(), found.end());
    std::vector<std::filesystem::path> files;
    files.reserve(found.size());
    for (auto& [rank, path] : found) {
        files.push_back(std::move(path));
    }
    return files;
}

}  // namespace densimo::history
