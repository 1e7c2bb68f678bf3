// The Qt rendering of the shared dialog descriptions (ui/DialogLayout.h):
// widgets from a table of controls in dialog units, in template order.
#pragma once

#include "DialogLayout.h"
#include "DialogUnits.h"

#include <QString>

#include <cstddef>
#include <span>

class QWidget;

using dialogs::ControlKind;
using dialogs::ControlRow;

// The Qt resource of an icon control's resource name (the logo is drawn: art::Logo).
QString ResourcePath(const char* resource);

// Gives `dialog` the dialog face at `points` points and the white dialog
// colours; returns the base units of that font, which place the controls.
DialogBaseUnits SetUpDialog(QWidget* dialog, int points);

// Creates the controls of `rows` as children of `dialog`, in order, placed
// by `units`; a label with `labelFor` becomes the buddy and the accessible
// name of that control, so a screen reader says the label, not "edit text".
void BuildControls(QWidget* dialog, std::span<const ControlRow> rows, const DialogBaseUnits& units);
