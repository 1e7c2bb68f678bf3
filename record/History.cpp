/*
 * Gives one program its access to the record: appending rows to this user's own file, loading
 * every file of the folder, and moving the own file aside. AppendAll fills in missing fields,
 * formats the rows, makes the folder and then tries AppendLocked on the path ChoosePath settles. A
 * held or damaged file sends it on to the next own file name. ChoosePath, AppendAll and MoveAside
 * share m_path, m_n and m_chosen: a cleared m_chosen makes the next ChoosePath search again.
 * Messages gather through Say, each at most once per object, until TakeMessage hands them over.
 */
#include "History.h"

#include "DensimoVersion.h"
#include "FileErrors.h"
#include "ReplacementFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace densimo::history {

namespace {

std::string ErrorText(int error)
{
    return files::ErrorText(error, files::Language::Japanese);
}

std::string PathText(const std::filesystem::path& path)
{
    return files::Utf8FromPath(path);
}

}  // namespace

std::string NewId()
{
    // The id is MICROS-PID-N: two ids from one process in the same microsecond still differ by the
    // counter.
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

History::History(std::filesystem::path directory)
    : m_directory(std::move(directory)), m_path(OwnFileName(m_directory, 1))
{
}

void History::Say(const std::string& message)
{
    // m_said keeps every message for the object's life, so a message is not repeated even after
    // TakeMessage has emptied m_message.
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

bool History::ChoosePath(int from)
{
    // The file of an earlier version (history.csv) that this user began is
    // taken on as the user's own, so that 消去 still clears it; a colleague's
    // is left as it is (and still read).
    if (!m_chosen && from == 1 && Check(OwnFileName(m_directory, 1)) == FileState::Missing) {
        const std::filesystem::path legacy = FileName(m_directory, 1);
        if (Check(legacy) == FileState::Ours && !UserName().empty() &&
            FirstRowUser(legacy) == UserName()) {
            // A failed rename is ignored: the earlier file then stays shared and is still read by
            // Load.
            std::error_code ignored;
            std::filesystem::rename(legacy, OwnFileName(m_directory, 1), ignored);
        }
    }
    if (m_chosen) {
        return true;
    }
    // Takes the first own name, from `from` up to 999, that is ours or missing. With -1 newer and
    // -2 missing, m_n becomes 2. False when none is, which AppendAll reports as EEXIST.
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

// Who made the record, when, with which version, under which id: filled in
// where the caller left them empty.
void FillIn(Record& record)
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
}

}  // namespace

bool History::Append(Record record)
{
    std::vector<Record> one;
    one.push_back(std::move(record));
    return AppendAll(std::move(one));
}

bool History::AppendAll(std::vector<Record> records)
{
    std::string lines;
    // All rows are formatted before any file is touched, so the write is a single string.
    for (Record& record : records) {
        FillIn(record);
        lines += FormatLine(record);
    }
    int error = 0;
    std::error_code made;
    std::filesystem::create_directories(m_directory, made);
    if (made) {
        // The folder's own cause (a read-only home), not the file's "missing".
        error = ErrnoOf(made);
    }
    // At most 8 attempts. A held or damaged file moves on to another name; any other outcome ends
    // the loop with the attempt's error, 0 when the rows were written.
    for (int attempt = 0; error == 0 && attempt < 8; ++attempt) {
        if (!ChoosePath(m_n)) {
            error = EEXIST;
            break;
        }
        const AppendTry tried = AppendLocked(m_path, lines, m_write);
        if (tried.held) {
            // Kept beside the file another program holds, and said why.
            const std::filesystem::path held = m_path;
            m_chosen = false;
            // When no later name is free, this attempt's own error ends the loop.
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

Parsed History::Load() const
{
    Parsed parsed;
    // Reads the whole folder, not only m_path; the state is set to Unreadable only when the folder
    // itself cannot be listed.
    const ReadProblems problems = ReadRecords(m_directory, parsed.records);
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
    // Settles m_path first, taking on an earlier shared file if this user began it; the result is
    // not checked.
    ChoosePath(m_n);
    const std::string stamp = NowStamp();
    const std::u8string stem = m_path.stem().u8string();
    // Tries STEM-stamp, then STEM-stamp-2 up to -99. When all are taken, nullopt comes back
    // without a message.
    for (int n = 1; n < 100; ++n) {
        std::string suffix = "-" + stamp;
        if (n > 1) {
            suffix += '-';
            suffix += std::to_string(n);
        }
        suffix += ".csv";
        const std::filesystem::path aside =
            m_directory / (stem + std::u8string(suffix.begin(), suffix.end()));
        std::error_code error;
        if (std::filesystem::exists(aside, error)) {
            continue;  // never over another file
        }
#ifdef _WIN32
        // With no flags, MoveFileExW fails rather than replace an existing file.
        if (!MoveFileExW(m_path.c_str(), aside.c_str(), 0)) {
            Say("履歴を移せません: " + ErrorText(files::ErrnoFromWindows(GetLastError())));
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
        // The link already holds the rows under the new name, so removing the old name completes
        // the move.
        unlink(m_path.c_str());
#endif
        // The next append searches again from the first own name, beginning a new file.
        m_chosen = false;
        m_n = 1;
        return aside;
    }
    return std::nullopt;
}

}  // namespace densimo::history
