// Command dispatch of densimo-cli: convert, batch, table, vcf, volume,
// --help and --version.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

namespace densimo::cli {

// Runs the command line `argv[0..argc)` with the given streams and returns
// the exit status (0 converted, 1 refused, 2 usage or I/O error).
int RunCli(int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err);

// A command and the options it takes ("--name"), for checking that the
// manual page and the README name them all.
struct CommandSummary {
    std::string_view name;
    std::vector<std::string_view> options;
};
std::vector<CommandSummary> Commands();

}  // namespace densimo::cli
