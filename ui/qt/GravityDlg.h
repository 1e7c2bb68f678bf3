// CGravityDlg: the other figures window (比重・API度). From a density at 15
// degC it shows the relative density 60/60 degF, the API gravity and the
// density at 20 degC; from an API gravity, the same and the density at 15
// degC it gives. The shared description and events (ui/Dialogs.h,
// ui/DialogEvents.h) in the volume window's style: blue figures, warning
// boxes, figures cleared by any change.
#pragma once

#include "DialogEvents.h"
#include "TableDialog.h"

#include <QString>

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

protected:
    void OnButtonClicked(int id) override;

private:
    void OnCtlColor() override;
    void Show(const dialogs::GravityReaction& reaction);
    int Product() const;
};
