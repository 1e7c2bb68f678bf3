/*
 * Gives every window its caption from the executable's name, a modal warning box, a counted beep,
 * the manual's location and opening, and a position for a window inside a screen area. The only
 * state is a file-local counter that only Beep raises.
 */
#include "Shell.h"

#include "Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace shell {

QString Title()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString ManualPath()
{
    const QString here = QCoreApplication::applicationDirPath();
    // The first candidate that exists wins, in this order: the install prefix's share folder, the
    // executable's own folder, then the system folder. canonicalFilePath resolves the "..".
    for (const QString& path : {here + QStringLiteral("/../share/doc/densimo/manual-ja.html"),
                                here + QStringLiteral("/manual-ja.html"),
                                QStringLiteral("/usr/share/doc/densimo/manual-ja.html")}) {
        if (QFileInfo::exists(path)) {
            return QFileInfo(path).canonicalFilePath();
        }
    }
    return {};
}

void OpenManual(QWidget* owner)
{
    const QString path = ManualPath();
    if (path.isEmpty() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        WarningBox(owner, QString::fromUtf8(dialogs::kManualMissing));
    }
}

namespace {
int g_beeps = 0;
}  // namespace

void Beep()
{
    ++g_beeps;
    QApplication::beep();
}

int BeepCount()
{
    return g_beeps;
}

void WarningBox(QWidget* owner, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, Title(), message, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("WarningBox"));
    box.button(QMessageBox::Ok)->setIcon(QIcon());  // a plain OK, as on Windows
    box.exec();
}

QPoint PlacedInside(const QRect& area, const QSize& size)
{
    // Example: area 0,0 1280x800 and size 1400x600 give centres (639,399) and (699,299), so the
    // centred point is (-60,100), which is clamped to (0,100).
    const QPoint centred = area.center() - QRect(QPoint(), size).center();
    return {std::max(centred.x(), area.left()), std::max(centred.y(), area.top())};
}

}  // namespace shell
