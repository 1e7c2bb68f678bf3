/*
 * The volume correction dialog reads the product and unit selections and the density, temperature
 * and volume texts, and passes them to OnVolumeConvert. It then acts on the returned reaction: it
 * shows the figures, warns, or does nothing. Unit labels are set at startup and again after every
 * control change, so they follow the selected unit.
 */
#include "VolumeDlg.h"

#include "DialogEvents.h"
#include "Dialogs.h"
#include "Products.h"
#include "Shell.h"
#include "Text.h"

#include <algorithm>

namespace win32 {

using namespace dialogs;

// A product that FindProduct does not know falls back to 0.
CVolumeDlg::CVolumeDlg(int product, std::string density15, HWND parent)
    : CDialog(kVolumeDialog, parent),
      m_nProduct(densimo::FindProduct(product) != nullptr ? product : 0),
      m_strDensity15(StartingDensity(density15))
{
}

BOOL CVolumeDlg::OnInitDialog()
{
    FillList(IDC_VOL_PRODUCT, kProductListTexts, m_nProduct);
    FillList(IDC_VOL_UNIT, kVolumeUnitTexts, 0);
    SetControlText(m_hWnd, IDC_VOL_DENSITY15, m_strDensity15);
    for (const int id : kVolumeResultIds) {
        SetPixelFont(id, kVolumeResultFont);
    }
    ShowUnits();
    CenterOverOwner();
    // With a density already there, the temperature is next.
    SetFocus(GetDlgItem(m_hWnd, m_strDensity15.empty() ? IDC_VOL_DENSITY15 : IDC_VOL_TEMPERATURE));
    return FALSE;  // the focus is set
}

void CVolumeDlg::OnConvert()
{
    // CB_GETCURSEL gives -1 when nothing is selected, and that value goes to OnVolumeConvert
    // unchanged.
    const int product =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_VOL_PRODUCT, CB_GETCURSEL, 0, 0));
    const int unit =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_VOL_UNIT, CB_GETCURSEL, 0, 0));
    const std::string density15 = ControlText(m_hWnd, IDC_VOL_DENSITY15);
    const std::string temperature = ControlText(m_hWnd, IDC_VOL_TEMPERATURE);
    const std::string volume = ControlText(m_hWnd, IDC_VOL_VOLUME);
    const VolumeReaction r = OnVolumeConvert(product, density15, temperature, volume, unit);
    switch (r.reaction.kind) {
        case Reaction::Kind::ShowResult:
            KeepThenShow(r.reaction.record, [&] { ShowFigures(r.figures); });
            break;
        case Reaction::Kind::Warn:
            Warn(r.reaction.text);
            break;
        case Reaction::Kind::Nothing:
            break;
    }
}

void CVolumeDlg::OnChanged(int id)
{
    // Any change, not only to the unit list, rereads the unit and rewrites every label.
    CDialog::OnChanged(id);
    ShowUnits();
}

void CVolumeDlg::ShowUnits()
{
    const int unit =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_VOL_UNIT, CB_GETCURSEL, 0, 0));
    const auto labels = VolumeUnitLabels(unit);
    // labels must have at least as many entries as kVolumeUnitLabelIds.
    for (std::size_t i = 0; i < kVolumeUnitLabelIds.size(); ++i) {
        SetControlText(m_hWnd, kVolumeUnitLabelIds[i], labels[i]);
    }
}

bool CVolumeDlg::OnButtonClicked(int id)
{
    // Returning false leaves every other button to other handling.
    if (id != IDC_VOL_CONVERT) {
        return false;
    }
    OnConvert();
    return true;
}

}  // namespace win32
