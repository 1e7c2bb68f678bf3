#include "Volume.h"

#include "DensityCalc.h"
#include "NumberText.h"
#include "Products.h"
#include "RoundOff.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace densimo {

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

// Products of a volume and two four-decimal factors need up to 15 + 5 + 5
// digits: more than 64 bits, well within 128 (GCC and Clang on 64-bit).
__extension__ using Wide = unsigned __int128;

// A volume as typed: mantissa x 10^exponent, the mantissa at most
// kMaxFigureDigits digits (a volume that needs more is no field's figure).
struct TypedVolume {
    std::uint64_t mantissa = 0;
    long long exponent = 0;
};

std::optional<TypedVolume> VolumeDecimal(std::string_view text, const NumberScan& scan)
{
    if (!scan.found) {
        return std::nullopt;
    }
    const ExactDecimal exact = ExactOf(text, scan);
    if (exact.digits.size() > static_cast<std::size_t>(kMaxFigureDigits)) {
        return std::nullopt;
    }
    TypedVolume volume;
    for (const char digit : exact.digits) {
        volume.mantissa = volume.mantissa * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    volume.exponent = exact.exponent;
    return volume;
}

int DigitCount(Wide value)
{
    int digits = 0;
    for (; value != 0; value /= 10) {
        ++digits;
    }
    return digits;
}

Wide Power10(int places)
{
    Wide scale = 1;
    for (int i = 0; i < places; ++i) {
        scale *= 10;
    }
    return scale;
}

// `product` x 10^exponent written with `decimals` (0-9) decimals, rounded
// half away from zero at the last, into `text`; false when that takes more
// than kMaxFigureDigits digits.
bool FigureText(Wide product, long long exponent, int decimals, std::string& text)
{
    const long long shift = exponent + decimals;  // to units of 10^-decimals
    Wide units = 0;
    if (product != 0 && shift >= 0) {
        if (DigitCount(product) + shift > kMaxFigureDigits) {
            return false;
        }
        units = product * Power10(static_cast<int>(shift));
    } else if (product != 0 && -shift <= 38) {
        const Wide scale = Power10(static_cast<int>(-shift));
        units = product / scale + (product % scale >= scale - product % scale ? 1 : 0);
    }
    if (DigitCount(units) > kMaxFigureDigits) {
        return false;
    }
    char digits[24];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(units)).ptr;
    text.assign(digits, end);
    const auto places = static_cast<std::size_t>(decimals);
    if (text.size() <= places) {
        text.insert(0, places + 1 - text.size(), '0');
    }
    if (places > 0) {
        text.insert(text.size() - places, 1, '.');
    }
    return true;
}

}  // namespace

std::string_view VolumeQuantities(std::string_view volume, const NumberScan& scan, double density15,
                                  double vcf, int decimals, QuantityTexts& texts)
{
    const std::optional<TypedVolume> observed = VolumeDecimal(volume, scan);
    if (!observed) {
        return kVolumeMessage;
    }
    // Both are doubles nearest to four-decimal values: their units are exact.
    const auto density = static_cast<Wide>(std::llround(density15 * kReadingUnitsPerGram));
    const auto factor = static_cast<Wide>(std::llround(vcf * 10'000));
    const Wide volume15 = observed->mantissa * factor;  // x 10^(exponent - 4)
    if (!FigureText(volume15, observed->exponent - 4, decimals, texts.volume15) ||
        !FigureText(volume15 * density, observed->exponent - 8, decimals, texts.massVacuum) ||
        !FigureText(volume15 * (density - kAirBuoyancyUnits), observed->exponent - 8, decimals,
                    texts.weightAir)) {
        return kFigureTooLongMessage;
    }
    return {};
}

}  // namespace densimo
