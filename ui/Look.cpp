/*
 * Shared look of the dialogs: the application font and its substitutes, fitting a label's text
 * into its height, and the colours of dialogs, input fields and result fields. Field text colour
 * comes from ReadableOn, which keeps the desktop's text colour when its WCAG contrast with the
 * field's ground is at least 4.5:1 and otherwise picks black or white. No function keeps state;
 * each works only on the widget or font it is given, so calling one again gives the same colours
 * again.
 */
#include "Look.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include <QPalette>
#include <QWidget>
#include <algorithm>

#include <algorithm>
#include <cmath>

namespace look {

void InstallFontSubstitutions()
{
    for (const QString& face : {kDialogFace, QStringLiteral("MS PGothic")}) {
        // Substitutes are registered only for a face the font database lacks, so that text asked
        // for in that face still finds glyphs; an installed face is left as it is.
        if (!QFontDatabase::families().contains(face)) {
            QFont::insertSubstitutions(face, kStandInFaces);
        }
    }
    QFont application(kDialogFace);
    // Only the family changes: the application font keeps the point size the default font already
    // had.
    application.setPointSizeF(QApplication::font().pointSizeF());
    QApplication::setFont(application);
}

void FitTextToHeight(QLabel* label, int maxBottom)
{
    // First the room below the label, up to `maxBottom`; then a smaller font.
    const int needed = label->heightForWidth(label->width());
    if (needed > label->height()) {
        // Grow first, with the bottom capped at maxBottom: y 40, needed 50 and maxBottom 80 give a
        // height of 40, not 50.
        label->resize(label->width(), std::min(needed, maxBottom - label->y()));
    }
    QFont font = label->font();
    // QFontInfo gives the pixel size actually resolved, also for a font given in points, so the
    // loop can step it down one pixel at a time.
    int pixels = QFontInfo(font).pixelSize();
    constexpr int kSmallest = 8;
    // Shrinks until the wrapped text fits the height or the size reaches 8 px; at 8 px it stops
    // even if the text still overflows.
    while (label->heightForWidth(label->width()) > label->height() && pixels > kSmallest) {
        font.setPixelSize(--pixels);
        label->setFont(font);
    }
}

void ApplyDialogColours(QWidget* dialog)
{
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

namespace {

// Relative luminance (WCAG 2): linearised sRGB channels weighted 0.2126,
// 0.7152, 0.0722.
double Luminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        const double c = channel;
        // sRGB decoding: a channel of 0.5 gives (0.555 / 1.055)^2.4, about 0.214; values up to
        // 0.04045 are only divided by 12.92.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter luminance over the darker, each plus 0.05, so the ratio runs from 1 for equal
    // colours to 21 for black (0) against white (1): 1.05 / 0.05.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& background, const QColor& preferred)
{
    constexpr double kMinimum = 4.5;
    if (ContrastRatio(preferred, background) >= kMinimum) {
        return preferred;
    }
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // Otherwise black or white, whichever contrasts more with the background; a tie goes to black.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

void ApplyInputColours(QWidget* input, const QBrush& ground)
{
    const QPalette system = QApplication::palette();
    const QColor text = ReadableOn(ground.color(), system.color(QPalette::Text));
    QPalette palette = input->palette();
    palette.setBrush(QPalette::Base, ground);
    palette.setColor(QPalette::Text, text);
    // A combo box also gets the ground as Button, with readable ButtonText and WindowText, plus a
    // style sheet for its field; it returns early, so the setPalette at the end serves only other
    // inputs.
    if (auto* list = qobject_cast<QComboBox*>(input)) {
        // The selection field flat, as a Windows list draws it, rather than
        // the style's gradient button.
        list->setStyleSheet(
            QStringLiteral("QComboBox { background-color: %1; }").arg(ground.color().name()));
        palette.setBrush(QPalette::Button, ground);
        palette.setColor(QPalette::ButtonText,
                         ReadableOn(ground.color(), system.color(QPalette::ButtonText)));
        palette.setColor(QPalette::WindowText, text);
        list->setPalette(palette);
        list->view()->setPalette(system);  // the open list keeps the system colours
        return;
    }
    input->setPalette(palette);
}

void ApplyResultColours(QWidget* result, const QBrush& ground)
{
    QPalette palette = result->palette();
    palette.setBrush(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, kBlue);
    result->setPalette(palette);
    // A widget paints its Window brush only with autofill on; without it the yellow ground would
    // not show.
    result->setAutoFillBackground(true);
}

// Sets the height in pixels rather than points; the weight is cast to QFont::Weight as it stands,
// and italic, underline and strike-out are cleared explicitly.
QFont PixelFont(const QString& face, int pixels, int weight)
{
    QFont font(face);
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace look
