#include "ResultDisplay.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QVariant>

namespace {

// The accessible face of the display: its name is its label's text (set by
// the dialog), and the figure shown is its text (AT-SPI's Text interface,
// UI Automation's TextPattern) and its value (AT-SPI's Value, MSAA's value),
// so that a screen reader hears "15℃換算密度(g/cm3) 0.8535", not the label
// alone. Read-only: nothing can be set or selected through it.
class ResultAccessible : public QAccessibleWidget,
                         public QAccessibleTextInterface,
                         public QAccessibleValueInterface {
public:
    explicit ResultAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return Figure();
        }
        return QAccessibleWidget::text(t);
    }

    // Text: the figure, without selections or a caret.
    void selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    QString text(int startOffset, int endOffset) const override
    {
        return Figure().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Figure().size()); }
    QRect characterRect(int /*offset*/) const override { return rect(); }
    int offsetAtPoint(const QPoint& /*point*/) const override { return 0; }
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}
    QString attributes(int /*offset*/, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Value: the figure as a number (nothing while the display is empty).
    QVariant currentValue() const override
    {
        bool number = false;
        const double value = QLocale::c().toDouble(Figure(), &number);
        return number ? QVariant(value) : QVariant();
    }
    void setCurrentValue(const QVariant& /*value*/) override {}
    QVariant maximumValue() const override { return currentValue(); }
    QVariant minimumValue() const override { return currentValue(); }
    QVariant minimumStepSize() const override { return {}; }

private:
    QString Figure() const { return static_cast<const QLabel*>(widget())->text(); }
};

QAccessibleInterface* ResultAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("CResultDisplay") && object != nullptr &&
        object->isWidgetType()) {
        return new ResultAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

}  // namespace

CResultDisplay::CResultDisplay(QWidget* parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(ResultAccessibleFactory);
        return true;
    }();
    (void)installed;
    setAlignment(Qt::AlignCenter);
    // A sunken client edge as Windows draws it, all four sides: dark grey
    // above and left, light grey below and right (a white light edge, as
    // some styles use, would vanish on the white dialog).
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    QPalette edges = palette();
    edges.setColor(QPalette::Light, QColor(192, 192, 192));
    edges.setColor(QPalette::Dark, QColor(128, 128, 128));
    setPalette(edges);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::ClickFocus);  // Ctrl+C after a click; not in the tab order
}

void CResultDisplay::CopyAll() const
{
    if (text().isEmpty()) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text());
    if (clipboard->supportsSelection()) {
        clipboard->setText(text(), QClipboard::Selection);
    }
}

void CResultDisplay::ShowFigure(const QString& figure)
{
    QFont face = font();
    if (m_fullPixelSize == 0) {
        m_fullPixelSize = face.pixelSize() > 0 ? face.pixelSize() : QFontMetrics(face).height();
    }
    const int room = contentsRect().width() - 2 * margin() - 4;
    for (int size = m_fullPixelSize; size >= 6; --size) {
        face.setPixelSize(size);
        if (QFontMetrics(face).horizontalAdvance(figure) <= room) {
            break;
        }
    }
    setFont(face);
    const QString before = text();
    setText(figure);
    // A screen reader that follows the display hears the new figure.
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent textChanged(this, 0, before, figure);
        QAccessible::updateAccessibility(&textChanged);
        QAccessibleValueChangeEvent valueChanged(this, figure);
        QAccessible::updateAccessibility(&valueChanged);
    }
}

void CResultDisplay::SelectAll()
{
    if (text().isEmpty()) {
        return;
    }
    setSelection(0, static_cast<int>(text().size()));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText(text(), QClipboard::Selection);
    }
}

void CResultDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A word selection would stop at the full stop ("7874" of "0.7874").
    QLabel::mouseDoubleClickEvent(event);
    SelectAll();
}

void CResultDisplay::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (hasSelectedText() && selectedText() != text()) {
        SelectAll();
    }
}

void CResultDisplay::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopyAll();
        event->accept();
        return;
    }
    QLabel::keyPressEvent(event);
}
