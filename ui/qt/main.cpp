// Densimo: converts glass-hydrometer readings to the density at 15 degC by
// JIS K 2249 tables 1A, 1B and 1D.
#include "DensimoApp.h"
#include "StartUp.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt's own start-up words, held until the window system is known to work.
QStringList g_startUpMessages;

// While the application object is made: a platform plugin that cannot start
// (no display to connect to, no compositor, no plugin) ends in qFatal and an
// abort that suggests reinstalling. The program says plainly what is wrong
// and ends with exit status 2 instead; Qt's warnings up to then are kept and
// written only if start-up succeeds.
void StartUpMessages(QtMsgType type, const QMessageLogContext& /*context*/, const QString& text)
{
    if (type == QtFatalMsg) {
        std::string message = startup::NoDisplayMessage();
        // What the platform said before it gave up (which display, which
        // plugin), without the advice to reinstall.
        for (const QString& said : g_startUpMessages) {
            message.append("  Qt: ").append(said.toStdString()).append("\n");
        }
        std::fwrite(message.data(), 1, message.size(), stderr);
        std::fflush(stderr);
        std::_Exit(2);
    }
    g_startUpMessages << text;
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit (ulimit -f) must not kill the window while it keeps
    // the record: the write then fails with EFBIG, said like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const std::optional<int> status = startup::BeforeWindow(argc, argv, stdout, stderr)) {
        return *status;
    }
    const QtMessageHandler previous = qInstallMessageHandler(StartUpMessages);
    CDensimoApp app(argc, argv);
    qInstallMessageHandler(previous);
    for (const QString& text : g_startUpMessages) {
        qWarning("%s", qPrintable(text));
    }
    return app.Run();
}
