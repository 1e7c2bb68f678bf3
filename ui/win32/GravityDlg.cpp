/*
 * Drives the gravity window. The constructor settles the starting product and density, and
 * OnInitDialog fills the controls and places the focus. The two buttons reach OnConvert or
 * OnFromApi, which read the product choice and one field, pass them to the shared event functions
 * and hand the reaction to Show. Show either warns, leaving the figures as they were, or writes
 * back the density an API gravity gave and puts the figures up.
 */
#include "GravityDlg.h"

#include "DialogEvents.h"
#include "Products.h"
#include "Shell.h"
#include "Text.h"

namespace win32 {

using namespace dialogs;

// A product number FindProduct does not know starts the list at product 0.
CGravityDlg::CGravityDlg(int product, std::string density15, HWND parent)
    : CDialog(kGravityDialog, parent),
      m_nProduct(densimo::FindProduct(product) != nullptr ? product : 0),
      m_strDensity15(StartingDensity(density15))
{
}

BOOL CGravityDlg::OnInitDialog()
{
    FillList(IDC_GRAV_PRODUCT, kProductListTexts, m_nProduct);
    SetControlText(m_hWnd, IDC_GRAV_DENSITY15, m_strDensity15);
    for (const int id : kGravityResultIds) {
        SetPixelFont(id, kVolumeResultFont);
    }
    CenterOverOwner();
    // With a density already there, the API gravity field is next.
    SetFocus(GetDlgItem(m_hWnd, m_strDensity15.empty() ? IDC_GRAV_DENSITY15 : IDC_GRAV_API_IN));
    return FALSE;  // the focus is set
}

void CGravityDlg::OnConvert()
{
    Show(OnGravityConvert(ListChoice(IDC_GRAV_PRODUCT), ControlText(m_hWnd, IDC_GRAV_DENSITY15)));
}

void CGravityDlg::OnFromApi()
{
    Show(OnGravityFromApi(ListChoice(IDC_GRAV_PRODUCT), ControlText(m_hWnd, IDC_GRAV_API_IN)));
}

void CGravityDlg::Show(const GravityReaction& r)
{
    // Any kind other than Warn or ShowResult is dropped without a change.
    if (r.reaction.kind == Reaction::Kind::Warn) {
        Warn(r.reaction.text);  // the figures keep what they showed
        return;
    }
    if (r.reaction.kind != Reaction::Kind::ShowResult) {
        return;
    }
    if (!r.density15.empty()) {
        // The flag keeps this write from reaching OnChanged as the user's typing, which would
        // empty the figures about to be shown.
        m_bExchanging = true;
        SetControlText(m_hWnd, IDC_GRAV_DENSITY15, r.density15);  // what the API gravity gives
        m_bExchanging = false;
    }
    ShowFigures(r.figures);
}

bool CGravityDlg::OnButtonClicked(int id)
{
    if (id == IDC_GRAV_CONVERT) {
        OnConvert();
    } else if (id == IDC_GRAV_FROM_API) {
        OnFromApi();
    } else {
        return false;
    }
    return true;
}

}  // namespace win32
