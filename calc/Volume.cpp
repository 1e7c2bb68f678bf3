#include "Volume.h"

#include "DensityCalc.h"
#include "RoundOff.h"

#include <charconv>
#include <cmath>
#include <new>

namespace densimo {

std::string Density15Text(std::string_view text)
{
    const ExactDecimal exact = ExactOf(text, ScanNumber(text, kFieldRules));
    const std::optional<std::string> rounded = RoundedText(exact, kReadingPlaces, kMaxFigureDigits);
    return rounded ? *rounded : std::string(text);
}

Validation ValidateVcfTexts(int product, std::string_view density15,
                            std::string_view temperature) noexcept
{
    const ProductInfo* info = FindProduct(product);
    if (info == nullptr) {
        return {};
    }
    // Rounding a text cannot fail but for memory; then nothing is accepted.
    std::string rounded;
    try {
        rounded = Density15Text(density15);
    } catch (const std::bad_alloc&) {
        Validation refused;
        refused.verdict = Verdict::ReadingRefused;
        refused.message = info->density15Message;
        return refused;
    }
    return ValidateDensityAndTemperature(*info, info->Density15Low(), info->Density15High(),
                                         info->density15Message, rounded, temperature);
}

double VolumeCorrectionFactor(int product, double density15, double temperature) noexcept
{
    CDensityCalc calc;
    if (!calc.SelectCoefficients(product, density15, BASE_15C)) {
        return 1.0;
    }
    const double dt = static_cast<double>(static_cast<float>(temperature)) - 15.0;
    const CRoundOff roundOff;
    return roundOff.Round(calc.CorrectionFactor(density15 * 1000.0, dt), 4);
}

const VolumeUnit* FindVolumeUnit(std::string_view name) noexcept
{
    for (const VolumeUnit& unit : kVolumeUnits) {
        // The litre's L is also written l; nothing else differs in case.
        bool same = name.size() == unit.volume.size();
        for (std::size_t i = 0; same && i < name.size(); ++i) {
            same = name[i] == unit.volume[i] || (unit.volume[i] == 'L' && name[i] == 'l');
        }
        if (same) {
            return &unit;
        }
    }
    return nullptr;
}

namespace {

// A volume text's exact value; nothing when it is not a plain decimal >= 0.
std::optional<ExactDecimal> VolumeDecimal(std::string_view text)
{
    // The whole cell: "-5" and "10,000" are refused rather than misread.
    const NumberScan scan = ScanNumber(text, kVolumeRules);
    if (!scan.found) {
        return std::nullopt;
    }
    return ExactOf(text, scan);
}

// The exact decimal of a figure shown with four decimals (units of 10^-4).
ExactDecimal FourDecimals(long long units)
{
    const std::string text = DecimalText(units, 4);
    return ExactOf(text, ScanNumber(text, kFixedRules));
}

}  // namespace

std::optional<double> ParseVolume(std::string_view text) noexcept
{
    const NumberScan scan = ScanNumber(text, kVolumeRules);
    const double value = ValueOf(text, scan);
    if (!scan.found || !std::isfinite(value) || value < 0.0) {
        return std::nullopt;
    }
    return value;
}

VolumeOutcome ConvertVcfTexts(int product, std::string_view density15,
                              std::string_view temperature) noexcept
{
    VolumeOutcome outcome;
    const Validation v = ValidateVcfTexts(product, density15, temperature);
    outcome.message = v.message;
    if (v.verdict != Verdict::Accepted) {
        return outcome;
    }
    outcome.converted = true;
    outcome.densityAccepted = true;
    outcome.density15 = v.reading;
    outcome.temperature = v.temperature;
    outcome.vcf = VolumeCorrectionFactor(product, v.reading, v.temperature);
    outcome.texts.vcf = FixedText(outcome.vcf);
    return outcome;
}

VolumeOutcome ConvertVolumeTexts(int product, std::string_view density15,
                                 std::string_view temperature, std::string_view volume,
                                 int decimals)
{
    VolumeOutcome outcome = ConvertVcfTexts(product, density15, temperature);
    if (!outcome.converted) {
        return outcome;
    }
    outcome.converted = false;
    outcome.message = kVolumeMessage;
    const std::optional<ExactDecimal> observed = VolumeDecimal(volume);
    if (!observed) {
        return outcome;
    }
    // Both are doubles nearest to four-decimal values: their units are exact.
    const auto density = std::llround(outcome.density15 * kReadingUnitsPerGram);
    const auto vcf = std::llround(outcome.vcf * 10'000);
    const ExactDecimal volume15 = Multiply(*observed, FourDecimals(vcf));
    const std::optional<std::string> texts[] = {
        RoundedText(volume15, decimals, kMaxFigureDigits),
        RoundedText(Multiply(volume15, FourDecimals(density)), decimals, kMaxFigureDigits),
        RoundedText(Multiply(volume15, FourDecimals(density - kAirBuoyancyUnits)), decimals,
                    kMaxFigureDigits),
    };
    if (!texts[0] || !texts[1] || !texts[2]) {
        return outcome;  // a figure too long for any field
    }
    outcome.texts.volume15 = *texts[0];
    outcome.texts.massVacuum = *texts[1];
    outcome.texts.weightAir = *texts[2];
    outcome.converted = true;
    outcome.message = {};
    return outcome;
}

}  // namespace densimo
