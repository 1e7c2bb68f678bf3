// The batch command: converts every row of a CSV stream whose header names
// the columns table, reading and temperature (in any order, among others,
// or in Japanese) and writes each input row back with density15 and message
// appended, in the input's own encoding, separator and line ends.
#pragma once

#include "Encoding.h"
#include "Report.h"

#include <cstdio>
#include <optional>
#include <string_view>

namespace densimo::cli {

struct BatchOptions {
    // The input's encoding as the user gives it; detected when absent.
    std::optional<Encoding> encoding;
};

// Reads CSV from `in`, writes CSV to `out` and errors to `err`; `inputName`
// names the input in error messages. Returns one of the exit statuses.
int RunBatch(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
             const BatchOptions& options = {});

}  // namespace densimo::cli
