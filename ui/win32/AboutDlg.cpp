#include "AboutDlg.h"

#include "Dialogs.h"

namespace win32 {

CAboutDlg::CAboutDlg(HWND parent) : CDialog(dialogs::kAboutDialog, parent) {}

BOOL CAboutDlg::OnInitDialog()
{
    CenterOverOwner();
    return TRUE;  // the focus goes to OK
}

}  // namespace win32
