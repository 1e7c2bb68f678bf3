// CGravityDlg: the other figures window (比重・API度) on Windows, from the
// shared description: from a density at 15 degC the relative density 60/60
// degF, the API gravity and the density at 20 degC; from an API gravity the
// same figures and the density at 15 degC it gives.
#pragma once

#include "Dialog.h"
#include "DialogEvents.h"

#include <string>

namespace win32 {

class CGravityDlg : public CDialog {
public:
    // `product` (0-2) and `density15` (the main window's shown result, or
    // empty, UTF-8) are the starting values.
    CGravityDlg(int product, std::string density15, HWND parent);

    void OnConvert();
    void OnFromApi();

protected:
    BOOL OnInitDialog() override;
    bool OnButtonClicked(int id) override;

private:
    void Show(const dialogs::GravityReaction& reaction);

    int m_nProduct;
    std::string m_strDensity15;
};

}  // namespace win32
