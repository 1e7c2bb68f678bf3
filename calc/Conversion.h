// The conversion of an accepted hydrometer reading: corrected for the
// thermal expansion of the glass hydrometer, converted to 15 degC by the
// calculator and formatted with four decimals. The procedure (Procedure.h)
// reads and checks the texts before it.
#pragma once

#include "NumberText.h"

#include <string_view>

namespace densimo {

// Hydrometer reading (g/cm3) corrected for the glass's thermal expansion at
// `temperature` (degC): reading * ((1 - dt * 2.3e-5) - dt^2 * 2e-8), dt = t - 15.
double GlassCorrected(double reading, double temperature) noexcept;

// Solver work of one conversion (diagnostics and benchmarks): passes of the
// successive approximation plus the fallback's evaluations, and how many
// solves needed the bracketing fallback.
struct SolverWork {
    int passes = 0;
    int fallbacks = 0;
};

// The result of an accepted conversion.
struct Result {
    double density = 0.0;      // g/cm3 at 15 degC, 4 places
    FixedText text;            // the density as "%6.4lf" writes it
    bool unconverted = false;  // the corrected reading left the calculator's range
                               // (1D readings below 0.6 after correction) and
                               // `density` is that corrected reading itself
    SolverWork work;

    std::string_view Text() const noexcept { return text.view(); }
};

// Density at 15 degC of an accepted reading (g/cm3) at `temperature`
// (degC) for product `product` (0-2): glass correction rounded to 5 places,
// then the calculator with the temperature narrowed to float, then the text.
Result ConvertAccepted(int product, double reading, double temperature) noexcept;

}  // namespace densimo
