#include "TableDialog.h"

#include "Shell.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

CTableDialog::CTableDialog(const dialogs::DialogSpec& spec, QWidget* parent)
    : QDialog(parent), m_spec(spec)
{
    setObjectName(QLatin1String(spec.name));
    setWindowTitle(QString::fromUtf8(spec.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_baseUnits = SetUpDialog(this, spec.fontPoints);
    BuildControls(this, spec.controls, m_baseUnits);
    setFixedSize(m_baseUnits.ToPixels(spec.width, spec.height));
}

CTableDialog::~CTableDialog() = default;

QWidget* CTableDialog::Control(int id) const
{
    const ControlSpec* spec = m_spec.Find(id);
    return spec != nullptr
               ? findChild<QWidget*>(QLatin1String(spec->name), Qt::FindDirectChildrenOnly)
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
