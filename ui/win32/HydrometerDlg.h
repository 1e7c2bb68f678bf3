// CHydrometerDlg: the hydrometer's settings (浮ひょうの設定) on Windows, from
// the shared description: the calibration temperature, the certificate's
// scale correction, opaque samples with their meniscus correction (its
// default from the scale interval) and the thermometer's correction. 設定
// checks and keeps them in the settings file; every conversion of the main
// window then applies them.
#pragma once

#include "Corrections.h"
#include "Dialog.h"
#include "DialogEvents.h"

namespace win32 {

class CHydrometerDlg : public CDialog {
public:
    explicit CHydrometerDlg(HWND parent);

    // The corrections the settings now set (after IDOK).
    const densimo::HydrometerCorrections& Corrections() const { return m_corrections; }
    // Checks and keeps the form, then closes; a warning box instead when a
    // field is no such value.
    void OnOK();

protected:
    BOOL OnInitDialog() override;
    bool OnButtonClicked(int id) override;
    void OnChanged(int id) override;

private:
    dialogs::HydrometerForm Form() const;
    void EnableMeniscus();

    densimo::HydrometerCorrections m_corrections;
};

}  // namespace win32
