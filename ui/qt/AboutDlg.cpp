#include "AboutDlg.h"

#include "DialogTemplate.h"
#include "Dialogs.h"
#include "Look.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    const dialogs::DialogSpec& spec = dialogs::kAboutDialog;
    setObjectName(QLatin1String(spec.name));
    setWindowTitle(QString::fromUtf8(spec.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const DialogBaseUnits units = SetUpDialog(this, spec.fontPoints);
    BuildControls(this, spec.controls, units);
    auto* ok = findChild<QPushButton*>(QStringLiteral("IDOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
    setFixedSize(units.ToPixels(spec.width, spec.height));
}
