#include "ResultDisplay.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

// The accessible face of the display: its name is its label's text (set by
// the dialog), its value the figure shown.
class ResultAccessible : public QAccessibleWidget {
public:
    explicit ResultAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            return static_cast<const QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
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
    setText(figure);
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
