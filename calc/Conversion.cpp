#include "Conversion.h"

#include "DensityCalc.h"
#include "RoundOff.h"

#include <cmath>

namespace densimo {

double GlassCorrected(double reading, double temperature) noexcept
{
    // Thermal expansion of a soda-lime glass hydrometer calibrated at 15 degC:
    // the correction factor 1 - 23e-6 dt - 2e-8 dt^2 that accompanies the
    // 1980 petroleum measurement tables for readings in degC. Evaluated in
    // this order, with pow, so that the corrected reading is bit for bit the
    // one the tests compare.
    const double dt = temperature - 15.0;
    const double factor = (1.0 - dt * 2.3e-05) - std::pow(dt, 2.0) * 2e-08;
    return factor * reading;
}

Result ConvertAccepted(int product, double reading, double temperature) noexcept
{
    const CRoundOff roundOff;
    const double corrected = roundOff.Round(GlassCorrected(reading, temperature), 5);
    CDensityCalc calc;
    Result result;
    result.density = calc.Convert(product, static_cast<float>(temperature), corrected, BASE_15C, 4);
    // The calculator hands a density outside its range back untouched.
    result.unconverted =
        !(corrected >= CDensityCalc::kDensityMin && corrected <= CDensityCalc::kDensityMax);
    result.text = FixedText(result.density);
    result.work.passes = calc.LastPasses();
    result.work.fallbacks = calc.LastFallbacks();
    return result;
}

}  // namespace densimo
