// The batch command: converts every row of a CSV stream whose header names
// the columns table, reading and temperature (in any order, among others,
// or in Japanese) and writes each input row back with density15 and message
// appended, in the input's own encoding, separator and line ends.
#pragma once

#include "Corrections.h"
#include "Encoding.h"
#include "Messages.h"
#include "Report.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace densimo::cli {

struct BatchOptions {
    // The input's encoding as the user gives it; detected when absent.
    std::optional<files::Encoding> encoding;
    // Headings the user names for columns (--columns reading=密度): the
    // column's key (table, reading, temperature, density15, volume) and the
    // heading, matched as the built-in ones are.
    std::vector<std::pair<std::string, std::string>> columns;
    // The language of the headings and row messages added to the file
    // (--headings en|ja); the file's own when absent.
    std::optional<Language> headings;
    // The hydrometer's corrections for every row (a row's own columns
    // thermometer_correction ... replace them for that row).
    HydrometerCorrections corrections;
    // The other figures to add (--also rd60,api,density20): their keys.
    std::vector<std::string> also;
};

// The keys --columns takes, "table, reading, temperature, density15 or volume".
bool IsColumnKey(std::string_view key);
std::string ColumnKeys(std::string_view join, std::string_view lastJoin);
// Why the --columns pairs cannot be obeyed (a key or a heading given twice);
// empty when they can.
std::string ColumnsProblem(const std::vector<std::pair<std::string, std::string>>& columns);

// Reads CSV from `in`, writes CSV to `out` and errors to `err`; `inputName`
// names the input in error messages. Returns one of the exit statuses.
int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
             const BatchOptions& options = {});

}  // namespace densimo::cli
