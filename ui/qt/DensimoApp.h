// CDensimoApp: the application object. It owns the QApplication, sets the
// program's look, and InitInstance runs the main window modally; when the
// window closes the program ends.
#pragma once

#include <QApplication>

class CDensimoApp {
public:
    CDensimoApp(int& argc, char** argv);
    virtual ~CDensimoApp() = default;

    // The program's start-up: look, main window run modally, then false so
    // that no further event loop runs. Needs a QApplication.
    static bool InitInstance();

    // Fonts and look shared by every dialog (also for tests).
    static void InitLook();

    // Runs InitInstance; the process's exit status.
    int Run();

private:
    QApplication m_app;
};
