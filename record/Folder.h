// Where the record lives and which files in its folder are the record: in a
// folder each user on each computer appends to a file of their own
// (history-USER@COMPUTER.csv), so that nobody needs to write another's file
// on a lab's share; readers take every record file of the folder, the
// earlier shared history.csv among them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace densimo::history {

// Where the record lives: DENSIMO_HISTORY_DIR when set (tests, a lab's shared
// folder); on Windows %APPDATA%\Densimo; elsewhere the data folder of the
// XDG base directories, ${XDG_DATA_HOME:-~/.local/share}/densimo, which is
// QStandardPaths::AppDataLocation for this program.
std::filesystem::path DefaultDirectory();

// The shared record file of earlier versions in `directory`, and the files
// tried after it; still read, no longer written.
std::filesystem::path FileName(const std::filesystem::path& directory, int n);  // n >= 1

// The operating system's user name, or "" when it cannot be had.
std::string UserName();

// The computer's name, or "" when it cannot be had.
std::string ComputerName();

// `text` safe in a file name on Windows and Linux, with no '-' or '@' (the
// name's separators): other characters become '_'.
std::string SafeForFileName(std::string_view text);

// This user's own record file on this computer in `directory`, and the files
// tried after it (history-USER@COMPUTER-2.csv ...).
std::filesystem::path OwnFileName(const std::filesystem::path& directory, int n);  // n >= 1

// The record files of `directory`, in reading order (by name), without the
// files 消去 moved aside; `error` the errno when the folder cannot be listed.
std::vector<std::filesystem::path> RecordFiles(const std::filesystem::path& directory, int* error);

// The errno that says what a file system error is (EIO when none does).
int ErrnoOf(const std::error_code& code);

}  // namespace densimo::history
