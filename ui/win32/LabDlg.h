// CLabDlg: the lab's settings for the test report (試験所の設定) on
// Windows, from the shared description: the lab's name and address for the
// page's header, the method's r and R for transparent and opaque samples,
// how U is stated (none, from R, the lab's own figure) and the register of
// hydrometers and thermometers, an instrument a line. 設定 checks and keeps
// them in the settings file; キャンセル or Escape leaves them as they were.
#pragma once

#include "Dialog.h"
#include "DialogEvents.h"

namespace win32 {

class CLabDlg : public CDialog {
public:
    explicit CLabDlg(HWND parent);

    // Checks and keeps the form, then closes; a warning box instead, with
    // the focus on the field it names, when a field is no such value.
    void OnOK();

protected:
    BOOL OnInitDialog() override;
    bool OnButtonClicked(int id) override;

private:
    dialogs::LabForm Form() const;
};

}  // namespace win32
