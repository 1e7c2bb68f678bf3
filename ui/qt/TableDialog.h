// CTableDialog: what the program's secondary windows (容量換算, 比重・API度,
// 浮ひょうの設定) share: built from a control table in dialog units with the
// dialog font and colours, controls found by id, no default button (Enter
// presses a focused button and nothing else), F1 opening the user's manual,
// and the window's colours made again when the desktop's palette changes.
#pragma once

#include "DialogTemplate.h"
#include "DialogUnits.h"

#include <QDialog>
#include <QString>

#include <span>

class CTableDialog : public QDialog {
    Q_OBJECT

public:
    // `layout` (caption, size, font, controls) must outlive the dialog.
    CTableDialog(const dialogs::DialogLayout& layout, QWidget* parent);
    ~CTableDialog() override;

    int DoModal() { return exec(); }
    // The control with the given id (for the dialog and for tests).
    QWidget* Control(int id) const;
    const DialogBaseUnits& BaseUnits() const { return m_baseUnits; }

protected:
    // The window's colours; called again on a palette change.
    virtual void OnCtlColor() {}
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const dialogs::DialogLayout& m_layout;
    DialogBaseUnits m_baseUnits;
};
