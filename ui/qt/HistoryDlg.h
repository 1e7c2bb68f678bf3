// CHistoryDlg: the lab's record (履歴), newest first on screen, from the main window and
// the volume window (Ctrl+H). The user may type a sample name (試料名) and
// remarks (備考) into a row: each is kept at once as an amendment appended to
// the record, which is never edited. The rows chosen are copied for Excel as
// tab-separated cells, saved to a CSV file (UTF-8 with BOM, or CP932),
// printed or written as PDF on A4 pages; 消去 moves the file aside after a
// confirmation, never deleting it. 成績書 prints again the test report of
// the chosen sample row (or of the sample a determination belongs to).
#pragma once

#include "History.h"
#include "SampleReport.h"
#include "TableDialog.h"

#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;
class QTableView;
class HistoryModel;

class CHistoryDlg : public CTableDialog {
    Q_OBJECT

public:
    explicit CHistoryDlg(QWidget* parent = nullptr);
    ~CHistoryDlg() override;

    // Reads the record again (after a conversion or a clearing).
    void Reload();
    // How many determinations are listed.
    int RowCount() const;
    QTableView* Table() const { return m_table; }

    // The chosen rows (all when none is chosen), oldest first or as shown.
    std::vector<densimo::history::Entry> ChosenEntries(bool oldestFirst) const;
    // The chosen rows, as shown, with the headings, as tab-separated text.
    QString SelectedText() const;
    void CopySelected();
    // Writes every row to `path` as CSV, oldest first (record/Views'
    // SaveBytes): UTF-8 with BOM, or CP932; false (after a warning box) when
    // it could not be written. A character CP932 has no code for is named in
    // a warning.
    bool SaveTo(const QString& path, bool cp932);
    // A4 landscape pages as record/Views' PagePlan lays them out: the chosen
    // rows (all when none is chosen), oldest first; `dpi` the device's.
    void PrintTo(QPagedPaintDevice& device, int dpi) const;
    // Those pages as PDF in `path`, a file there replaced only by the
    // complete new one; 0, or the errno of the failure.
    int WritePdf(const QString& path) const;
    // 消去: the file moved aside; its new name, or "" when nothing was moved.
    QString ClearRecord();
    // The test report of the current row (a sample row, or a determination
    // of one, as listed); nothing when no row is chosen or the row belongs
    // to no sample.
    std::optional<densimo::history::SampleReport> ChosenReport() const;

protected:
    void OnButtonClicked(int id) override;

private:
    void OnSave();
    void OnPrint();
    void OnPdf();
    void OnClear();
    void OnReport();

    HistoryModel* m_model = nullptr;
    QTableView* m_table = nullptr;
};
