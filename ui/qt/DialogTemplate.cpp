#include "DialogTemplate.h"

#include "Dialogs.h"

#include "Art.h"
#include "Look.h"
#include "NumberEdit.h"
#include "ResultDisplay.h"
#include "Shell.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QValidator>

#include <string_view>

namespace {

// Qt on Linux names a list by its current item, so that a screen reader says
// "0.001, combo box" and never the label. Here the list is named as every
// other control is (by its label) and the item is its value.
class CListAccessible : public QAccessibleWidget {
public:
    explicit CListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value) {
            return List()->currentText();
        }
        return QAccessibleWidget::text(kind);
    }

    // The open list, as Qt's own interface has it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child != nullptr && child->object() == List()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            List()->showPopup();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* List() const { return static_cast<QComboBox*>(object()); }
};

// Installed after QApplication's own factory, so asked first.
QAccessibleInterface* ListAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QComboBox") && object->isWidgetType()) {
        return new CListAccessible(static_cast<QComboBox*>(object));
    }
    return nullptr;
}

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

// An edit field without horizontal scrolling takes only as much text as fits
// its width: longer text (typed or pasted) is refused.
class FitWidthValidator : public QValidator {
public:
    explicit FitWidthValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString& input, int& /*pos*/) const override
    {
        const int room = Room();
        // Each character is at least a pixel wide: no need to measure a huge paste.
        if (input.size() > room) {
            return Invalid;
        }
        return m_edit->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
    }

private:
    // Width in pixels left for text: the contents rectangle less the text
    // margins, the line edit's fixed 2-pixel side margins and the caret.
    int Room() const
    {
        QStyleOptionFrame option;
        option.initFrom(m_edit);
        option.lineWidth = m_edit->hasFrame() ? m_edit->style()->pixelMetric(
                                                    QStyle::PM_DefaultFrameWidth, &option, m_edit)
                                              : 0;
        const QRect contents = m_edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, m_edit)
                                   .marginsRemoved(m_edit->textMargins());
        return contents.width() - 2 * 2 - 1;
    }

    QLineEdit* m_edit;
};

}  // namespace

QString ResourcePath(const char* resource)
{
    const std::string_view name = resource != nullptr ? resource : "";
    if (name == dialogs::kIconResource) {
        return QStringLiteral(":/icons/densimo-32.png");
    }
    return {};
}

DialogBaseUnits SetUpDialog(QWidget* dialog, int points)
{
    QFont font(look::DialogFace());
    font.setPointSize(points);
    dialog->setFont(font);
    look::ApplyDialogColours(dialog);
    return DialogBaseUnits::ForFont(font);
}

void BuildControls(QWidget* dialog, std::span<const ControlRow> rows, const DialogBaseUnits& units)
{
    for (const ControlRow& row : rows) {
        const QString text = row.text != nullptr ? QString::fromUtf8(row.text) : QString();
        QRect rect = units.ToPixels(row.x, row.y, row.width, row.height);
        QWidget* widget = nullptr;
        switch (row.kind) {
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
                const QPixmap pixmap =
                    std::string_view(row.text != nullptr ? row.text : "") == dialogs::kLogoResource
                        ? QPixmap::fromImage(art::Logo())
                        : QPixmap(ResourcePath(row.text));
                picture->setPixmap(pixmap);
                rect.setSize(pixmap.deviceIndependentSize().toSize());  // the bitmap's size
                widget = picture;
                break;
            }
            case ControlKind::Icon: {
                auto* icon = new QLabel(dialog);
                icon->setPixmap(QIcon(ResourcePath(row.text)).pixmap(32, 32));
                rect.setSize(QSize(32, 32));  // an icon control takes the icon's size
                widget = icon;
                break;
            }
            case ControlKind::List: {
                static const bool named =
                    (QAccessible::installFactory(ListAccessibleFactory), true);
                (void)named;
                auto* list = new QComboBox(dialog);
                rect.setHeight(list->sizeHint().height());  // the open list is extra
                widget = list;
                break;
            }
            case ControlKind::NumberEdit:
                widget = new CNumberEdit(dialog);
                static_cast<CNumberEdit*>(widget)->setMaxLength(dialogs::kNumberFieldLimit);
                break;
            case ControlKind::NumberEditFixed: {
                // It does not scroll: text that does not fit is refused with
                // a beep, as a platform field does (far below kNumberFieldLimit).
                auto* edit = new CNumberEdit(dialog);
                edit->setValidator(new FitWidthValidator(edit));
                QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { shell::Beep(); });
                widget = edit;
                break;
            }
            case ControlKind::TextEdit:
                widget = new QLineEdit(dialog);
                break;
            case ControlKind::TextArea: {
                // A line an entry (the register): long lines scroll rather
                // than wrap, so that a line on screen is a line of the file;
                // Tab leaves the field, as in every other field.
                auto* area = new QPlainTextEdit(dialog);
                area->setLineWrapMode(QPlainTextEdit::NoWrap);
                area->setTabChangesFocus(true);
                widget = area;
                break;
            }
            case ControlKind::Table:
                widget = new QTableView(dialog);
                break;
            case ControlKind::Result:
                widget = new CResultDisplay(dialog);
                break;
            case ControlKind::Button:
            case ControlKind::DefaultButton:
                widget = PushButton(text, row.kind == ControlKind::DefaultButton, dialog);
                break;
        }
        widget->setObjectName(QLatin1String(row.name));
        widget->setGeometry(rect);
    }
    // Labels name their controls: as buddy (the "labelled by" relation) and as
    // accessible name. Plain labels have no object name, so they are found by
    // their place in the template.
    const QList<QWidget*> children = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ControlRow& label = rows[i];
        if (label.labelFor == 0) {
            continue;
        }
        for (const ControlRow& target : rows) {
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
