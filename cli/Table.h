// The table command: printable conversion tables, every cell the window's
// result text for that reading typed at that temperature.
#pragma once

#include "NumberText.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace densimo::cli {

// Parses "FROM:TO:STEP" (plain decimals, at most `maxPlaces` decimals).
// On failure returns nothing and sets `error`.
std::optional<DecimalRange> ParseRange(std::string_view text, int maxPlaces, std::string* error);

enum class TableFormat { Csv, Html };

// What a table gives: densities at 15 degC for hydrometer readings across,
// or volume correction factors for densities at 15 degC across.
// or, with Gravity, for densities at 15 degC down: the relative density 60/60
// degF, the API gravity and the density at 20 degC.
enum class TableKind { Density, Vcf, Gravity };

struct TableRequest {
    int product = 0;
    TableKind kind = TableKind::Density;
    // Across: readings (g/cm3), or for VCF tables densities at 15 degC
    // (g/cm3); the product's whole range when absent.
    std::optional<DecimalRange> readings;
    std::optional<DecimalRange> temperatures;  // degC; whole table range when absent
    TableFormat format = TableFormat::Csv;
};

// Checks the request against the table's limits and the cell limit; returns
// an empty string when it can be made, else the reason. Fills the ranges in.
std::string CheckTableRequest(TableRequest& request);

// Writes the table to `out`; 0 when written, else the errno of the failure.
int WriteTable(const TableRequest& request, std::FILE* out);

// The text of one cell: the result the window shows, or empty when it would
// refuse the pair. `unconverted`, when given, is set when that result is the
// glass-corrected reading left unconverted (outside the calculator's range).
std::string TableCell(int product, std::string_view reading, std::string_view temperature,
                      bool* unconverted = nullptr);

// The text of one VCF table cell: the factor with four decimals, or empty
// when the pair is refused.
std::string VcfCell(int product, std::string_view density15, std::string_view temperature);

// The date a printed page carries, YYYY-MM-DD: SOURCE_DATE_EPOCH's (UTC)
// when it is set, for reproducible pages, else today's (local time).
std::string PageDate();
// Why SOURCE_DATE_EPOCH cannot date a page (not whole seconds for a date in
// the years 0000 to 9999), in the terminal's language; empty when it can or
// is not set.
std::string PageDateProblem();

// Most cells one table may have.
inline constexpr long long kMaxTableCells = 5'000'000;

}  // namespace densimo::cli
