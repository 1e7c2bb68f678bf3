// The yardstick of the window's start-up (make startup-time): the least a Qt
// program does to show a dialog, a QApplication and a QDialog with one
// label, built with the window's flags and linked to Qt as it is. It has the
// main window's size (272 x 213 dialog units at 12 point: about 544 x 426
// pixels at 96 dpi), its face and a Japanese line, so that both pay for the
// same font lookup; it is titled "Densimo bare" so that it is told apart.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QString>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Densimo bare"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    dialog.setFont(font);
    dialog.setFixedSize(544, 426);
    auto* label = new QLabel(QStringLiteral("浮ひょうの読み値を15℃の密度に換算します"), &dialog);
    label->setGeometry(16, 16, 512, 32);
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
