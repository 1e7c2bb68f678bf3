// The corrections the hydrometer method (ISO 3675, which JIS K 2249-2 adopts
// with modifications; ASTM D1298) puts before the table, in its order:
//   the thermometer's certificate correction, added to the measured
//   temperature; the meniscus correction (opaque samples read at the top of
//   the meniscus) and the hydrometer's certificate (scale) correction, added
//   to the reading, which is then kept to four decimals (0.1 kg/m3) as the
//   method records it; and for a hydrometer calibrated at 20 degC, the
//   reading referred to 15 degC by the glass's expansion between the two.
// The range checks of the procedure apply to the corrected reading and the
// corrected temperature, with the procedure's own messages. With no
// correction set every figure is the procedure's as it always was.
#pragma once

#include "Conversion.h"

#include <optional>
#include <string>
#include <string_view>

namespace densimo {

struct HydrometerCorrections {
    double thermometer = 0.0;  // degC, added to the measured temperature (-5 to 5)
    double meniscus = 0.0;     // g/cm3, added to the reading (-0.01 to 0.01)
    double scale = 0.0;        // g/cm3, added to the reading (-0.01 to 0.01)
    int calibration = 15;      // degC, the hydrometer's calibration temperature: 15 or 20

    bool Any() const
    {
        return thermometer != 0.0 || meniscus != 0.0 || scale != 0.0 || calibration != 15;
    }
};

// The glass factor between a hydrometer's calibration at 20 degC and the
// tables' 15 degC: 1 - 23e-6 (20 - 15) - 2e-8 (20 - 15)^2 = 0.9998845, the
// coefficients of the glass correction.
inline constexpr double kCalibration20Factor = 1.0 - 23e-6 * 5.0 - 2e-8 * 25.0;

// The meniscus correction (g/cm3) for a hydrometer's scale interval
// ("0.0002", "0.0005", "0.001"): +0.0003, +0.0007, +0.0014 (ISO 649-1 types
// L20, L50, M50/M100/S50); nothing for any other interval.
std::optional<double> MeniscusForInterval(std::string_view interval);

// A correction typed as text, checked: a number (full-width figures allowed)
// within [-limit, limit]; otherwise `message`.
struct CorrectionText {
    std::optional<double> value;
    std::string message;  // when refused
};
CorrectionText ParseThermometerCorrection(std::string_view text);  // degC, |c| <= 5
CorrectionText ParseDensityCorrection(std::string_view text);      // g/cm3, |c| <= 0.01
// "15" or "20" (degC); anything else is refused.
std::optional<int> ParseCalibrationTemperature(std::string_view text);
inline constexpr std::string_view kCalibrationMessage = "浮ひょうの検定温度は 15 ℃ か 20 ℃ です";

// The corrections in one line, as the window and --verbose say them:
// "温度計 +0.5 ℃、メニスカス +0.0014 g/cm3、目盛 +0.0007 g/cm3、検定温度 20 ℃"
// (or in English); empty when none is set.
std::string CorrectionSummary(const HydrometerCorrections& c, bool japanese);

// A correction as it was applied: at least `decimals` places, more where the
// value has them (0.5 -> "0.50", 0.004 -> "0.004").
std::string AppliedText(double value, int decimals);

// The corrected reading (g/cm3, four decimals, referred to 15 degC for a
// 20 degC hydrometer) and the corrected temperature (degC).
double CorrectedReading(double reading, const HydrometerCorrections& c) noexcept;
double CorrectedTemperature(double temperature, const HydrometerCorrections& c) noexcept;

// The procedure with the corrections: ConvertTexts when none is set.
Outcome ConvertCorrectedTexts(int product, std::string_view reading, std::string_view temperature,
                              const HydrometerCorrections& corrections);

}  // namespace densimo
