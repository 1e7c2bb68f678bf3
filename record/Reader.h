// Reading the record back: every record file of a folder merged in time
// order, row by row, straight from the block read into a Record or the
// compact store (no field strings between), so that a ten-year record is
// listed with flat memory and a window opens it at the speed of its bytes.
#pragma once

#include "Entries.h"
#include "HistoryFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace densimo::history {

// What reading a folder's record could not show.
struct ReadProblems {
    std::vector<std::pair<std::filesystem::path, FileState>> leftAlone;  // files not read
    std::vector<BadRow> badRows;
    int folderError = 0;  // errno when the folder itself cannot be read (ENOTDIR: a file)
    bool Any() const { return !leftAlone.empty() || !badRows.empty() || folderError != 0; }
};

// Every record of the files in `directory`, oldest first (by each row's
// time with its offset; ties in file order), appended to `records`.
ReadProblems ReadRecords(const std::filesystem::path& directory, std::vector<Record>& records);

// Every determination of the record files in `directory`, oldest first (by
// each row's time with its offset; ties in file order), each with its
// amendments from any file, given to `each` one at a time: only the
// amendments are held, so memory stays flat with any record.
ReadProblems ForEachEntry(const std::filesystem::path& directory,
                          const std::function<void(const Entry&)>& each);

// Every entry of `directory` into `store`.
ReadProblems LoadEntries(const std::filesystem::path& directory, EntryStore& store);

// What could not be read, in Japanese for a window: the files left alone
// and where the rows are that could not be read ("" when nothing).
std::string ProblemsText(const ReadProblems& problems);

}  // namespace densimo::history
