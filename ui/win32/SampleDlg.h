// CSampleDlg: a sample's determinations judged into its test report
// (試料の報告) on Windows, from the shared description: the sample, its
// table and kind, the test date and operator, a limit, and two
// determinations (four once the rule asks for two more), each a reading at
// its temperature with the register's hydrometer and thermometer, or a
// density at 15 degC as given. 判定 puts up each density at 15 degC, the
// decision, the result, U and the conformity; 記録 keeps the sample in the
// record with its report number; 印刷 and PDF print its page through the
// system's print dialog; 結果をコピー copies the result as cells. Any change
// of an input takes the figures and the report away.
#pragma once

#include "Dialog.h"
#include "DialogEvents.h"

#include <optional>

namespace win32 {

class CSampleDlg : public CDialog {
public:
    // `product`: the main window's table (0-2), the sample's to begin with.
    CSampleDlg(int product, HWND parent);

protected:
    BOOL OnInitDialog() override;
    bool OnButtonClicked(int id) override;
    void OnChanged(int id) override;
    void OnMenuCommand(dialogs::Command command) override;

private:
    dialogs::SampleForm Form() const;
    void ShowForm(const dialogs::SampleForm& form);
    // Rows 3-4 while the rule asks for them or they hold text; in each
    // row given as a density at 15 degC, no temperature and no instruments.
    void EnableRows();
    // 記録, 印刷, PDF and 結果をコピー while a report is shown (記録 once).
    void EnableReport();
    bool RowHoldsText(int row) const;
    void OnEvaluate();
    void OnKeep();
    void OnPrint();
    void OnCopy();
    // A report leaves the window only once it is in the record (KeptBeforeHandedOut).
    bool KeptFirst();

    int m_product;
    int m_rows = dialogs::kSampleFirstRows;           // as the last 判定 asked
    std::optional<dialogs::SampleReaction> m_judged;  // the report shown, while it stands
};

}  // namespace win32
