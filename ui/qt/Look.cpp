#include "Look.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>

#include <QPalette>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>

#include <algorithm>
#include <cmath>
#include <utility>

namespace look {

void InstallFontSubstitutions()
{
    for (const QString& face : {kDialogFace, QStringLiteral("MS PGothic")}) {
        if (!QFontDatabase::families().contains(face)) {
            QFont::insertSubstitutions(face, kStandInFaces);
        }
    }
    QFont application(DialogFace());
    application.setPointSizeF(QApplication::font().pointSizeF());
    QApplication::setFont(application);
}

QString DialogFace()
{
    if (QFontDatabase::hasFamily(kDialogFace)) {
        return kDialogFace;
    }
    for (const QString& face : QFont::substitutes(kDialogFace)) {
        if (QFontDatabase::hasFamily(face)) {
            return face;
        }
    }
    return kDialogFace;  // none installed: Qt's own fallback
}

void FitTextToHeight(QLabel* label, int maxBottom)
{
    // First the room below the label, up to `maxBottom`; then a smaller font.
    // Each size is laid out once: the window's first paint waits for these.
    int needed = label->heightForWidth(label->width());
    if (needed <= label->height()) {
        return;
    }
    label->resize(label->width(), std::min(needed, maxBottom - label->y()));
    QFont font = label->font();
    int pixels = QFontInfo(font).pixelSize();
    constexpr int kSmallest = 8;
    while (needed > label->height() && pixels > kSmallest) {
        font.setPixelSize(--pixels);
        label->setFont(font);
        needed = label->heightForWidth(label->width());
    }
}

namespace {
void MakeDisabledReadable(QPalette& palette);
}  // namespace

void ApplyDialogColours(QWidget* dialog)
{
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    MakeSelectionReadable(palette);
    MakeDisabledReadable(palette);  // the buttons take the dialog's palette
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
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

QColor WithContrast(const QColor& colour, const QColor& against, double ratio)
{
    const QColor towards = ContrastRatio(Qt::black, against) >= ContrastRatio(Qt::white, against)
                               ? QColor(Qt::black)
                               : QColor(Qt::white);
    QColor moved = colour.toRgb();
    for (int step = 1; step <= 20 && ContrastRatio(moved, against) < ratio; ++step) {
        const float t = static_cast<float>(step) / 20.0F;
        const auto mix = [t](float from, float to) { return from + (to - from) * t; };
        const QColor rgb = colour.toRgb();
        moved =
            QColor::fromRgbF(mix(rgb.redF(), towards.redF()), mix(rgb.greenF(), towards.greenF()),
                             mix(rgb.blueF(), towards.blueF()));
    }
    return moved;
}

void MakeSelectionReadable(QPalette& palette)
{
    // 4.5 : 1 with room to spare: styles shade a selection a few steps
    // lighter than its colour (Fusion's gradient).
    constexpr double kMinimum = 5.0;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        const QColor ground = palette.color(group, QPalette::Highlight);
        // The ground moves away from the text: darker under light text.
        palette.setColor(group, QPalette::Highlight, WithContrast(ground, text, kMinimum));
    }
}

namespace {

// The grey of disabled text, kept readable on its disabled ground.
void MakeDisabledReadable(QPalette& palette)
{
    constexpr double kMinimum = 4.5;
    for (const auto& [text, ground] : {std::pair{QPalette::Text, QPalette::Base},
                                       std::pair{QPalette::WindowText, QPalette::Window},
                                       std::pair{QPalette::ButtonText, QPalette::Button}}) {
        palette.setColor(QPalette::Disabled, text,
                         WithContrast(palette.color(QPalette::Disabled, text),
                                      palette.color(QPalette::Disabled, ground), kMinimum));
    }
}

}  // namespace

void ApplyInputColours(QWidget* input, const QBrush& ground)
{
    const QPalette system = QApplication::palette();
    const QColor text = ReadableOn(ground.color(), system.color(QPalette::Text));
    QPalette palette = input->palette();
    palette.setBrush(QPalette::Base, ground);
    palette.setColor(QPalette::Text, text);
    // A disabled field (the meniscus correction of a transparent sample) is
    // grey, as Windows draws one, so that it does not look like one to type in.
    if (qobject_cast<QComboBox*>(input) == nullptr) {
        palette.setBrush(QPalette::Disabled, QPalette::Base,
                         system.brush(QPalette::Disabled, QPalette::Window));
        palette.setColor(QPalette::Disabled, QPalette::Text,
                         system.color(QPalette::Disabled, QPalette::Text));
    }
    MakeSelectionReadable(palette);
    MakeDisabledReadable(palette);
    if (auto* list = qobject_cast<QComboBox*>(input)) {
        // The open list in the system's colours, its highlighted item readable;
        // a style sheet for the field alone would hand its ground to the list's
        // highlight (white on light yellow), so the list's colours are given too.
        QPalette open = system;
        MakeSelectionReadable(open);
        MakeDisabledReadable(open);
        // The selection field flat, as a Windows list draws it, rather than
        // the style's gradient button.
        // A list not offered (a row the rule has not asked for) grey, as a
        // disabled field is.
        list->setStyleSheet(
            QStringLiteral("QComboBox { background-color: %1; }"
                           "QComboBox:disabled { background-color: %7;"
                           " color: %8; }"
                           "QComboBox QAbstractItemView { background-color: %2;"
                           " color: %3; selection-background-color: %4;"
                           " selection-color: %5; }"
                           "QComboBox QAbstractItemView:disabled { color: %6; }")
                .arg(ground.color().name(), open.color(QPalette::Base).name(),
                     open.color(QPalette::Text).name(), open.color(QPalette::Highlight).name(),
                     open.color(QPalette::HighlightedText).name(),
                     open.color(QPalette::Disabled, QPalette::Text).name(),
                     system.color(QPalette::Disabled, QPalette::Window).name(),
                     WithContrast(system.color(QPalette::Disabled, QPalette::Text),
                                  system.color(QPalette::Disabled, QPalette::Window), 4.5)
                         .name()));
        palette.setBrush(QPalette::Button, ground);
        palette.setColor(QPalette::ButtonText,
                         ReadableOn(ground.color(), system.color(QPalette::ButtonText)));
        palette.setColor(QPalette::WindowText, text);
        MakeDisabledReadable(palette);
        list->setPalette(palette);
        list->view()->setPalette(open);
        // Items drawn as a list's rows, in the list's colours, not as menu
        // items in the field's (whose style sheet ground would be the highlight).
        if (qobject_cast<QStyledItemDelegate*>(list->itemDelegate()) == nullptr ||
            list->itemDelegate()->metaObject()->className() != QByteArray("QStyledItemDelegate")) {
            list->setItemDelegate(new QStyledItemDelegate(list));
        }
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
    result->setAutoFillBackground(true);
}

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
