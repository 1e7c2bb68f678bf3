// The shared sample cases (SampleCases.h) as the sample window's form holds
// them, for every layer that drives the window: its events, the Qt window
// and the Win32 window. An instrument named in a case is chosen from the
// register's list by its place there (full-width names are the same
// instrument); a case's row without a temperature is a density at 15 degC.
#pragma once

#include "DialogEvents.h"
#include "Instruments.h"
#include "SampleCases.h"
#include "TextFold.h"

#include <string>
#include <string_view>

namespace densimo::test {

// The list index of instrument `id` (0: none) in the register of SampleCases.h.
inline int InstrumentChoice(std::string_view id, bool hydrometer)
{
    const std::string wanted(TrimBlanks(FoldFullWidth(id)));
    if (wanted.empty()) {
        return 0;
    }
    int index = 1;
    if (hydrometer) {
        for (const HydrometerTexts& h : kHydrometers) {
            if (h.id == wanted) {
                return index;
            }
            ++index;
        }
    } else {
        for (const ThermometerTexts& t : kThermometers) {
            if (t.id == wanted) {
                return index;
            }
            ++index;
        }
    }
    return -1;  // not registered: the window cannot choose it
}

// The form of case `c` (two rows, or four), with `sample` as its name.
inline dialogs::SampleForm SampleFormOf(const SampleCase& c, std::string sample = "S-1")
{
    dialogs::SampleForm form;
    form.sample = std::move(sample);
    form.product = c.product;
    form.kind = c.opaque ? dialogs::kOpaqueSample : 0;
    form.testDate = c.testDate;
    form.operatorName = "試験 太郎";
    form.rows = c.count == 4 ? dialogs::kSampleRows : dialogs::kSampleFirstRows;
    for (std::size_t i = 0; i < c.count && i < form.determinations.size(); ++i) {
        const DeterminationTexts& d = c.determinations[i];
        dialogs::SampleRowForm& row = form.determinations[i];
        row.given = d.temperature == nullptr ? 1 : 0;
        row.value = d.value;
        row.temperature = d.temperature != nullptr ? d.temperature : "";
        row.hydrometer = InstrumentChoice(d.hydrometer, true);
        row.thermometer = InstrumentChoice(d.thermometer, false);
    }
    return form;
}

// Whether the window can be given case `c` at all: its instruments are in
// the register's lists, and it has two or four rows.
inline bool WindowCanTake(const SampleCase& c)
{
    for (std::size_t i = 0; i < c.count && i < 4; ++i) {
        if (InstrumentChoice(c.determinations[i].hydrometer, true) < 0 ||
            InstrumentChoice(c.determinations[i].thermometer, false) < 0) {
            return false;
        }
    }
    return c.count == 2 || c.count == 4;
}

}  // namespace densimo::test
