// One row appended to a record file the way a lab's record must be kept:
// under an exclusive lock, so that two windows or two programs never
// interleave their rows; in one write, synced to disk (fsync /
// FlushFileBuffers) before it returns, so that a crash or a power cut loses
// nothing that was said to be kept; never after a row another program left
// cut short; and a failed write cut back off, so that no half row stays.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace densimo::history {

// The system's write, replaceable by tests (a full disk, a read-only
// folder): returns the bytes written or -1 with errno set.
using WriteFunction = std::function<long(int fd, const char* data, std::size_t size)>;

// What one try came to.
struct AppendTry {
    int error = 0;         // errno: the row was not kept
    bool damaged = false;  // the file's last row is cut short: nothing written
    // Another program holds the file (Windows: open for reading only, as
    // Excel holds a workbook), after waiting a little: nothing written.
    bool held = false;
};

// Appends `line` (one whole row with its line end) to the record file at
// `path`, the byte-order mark and the header first into an empty or new
// file; `writeFunction` in place of the system's write when set.
AppendTry AppendLocked(const std::filesystem::path& path, std::string_view line,
                       const WriteFunction& writeFunction);

}  // namespace densimo::history
