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

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace densimo::cli {

// Writes through `write` (which returns 0, or the errno of a failed write) to
// `path`; errors go to `err` as "densimo-cli: COMMAND: PATH: ...". Returns
// kExitOk when written, else kExitUsage.
int WriteToPath(const std::string& path, const std::function<int(std::FILE*)>& write,
                std::FILE* standardOutput, std::FILE* err, std::string_view command);

}  // namespace densimo::cli
