#include "DensimoApp.h"

#include "DensimoDlg.h"

#include <commctrl.h>

namespace win32 {

bool CDensimoApp::InitInstance()
{
    // Common controls 6 (the manifest asks for them): the system's current
    // look for buttons, fields and lists.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);

    CDensimoDlg dlg;
    dlg.DoModal();  // the result (accepted or cancelled) is not used
    return false;
}

}  // namespace win32
