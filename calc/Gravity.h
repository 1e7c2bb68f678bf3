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

#include <string_view>

namespace densimo {

inline constexpr double kWater60F = 999.012;         // kg/m3, water at 60 degF
inline constexpr double kSixtyFahrenheit = 15.5556;  // degC

// The other figures of a density at 15 degC `density15` (g/cm3, four
// places, within the product's limits) for product `product` (0-2).
struct GravityFigures {
    double relativeDensity = 0.0;  // 60/60 degF, four decimals
    double api = 0.0;              // degrees API, two decimals
    double density20 = 0.0;        // g/cm3, four decimals
};
GravityFigures ComputeGravityFigures(int product, double density15) noexcept;

// The density at 15 degC (g/cm3, four decimals) of an API gravity `degrees`
// (> -131.5): RD = 141.5 / (API + 131.5), rho60 = RD x 999.012 kg/m3, and
// rho15 x CTL(rho15, 60 degF) = rho60 solved by successive approximation.
double Density15FromApi(double degrees) noexcept;

inline constexpr std::string_view kApiMessage = "API度は数値で入力してください";
// API = 141.5 / RD - 131.5: a relative density exists only above -131.5.
inline constexpr std::string_view kApiRangeMessage =
    "API度は -131.5 より大きい値で入力してください";

}  // namespace densimo
