// The conversion procedure behind the convert button, shared by the window
// and the command-line tool, in two steps that every caller makes in the same
// order:
//   ValidateTexts    parse the reading (g/cm3) and temperature (degC) texts
//                    and check them against the product's table;
//   ConvertAccepted  correct the accepted reading for the thermal expansion
//                    of the glass hydrometer, convert it to 15 degC and
//                    format the result with four decimals.
// ConvertTexts is the two steps in one call.
#pragma once

#include "NumberText.h"
#include "Products.h"

#include <string_view>

namespace densimo {

enum class Verdict {
    Accepted,            // both values in range
    ReadingRefused,      // message holds the density warning
    TemperatureRefused,  // the reading passed; message holds the temperature warning
    NoSuchProduct,       // index outside 0-2: nothing checked, nothing stored
};

struct Validation {
    Verdict verdict = Verdict::NoSuchProduct;
    double reading = 0.0;      // g/cm3, parsed (valid unless ReadingRefused/NoSuchProduct)
    double temperature = 0.0;  // degC, parsed (valid when Accepted)
    std::string_view message;  // the warning, empty unless refused
};

// Step 1. Parses both texts with ParseDecimal, after FoldNumberText (full-
// width figures are figures), and checks them against the limits of product
// `product` (a list index, 0-2), density first, so that when both are wrong
// only the density warning is given. A temperature text in which no number
// begins (empty, "abc", "二十") is refused with the temperature warning
// rather than read as 0 degC; a reading without a number reads as 0 and is
// refused by its range.
Validation ValidateTexts(int product, std::string_view reading,
                         std::string_view temperature) noexcept;

// The check both procedures make: both texts folded (FoldNumberText), a
// density text (ParseDecimal's rule) within [low, high] g/cm3, refused with
// `densityMessage`, then the temperature by AcceptTemperature, refused with
// the product's message. Validation::reading holds the density.
Validation ValidateDensityAndTemperature(const ProductInfo& product, double low, double high,
                                         std::string_view densityMessage, std::string_view density,
                                         std::string_view temperature) noexcept;

// The temperature rule shared by every procedure: `text` (degC) is accepted
// when a decimal number begins it and that number lies within the product's
// temperature limits; `value` then holds it.
bool AcceptTemperature(const ProductInfo& product, std::string_view text, double* value) noexcept;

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

// Step 2. Density at 15 degC of an accepted reading (g/cm3) at `temperature`
// (degC) for product `product` (0-2): glass correction rounded to 5 places,
// then the calculator with the temperature narrowed to float, then the text.
Result ConvertAccepted(int product, double reading, double temperature) noexcept;

// Both steps from texts: either the result or the warning message.
struct Outcome {
    bool converted = false;
    std::string_view message;  // the warning when not converted
    Result result;             // when converted

    std::string_view Text() const noexcept { return result.Text(); }
};
Outcome ConvertTexts(int product, std::string_view reading, std::string_view temperature) noexcept;

}  // namespace densimo
