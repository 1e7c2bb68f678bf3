// CHydrometerDlg: the hydrometer's settings (浮ひょうの設定): its calibration
// temperature, the certificate's scale correction, whether samples are read
// at the top of the meniscus (opaque) with the meniscus correction (its
// default from the scale interval), and the thermometer's correction. They
// are kept between runs in the user's settings (QSettings: on Linux
// ~/.config/Tavenor/densimo.conf) and go into every conversion of the main
// window before the table (calc/Corrections.h).
#pragma once

#include "Corrections.h"
#include "TableDialog.h"

class QComboBox;
class QLineEdit;

enum : int {
    IDC_HYD_CALIBRATION = 1300,
    IDC_HYD_SCALE = 1301,
    IDC_HYD_SAMPLE = 1302,
    IDC_HYD_INTERVAL = 1303,
    IDC_HYD_MENISCUS = 1304,
    IDC_HYD_THERMOMETER = 1305,
    IDC_HYD_OK = 1306,
    IDC_HYD_CANCEL = 1307,
};

namespace hydrometer {

// The settings as kept between runs; none set when nothing was kept.
densimo::HydrometerCorrections Load();
void Save(const densimo::HydrometerCorrections& corrections, bool opaque, int interval);

}  // namespace hydrometer

class CHydrometerDlg : public CTableDialog {
    Q_OBJECT

public:
    explicit CHydrometerDlg(QWidget* parent = nullptr);
    ~CHydrometerDlg() override;

    // Checks and keeps the settings, then closes; a warning box instead when
    // a field is no such value.
    void OnOK();
    const densimo::HydrometerCorrections& Corrections() const { return m_corrections; }

private:
    void OnSampleOrInterval();

    densimo::HydrometerCorrections m_corrections;
    QComboBox* m_comboCalibration = nullptr;
    QComboBox* m_comboSample = nullptr;
    QComboBox* m_comboInterval = nullptr;
    QLineEdit* m_editScale = nullptr;
    QLineEdit* m_editMeniscus = nullptr;
    QLineEdit* m_editThermometer = nullptr;
};
