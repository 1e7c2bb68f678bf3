// The program's look, shared by its dialogs: the white dialog background
// with black text, the light-yellow input colour, the Japanese fonts.
#pragma once

#include "Dialogs.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

class QBrush;
class QLabel;
class QWidget;

namespace look {

// A shared description's colour as Qt gives it.
constexpr QColor ToQColor(dialogs::Rgb rgb)
{
    return {rgb.r, rgb.g, rgb.b};
}

inline constexpr QColor kInputYellow = ToQColor(dialogs::kInputYellow);  // fields and result
inline constexpr QColor kBlue = ToQColor(dialogs::kBlue);                // result and maker's name
inline const QString kDialogFace = QString::fromUtf8(dialogs::kDialogFace);

// Japanese proportional faces that stand in for the dialog face where it is
// missing, in order of preference: the first one installed is used.
inline const QStringList kStandInFaces = {
    QStringLiteral("IPAPGothic"),       QStringLiteral("IPAexGothic"),
    QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic"),
    QStringLiteral("TakaoPGothic"),     QStringLiteral("Droid Sans Fallback"),
};

// Where the dialog face is missing, the stand-ins take its place under both
// its Japanese and its Latin name; the application's font (warning boxes,
// menus) becomes the same proportional face rather than the desktop's Latin
// one with a fixed-pitch Japanese fallback.
void InstallFontSubstitutions();

// The face the dialogs' fonts name: the dialog face where it is installed,
// else the first installed face standing in for it (its substitutes, as
// InstallFontSubstitutions sets them). The same face Qt would find through
// the substitutes, named directly: a face that is not installed costs a
// fontconfig fallback search for each script before the first paint.
QString DialogFace();

// Makes the text of a word-wrapped `label` fit: a stand-in face with taller
// lines must not cut off the last line. The label first grows downwards, as
// far as `maxBottom` (pixels, in its parent), then its font shrinks a pixel at
// a time. Nothing changes where the text already fits.
void FitTextToHeight(QLabel* label, int maxBottom);

// White background, static texts and button surroundings with black text.
// Child windows (message boxes, popup lists) keep the system colours.
void ApplyDialogColours(QWidget* dialog);

// Contrast ratio of two colours after WCAG 2 (relative luminance of sRGB),
// from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// Text colour for `background`: `preferred` (the system's) when it contrasts
// at least 4.5 : 1 (WCAG AA for text), else black or white, whichever
// contrasts more. On the usual light desktop the system's colour stays.
QColor ReadableOn(const QColor& background, const QColor& preferred);

// `colour` moved towards black or white, whichever `against` is farther
// from, just far enough to contrast at least `ratio` with `against` (as
// itself when it already does).
QColor WithContrast(const QColor& colour, const QColor& against, double ratio);

// A selection drawn readably: the system's highlight with its highlighted
// text, the highlight darkened or lightened where the pair contrasts less
// than 4.5 : 1 (many themes' blue under white text does), with a margin for
// the style's shading.
void MakeSelectionReadable(QPalette& palette);

// The input look: an edit field or a list on `ground` (the light yellow),
// its text in the system's colour where that is readable on it, else black
// or white; a list's field flat, its open list in the system's colours.
void ApplyInputColours(QWidget* input, const QBrush& ground);

// The result look: blue figures on `ground`.
void ApplyResultColours(QWidget* result, const QBrush& ground);

// A font of `face` with a height in pixels (a cell height, as the dialogs'
// fixed-size fonts are given) and a weight on the 100-900 scale.
QFont PixelFont(const QString& face, int pixels, int weight);
inline QFont PixelFont(const QString& face, dialogs::PixelFontSize row)
{
    return PixelFont(face, row.pixels, row.weight);
}

}  // namespace look
