/*
 * Edits the hydrometer settings. OnInitDialog fills the form from the session's settings and keeps
 * their corrections. OnChanged keeps the meniscus field in step with the sample kind and the scale
 * interval. OnOK reads the form through Form and checks it with OnHydrometerOK; when it passes,
 * the dialog takes the new corrections, keeps the settings and ends with IDOK.
 */
#include "HydrometerDlg.h"

#include "Dialogs.h"
#include "Text.h"

namespace win32 {

using namespace dialogs;

CHydrometerDlg::CHydrometerDlg(HWND parent) : CDialog(kHydrometerDialog, parent) {}

BOOL CHydrometerDlg::OnInitDialog()
{
    const HydrometerForm form = FormFromSettings(SessionSettings());
    FillList(IDC_HYD_CALIBRATION, kCalibrationTexts, form.calibration);
    FillList(IDC_HYD_SAMPLE, kSampleKinds, form.sample);
    FillList(IDC_HYD_INTERVAL, kScaleIntervals, form.interval);
    SetControlText(m_hWnd, IDC_HYD_SCALE, form.scale);
    SetControlText(m_hWnd, IDC_HYD_MENISCUS, form.meniscus);
    SetControlText(m_hWnd, IDC_HYD_THERMOMETER, form.thermometer);
    m_corrections = CorrectionsFromSettings(SessionSettings());
    // Called after the lists are filled, so the meniscus field's state matches the sample kind
    // read from the settings.
    EnableMeniscus();
    CenterOverOwner();
    return TRUE;
}

HydrometerForm CHydrometerDlg::Form() const
{
    HydrometerForm form;
    form.calibration = ListChoice(IDC_HYD_CALIBRATION);
    form.scale = ControlText(m_hWnd, IDC_HYD_SCALE);
    form.sample = ListChoice(IDC_HYD_SAMPLE);
    form.interval = ListChoice(IDC_HYD_INTERVAL);
    form.meniscus = ControlText(m_hWnd, IDC_HYD_MENISCUS);
    form.thermometer = ControlText(m_hWnd, IDC_HYD_THERMOMETER);
    return form;
}

void CHydrometerDlg::EnableMeniscus()
{
    // Only kOpaqueSample enables the meniscus field; any other choice greys it out.
    EnableWindow(GetDlgItem(m_hWnd, IDC_HYD_MENISCUS),
                 ListChoice(IDC_HYD_SAMPLE) == kOpaqueSample ? TRUE : FALSE);
}

// An opaque sample takes the customary correction of the scale interval,
// which the user may change; a transparent one needs none.
void CHydrometerDlg::OnChanged(int id)
{
    // A change in any text field returns at once; only the two lists affect the meniscus.
    if (id != IDC_HYD_SAMPLE && id != IDC_HYD_INTERVAL) {
        return;
    }
    EnableMeniscus();
    if (ListChoice(IDC_HYD_SAMPLE) == kOpaqueSample) {
        // The flag keeps the written default from being taken as the user's change. A transparent
        // sample leaves the field's text as it was, only disabled.
        m_bExchanging = true;
        SetControlText(m_hWnd, IDC_HYD_MENISCUS, DefaultMeniscus(ListChoice(IDC_HYD_INTERVAL)));
        m_bExchanging = false;
    }
}

void CHydrometerDlg::OnOK()
{
    const HydrometerForm form = Form();
    const HydrometerReaction r = OnHydrometerOK(form);
    if (r.reaction.kind == Reaction::Kind::Warn) {
        Warn(r.reaction.text);
        // r.focus names the field at fault; the dialog stays open with the form as typed.
        SetFocus(GetDlgItem(m_hWnd, r.focus));
        return;
    }
    m_corrections = r.corrections;
    // In force for this run even when the file could not be written.
    if (const std::string problem = KeepHydrometerSettings(form); !problem.empty()) {
        Warn(problem);
    }
    EndDialog(IDOK);
}

bool CHydrometerDlg::OnButtonClicked(int id)
{
    if (id != IDC_HYD_OK) {
        return false;
    }
    OnOK();
    return true;
}

}  // namespace win32
