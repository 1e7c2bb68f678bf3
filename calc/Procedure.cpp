#include "Procedure.h"

#include "Gravity.h"
#include "Products.h"
#include "RoundOff.h"
#include "TextFold.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace densimo {
namespace {

// One number field read once: folded (full-width figures are figures),
// scanned by the field rules (atof's), and for NumberRead::Alone and
// AloneOrUnit nothing but blanks and a unit mark after the number.
struct NumberField {
    std::string storage;
    std::string_view text;
    NumberScan scan;

    bool Found() const noexcept { return scan.found; }
    // atof's value: 0.0 when no number begins the text.
    double Value() const noexcept { return ValueOf(text, scan); }
    void WriteRead(std::string& out) const
    {
        out.clear();
        if (scan.found) {
            out.append(scan.negative ? "-" : "")
                .append(text.substr(scan.begin, scan.end - scan.begin));
        }
    }
};

void ReadNumber(std::string_view typed, NumberRead how, std::span<const std::string_view> units,
                NumberField& field)
{
    field.text = FoldNumberText(typed, field.storage);
    field.scan = ScanNumber(field.text, kFieldRules);
    if (how == NumberRead::Leading || !field.scan.found) {
        return;
    }
    // Blanks as a spreadsheet pads a cell: spaces and tabs.
    std::string_view rest = field.text.substr(field.scan.end);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    rest.remove_suffix(rest.size() - (rest.find_last_not_of(" \t") + 1));
    bool alone = rest.empty();
    for (const std::string_view unit : units) {
        alone = alone || (how == NumberRead::AloneOrUnit && rest == unit);
    }
    if (!alone) {
        field.scan.found = false;  // "20,5", "0x14": the field's warning, never 20
    }
}

// A density at 15 degC as it is used and shown: the typed decimal rounded
// half away from zero to four places, as an integer of 0.0001 g/cm3; none
// when no number was read or it needs more digits than a figure has (no
// such density is within any limits).
std::optional<long long> Density15Units(const NumberField& field)
{
    if (!field.Found()) {
        return std::nullopt;
    }
    return RoundedUnits(ExactOf(field.text, field.scan), kReadingPlaces, kMaxFigureDigits);
}

bool Within(double value, double low, double high) noexcept
{
    // Written as "not outside" so that a NaN could never pass.
    return value >= low && value <= high;
}

void Refuse(RowFigures& f, Refusal refusal, std::string_view message)
{
    f.refusal = refusal;
    f.message = message;
}

void SetDensity15(RowFigures& f, double density15)
{
    f.hasDensity15 = true;
    f.density15 = density15;
    f.density15Text = FixedText(density15);
}

void OtherFigures(int product, unsigned outputs, RowFigures& f)
{
    if ((outputs & kOutputOtherFigures) == 0) {
        return;
    }
    const GravityFigures g = ComputeGravityFigures(product, f.density15);
    f.hasOtherFigures = true;
    f.relativeDensity = g.relativeDensity;
    f.api = g.api;
    f.density20 = g.density20;
    f.relativeDensityText = FixedText(g.relativeDensity);
    f.apiText = FixedDecimals(g.api, 2);
    f.density20Text = FixedText(g.density20);
}

// The volume figures at the corrected temperature from the density at 15
// degC; false (refused) when the volume is no such value or a figure too long.
bool VolumeFigures(const RowInput& row, unsigned outputs, RowFigures& f)
{
    f.vcf = VolumeCorrectionFactor(row.product, f.density15, f.correctedTemperature);
    f.vcfText = FixedText(f.vcf);
    if ((outputs & (kOutputVolume15 | kOutputMasses)) == 0) {
        return true;
    }
    NumberField volume;
    volume.text = FoldNumberText(row.volume, volume.storage);
    volume.scan = ScanNumber(volume.text, kVolumeRules);
    if ((outputs & kOutputValuesRead) != 0) {
        volume.WriteRead(f.volumeRead);
    }
    const std::string_view problem =
        VolumeQuantities(volume.text, volume.scan, f.density15, f.vcf, row.decimals, f.quantities);
    if (!problem.empty()) {
        Refuse(f, problem == kVolumeMessage ? Refusal::Volume : Refusal::FigureTooLong, problem);
        return false;
    }
    return true;
}

void FromReading(const ProductInfo& info, const RowInput& row, unsigned outputs, NumberField& value,
                 NumberField& temperature, RowFigures& f)
{
    ReadNumber(row.value, row.numbers, kDensityUnitMarks, value);
    ReadNumber(row.temperature, row.numbers, kTemperatureUnitMarks, temperature);
    const HydrometerCorrections& c = row.corrections;
    f.value = value.Value();
    f.temperature = temperature.Value();
    f.correctedTemperature = CorrectedTemperature(f.temperature, c);
    // The reading as the method records it: with no correction set, the value
    // as read; otherwise corrected and kept to four decimals.
    const CRoundOff roundOff;
    const double recorded = c.Any() ? roundOff.Round(f.value + c.meniscus + c.scale, 4) : f.value;
    if (!Within(recorded, info.ReadingLow(), info.ReadingHigh())) {
        Refuse(f, Refusal::Value, info.readingMessage);
        return;
    }
    // A temperature that is no number would otherwise convert silently at 0 degC.
    if (!temperature.Found() ||
        !Within(f.correctedTemperature, info.TemperatureLow(), info.TemperatureHigh())) {
        Refuse(f, Refusal::Temperature, info.temperatureMessage);
        return;
    }
    const Result result = ConvertAccepted(
        row.product, c.Any() ? CorrectedReading(f.value, c) : f.value, f.correctedTemperature);
    f.hasDensity15 = true;
    f.density15 = result.density;
    f.density15Text = result.text;
    f.unconverted = result.unconverted;
    f.work = result.work;
    if (f.unconverted) {
        return;
    }
    const bool within = Within(f.density15, info.Density15Low(), info.Density15High());
    if ((outputs & kOutputVolumeFigures) != 0) {
        if (!within) {
            Refuse(f, Refusal::Density15, info.density15Message);
            return;
        }
        if (!VolumeFigures(row, outputs, f)) {
            return;
        }
    }
    if (within) {
        OtherFigures(row.product, outputs, f);
    }
}

void FromDensity15(const ProductInfo& info, const RowInput& row, unsigned outputs,
                   NumberField& value, NumberField& temperature, RowFigures& f)
{
    ReadNumber(row.value, row.numbers, kDensityUnitMarks, value);
    // No number, or none within any limits: -1.
    const long long units = Density15Units(value).value_or(-1);
    // units / 10^4, correctly rounded: the double nearest the rounded decimal.
    f.value = value.Value();
    const double density15 = static_cast<double>(units) / kReadingUnitsPerGram;
    if (units < 0 || !Within(density15, info.Density15Low(), info.Density15High())) {
        Refuse(f, Refusal::Value, info.density15Message);
        return;
    }
    const bool volume = (outputs & kOutputVolumeFigures) != 0;
    if (volume || (outputs & kOutputTemperatureChecked) != 0) {
        ReadNumber(row.temperature, row.numbers, kTemperatureUnitMarks, temperature);
        f.temperature = temperature.Value();
        f.correctedTemperature = CorrectedTemperature(f.temperature, row.corrections);
        if (!temperature.Found() ||
            !Within(f.correctedTemperature, info.TemperatureLow(), info.TemperatureHigh())) {
            Refuse(f, Refusal::Temperature, info.temperatureMessage);
            return;
        }
    }
    SetDensity15(f, density15);
    if (volume && !VolumeFigures(row, outputs, f)) {
        return;
    }
    OtherFigures(row.product, outputs, f);
}

void FromApi(const ProductInfo& info, const RowInput& row, unsigned outputs, NumberField& value,
             RowFigures& f)
{
    ReadNumber(row.value, row.numbers, {}, value);
    const double degrees = value.Value();
    f.value = degrees;
    if (!value.Found() || !std::isfinite(degrees)) {
        Refuse(f, Refusal::Value, kApiMessage);
        return;
    }
    // API = 141.5 / RD - 131.5: a relative density exists only above -131.5.
    if (!(degrees > -131.5)) {
        Refuse(f, Refusal::Value, kApiRangeMessage);
        return;
    }
    const double density15 = Density15FromApi(degrees);
    if (!Within(density15, info.Density15Low(), info.Density15High())) {
        Refuse(f, Refusal::Density15, info.density15Message);
        return;
    }
    SetDensity15(f, density15);
    OtherFigures(row.product, outputs, f);
    // The relative density and the API gravity are the typed one's.
    const CRoundOff roundOff;
    f.relativeDensity = roundOff.Round(141.5 / (degrees + 131.5), 4);
    f.api = roundOff.Round(degrees, 2);
    f.relativeDensityText = FixedText(f.relativeDensity);
    f.apiText = FixedDecimals(f.api, 2);
}

}  // namespace

