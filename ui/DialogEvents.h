// What the windows' events do, the same for both front-ends: the convert
// button of the main window and of the volume window turn the texts as typed
// into either the figures to show or the warning to give, and any change of
// an input empties the figures shown. The front-ends only read the controls,
// call these, and show what they return.
#pragma once

#include "Corrections.h"
#include "History.h"
#include "Volume.h"

#include <array>
#include <string>
#include <string_view>

namespace dialogs {

// What a convert button leads to.
struct Reaction {
    enum class Kind {
        ShowResult,  // `text` (figures) goes into the result display(s)
        Warn,        // a warning box with `text`; the result display keeps what it showed
        Nothing,     // no product selected: nothing checked, nothing shown
    };
    Kind kind = Kind::Nothing;
    std::string text;
};

// The main window's convert button: the product index (0-2, the list's
// selection), the reading (g/cm3) and temperature (degC) texts as typed, and
// the hydrometer's corrections (none by default). The density is checked
// before the temperature; the result text has four decimals.
Reaction OnConvert(int product, std::string_view reading, std::string_view temperature,
                   const densimo::HydrometerCorrections& corrections = {});

// The volume window's convert button: product index (0-2), density at 15 degC
// (g/cm3), temperature (degC) and volume texts, and the unit list's index
// (0 L, 1 kL). On success `figures` holds the four texts in kVolumeResultIds'
// order (VCF, volume at 15 degC, mass in vacuum, weight in air).
struct VolumeReaction {
    Reaction reaction;
    std::array<std::string, 4> figures;
};
VolumeReaction OnVolumeConvert(int product, std::string_view density15,
                               std::string_view temperature, std::string_view volume, int unit);

// The unit the volume window's unit list index (0 L, 1 kL) stands for.
const densimo::VolumeUnit& VolumeUnitAt(int index) noexcept;

// The unit labels beside the three volume and mass figures for that index.
std::array<std::string_view, 3> VolumeUnitLabels(int index) noexcept;

// The volume window's starting density: the main window's shown result with
// the blanks around it removed (empty when nothing is shown).
std::string_view StartingDensity(std::string_view shownResult) noexcept;

// The four figures as 結果をコピー copies them: tab-separated, one row, so
// that they paste into a spreadsheet as four cells.
std::string CopiedFigures(const std::array<std::string, 4>& figures);

// The record of a conversion the main window shows (`reaction` a result):
// the table, the texts as typed, the values read, the corrections, the
// result. Time, user, version and id are filled in when it is appended.
densimo::history::Record DensityRecord(int product, std::string_view reading,
                                       std::string_view temperature, const Reaction& reaction,
                                       const densimo::HydrometerCorrections& corrections = {});

// The record of the volume window's shown figures (`unit` the list index).
densimo::history::Record VolumeRecord(int product, std::string_view density15,
                                      std::string_view temperature, std::string_view volume,
                                      int unit, const VolumeReaction& reaction);

// The program's record (one per process, in the user's data folder).
densimo::history::History& SessionHistory();

// Appends `record` to it, synced to disk, before the figures are shown.
// Returns what the user must be told, once (a file left alone, a full disk),
// or "" — the conversion stands either way.
std::string KeepRecord(densimo::history::Record record);

// A sample name and remarks typed in for `entry`, appended as an amendment
// (the record itself is never edited). True when kept, and `entry` then
// shows them; `problem` gets what the user must be told, or "".
bool KeepAmendment(densimo::history::Entry& entry, std::string sample, std::string remarks,
                   std::string* problem);

// The number a field's text holds, as the procedure reads it (full-width
// figures as figures, blanks and trailing text left out): "0.8500" from
// "　０．８５００", "" when none.
std::string ValueRead(std::string_view text);

// The corrections line of the main window: "補正: …", empty when none is set.
std::string CorrectionsLine(const densimo::HydrometerCorrections& corrections);

}  // namespace dialogs
