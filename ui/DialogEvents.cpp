#include "DialogEvents.h"

#include "Conversion.h"
#include "Dialogs.h"

namespace dialogs {

Reaction OnConvert(int product, std::string_view reading, std::string_view temperature,
                   const densimo::HydrometerCorrections& corrections)
{
    // ConvertCorrectedTexts is the plain procedure when no correction is set.
    const densimo::Outcome outcome =
        densimo::ConvertCorrectedTexts(product, reading, temperature, corrections);
    if (outcome.converted) {
        return {Reaction::Kind::ShowResult, std::string(outcome.Text())};
    }
    if (outcome.message.empty()) {
        return {};  // no such product
    }
    return {Reaction::Kind::Warn, std::string(outcome.message)};
}

const densimo::VolumeUnit& VolumeUnitAt(int index) noexcept
{
    return densimo::kVolumeUnits[index == 1 ? 1 : 0];
}

std::array<std::string_view, 3> VolumeUnitLabels(int index) noexcept
{
    const densimo::VolumeUnit& unit = VolumeUnitAt(index);
    return {unit.volume, unit.mass, unit.mass};
}

VolumeReaction OnVolumeConvert(int product, std::string_view density15,
                               std::string_view temperature, std::string_view volume, int unit)
{
    const densimo::VolumeOutcome outcome = densimo::ConvertVolumeTexts(
        product, density15, temperature, volume, VolumeUnitAt(unit).decimals);
    VolumeReaction result;
    if (!outcome.converted) {
        if (!outcome.message.empty()) {
            result.reaction = {Reaction::Kind::Warn, std::string(outcome.message)};
        }
        return result;
    }
    const densimo::QuantityTexts& q = outcome.texts;
    result.figures = {std::string(q.vcf.view()), q.volume15, q.massVacuum, q.weightAir};
    result.reaction = {Reaction::Kind::ShowResult, CopiedFigures(result.figures)};
    return result;
}

std::string_view StartingDensity(std::string_view shownResult) noexcept
{
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = shownResult.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = shownResult.find_last_not_of(kBlanks);
    return shownResult.substr(first, last - first + 1);
}

std::string CopiedFigures(const std::array<std::string, 4>& figures)
{
    std::string text = figures[0];
    for (std::size_t i = 1; i < figures.size(); ++i) {
        text += '\t';
        text += figures[i];
    }
    return text;
}

std::string CorrectionsLine(const densimo::HydrometerCorrections& corrections)
{
    if (!corrections.Any()) {
        return {};
    }
    return kCorrectionsPrefix + densimo::CorrectionSummary(corrections, true);
}

}  // namespace dialogs
