// The procedure behind every figure the program gives, in one call: from what
// a row of a file or a window holds (the table; a hydrometer reading and the
// sample's temperature, a density at 15 degC, or an API gravity; the
// hydrometer's corrections; a volume), it reads each text once, checks the
// values in the established order and computes the figures a mask of
// outputs names, each once, from the values themselves, never from a text it
// wrote. The batch rows, the windows' events and the commands convert, vcf,
// volume and gravity all call it.
//
// Order of checks, each refusal with its field's own warning:
//   from a reading:     the reading (after the meniscus and scale corrections,
//                       kept to four decimals), then the temperature (after
//                       the thermometer's); then, when volume figures are
//                       asked, the density at 15 degC against its limits, then
//                       the volume;
//   from a density:     the density at 15 degC (rounded half away from zero
//                       to four decimals), then the temperature (after the
//                       thermometer's), then the volume;
//   from an API gravity: the number, then its range, then the density at
//                       15 degC it gives.
#pragma once

#include "Conversion.h"
#include "Corrections.h"
#include "NumberText.h"
#include "Volume.h"

#include <array>
#include <string>
#include <string_view>

namespace densimo {

// The figures a call can compute. The density at 15 degC is always
// computed; the others when named (a volume figure needs the VCF, which it
// computes too).
enum Output : unsigned {
    kOutputVcf = 1U << 0,                 // volume correction factor, 4 places
    kOutputVolume15 = 1U << 1,            // volume at 15 degC, the volume's unit
    kOutputMasses = 1U << 2,              // mass in vacuum and weight in air
    kOutputRelativeDensity = 1U << 3,     // relative density 60/60 degF, 4 places
    kOutputApi = 1U << 4,                 // API gravity, 2 places
    kOutputDensity20 = 1U << 5,           // density at 20 degC, 4 places
    kOutputValuesRead = 1U << 6,          // the numbers read, as written (the record)
    kOutputTemperatureChecked = 1U << 7,  // a given density's temperature checked
                                          // even when no volume figure is asked
};
inline constexpr unsigned kOutputVolumeFigures = kOutputVcf | kOutputVolume15 | kOutputMasses;
inline constexpr unsigned kOutputOtherFigures =
    kOutputRelativeDensity | kOutputApi | kOutputDensity20;

// What the row gives to start from.
enum class Given {
    Reading,    // a hydrometer reading and its temperature
    Density15,  // a density at 15 degC (and a temperature for volume figures)
    Api,        // an API gravity (the other figures only)
};

// How a number field is read.
enum class NumberRead {
    Leading,      // as atof reads a field: the number that begins the text;
                  // the rest is ignored (the main window, convert's operands)
    Alone,        // the number alone, blanks around it ("35,5" is no number)
    AloneOrUnit,  // the number alone or followed by the quantity's unit mark
                  // ("20 ℃", "0.8500 g/cm3"): a file's cells
};

// A number cell's unit marks: the density's and the temperature's.
inline constexpr std::array<std::string_view, 4> kDensityUnitMarks{"g/cm3", "g/cm³", "g/mL",
                                                                   "g/ml"};
inline constexpr std::array<std::string_view, 3> kTemperatureUnitMarks{"℃", "°C", "degC"};

struct RowInput {
    int product = -1;  // the product list's index, 0-2 (1A, 1B, 1D)
    Given given = Given::Reading;
    std::string_view value;             // the reading or the density at 15 degC (g/cm3), or the API
                                        // gravity (degrees), as typed
    std::string_view temperature;       // degC as typed; not read from a given density
                                        // unless volume figures are asked (or the check)
    std::string_view volume;            // as typed, in any unit; read for volume figures only
    int decimals = 3;                   // 0-9: of the volume at 15 degC and the masses
    HydrometerCorrections corrections;  // applied to a reading and a temperature
    NumberRead numbers = NumberRead::Leading;
};

// Which value was refused.
enum class Refusal {
    None,
    NoSuchProduct,  // no warning: nothing was checked
    Value,          // the reading, the density at 15 degC or the API gravity
    Temperature,
    Density15,  // the density at 15 degC a reading gave, for volume figures
    Volume,
    FigureTooLong,  // a volume figure needs more digits than a figure may have
};

struct RowFigures {
    Refusal refusal = Refusal::None;
    std::string_view message;  // the refused value's warning

    // The values read, before any correction (g/cm3 or degrees API; degC),
    // and the temperature as the thermometer's certificate corrects it.
    double value = 0.0;
    double temperature = 0.0;
    double correctedTemperature = 0.0;
    // kOutputValuesRead: each number as written in its text (full-width
    // figures as figures), "" when not read.
    std::string valueRead, temperatureRead, volumeRead;

    // The density at 15 degC (g/cm3, four places) and its "%6.4lf" text, known
    // once the value (and a given density's temperature) is accepted, even if
    // a later check refuses the row.
    bool hasDensity15 = false;
    double density15 = 0.0;
    FixedText density15Text;
    // The glass-corrected reading left the calculator's range (1D readings
    // below 0.6 after correction): density15 is that reading itself and no
    // other figure follows.
    bool unconverted = false;
    SolverWork work;

    double vcf = 1.0;  // four places
    FixedText vcfText;
    QuantityTexts quantities;  // volume at 15 degC and masses (vcf unused)

    // The other figures, computed when the density at 15 degC lies within
    // the product's limits for it (a reading's may not: no figure then).
    bool hasOtherFigures = false;
    double relativeDensity = 0.0;  // 60/60 degF, four places
    double api = 0.0;              // degrees API, two places
    double density20 = 0.0;        // g/cm3, four places
    FixedText relativeDensityText;
    std::string apiText;
    FixedText density20Text;

    bool Converted() const noexcept { return refusal == Refusal::None; }
};

// The procedure: reads `row`, checks it and computes what `outputs` (Output
// bits) names, into `figures` (whose strings keep their buffers across
// calls, for a loop over a file's rows).
void RunProcedure(const RowInput& row, unsigned outputs, RowFigures& figures);
RowFigures RunProcedure(const RowInput& row, unsigned outputs);

}  // namespace densimo
