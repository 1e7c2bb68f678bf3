// Writing a command's output to a file named by the user (--output) without
// ever destroying what the user did not ask to replace:
//   "-"                   standard output;
//   a regular file, or   written to a temporary file in the same directory
//   none yet              and renamed over it only once complete, keeping the
//                         existing file's mode (and owner where permitted); a
//                         symbolic link is followed and its target replaced; a
//                         write-protected file is refused, as the shell does;
//                         a file with other hard links gets a new inode, and
//                         the other names keep the old contents;
//   anything else         (a device, a FIFO, /dev/stdout) written directly,
//                         never replaced.
// SIGINT, SIGTERM, SIGHUP and SIGPIPE while writing remove the temporary file
// before the program ends.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace densimo::cli {

// Writes through `write` (which returns 0, or the errno of a failed write) to
// `path`; errors go to `err` as "densimo-cli: COMMAND: PATH: ...". Returns 0
// when written, else 2.
int WriteToPath(const std::string& path, const std::function<int(std::FILE*)>& write,
                std::FILE* standardOutput, std::FILE* err, std::string_view command);

}  // namespace densimo::cli
