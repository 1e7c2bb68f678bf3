/*
 * Edits the lab's settings for the test report. OnInitDialog fills every field and the uncertainty
 * list from the session's settings, and Form reads them back into a LabForm of the same shape.
 * OnOK checks the form with OnLabOK. A failed check warns and moves the focus to the field at
 * fault, keeping the dialog open. A check that passes keeps the settings and ends with IDOK,
 * warning first if the file could not be written.
 */
#include "LabDlg.h"

#include "Dialogs.h"
#include "Text.h"

namespace win32 {

using namespace dialogs;

CLabDlg::CLabDlg(HWND parent) : CDialog(kLabDialog, parent) {}

BOOL CLabDlg::OnInitDialog()
{
    const LabForm form = LabFormFromSettings(SessionSettings());
    SetControlText(m_hWnd, IDC_LAB_NAME, form.name);
    SetControlText(m_hWnd, IDC_LAB_ADDRESS, form.address);
    SetControlText(m_hWnd, IDC_LAB_R_TRANSPARENT, form.repeatabilityTransparent);
    SetControlText(m_hWnd, IDC_LAB_RR_TRANSPARENT, form.reproducibilityTransparent);
    SetControlText(m_hWnd, IDC_LAB_R_OPAQUE, form.repeatabilityOpaque);
    SetControlText(m_hWnd, IDC_LAB_RR_OPAQUE, form.reproducibilityOpaque);
    FillList(IDC_LAB_UNCERTAINTY, kUncertaintyChoices, form.uncertainty);
    SetControlText(m_hWnd, IDC_LAB_OWN_U, form.ownUncertainty);
    // A multi-line field shows CR LF as a line break (a lone LF as a box).
    SetControlText(m_hWnd, IDC_LAB_HYDROMETERS, form.hydrometers);
    SetControlText(m_hWnd, IDC_LAB_THERMOMETERS, form.thermometers);
    CenterOverOwner();
    return TRUE;
}

// Reads each field back into the member OnInitDialog filled it from, so an untouched form comes
// back as it was loaded.
LabForm CLabDlg::Form() const
{
    LabForm form;
    form.name = ControlText(m_hWnd, IDC_LAB_NAME);
    form.address = ControlText(m_hWnd, IDC_LAB_ADDRESS);
    form.repeatabilityTransparent = ControlText(m_hWnd, IDC_LAB_R_TRANSPARENT);
    form.reproducibilityTransparent = ControlText(m_hWnd, IDC_LAB_RR_TRANSPARENT);
    form.repeatabilityOpaque = ControlText(m_hWnd, IDC_LAB_R_OPAQUE);
    form.reproducibilityOpaque = ControlText(m_hWnd, IDC_LAB_RR_OPAQUE);
    form.uncertainty = ListChoice(IDC_LAB_UNCERTAINTY);
    form.ownUncertainty = ControlText(m_hWnd, IDC_LAB_OWN_U);
    form.hydrometers = ControlText(m_hWnd, IDC_LAB_HYDROMETERS);
    form.thermometers = ControlText(m_hWnd, IDC_LAB_THERMOMETERS);
    return form;
}

void CLabDlg::OnOK()
{
    const LabForm form = Form();
    const LabReaction r = OnLabOK(form);
    if (r.reaction.kind == Reaction::Kind::Warn) {
        Warn(r.reaction.text);
        // When r.focus names no control, the focus stays where it was, and the warning has still
        // been shown.
        if (HWND field = GetDlgItem(m_hWnd, r.focus); field != nullptr) {
            // With lParam TRUE, wParam is the control's handle. Unlike SetFocus, WM_NEXTDLGCTL
            // also lets the dialog manager update the default push button.
            SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
        }
        return;
    }
    if (const std::string problem = KeepLabSettings(form); !problem.empty()) {
        Warn(problem);  // in force for this run even when the file could not be written
    }
    EndDialog(IDOK);
}

bool CLabDlg::OnButtonClicked(int id)
{
    // Any other button returns false and is left to the base.
    if (id != IDC_LAB_OK) {
        return false;
    }
    OnOK();
    return true;
}

}  // namespace win32
