// CSampleDlg: a sample's test report (試料の報告). The sample, its product
// table and kind, the test date, the operator and a limit; two
// determinations (four once the precision rule asks for two more), each a
// reading at its temperature through the register's instruments or a
// density at 15 degC as given. 判定 judges them (ISO 5725-6, the core's
// EvaluateSample) and shows each density at 15 degC, the decision, the
// result, U and the conformity; 記録 keeps the report in the record, 印刷
// and PDF give its page (ReportPrint), 結果をコピー its row for a
// spreadsheet, each keeping it first: no report leaves unrecorded. Any change of an input takes the
// judgement away. The shared description and events (ui/Dialogs.h, ui/DialogEvents.h).
#pragma once

#include "DialogEvents.h"
#include "TableDialog.h"

#include <optional>
#include <string>
#include <vector>

class CSampleDlg : public CTableDialog {
    Q_OBJECT

public:
    // `product`: the main window's (0-2).
    explicit CSampleDlg(int product = 0, QWidget* parent = nullptr);
    ~CSampleDlg() override;

    // The form as the controls hold it.
    dialogs::SampleForm Form() const;

    // 判定, 記録, 印刷, PDF (to a chosen file), 結果をコピー.
    void OnEvaluate();
    void OnKeep();
    void OnPrint();
    void OnPdf();
    void OnCopy();

    // The judgement shown, while it stands (no input changed since).
    const std::optional<dialogs::SampleReaction>& Judged() const { return m_judged; }

protected:
    void OnButtonClicked(int id) override;
    void OnChanged(int id) override;
    void OnMenuCommand(dialogs::Command command) override;

private:
    void OnCtlColor() override;
    void FillChoices(int id, const std::vector<std::string>& items, int selected);
    // Rows 3 and 4 while the rule asks for them or they hold text; in a row
    // given as a density at 15 degC, no temperature and no instruments;
    // the limit with its kind; the report's buttons while there is one.
    void EnableControls();
    // A report to keep, print or copy; else says kNothingToReport.
    bool Reportable();
    // 印刷, PDF and 結果をコピー hand out only a report in the record: kept
    // first if 記録 has not kept it; false (after saying why) when it cannot be.
    bool KeptBeforeHandingOut();

    int m_rows = dialogs::kSampleFirstRows;  // the rows the rule asked for
    std::optional<dialogs::SampleReaction> m_judged;
};
