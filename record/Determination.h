// The record of a figure a window shows, made from the procedure's own
// values: the texts as typed, the numbers as the procedure read them and the
// figures it computed, never read again from the texts.
#pragma once

#include "History.h"
#include "Procedure.h"

#include <string_view>

namespace densimo::history {

// The main window's conversion (kDensity, or kUnconverted for a 1D figure
// that is the glass-corrected reading): `row` as given to RunProcedure and
// `figures` its result with kOutputValuesRead. Time, user, version and id
// are filled in when it is appended.
Record DensityRecord(const RowInput& row, const RowFigures& figures);

// The volume window's figures (kVolume); `unit` the volume's ("L", "kL").
Record VolumeRecord(const RowInput& row, const RowFigures& figures, std::string_view unit);

}  // namespace densimo::history
