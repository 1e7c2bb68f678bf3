#include "Conversion.h"

#include "DensityCalc.h"
#include "RoundOff.h"
#include "TextFold.h"

#include <new>
#include <string>

#include <cmath>

namespace densimo {

Validation ValidateTexts(int product, std::string_view reading,
                         std::string_view temperature) noexcept
{
    const ProductInfo* info = FindProduct(product);
    if (info == nullptr) {
        return {};
    }
    // The reading is tested as read, before the glass correction.
    return ValidateDensityAndTemperature(*info, info->ReadingLow(), info->ReadingHigh(),
                                         info->readingMessage, reading, temperature);
}

Validation ValidateDensityAndTemperature(const ProductInfo& product, double low, double high,
                                         std::string_view densityMessage, std::string_view density,
                                         std::string_view temperature) noexcept
{
    Validation v;
    std::string densityStorage;
    std::string temperatureStorage;
    try {
        // Full-width figures are figures (a text without high bytes is used as is).
        density = FoldNumberText(density, densityStorage);
        temperature = FoldNumberText(temperature, temperatureStorage);
    } catch (const std::bad_alloc&) {
        v.verdict = Verdict::ReadingRefused;  // no memory to read the texts: nothing accepted
        v.message = densityMessage;
        return v;
    }
    const double parsed = ParseDecimal(density);
    // Written as "not inside" so that a NaN could never pass.
    if (!(parsed >= low && parsed <= high)) {
        v.verdict = Verdict::ReadingRefused;
        v.message = densityMessage;
        return v;
    }
    v.reading = parsed;
    if (!AcceptTemperature(product, temperature, &v.temperature)) {
        v.verdict = Verdict::TemperatureRefused;
        v.message = product.temperatureMessage;
        return v;
    }
    v.verdict = Verdict::Accepted;
    return v;
}

bool AcceptTemperature(const ProductInfo& product, std::string_view text, double* value) noexcept
{
    // A temperature that is no number would otherwise convert silently at 0 degC.
    if (!StartsWithDecimal(text)) {
        return false;
    }
    const double parsed = ParseDecimal(text);
    // Written as "not inside" so that a NaN could never pass.
    if (!(parsed >= product.TemperatureLow() && parsed <= product.TemperatureHigh())) {
        return false;
    }
    *value = parsed;
    return true;
}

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

Outcome ConvertTexts(int product, std::string_view reading, std::string_view temperature) noexcept
{
    Outcome outcome;
    const Validation v = ValidateTexts(product, reading, temperature);
    if (v.verdict != Verdict::Accepted) {
        outcome.message = v.message;
        return outcome;
    }
    outcome.converted = true;
    outcome.result = ConvertAccepted(product, v.reading, v.temperature);
    return outcome;
}

}  // namespace densimo
