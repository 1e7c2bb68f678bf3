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

#include "QuantityNames.h"

#include <array>
#include <cstddef>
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

// How a correction is typed: a number alone (full-width figures allowed)
// within [-limit, limit], or one of the calibration temperatures.
enum class CorrectionRule {
    Number,
    Calibration,  // "15" or "20" (degC)
};

// The corrections, each once: its names, where it is given and how it is
// read, checked and said. The command-line options, a file's columns, the
// settings, the summary and the record all read this table.
struct CorrectionInfo {
    Quantity quantity;               // its names: the batch column key, the Japanese name
    std::string_view option;         // densimo-cli's option
    std::string_view settingsKey;    // the key in the settings' [hydrometer] section
    std::string_view settingsLabel;  // the settings' name for it (Japanese)
    CorrectionRule rule;
    bool ofReading;             // corrects the reading (else the temperature)
    double limit;               // Number: the largest magnitude accepted
    double none;                // the value that changes nothing
    int decimals;               // decimals written at least (AppliedText)
    bool sign;                  // the summary writes a + before a positive value
    std::string_view message;   // the window's refusal (Japanese)
    std::string_view japanese;  // the summary's name and unit, in Japanese
    std::string_view unitJapanese;
    std::string_view english;  // ... and in English
    std::string_view unitEnglish;
    double (*get)(const HydrometerCorrections& c);
    void (*set)(HydrometerCorrections& c, double value);
};

inline constexpr std::string_view kCalibrationMessage = "浮ひょうの検定温度は 15 ℃ か 20 ℃ です";

// In the summary's order.
enum CorrectionIndex : std::size_t {
    kThermometerCorrection,
    kMeniscusCorrection,
    kScaleCorrection,
    kCalibrationCorrection,
    kCorrectionCount
};
// clang-format off
inline constexpr std::array<CorrectionInfo, kCorrectionCount> kCorrections{{
    {kQuantityThermometerCorrection, "--thermometer-correction", "thermometer", "温度計の補正",
     CorrectionRule::Number, false, 5.0, 0.0, 2, true,
     "温度計の補正は -5 ～ 5 ℃ の数値で入力してください", "温度計", "℃", "thermometer", "degC",
     [](const HydrometerCorrections& c) { return c.thermometer; },
     [](HydrometerCorrections& c, double v) { c.thermometer = v; }},
    {kQuantityMeniscusCorrection, "--meniscus", "meniscus", "メニスカス補正",
     CorrectionRule::Number, true, 0.01, 0.0, 4, true,
     "密度の補正は -0.0100 ～ 0.0100 g/cm3 の数値で入力してください", "メニスカス", "g/cm3",
     "meniscus", "g/cm3",
     [](const HydrometerCorrections& c) { return c.meniscus; },
     [](HydrometerCorrections& c, double v) { c.meniscus = v; }},
    {kQuantityScaleCorrection, "--scale-correction", "scale", "目盛の補正",
     CorrectionRule::Number, true, 0.01, 0.0, 4, true,
     "密度の補正は -0.0100 ～ 0.0100 g/cm3 の数値で入力してください", "目盛", "g/cm3",
     "scale", "g/cm3",
     [](const HydrometerCorrections& c) { return c.scale; },
     [](HydrometerCorrections& c, double v) { c.scale = v; }},
    {kQuantityHydrometerTemperature, "--hydrometer-temperature", "calibration",
     "浮ひょうの検定温度", CorrectionRule::Calibration, true, 0.0, 15.0, 0, false,
     kCalibrationMessage, "検定温度", "℃", "hydrometer calibrated at", "degC",
     [](const HydrometerCorrections& c) { return static_cast<double>(c.calibration); },
     [](HydrometerCorrections& c, double v) { c.calibration = v == 20.0 ? 20 : 15; }},
}};
// clang-format on

// A correction typed as text, checked by its rule: the value, or the
// refusal (the entry's message).
struct CorrectionText {
    std::optional<double> value;
    std::string_view message;  // when refused
};
CorrectionText ParseCorrection(const CorrectionInfo& info, std::string_view text);

// True when the correction changes something.
inline bool IsSet(const CorrectionInfo& info, const HydrometerCorrections& c)
{
    return info.get(c) != info.none;
}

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

}  // namespace densimo
