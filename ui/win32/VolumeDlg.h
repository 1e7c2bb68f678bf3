// CVolumeDlg: the volume correction window (容量換算) on Windows, from the
// shared description: from a density at 15 degC, the oil's temperature and
// an observed volume, the volume correction factor, the volume at 15 degC,
// the mass in vacuum and the weight in air, as the core computes them.
#pragma once

#include "Dialog.h"

#include <string>

namespace win32 {

class CVolumeDlg : public CDialog {
public:
    // `product` (0-2) and `density15` (the main window's shown result, or
    // empty, UTF-8) are the starting values.
    CVolumeDlg(int product, std::string density15, HWND parent);

    void OnConvert();

protected:
    BOOL OnInitDialog() override;
    bool OnButtonClicked(int id) override;
    void OnChanged(int id) override;

private:
    void ShowUnits();

    int m_nProduct;
    std::string m_strDensity15;
};

}  // namespace win32
