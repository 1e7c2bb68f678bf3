/*
 * Reads, checks and applies the hydrometer corrections described by the kCorrections table.
 * ParseCorrection accepts or refuses typed text by each entry's rule, CorrectionSummary walks the
 * table in its order and writes only the entries whose value differs from their `none`, and
 * CorrectedReading and CorrectedTemperature apply the stored values before the procedure's range
 * checks.
 */
#include "Corrections.h"

#include "NumberText.h"
#include "RoundOff.h"
#include "TextFold.h"

#include <cmath>

namespace densimo {
std::string AppliedText(double value, int decimals)
{
    // 0.004 degC is applied as 0.004, not shown as the 0.00 it rounds to.
    std::string text = FixedDecimals(value, decimals);
    // Adds places until the text parses back to exactly `value`, up to nine. For example, 0.004 at
    // 2 places gives "0.00", which is not 0.004, so 3 places give "0.004"; 0.5 keeps "0.50".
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
    // An interval that is not a whole number of 0.0001 steps is refused rather than rounded:
    // "0.00025" is 2.5 units, llround gives 3, and the 0.5 gap exceeds 1e-6.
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

CorrectionText ParseCorrection(const CorrectionInfo& info, std::string_view typed)
{
    std::string storage;
    const std::string_view text = FoldNumberText(typed, storage);
    CorrectionText parsed;
    if (info.rule == CorrectionRule::Calibration) {
        const std::string_view t = TrimBlanks(text);
        // The comparison is on the trimmed text, so "15.0" or "20 " with inner characters is
        // refused.
        if (t == "15" || t == "20") {
            parsed.value = t == "15" ? 15.0 : 20.0;
        } else {
            parsed.message = info.message;
        }
        return parsed;
    }
    // A number alone: "0,5" or "0.5x" is no correction, never 0 or 0.5
    // (a decimal comma would otherwise drop the correction without a word).
    const NumberScan scan = ScanNumber(text, kTypedAloneRules);
    const double value = ValueOf(text, scan);
    // Written negated so that a NaN value also fails the limit check.
    if (!scan.found || !(std::fabs(value) <= info.limit)) {
        parsed.message = info.message;
        return parsed;
    }
    parsed.value = value;
    return parsed;
}

std::string CorrectionSummary(const HydrometerCorrections& c, bool japanese)
{
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on "+" chains.
    std::string text;
    for (const CorrectionInfo& info : kCorrections) {
        if (!IsSet(info, c)) {
            continue;
        }
        const double value = info.get(c);
        if (!text.empty()) {
            text.append(japanese ? "、" : ", ");
        }
        text.append(japanese ? info.japanese : info.english).append(" ");
        // Zero and negative values get no "+"; a negative one carries its own minus from the text.
        if (info.sign && value > 0) {
            text.append("+");
        }
        text.append(AppliedText(value, info.decimals))
            .append(" ")
            .append(japanese ? info.unitJapanese : info.unitEnglish);
    }
    return text;
}

double CorrectedReading(double reading, const HydrometerCorrections& c) noexcept
{
    const CRoundOff roundOff;
    // Only the sum is rounded to four places; the 20 degC division comes after, so 0.8500 becomes
    // about 0.850098, unrounded.
    const double recorded = roundOff.Round(reading + c.meniscus + c.scale, 4);
    return c.calibration == 20 ? recorded / kCalibration20Factor : recorded;
}

double CorrectedTemperature(double temperature, const HydrometerCorrections& c) noexcept
{
    return temperature + c.thermometer;
}

}  // namespace densimo
