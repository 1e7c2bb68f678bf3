/*
 * Builds the other-figures window from the shared control table and routes its two buttons through
 * the shared gravity events. A click reads the product index and one field's text and passes them
 * to OnGravityConvert or OnGravityFromApi. Show then applies the reaction: a warning box, or the
 * figures plus, on the API path, the density at 15 degC. Text set by the code is bracketed by
 * m_bExchanging, so it is not taken as a user change that clears the figures.
 */
#include "GravityDlg.h"

#include "Look.h"
#include "Products.h"
#include "ResultDisplay.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace dialogs;

CGravityDlg::CGravityDlg(int product, const QString& density15, QWidget* parent)
    : CTableDialog(kGravityDialog, parent)
{
    // The result fields get the volume window's result font.
    for (const int id : kGravityResultIds) {
        Control(id)->setFont(look::PixelFont(look::DialogFace(), kVolumeResultFont));
    }
    // A product index that FindProduct does not know falls back to the first entry.
    FillList(IDC_GRAV_PRODUCT, kProductListTexts,
             densimo::FindProduct(product) != nullptr ? product : 0);
    m_bExchanging = true;
    const std::string shown = density15.toStdString();
    Child<QLineEdit>(IDC_GRAV_DENSITY15)
        ->setText(QString::fromStdString(std::string(StartingDensity(shown))));
    m_bExchanging = false;
    OnCtlColor();
    // With a density already there, the API gravity field is next.
    Control(Text(IDC_GRAV_DENSITY15).empty() ? IDC_GRAV_DENSITY15 : IDC_GRAV_API_IN)->setFocus();
}

CGravityDlg::~CGravityDlg() = default;

void CGravityDlg::OnButtonClicked(int id)
{
    if (id == IDC_GRAV_CONVERT) {
        OnConvert();
    } else if (id == IDC_GRAV_FROM_API) {
        OnFromApi();
    }
}

int CGravityDlg::Product() const
{
    return Child<QComboBox>(IDC_GRAV_PRODUCT)->currentIndex();
}

void CGravityDlg::OnConvert()
{
    Show(OnGravityConvert(Product(), Text(IDC_GRAV_DENSITY15)));
}

void CGravityDlg::OnFromApi()
{
    Show(OnGravityFromApi(Product(), Text(IDC_GRAV_API_IN)));
}

void CGravityDlg::Show(const GravityReaction& r)
{
    if (r.reaction.kind == Reaction::Kind::Warn) {
        Warn(r.reaction.text);  // the figures keep what they showed
        return;
    }
    // Kind::Nothing leaves the window unchanged.
    if (r.reaction.kind != Reaction::Kind::ShowResult) {
        return;
    }
    // Only a reaction that carries a density at 15 degC rewrites that field; an empty one leaves
    // the user's text in place.
    if (!r.density15.empty()) {
        // The density at 15 degC the API gravity gives goes into its field.
        m_bExchanging = true;
        Child<QLineEdit>(IDC_GRAV_DENSITY15)->setText(QString::fromStdString(r.density15));
        m_bExchanging = false;
    }
    ShowFigures(r.figures);
}

void CGravityDlg::OnCtlColor()
{
    const QBrush yellow(look::kInputYellow);
    for (const int id : {IDC_GRAV_PRODUCT, IDC_GRAV_DENSITY15, IDC_GRAV_API_IN}) {
        look::ApplyInputColours(Control(id), yellow);
    }
    for (const int id : kGravityResultIds) {
        look::ApplyResultColours(Child<CResultDisplay>(id), yellow);
    }
}
