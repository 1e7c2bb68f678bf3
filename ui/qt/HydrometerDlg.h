// CHydrometerDlg: the hydrometer's settings (浮ひょうの設定): its calibration
// temperature, the certificate's scale correction, whether samples are read
// at the top of the meniscus (opaque) with the meniscus correction (its
// default from the scale interval), and the thermometer's correction. They
// are kept between runs in the settings file (settings/Settings.h) and go
// into every conversion of the main window before the table
// (calc/Corrections.h). The shared description and events (ui/Dialogs.h,
// ui/DialogEvents.h).
#pragma once

#include "Corrections.h"
#include "DialogEvents.h"
#include "TableDialog.h"

class CHydrometerDlg : public CTableDialog {
    Q_OBJECT

public:
    explicit CHydrometerDlg(QWidget* parent = nullptr);
    ~CHydrometerDlg() override;

    // Checks and keeps the settings, then closes; a warning box instead when
    // a field is no such value.
    void OnOK();
    const densimo::HydrometerCorrections& Corrections() const { return m_corrections; }

protected:
    void OnButtonClicked(int id) override;
    void OnChanged(int id) override;

private:
    dialogs::HydrometerForm Form() const;
    void EnableMeniscus();

    densimo::HydrometerCorrections m_corrections;
};