void RunProcedure(const RowInput& row, unsigned outputs, RowFigures& f)
{
    f.refusal = Refusal::None;
    f.message = {};
    f.value = f.temperature = f.correctedTemperature = 0.0;
    f.valueRead.clear();
    f.temperatureRead.clear();
    f.volumeRead.clear();
    f.hasDensity15 = f.unconverted = f.hasOtherFigures = false;
    f.work = {};
    const ProductInfo* info = FindProduct(row.product);
    if (info == nullptr) {
        Refuse(f, Refusal::NoSuchProduct, {});
        return;
    }
    NumberField value;
    NumberField temperature;
    switch (row.given) {
        case Given::Reading:
            FromReading(*info, row, outputs, value, temperature, f);
            break;
        case Given::Density15:
            FromDensity15(*info, row, outputs, value, temperature, f);
            break;
        case Given::Api:
            FromApi(*info, row, outputs, value, f);
            break;
    }
    if ((outputs & kOutputValuesRead) != 0) {
        value.WriteRead(f.valueRead);
        temperature.WriteRead(f.temperatureRead);
    }
}

RowFigures RunProcedure(const RowInput& row, unsigned outputs)
{
    RowFigures figures;
    RunProcedure(row, outputs, figures);
    return figures;
}

}  // namespace densimo
