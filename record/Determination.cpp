/*
 * Builds history records from a row as given to the procedure and from its figures. Common fills
 * what both kinds share: the type, the product's table name, the corrections summary, the texts as
 * typed and the numbers as read. DensityRecord and VolumeRecord add their result text and, for
 * volumes, the unit and computed quantities.
 */
#include "Determination.h"

#include "Products.h"

namespace densimo::history {
namespace {

Record Common(std::string_view type, const RowInput& row, const RowFigures& figures)
{
    Record record;
    record.type = type;
    // A product that FindProduct does not know leaves the table empty.
    if (const ProductInfo* info = FindProduct(row.product)) {
        record.table = info->name;
    }
    record.corrections = row.corrections.Any() ? CorrectionSummary(row.corrections, true) : "";
    record.densityText = row.value;
    record.temperatureText = row.temperature;
    record.density = figures.valueRead;
    record.temperature = figures.temperatureRead;
    return record;
}

}  // namespace

Record DensityRecord(const RowInput& row, const RowFigures& figures)
{
    Record record = Common(figures.unconverted ? kUnconverted : kDensity, row, figures);
    record.result = figures.density15Text.view();
    return record;
}

Record VolumeRecord(const RowInput& row, const RowFigures& figures, std::string_view unit)
{
    Record record = Common(kVolume, row, figures);
    record.volumeText = row.volume;
    record.volume = figures.volumeRead;
    record.unit = unit;
    record.result = figures.vcfText.view();
    record.volume15 = figures.quantities.volume15;
    record.massVacuum = figures.quantities.massVacuum;
    record.weightAir = figures.quantities.weightAir;
    return record;
}

}  // namespace densimo::history
