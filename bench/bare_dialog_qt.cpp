// The yardstick of the window's start-up (make startup-time): the least a Qt
// program does to show a dialog, a QApplication and a QDialog with one
// label, built with the window's flags and linked to Qt as it is. Like the
// Win32 bare dialog (and the real windows) it is laid out in dialog units of
// its font, the main window's 272 x 213 units of the dialog face at 12
// point, so that its size, too, waits for the font; its label is a Japanese
// line. It is titled "Densimo bare" so that it is told apart.
#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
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
    // Dialog base units as Windows takes them: the average width of the
    // Latin letters, halved and rounded, and the character height.
    const QFontMetrics metrics(font);
    const int unitX = (metrics.horizontalAdvance(
                           QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                           26 +
                       1) /
                      2;
    const int unitY = metrics.height();
    const auto x = [unitX](int units) { return (units * unitX + 2) / 4; };
    const auto y = [unitY](int units) { return (units * unitY + 4) / 8; };
    dialog.setFixedSize(x(272), y(213));
    auto* label = new QLabel(QStringLiteral("浮ひょうの読み値を15℃の密度に換算します"), &dialog);
    label->setGeometry(x(8), y(8), x(256), y(16));
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
