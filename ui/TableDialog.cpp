/*
 * A dialog built from a table of ControlSpec entries: the constructor lays out the dialog, keeps
 * its base units and creates the controls from the table, and Control finds a control by its id
 * through the name given in that table. F1 opens the manual, Enter only clicks a focused button,
 * and a change of the application palette calls OnCtlColor.
 */
#include "TableDialog.h"

#include "Shell.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

CTableDialog::CTableDialog(std::span<const ControlSpec> controls, const char* name,
                           const QString& title, QWidget* parent)
    : QDialog(parent), m_controls(controls)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The base units returned here turn the table's dialog units into pixels, both for the
    // controls and for later sizing through BaseUnits.
    m_baseUnits = SetUpDialog(this, 12);
    BuildControls(this, controls, m_baseUnits);
}

CTableDialog::~CTableDialog() = default;

QWidget* CTableDialog::Control(int id) const
{
    for (const ControlSpec& spec : m_controls) {
        // Id 0 marks the unnamed labels, so it never finds a control.
        if (spec.id == id && id != 0) {
            return findChild<QWidget*>(QLatin1String(spec.name), Qt::FindDirectChildrenOnly);
        }
    }
    return nullptr;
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
    // The base change is handled first, then the colours are applied again so that colours derived
    // from the palette follow it.
    if (event->type() == QEvent::ApplicationPaletteChange) {
        OnCtlColor();
    }
}
