// The application's shell texts and its warning box, used by every dialog and
// by the application object alike, so that nothing in ui/ calls back into the
// application object.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace shell {

// The application's title, the executable's name without its extension
// ("densimo"; "Densimo" for Densimo.exe). It captions every warning box.
QString Title();

// A modal warning box with the exclamation icon and one OK button, captioned
// with Title() and owned by `owner`.
void WarningBox(QWidget* owner, const QString& message);

// The platform's beep for refused input; BeepCount() tells how many were
// given (for tests).
void Beep();
int BeepCount();

// The user's manual (取扱説明書): where it lies for this program (installed
// beside it under ../share/doc/densimo, or in its own folder as the Windows
// zip has it), or an empty string when it is nowhere.
QString ManualPath();

// Opens the manual in the desktop's browser; a warning box when it is missing.
void OpenManual(QWidget* owner);

// Where a window of `size` goes in the screen's available `area`: centred,
// or, when it is larger than the area (a large scale factor on a small
// screen), at the area's top left, so that its title bar and first controls
// stay on the screen.
QPoint PlacedInside(const QRect& area, const QSize& size);

}  // namespace shell
