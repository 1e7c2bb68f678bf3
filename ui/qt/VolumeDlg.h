// CVolumeDlg: the volume correction window (容量換算). From a density at
// 15 degC, the oil's temperature and an observed volume it shows the volume
// correction factor, the volume at 15 degC, the mass in vacuum and the weight
// in air, in the main window's style: a fixed-size dialog laid out in dialog
// units from a table, blue figures on light yellow, warning boxes for refused
// values, no default button, results cleared by any change of the inputs.
// The calculation is the core's (calc/Volume.h).
#pragma once

#include "DialogEvents.h"
#include "Dialogs.h"
#include "TableDialog.h"

#include <QString>

#include <array>

class CResultDisplay;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class CVolumeDlg : public CTableDialog {
    Q_OBJECT

public:
    // `product` (0-2) and `density15` (the main window's shown result, or
    // empty) are the starting values.
    explicit CVolumeDlg(int product = 0, const QString& density15 = {}, QWidget* parent = nullptr);
    ~CVolumeDlg() override;

    // Copies the controls into the members (true) or back (false).
    void UpdateData(bool saveAndValidate);
    // 0 when the inputs are accepted and converted, 1 after a warning box.
    int ValidateInputs();
    void OnConvert();

protected:
    void OnButtonClicked(int id) override;
    void OnChanged(int id) override;

private:
    void OnCtlColor() override;
    void ShowUnits();

    int m_nProduct = 0;
    int m_nUnit = 0;  // 0 L, 1 kL
    QString m_strDensity15;
    QString m_strTemperature;
    QString m_strVolume;
    // The last procedure's figures, or its warning.
    dialogs::VolumeReaction m_outcome;

    QComboBox* m_comboProduct = nullptr;
    QComboBox* m_comboUnit = nullptr;
    QLineEdit* m_editDensity15 = nullptr;
    QLineEdit* m_editTemperature = nullptr;
    QLineEdit* m_editVolume = nullptr;
    std::array<CResultDisplay*, 4> m_results{};
    std::array<QLabel*, 3> m_unitLabels{};
};
