#include "Volume.h"

#include "DensityCalc.h"
#include "RoundOff.h"

#include <charconv>
#include <cmath>

namespace densimo {

Validation ValidateVcfTexts(int product, std::string_view density15,
                            std::string_view temperature) noexcept
{
    const ProductInfo* info = FindProduct(product);
    if (info == nullptr) {
        return {};
    }
    return ValidateDensityAndTemperature(*info, info->Density15Low(), info->Density15High(),
                                         info->density15Message, density15, temperature);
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

std::optional<double> ParseVolume(std::string_view text) noexcept
{
    // The whole cell: "-5" and "10,000" are refused rather than misread.
    const NumberScan scan = ScanNumber(text, kVolumeRules);
    const double value = ValueOf(text, scan);
    if (!scan.found || !std::isfinite(value) || value < 0.0) {
        return std::nullopt;
    }
    return value;
}

Quantities ComputeQuantities(int product, double density15, double temperature,
                             double volume) noexcept
{
    Quantities q;
    q.vcf = VolumeCorrectionFactor(product, density15, temperature);
    q.volume15 = volume * q.vcf;
    q.massVacuum = q.volume15 * density15;
    q.weightAir = q.volume15 * (density15 - kAirBuoyancy);
    return q;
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
    outcome.figures.vcf = VolumeCorrectionFactor(product, v.reading, v.temperature);
    outcome.texts.vcf = FixedText(outcome.figures.vcf);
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
    const std::optional<double> parsed = ParseVolume(volume);
    if (!parsed) {
        outcome.converted = false;
        outcome.message = kVolumeMessage;
        return outcome;
    }
    outcome.volume = *parsed;
    outcome.figures =
        ComputeQuantities(product, outcome.density15, outcome.temperature, outcome.volume);
    outcome.texts = FormatQuantities(outcome.figures, decimals);
    return outcome;
}

QuantityTexts FormatQuantities(const Quantities& q, int decimals)
{
    return {FixedText(q.vcf), FixedDecimals(q.volume15, decimals),
            FixedDecimals(q.massVacuum, decimals), FixedDecimals(q.weightAir, decimals)};
}

}  // namespace densimo
