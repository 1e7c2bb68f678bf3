#include "Gravity.h"

#include "DensityCalc.h"
#include "RoundOff.h"

#include <cmath>

namespace densimo {
namespace {

// CTL of `product`'s table (kg/m3 base density, unrounded) `dt` degC from 15.
double Ctl(int product, double density15, double dt) noexcept
{
    CDensityCalc calc;
    calc.SelectCoefficients(product, density15, BASE_15C);
    return calc.CorrectionFactor(density15 * 1000.0, dt);
}

}  // namespace

GravityFigures ComputeGravityFigures(int product, double density15) noexcept
{
    const CRoundOff roundOff;
    GravityFigures g;
    // Table 54B for every product class at 60 degF.
    const double rd =
        density15 * 1000.0 * Ctl(PRODUCT_FUEL, density15, kSixtyFahrenheit - 15.0) / kWater60F;
    g.relativeDensity = roundOff.Round(rd, 4);
    g.api = roundOff.Round(141.5 / rd - 131.5, 2);
    g.density20 = roundOff.Round(density15 * Ctl(product, density15, 5.0), 4);
    return g;
}

double Density15FromApi(double degrees) noexcept
{
    const double rho60 = 141.5 / (degrees + 131.5) * kWater60F;  // kg/m3
    // rho15 x CTL(rho15) = rho60, by successive approximation from rho60.
    double rho15 = rho60;
    for (int pass = 0; pass < 50; ++pass) {
        const double next = rho60 / Ctl(PRODUCT_FUEL, rho15 / 1000.0, kSixtyFahrenheit - 15.0);
        const bool settled = std::fabs(next - rho15) < 1e-9;
        rho15 = next;
        if (settled) {
            break;
        }
    }
    const CRoundOff roundOff;
    return roundOff.Round(rho15 / 1000.0, 4);
}

}  // namespace densimo
