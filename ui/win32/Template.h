// A dialog template (DLGTEMPLATEEX) built in memory from a shared dialog
// description, so that the dialog manager lays the window out in dialog
// units from the same table the Qt front-end reads: no second copy of the
// layout in a resource script.
#pragma once

#include "DialogLayout.h"

#include <cstdint>
#include <vector>

namespace win32 {

// The template's bytes, DWORD-aligned as DialogBoxIndirectParamW needs them.
// The main window (minimizeBox set) is visible and on the taskbar; the
// others are plain modal boxes.
std::vector<std::uint32_t> BuildTemplate(const dialogs::DialogLayout& layout);

}  // namespace win32
