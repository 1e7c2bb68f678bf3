/*
 * Turns a dialog's table of control specs into Qt widgets on a dialog window. SetUpDialog comes
 * first: it gives the dialog its font and colours, and returns the base units measured from that
 * font. BuildControls then uses those units to turn each spec's dialog-unit place and size into
 * pixels. It creates one widget per spec in table order and names each by its spec's id name, so
 * that it can be found later. Last, it ties every label to the control the label names.
 */
#include "DialogTemplate.h"

#include "Look.h"
#include "NumberEdit.h"
#include "ResultDisplay.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {

QLabel* TextLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QPushButton* PushButton(const QString& text, bool isDefault, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Without a default button, Enter in a list or a field does nothing.
    button->setAutoDefault(isDefault);
    button->setDefault(isDefault);
    return button;
}

}  // namespace

DialogBaseUnits SetUpDialog(QWidget* dialog, int points)
{
    QFont font(look::kDialogFace);
    font.setPointSize(points);
    dialog->setFont(font);
    look::ApplyDialogColours(dialog);
    // The units are measured from the font just set, so a larger point size scales every control's
    // rectangle with it.
    return DialogBaseUnits::ForFont(font);
}

void BuildControls(QWidget* dialog, std::span<const ControlSpec> specs,
                   const DialogBaseUnits& units)
{
    for (const ControlSpec& spec : specs) {
        // A null text becomes an empty QString, so kinds that carry no text still get a usable
        // value.
        const QString text = spec.text != nullptr ? QString::fromUtf8(spec.text) : QString();
        // The rectangle is computed before the switch because the picture, icon and list cases
        // overwrite part of it.
        QRect rect = units.ToPixels(spec.x, spec.y, spec.width, spec.height);
        QWidget* widget = nullptr;
        switch (spec.kind) {
            case ControlKind::Static:
                widget = TextLabel(text, dialog);
                break;
            case ControlKind::StaticNoPrefix: {
                QLabel* label = TextLabel(text, dialog);
                label->setTextFormat(Qt::PlainText);
                widget = label;
                break;
            }
            case ControlKind::Picture: {
                auto* picture = new QLabel(dialog);
                // For a picture the text is its resource name, loaded as a pixmap.
                const QPixmap pixmap(text);
                picture->setPixmap(pixmap);
                rect.setSize(pixmap.deviceIndependentSize().toSize());  // the bitmap's size
                widget = picture;
                break;
            }
            case ControlKind::Icon: {
                auto* icon = new QLabel(dialog);
                icon->setPixmap(QIcon(text).pixmap(32, 32));
                rect.setSize(QSize(32, 32));  // an icon control takes the icon's size
                widget = icon;
                break;
            }
            case ControlKind::List: {
                auto* list = new QComboBox(dialog);
                // Only the closed combo box's height is kept; the spec's height counts the open
                // list and would make the box too tall.
                rect.setHeight(list->sizeHint().height());  // the open list is extra
                widget = list;
                break;
            }
            case ControlKind::NumberEdit:
                widget = new CNumberEdit(dialog);
                break;
            case ControlKind::Result:
                widget = new CResultDisplay(dialog);
                break;
            case ControlKind::Button:
            case ControlKind::DefaultButton:
                widget = PushButton(text, spec.kind == ControlKind::DefaultButton, dialog);
                break;
        }
        // Plain labels get an empty object name, so only named controls can be looked up by
        // findChild below.
        widget->setObjectName(QLatin1String(spec.name));
        widget->setGeometry(rect);
    }
    // Labels name their controls: as buddy (the "labelled by" relation) and as
    // accessible name. Plain labels have no object name, so they are found by
    // their place in the template.
    const QList<QWidget*> children = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The i-th direct child is taken as spec i's widget, which holds when the widgets were made in
    // spec order on a dialog with no earlier children. An index past the list gives null, and then
    // no buddy is set.
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const ControlSpec& label = specs[i];
        if (label.labelFor == 0) {
            continue;
        }
        for (const ControlSpec& target : specs) {
            if (target.id != label.labelFor) {
                continue;
            }
            auto* named =
                dialog->findChild<QWidget*>(QLatin1String(target.name), Qt::FindDirectChildrenOnly);
            named->setAccessibleName(QString::fromUtf8(label.text));
            if (auto* labelWidget =
                    qobject_cast<QLabel*>(children.value(static_cast<qsizetype>(i)))) {
                labelWidget->setBuddy(named);
            }
        }
    }
}
