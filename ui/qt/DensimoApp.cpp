#include "DensimoApp.h"

#include "DensimoDlg.h"
#include "Look.h"

#include <QFontDatabase>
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
    // Without any face that has Japanese, every label would be boxes: say
    // so on standard error and in the title, which Latin letters can show.
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty()) {
        const QString english = QStringLiteral(
            "no Japanese font is installed: install fonts-ipafont-gothic (or fonts-noto-cjk)");
        qWarning("densimo: 日本語のフォントがありません / %s", qPrintable(english));
        dialog.setWindowTitle(QStringLiteral("Densimo - ") + english);
    }
    dialog.DoModal();  // accept or cancel: both end the program
    return false;
}

int CDensimoApp::Run()
{
    InitInstance();
    return 0;
}
