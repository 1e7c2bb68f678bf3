#include "DialogEvents.h"

#include "Conversion.h"
#include "Dialogs.h"
#include "NumberText.h"
#include "TextFold.h"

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

densimo::history::History& SessionHistory()
{
    static densimo::history::History history;
    return history;
}

std::string KeepRecord(densimo::history::Record record)
{
    densimo::history::History& history = SessionHistory();
    history.Append(std::move(record));
    return history.TakeMessage();
}

bool KeepAmendment(densimo::history::Entry& entry, std::string sample, std::string remarks,
                   std::string* problem)
{
    densimo::history::Record amend;
    amend.type = std::string(densimo::history::kAmend);
    amend.refersTo = entry.record.id;
    amend.sample = std::move(sample);
    amend.remarks = std::move(remarks);
    densimo::history::History& history = SessionHistory();
    const bool kept = history.Append(amend);
    *problem = history.TakeMessage();
    if (kept) {
        entry.sample = std::move(amend.sample);
        entry.remarks = std::move(amend.remarks);
    }
    return kept;
}

std::string ValueRead(std::string_view text)
{
    std::string storage;
    const std::string_view folded = densimo::FoldNumberText(text, storage);
    const densimo::NumberScan scan = densimo::ScanNumber(folded, densimo::kFieldRules);
    if (!scan.found) {
        return {};
    }
    std::string value(scan.negative ? "-" : "");
    value.append(folded.substr(scan.begin, scan.end - scan.begin));
    return value;
}

densimo::history::Record DensityRecord(int product, std::string_view reading,
                                       std::string_view temperature, const Reaction& reaction,
                                       const densimo::HydrometerCorrections& corrections)
{
    densimo::history::Record record;
    record.type = densimo::history::kDensity;
    if (const densimo::ProductInfo* info = densimo::FindProduct(product)) {
        record.table = info->name;
    }
    record.corrections = corrections.Any() ? densimo::CorrectionSummary(corrections, true) : "";
    record.densityText = reading;
    record.temperatureText = temperature;
    record.density = ValueRead(reading);
    record.temperature = ValueRead(temperature);
    record.result = reaction.text;
    return record;
}

densimo::history::Record VolumeRecord(int product, std::string_view density15,
                                      std::string_view temperature, std::string_view volume,
                                      int unit, const VolumeReaction& reaction)
{
    densimo::history::Record record;
    record.type = densimo::history::kVolume;
    if (const densimo::ProductInfo* info = densimo::FindProduct(product)) {
        record.table = info->name;
    }
    record.densityText = density15;
    record.temperatureText = temperature;
    record.volumeText = volume;
    record.density = ValueRead(density15);
    record.temperature = ValueRead(temperature);
    record.volume = ValueRead(volume);
    record.unit = VolumeUnitAt(unit).volume;
    record.result = reaction.figures[0];
    record.volume15 = reaction.figures[1];
    record.massVacuum = reaction.figures[2];
    record.weightAir = reaction.figures[3];
    return record;
}

std::string CorrectionsLine(const densimo::HydrometerCorrections& corrections)
{
    if (!corrections.Any()) {
        return {};
    }
    return kCorrectionsPrefix + densimo::CorrectionSummary(corrections, true);
}

}  // namespace dialogs
