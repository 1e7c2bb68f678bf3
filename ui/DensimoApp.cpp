#include "DensimoApp.h"

#include "DensimoDlg.h"
#include "Look.h"

#include <QLibraryInfo>
#include <QTranslator>

// Resources compiled into the static UI library must be registered by name.
static void InitResources()
{
    Q_INIT_RESOURCE(densimo);
}

CDensimoApp::CDensimoApp(int& argc, char** argv) : m_app(argc, argv)
{
    // Ties the window to its menu entry (the Wayland app id, the desktop's
    // grouping and start-up notification).
    QGuiApplication::setApplicationName(QStringLiteral("densimo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tavenor.Densimo"));
}

void CDensimoApp::InitLook()
{
    InitResources();
    look::InstallFontSubstitutions();
    // Qt's own texts (the fields' context menu, standard buttons) in Japanese,
    // as the rest of the program, whatever the desktop's language; English
    // where the translation is not installed (qt6-translations-l10n).
    static QTranslator qtTranslation;
    if (qtTranslation.isEmpty() &&
        qtTranslation.load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTranslation);
    }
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
