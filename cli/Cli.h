// Command dispatch of densimo-cli: convert, batch, gravity, history, report,
// table, vcf, volume, --help and --version. Every figure comes from the
// core's one procedure (calc/Procedure.h), as in the windows.
//
// Map of cli/
//   Cli       the command table, options and operands; convert, gravity, vcf
//             and volume (one RunProcedure call each), history, table
//   CsvInput  a CSV file as batch and report read it: its encoding told and
//             kept, its headings understood by the quantities' names
//   Batch     batch: a CSV stream's header understood, every row through the
//             procedure (two threads for a file), written back as it came
//   SampleReport  report: each sample's result from its determinations by
//             the core's rules (calc/SampleRules.h), as CSV or printable pages
//   Table     the printable tables (CSV and HTML), one procedure call a cell
//   Messages  every message in English and Japanese, the terminal's encoding
//   Report    "densimo-cli: command: ..." lines on standard error
//   OutputFile  --output: the whole file replaced only when complete
//   main      the entry point (wide arguments on Windows)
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
