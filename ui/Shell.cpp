/*
 * Small shell services for the dialogs: a title taken from the executable's name, a beep that is
 * counted, a warning box with that title, and the placement of a box inside an area.
 */
#include "Shell.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace shell {

QString Title()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString AboutItemText()
{
    return QStringLiteral("Densimo のﾊﾞｰｼﾞｮﾝ情報(&A)...");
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
    // Centre, then clamp to the top-left: a box 300 wide in an area 200 wide from x 0 centres at
    // -50 and is moved to 0.
    const QPoint centred = area.center() - QRect(QPoint(), size).center();
    return {std::max(centred.x(), area.left()), std::max(centred.y(), area.top())};
}

}  // namespace shell
