// Dialogs built from a table of controls, the way a Windows dialog template
// describes them: one row per control in template order (which is also the
// tab order), with its kind, text, and place and size in dialog units. Both
// dialogs of the program are built by BuildControls.
#pragma once

#include "DialogUnits.h"

#include <cstddef>
#include <span>

class QWidget;

enum class ControlKind {
    Static,          // left-aligned text, wrapped at the control's width
    StaticNoPrefix,  // the same, with no access-key processing of '&'
    Picture,         // a bitmap; `text` is its resource path; sized to the bitmap
    Icon,            // a 32 x 32 icon; `text` is its resource path
    List,            // drop-down list; the height is that of the closed field
    NumberEdit,      // CNumberEdit: a number field, centred text, no input method
    Result,          // CResultDisplay: read-only figure, centred, sunken frame
    Button,          // push button, never the default button
    DefaultButton,   // the dialog's default push button
};

struct ControlSpec {
    int id;            // control id, 0 for plain labels
    const char* name;  // objectName: the id's name ("IDC_RESULT"), or "" for plain labels
    ControlKind kind;
    const char* text;         // UTF-8 text, resource path or nullptr
    int x, y, width, height;  // dialog units
    int labelFor = 0;         // a label: the id of the control it names (its accessible name)
};

// Gives `dialog` the dialog face at `points` points and the white dialog
// colours; returns the base units of that font, which place the controls.
DialogBaseUnits SetUpDialog(QWidget* dialog, int points);

// Creates the controls of `specs` as children of `dialog`, in order, placed
// by `units`; a label with `labelFor` becomes the buddy and the accessible
// name of that control, so a screen reader says the label, not "edit text".
void BuildControls(QWidget* dialog, std::span<const ControlSpec> specs,
                   const DialogBaseUnits& units);
