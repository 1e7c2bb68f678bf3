// The report command: each sample's result as its test report (試験成績書)
// states it, from a CSV file of determinations. Rows are grouped by sample
// in the order they first appear; each sample's determinations go through
// the core's rules (calc/SampleRules.h: every figure from RunProcedure, the
// result decided by the repeatability check, U from the reproducibility,
// conformity by ISO 4259). Written as one CSV row per sample, in the input's
// encoding, separator and language, or as printable Japanese pages.
#pragma once

#include "Encoding.h"
#include "Messages.h"
#include "SampleRules.h"

#include <cstdio>
#include <optional>
#include <string_view>

namespace densimo::cli {

struct ReportOptions {
    // The input's encoding as the user gives it; detected when absent.
    std::optional<files::Encoding> encoding;
    // The language of the headings and texts written into the CSV
    // (--headings en|ja); the file's own when absent.
    std::optional<Language> headings;
    bool html = false;    // printable pages, one a sample, in place of CSV
    bool opaque = false;  // rows without an opaque cell of their own are opaque
    std::optional<Limit> limit;
};

// Reads the determinations from `in` (named `inputName` in messages) and
// writes the report to `out`: kExitOk when every sample has a result,
// kExitRefused when any is refused or needs two more determinations,
// kExitUsage for input and output errors (said on `err`).
int RunReport(std::FILE* in, std::string_view inputName, std::FILE* out, std::FILE* err,
              const ReportOptions& options = {});

}  // namespace densimo::cli
