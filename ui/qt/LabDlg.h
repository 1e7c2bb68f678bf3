// CLabDlg: the lab's settings for the test report (試験所の設定): its name
// and address for the page's header, the method's precision r and R for
// transparent and opaque samples (g/cm3), how the report states U, and the
// register of hydrometers and thermometers with their certificates (a line
// an instrument, calc/Instruments.h). 設定 checks and keeps them in the
// settings file; a refused field is named in a warning and nothing is kept.
#pragma once

#include "DialogEvents.h"
#include "TableDialog.h"

class CLabDlg : public CTableDialog {
    Q_OBJECT

public:
    explicit CLabDlg(QWidget* parent = nullptr);
    ~CLabDlg() override;

    // The form as the controls hold it (the register's lines "\r\n"-separated).
    dialogs::LabForm Form() const;
    // Checks and keeps the settings, then closes; a warning box instead.
    void OnOK();

protected:
    void OnButtonClicked(int id) override;
    void OnChanged(int id) override;

private:
    void OnCtlColor() override;
    void EnableOwnUncertainty();
};
