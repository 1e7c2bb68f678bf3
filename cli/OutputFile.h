// Writing a command's output to a file named by the user (--output) without
// ever destroying what the user did not ask to replace:
//   "-"                   standard output;
//   an open descriptor    /dev/stdout, /dev/fd/N, /proc/self/fd/N, or the
//                         file standard output already is: written where the
//                         descriptor stands (`--output /dev/stdout >> log`
//                         appends), never replaced through its name;
//   a regular file, or    written to a temporary file in the same directory
//   none yet              and renamed over it only once complete, keeping the
//                         existing file's mode (and owner where permitted); a
//                         symbolic link is followed and its target replaced; a
//                         write-protected file, or one that could be written
//                         but not replaced (another user's in a sticky folder,
//                         a folder we cannot write), is refused before the
//                         work, as is a loop of links; a file with other hard
//                         links gets a new inode, and the other names keep the
//                         old contents;
//   anything else         (a device, a FIFO; NUL, CON ... on Windows) written
//                         directly, never replaced.
// On Linux the temporary file has no name until it is complete (O_TMPFILE),
// so even SIGKILL leaves nothing; elsewhere it is named
// densimo-unfinished-XXXXXXXX.tmp, and SIGINT, SIGTERM, SIGHUP and SIGPIPE
// while writing remove it before the program ends.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace densimo::cli {

// A new file that takes the place of `target` only when committed: the
// temporary file is created beside the target (so the rename stays on one
// file system), written through Stream(), then synced and renamed over the
// target (MoveFileExW on Windows). Destroyed without a commit, or after a
// failed one, it removes the temporary file; SIGINT, SIGTERM, SIGHUP and
// SIGPIPE remove it too while a TemporaryGuard is held.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Creates the temporary file; `existing` is the status of the file it
    // will replace (its mode and owner are kept), nullptr for a new file.
    // 0, or the errno of the failure.
    int Open(const std::filesystem::path& target, const struct stat* existing);
    std::FILE* Stream() const { return m_stream; }
    // Flushes what was written to disk and renames; 0, or an errno.
    int Commit();

private:
    std::filesystem::path m_target;
    std::string m_temporary;
    std::FILE* m_stream = nullptr;
    bool m_committed = false;
};

// Writes through `write` (which returns 0, or the errno of a failed write) to
// `path`; errors go to `err` as "densimo-cli: COMMAND: PATH: ...". Returns
// kExitOk when written, else kExitUsage.
int WriteToPath(const std::string& path, const std::function<int(std::FILE*)>& write,
                std::FILE* standardOutput, std::FILE* err, std::string_view command);

}  // namespace densimo::cli
