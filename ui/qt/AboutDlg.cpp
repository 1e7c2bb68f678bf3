#include "AboutDlg.h"

#include "DialogTemplate.h"
#include "Dialogs.h"
#include "Look.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const dialogs::DialogLayout& layout = dialogs::kAboutDialog;
    setObjectName(QLatin1String(layout.name));
    setWindowTitle(QString::fromUtf8(layout.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const DialogBaseUnits units = SetUpDialog(this, layout.fontPoints);
    BuildControls(this, layout.controls, units);
    auto* ok = findChild<QPushButton*>(QStringLiteral("IDOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
    setFixedSize(units.ToPixels(layout.width, layout.height));
}
