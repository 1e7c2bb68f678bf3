#include "TableDialog.h"

#include "Shell.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

CTableDialog::CTableDialog(const dialogs::DialogLayout& layout, QWidget* parent)
    : QDialog(parent), m_layout(layout)
{
    setObjectName(QLatin1String(layout.name));
    setWindowTitle(QString::fromUtf8(layout.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_baseUnits = SetUpDialog(this, layout.fontPoints);
    BuildControls(this, layout.controls, m_baseUnits);
    setFixedSize(m_baseUnits.ToPixels(layout.width, layout.height));
}

CTableDialog::~CTableDialog() = default;

QWidget* CTableDialog::Control(int id) const
{
    const ControlRow* row = m_layout.Find(id);
    return row != nullptr
               ? findChild<QWidget*>(QLatin1String(row->name), Qt::FindDirectChildrenOnly)
               : nullptr;
}

void CTableDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        event->accept();
        shell::OpenManual(this);
        return;
    }
    if (event->key() == Qt::Key_Enter || event->key() == Qt::Key_Return) {
        // No default button: Enter presses a focused button and nothing else.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CTableDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange) {
        OnCtlColor();
    }
}
