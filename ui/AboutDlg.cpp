#include "AboutDlg.h"

#include "DensimoVersion.h"
#include "DialogTemplate.h"
#include "Look.h"

#include <QPushButton>

namespace {

// clang-format off
constexpr ControlSpec kAboutControls[] = {
    {0, "IconLabel", ControlKind::Icon, ":/icons/densimo-32.png", 11, 9, 20, 20},
    {0, "VersionLabel", ControlKind::StaticNoPrefix, "Densimo Version " DENSIMO_VERSION_SHORT,
     40, 15, 119, 8},
    {1, "IDOK", ControlKind::DefaultButton, "OK", 178, 7, 50, 14},
    {0, "LegalLabel", ControlKind::Static, DENSIMO_COPYRIGHT, 39, 38, 93, 8},
    {0, "MakerLabel", ControlKind::Static, DENSIMO_MAKER, 39, 51, 169, 8},
};
// clang-format on

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("IDD_ABOUTBOX"));
    setWindowTitle(QStringLiteral("Densimoのﾊﾞｰｼﾞｮﾝ情報"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const DialogBaseUnits units = SetUpDialog(this, 9);
    BuildControls(this, kAboutControls, units);
    // The lookup finds the button only while its name here matches the one given in
    // kAboutControls.
    auto* ok = findChild<QPushButton*>(QStringLiteral("IDOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
    // 235 x 73 dialog units, converted with the same units as the controls, so the window grows
    // with them.
    setFixedSize(units.ToPixels(235, 73));
}
