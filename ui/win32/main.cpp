// Densimo.exe: the window on Windows.
#include "DensimoApp.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/)
{
    win32::CDensimoApp::InitInstance();
    return 0;
}
