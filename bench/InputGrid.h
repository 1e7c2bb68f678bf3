// Texts of readings and temperatures on exact decimal grids, as a user types
// them: readings with four decimals, temperatures with one. The grids are the
// product table's limits, which it holds in the same units (0.0001 g/cm3 and
// 0.1 degC).
#pragma once

#include "Products.h"
#include "Table.h"

#include <string>

namespace densimo::bench {

static_assert(kReadingUnitsPerGram == 10'000 && kTemperatureUnitsPerDegree == 10);

// Text of value / 10^places, e.g. (6530, 4) -> "0.6530", (-185, 1) -> "-18.5".
inline std::string DecimalText(long long value, int places)
{
    return cli::DecimalRange{value, value, 1, places}.Text(0, places);
}

}  // namespace densimo::bench
