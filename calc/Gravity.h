// The lab's other figures from the density at 15 degC, as the 1980 tables
// give them:
//   relative density 60/60 degF = rho15 x CTL(60 degF) / 999.012 kg/m3, with
//     CTL of Table 54B (for every product class, as the 1980 Table 3 is
//     computed) at 60 degF = 15.5556 degC, alpha from rho15; four decimals;
//   API gravity = 141.5 / RD - 131.5 from the unrounded RD; two decimals;
//   density at 20 degC = rho15 x CTL(20 degC) of the product's own table
//     (54A, 54B or 54D), the CTL unrounded; four decimals.
// And back from an API gravity: RD = 141.5 / (API + 131.5), rho60 = RD x
// 999.012, rho15 solved from rho15 x CTL(60 degF) = rho60.
#pragma once

#include "NumberText.h"

#include <string>
#include <string_view>

namespace densimo {

inline constexpr double kWater60F = 999.012;         // kg/m3, water at 60 degF
inline constexpr double kSixtyFahrenheit = 15.5556;  // degC

struct GravityOutcome {
    bool converted = false;
    std::string_view message;      // the warning when not converted
    double density15 = 0.0;        // g/cm3, four decimals
    double relativeDensity = 0.0;  // 60/60 degF, four decimals
    double api = 0.0;              // degrees API, two decimals
    double density20 = 0.0;        // g/cm3, four decimals
    FixedText density15Text;
    FixedText relativeDensityText;
    std::string apiText;
    FixedText density20Text;
};

// From a density at 15 degC typed for `product` (0-2), checked against the
// product's density-at-15-degC limits as the volume correction checks it.
GravityOutcome ConvertGravityTexts(int product, std::string_view density15);

// Back from an API gravity typed for `product`: RD and the density at 15
// degC (and the density at 20 degC); refused when it is no number or the
// density falls outside the product's limits.
GravityOutcome ConvertApiTexts(int product, std::string_view api);
inline constexpr std::string_view kApiMessage = "API度は数値で入力してください";
// API = 141.5 / RD - 131.5: a relative density exists only above -131.5.
inline constexpr std::string_view kApiRangeMessage =
    "API度は -131.5 より大きい値で入力してください";

}  // namespace densimo
