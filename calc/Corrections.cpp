#include "Corrections.h"

#include "NumberText.h"
#include "RoundOff.h"
#include "TextFold.h"

#include <cmath>

namespace densimo {
namespace {

CorrectionText ParseCorrection(std::string_view typed, double limit, std::string_view what)
{
    // A number alone: "0,5" or "0.5x" is no correction, never 0 or 0.5
    // (a decimal comma would otherwise drop the correction without a word).
    constexpr NumberRules kCorrectionRules{Blanks::SpaceTab, true, Exponent::E, true};
    std::string storage;
    const std::string_view text = FoldNumberText(typed, storage);
    CorrectionText parsed;
    const NumberScan scan = ScanNumber(text, kCorrectionRules);
    const double value = ValueOf(text, scan);
    if (!scan.found || !(std::fabs(value) <= limit)) {
        parsed.message = std::string(what);
        return parsed;
    }
    parsed.value = value;
    return parsed;
}

}  // namespace

std::string AppliedText(double value, int decimals)
{
    // 0.004 degC is applied as 0.004, not shown as the 0.00 it rounds to.
    std::string text = FixedDecimals(value, decimals);
    for (int more = decimals + 1; more <= 9 && ParseDecimal(text) != value; ++more) {
        text = FixedDecimals(value, more);
    }
    return text;
}

std::optional<double> MeniscusForInterval(std::string_view interval)
{
    std::string storage;
    const double value = ParseDecimal(FoldNumberText(interval, storage));
    // Scale intervals and their corrections in 0.0001 g/cm3.
    const auto units = std::llround(value * 10'000);
    if (std::fabs(value * 10'000 - static_cast<double>(units)) > 1e-6) {
        return std::nullopt;
    }
    switch (units) {
        case 2:
            return 0.0003;
        case 5:
            return 0.0007;
        case 10:
            return 0.0014;
        default:
            return std::nullopt;
    }
}

CorrectionText ParseThermometerCorrection(std::string_view text)
{
    return ParseCorrection(text, 5.0, "温度計の補正は -5 ～ 5 ℃ の数値で入力してください");
}

CorrectionText ParseDensityCorrection(std::string_view text)
{
    return ParseCorrection(text, 0.01,
                           "密度の補正は -0.0100 ～ 0.0100 g/cm3 の数値で入力してください");
}

std::optional<int> ParseCalibrationTemperature(std::string_view typed)
{
    std::string storage;
    const std::string_view text = TrimBlanks(FoldNumberText(typed, storage));
    if (text == "15" || text == "20") {
        return text == "15" ? 15 : 20;
    }
    return std::nullopt;
}

std::string CorrectionSummary(const HydrometerCorrections& c, bool japanese)
{
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "+" chains.
    std::string text;
    const auto add = [&](std::string_view name, double value, int decimals, std::string_view unit) {
        if (!text.empty()) {
            text.append(japanese ? "、" : ", ");
        }
        text.append(name).append(" ");
        if (value > 0) {
            text.append("+");
        }
        text.append(AppliedText(value, decimals)).append(" ").append(unit);
    };
    if (c.thermometer != 0.0) {
        add(japanese ? "温度計" : "thermometer", c.thermometer, 2, japanese ? "℃" : "degC");
    }
    if (c.meniscus != 0.0) {
        add(japanese ? "メニスカス" : "meniscus", c.meniscus, 4, "g/cm3");
    }
    if (c.scale != 0.0) {
        add(japanese ? "目盛" : "scale", c.scale, 4, "g/cm3");
    }
    if (c.calibration != 15) {
        if (!text.empty()) {
            text.append(japanese ? "、" : ", ");
        }
        text.append(japanese ? "検定温度 " : "hydrometer calibrated at ")
            .append(std::to_string(c.calibration))
            .append(japanese ? " ℃" : " degC");
    }
    return text;
}

double CorrectedReading(double reading, const HydrometerCorrections& c) noexcept
{
    const CRoundOff roundOff;
    const double recorded = roundOff.Round(reading + c.meniscus + c.scale, 4);
    return c.calibration == 20 ? recorded / kCalibration20Factor : recorded;
}

double CorrectedTemperature(double temperature, const HydrometerCorrections& c) noexcept
{
    return temperature + c.thermometer;
}

Outcome ConvertCorrectedTexts(int product, std::string_view reading, std::string_view temperature,
                              const HydrometerCorrections& corrections)
{
    if (!corrections.Any()) {
        return ConvertTexts(product, reading, temperature);
    }
    Outcome outcome;
    const ProductInfo* info = FindProduct(product);
    if (info == nullptr) {
        return outcome;
    }
    std::string readingStorage;
    std::string temperatureStorage;
    const double typedReading = ParseDecimal(FoldNumberText(reading, readingStorage));
    const std::string_view temperatureText = FoldNumberText(temperature, temperatureStorage);
    // The range checks on the corrected values (the reading as recorded, to
    // four decimals, before any reference to 15 degC), density first.
    const CRoundOff roundOff;
    const double recorded =
        roundOff.Round(typedReading + corrections.meniscus + corrections.scale, 4);
    if (!(recorded >= info->ReadingLow() && recorded <= info->ReadingHigh())) {
        outcome.message = info->readingMessage;
        return outcome;
    }
    const double corrected = CorrectedTemperature(ParseDecimal(temperatureText), corrections);
    if (!StartsWithDecimal(temperatureText) ||
        !(corrected >= info->TemperatureLow() && corrected <= info->TemperatureHigh())) {
        outcome.message = info->temperatureMessage;
        return outcome;
    }
    outcome.converted = true;
    outcome.result =
        ConvertAccepted(product, CorrectedReading(typedReading, corrections), corrected);
    return outcome;
}

}  // namespace densimo
