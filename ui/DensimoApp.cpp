#include "DensimoApp.h"

#include "DensimoDlg.h"
#include "Look.h"

// Resources compiled into the static UI library must be registered by name.
static void InitResources()
{
    Q_INIT_RESOURCE(densimo);
}

CDensimoApp::CDensimoApp(int& argc, char** argv) : m_app(argc, argv) {}

void CDensimoApp::InitLook()
{
    InitResources();
    look::InstallFontSubstitutions();
}

bool CDensimoApp::InitInstance()
{
    InitLook();
    CDensimoDlg dialog;
    dialog.DoModal();  // accept or cancel: both end the program
    return false;
}

int CDensimoApp::Run()
{
    InitInstance();
    return 0;
}
