// CAboutDlg: the version box (template 100), from the shared description.
// OK, Enter, Escape and the close box end it through the base behaviour.
#pragma once

#include "Dialog.h"

namespace win32 {

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(HWND parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};

}  // namespace win32
