// CDensimoApp: the application on Windows. Its whole life is one modal run
// of the main window; nothing is read or written at start or end.
#pragma once

namespace win32 {

class CDensimoApp {
public:
    // Common controls, then the main window run modally; returns false so
    // that the program ends when the window closes.
    static bool InitInstance();
};

}  // namespace win32
