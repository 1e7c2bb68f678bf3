#include "RoundOff.h"

#include <cstdint>
#include <limits>

double CRoundOff::Round(double value, int digits) const
{
    // 10^digits by repeated multiplication; the powers up to 10^22 are exact,
    // so the table holds the very products the loop would make.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    double scale = 1.0;
    if (digits >= 0 && digits < 10) {
        scale = kPowers[digits];
    } else {
        // Stop multiplying once the scale is infinite: the result is then the
        // unchanged value anyway, and a huge `digits` must not spin.
        for (int i = 0; i < digits && scale <= std::numeric_limits<double>::max(); ++i) {
            scale *= 10.0;
        }
    }
    const double offset = value < 0.0 ? -0.5 : 0.5;  // NaN and zero take +0.5
    const double scaled = value * scale;             // rounded to double before the add
    const double t = scaled + offset;

    // Truncation toward zero to int32 is defined only for -2^31 - 1 < t < 2^31.
    if (!(t > -2147483649.0 && t < 2147483648.0)) {
        return value;
    }
    const auto n = static_cast<std::int32_t>(t);
    return static_cast<double>(n) / scale;
}
