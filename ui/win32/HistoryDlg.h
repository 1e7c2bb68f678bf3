// CHistoryDlg: the lab's record (履歴) on Windows, from the shared
// description: the records newest first in a list (rows given on demand,
// quick with many records); a double-click or Enter on a row opens its
// sample name and remarks (kept as an amendment appended to the record);
// 結果をコピー (also Ctrl+C) copies the chosen rows as tab-separated cells;
// 保存 writes CSV (UTF-8 with BOM, or CP932); 印刷 and PDF go through the
// system's print dialog (its PDF printer, Microsoft Print to PDF, gives the
// PDF); 成績書 prints again the test report of the chosen sample row (or
// of the sample a determination belongs to) as the sample window printed
// it; 消去 moves the file aside after a confirmation.
#pragma once

#include "Dialog.h"
#include "History.h"
#include "SampleReport.h"

#include <optional>
#include <string>
#include <vector>

namespace win32 {

class CHistoryDlg : public CDialog {
public:
    explicit CHistoryDlg(HWND parent);

    // The chosen rows (all when none is chosen), oldest first or as shown.
    std::vector<densimo::history::Entry> ChosenEntries(bool oldestFirst) const;
    // The chosen rows, as shown, with the headings, as tab-separated text.
    std::string SelectedText() const;
    // Writes every row to `path`, oldest first (record/Views' SaveBytes);
    // false after a warning box.
    bool SaveTo(const std::wstring& path, bool cp932);
    // Draws the chosen rows (all when none is chosen), oldest first, on a
    // printer's device context (between StartDoc and EndDoc) as record/Views'
    // PagePlan lays them out.
    void PrintOn(HDC printer) const;
    // Reads the record again.
    void Reload();
    // The test report of list row `row` (as shown, newest first): of its
    // sample row, or of the sample its determination belongs to; nothing
    // when it belongs to none.
    std::optional<densimo::history::SampleReport> ReportOfRow(int row) const;

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    bool OnButtonClicked(int id) override;

private:
    void OnCopy();
    void OnSave();
    void OnPrint();
    void OnClear();
    void OnReport();
    void OnAmend(int row);
    const std::wstring& CellText(int row, int column);
    // The entry shown in list row `row` (the list shows newest first).
    std::size_t EntryOf(int row) const;

    densimo::history::EntryStore m_entries;  // the record's order, oldest first, compactly
    std::wstring m_cell;                     // the text a list cell asked for
};

}  // namespace win32
