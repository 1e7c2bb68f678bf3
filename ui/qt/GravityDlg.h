// CGravityDlg: the other figures window (比重・API度). From a density at 15
// degC it shows the relative density 60/60 degF, the API gravity and the
// density at 20 degC; from an API gravity, the relative density and the
// density at 15 degC. In the volume window's style: a fixed-size dialog from
// a control table, blue figures, warning boxes, results cleared by any change.
// The figures are the core's (calc/Gravity.h).
#pragma once

#include "TableDialog.h"

#include <QString>

#include <array>

class CResultDisplay;
class QComboBox;
class QLineEdit;

// Control ids of the window; each control's objectName is its id name.
enum : int {
    IDC_GRAV_PRODUCT = 1200,
    IDC_GRAV_DENSITY15 = 1201,
    IDC_GRAV_CONVERT = 1202,
    IDC_GRAV_API_IN = 1203,
    IDC_GRAV_FROM_API = 1204,
    IDC_GRAV_RD = 1210,
    IDC_GRAV_API = 1211,
    IDC_GRAV_DENSITY20 = 1212,
};

class CGravityDlg : public CTableDialog {
    Q_OBJECT

public:
    // `product` (0-2) and `density15` (the main window's result, or empty).
    explicit CGravityDlg(int product = 0, const QString& density15 = {}, QWidget* parent = nullptr);
    ~CGravityDlg() override;

    // From the density at 15 degC; from the API gravity (which fills the
    // density at 15 degC it gives).
    void OnConvert();
    void OnFromApi();

private:
    void OnInputChanged();
    void OnCtlColor() override;
    void Show(const QString& rd, const QString& api, const QString& density20);

    QComboBox* m_comboProduct = nullptr;
    QLineEdit* m_editDensity15 = nullptr;
    QLineEdit* m_editApi = nullptr;
    std::array<CResultDisplay*, 3> m_results{};
    bool m_bFilling = false;  // true while a result fills the fields
};
