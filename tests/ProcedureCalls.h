// The procedure called as the program's callers call it, for tests that
// state figures and warnings by the texts typed: the main window and
// densimo-cli convert (a reading), the volume window, the VCF tables and
// densimo-cli vcf (a density at 15 degC), the other figures window and
// densimo-cli gravity (a density at 15 degC or an API gravity, a number alone).
#pragma once

#include "Procedure.h"

#include <string_view>

namespace densimo::test {

inline RowFigures Convert(int product, std::string_view reading, std::string_view temperature,
                          const HydrometerCorrections& corrections = {})
{
    RowInput row;
    row.product = product;
    row.value = reading;
    row.temperature = temperature;
    row.corrections = corrections;
    return RunProcedure(row, kOutputValuesRead);
}

inline RowFigures Volume(int product, std::string_view density15, std::string_view temperature,
                         std::string_view volume, int decimals)
{
    RowInput row;
    row.product = product;
    row.given = Given::Density15;
    row.value = density15;
    row.temperature = temperature;
    row.volume = volume;
    row.decimals = decimals;
    return RunProcedure(row, kOutputVolumeFigures | kOutputValuesRead);
}

inline RowFigures Vcf(int product, std::string_view density15, std::string_view temperature)
{
    RowInput row;
    row.product = product;
    row.given = Given::Density15;
    row.value = density15;
    row.temperature = temperature;
    return RunProcedure(row, kOutputVcf);
}

inline RowFigures Gravity(int product, std::string_view typed, Given given = Given::Density15)
{
    RowInput row;
    row.product = product;
    row.given = given;
    row.value = typed;
    row.numbers = NumberRead::Alone;
    return RunProcedure(row, kOutputOtherFigures);
}

// The density at 15 degC shown, or the warning given.
inline std::string_view Shown(const RowFigures& f)
{
    return f.Converted() ? f.density15Text.view() : f.message;
}

}  // namespace densimo::test
