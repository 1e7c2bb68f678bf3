// Replacing a file without ever destroying it half-way: the new contents go
// to a temporary file beside the target (so the rename stays on one file
// system) and take the target's place in one step only once complete and
// synced. On Linux the temporary file has no name until it is complete
// (O_TMPFILE), so even SIGKILL leaves nothing; elsewhere it is named
// densimo-unfinished-XXXXXXXX.tmp, and SIGINT, SIGTERM, SIGHUP and SIGPIPE
// while a TemporaryGuard is held remove it before the program ends.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace densimo::files {

// Paths are UTF-8 throughout (on Windows the process's code page is UTF-8);
// std::filesystem is told so, rather than left to guess from a locale.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

// Signal handlers that remove the unfinished temporary file, held for the
// length of one write; a signal that was ignored stays ignored.
class TemporaryGuard {
public:
    TemporaryGuard();
    ~TemporaryGuard();
    TemporaryGuard(const TemporaryGuard&) = delete;
    TemporaryGuard& operator=(const TemporaryGuard&) = delete;

private:
    using Handler = void (*)(int);
    Handler m_previous[4] = {};
};

// A new file that takes the place of `target` only when committed: written
// through Stream(), then synced and renamed over the target (MoveFileExW on
// Windows). Destroyed without a commit, or after a failed one, it removes the
// temporary file.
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

// Writes `bytes` to `path` through a ReplacementFile: the old file, if any,
// is replaced only by the complete new one. 0, or the errno of the failure.
int SaveReplacing(const std::filesystem::path& path, std::string_view bytes);

}  // namespace densimo::files
