// Volume correction to 15 degC, beside the density procedure: the volume
// correction factor (VCF) of the 1980 petroleum measurement tables (Tables
// 54A, 54B and 54D, which pair with the density tables 53A, 53B and 53D) on
// the calculator's own model and coefficients, and the quantities that follow
// from it: the volume at 15 degC, the mass in vacuum and the weight in air.
//
// For a density at 15 degC rho (kg/m3) and a temperature t (degC),
// dt = t - 15: alpha = K0 / rho^2 + K1 / rho, or A + B / rho^2 in the fuel-oil
// transition band (for 1B the band is chosen from rho, with the calculator's
// edges), and VCF = exp(-alpha * dt * (1 + 0.8 * alpha * dt)), the expression
// the calculator's solver evaluates, rounded half away from zero to 4 places
// as the printed volume tables give it. The temperature enters narrowed to
// float, as it does in the density conversion, so that both directions agree.
//
// The volume at 15 degC and the masses are computed from the decimal figures
// as they are shown, in exact decimal arithmetic (the volume as typed, the VCF
// to four decimals, the density at 15 degC to four decimals), and rounded half
// away from zero once, at the decimals shown: 7 kL x 0.9975 is 6.983 kL.
#pragma once

#include "NumberText.h"

#include <array>
#include <string>
#include <string_view>

namespace densimo {

// Refusal of a volume that is not a plain non-negative decimal number, or
// whose figures would not fit a field (more than kMaxFigureDigits digits).
inline constexpr std::string_view kVolumeMessage = "油量は 0 以上の数値で入力してください";
// A good volume whose figures at the decimals asked for need more digits
// than a figure may have.
inline constexpr std::string_view kFigureTooLongMessage =
    "換算結果が 15 桁を超えます。油量の桁数か小数点以下の桁数を減らしてください";
inline constexpr int kMaxFigureDigits = 15;  // significant digits a shown figure may have

// Air-buoyancy allowance of the weight in air: the customary 1.1 kg/m3, in
// units of 0.0001 g/cm3 (the density's last decimal).
inline constexpr int kAirBuoyancyUnits = 11;

// Units of the observed volume, the unit the masses come out in (1 L of
// 1 g/cm3 is 1 kg; 1 kL or 1 m3 is 1 t) and the decimals volumes and masses
// are shown with unless asked otherwise.
struct VolumeUnit {
    std::string_view volume;  // "L", "kL", "m3"
    std::string_view mass;    // "kg", "t"
    int decimals;
};
inline constexpr std::array<VolumeUnit, 3> kVolumeUnits{{
    {"L", "kg", 0},
    {"kL", "t", 3},
    {"m3", "t", 3},
}};

// The unit of a name as users write it ("L" or "l", "kL" or "kl", "m3");
// nullptr for anything else.
const VolumeUnit* FindVolumeUnit(std::string_view name) noexcept;

// VCF (4 places) of an accepted density at 15 degC `density15` (g/cm3) at
// `temperature` (degC) for product `product` (0-2); 1.0 at 15 degC.
double VolumeCorrectionFactor(int product, double density15, double temperature) noexcept;

// A volume text: the whole text, blanks around it aside, must be a plain
// decimal number >= 0 ("10000", "12.5", "1e4"); "10,000" (a thousands
// separator), "-5", "12 kL" and "" are refused rather than misread.
// Texts of the figures: the VCF with 4 decimals; the volume at 15 degC
// (volume x VCF, in the volume's unit), the mass in vacuum (x rho15: kg per
// litre, t per kilolitre or m3) and the weight in air (x (rho15 - 0.0011
// g/cm3), in the mass's unit) with the caller's decimals.
struct QuantityTexts {
    FixedText vcf;
    std::string volume15;
    std::string massVacuum;
    std::string weightAir;
};

// The figures of a volume typed as `volume` (full-width figures already
// folded) that ScanNumber read by kVolumeRules as `scan` (the whole cell:
// "-5" and "10,000" are no volume), at a density at 15 degC `density15`
// (g/cm3, four decimals) and a VCF `vcf` (four decimals), with `decimals`
// (0-9) decimals, into `texts` (all but the vcf). Empty when done; otherwise
// the warning: kVolumeMessage for a volume that is no such value,
// kFigureTooLongMessage for a figure that would need more than
// kMaxFigureDigits digits.
std::string_view VolumeQuantities(std::string_view volume, const NumberScan& scan, double density15,
                                  double vcf, int decimals, QuantityTexts& texts);

}  // namespace densimo
