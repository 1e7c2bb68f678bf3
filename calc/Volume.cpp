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
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // A plain decimal: digits, an optional fraction, an optional exponent.
    std::size_t i = 0;
    std::size_t digits = 0;
    const auto skipDigits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    };
    skipDigits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        skipDigits();
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t before = digits;
        skipDigits();
        if (digits == before) {
            return std::nullopt;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    const double value = ParseDecimal(text);
    if (!std::isfinite(value) || value < 0.0) {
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

QuantityTexts FormatQuantities(const Quantities& q, int decimals)
{
    return {FixedText(q.vcf), FixedDecimals(q.volume15, decimals),
            FixedDecimals(q.massVacuum, decimals), FixedDecimals(q.weightAir, decimals)};
}

}  // namespace densimo
