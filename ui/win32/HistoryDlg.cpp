/*
 * Shows the record in a list view that holds no text of its own. Reload loads every entry into
 * m_entries, oldest first, and gives the list only their count; the list asks for each cell
 * through LVN_GETDISPINFOW, which CellText answers. EntryOf turns a list row into an entry index,
 * since the list shows newest first. Copy, print and the report work on the selected rows, or on
 * all of them; saving writes every entry. An amendment goes through CAmendDlg and KeepAmendment
 * before m_entries changes and the row is redrawn. Clearing moves the record aside and reloads.
 */
#include "HistoryDlg.h"

#include "DialogEvents.h"
#include "Dialogs.h"
#include "Printing.h"
#include "ReplacementFile.h"
#include "Shell.h"
#include "Text.h"
#include "Views.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>

namespace win32 {

namespace hist = densimo::history;
using namespace dialogs;

namespace {

// The row editor: a sample name and remarks, as typed.
class CAmendDlg : public CDialog {
public:
    CAmendDlg(HWND parent, std::string sample, std::string remarks)
        : CDialog(kAmendDialog, parent), m_sample(std::move(sample)), m_remarks(std::move(remarks))
    {
    }
    std::string m_sample;
    std::string m_remarks;

protected:
    BOOL OnInitDialog() override
    {
        SetControlText(m_hWnd, IDC_AMEND_SAMPLE, m_sample);
        SetControlText(m_hWnd, IDC_AMEND_REMARKS, m_remarks);
        return TRUE;
    }
    // The fields are read as IDOK arrives, while the controls still exist, so the caller can read
    // m_sample and m_remarks once DoModal has returned; the message then goes on to the base.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override
    {
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            m_sample = ControlText(m_hWnd, IDC_AMEND_SAMPLE);
            m_remarks = ControlText(m_hWnd, IDC_AMEND_REMARKS);
        }
        return CDialog::OnMessage(message, wParam, lParam, result);
    }
};

HWND List(HWND dialog)
{
    return GetDlgItem(dialog, IDC_HISTORY_TABLE);
}

}  // namespace

CHistoryDlg::CHistoryDlg(HWND parent) : CDialog(kHistoryDialog, parent) {}

// Loads into m_entries even before the window exists. Once the window is there, the list learns
// the new count and is invalidated, so cells it already drew ask again. Problems met while reading
// are shown after the list is updated.
void CHistoryDlg::Reload()
{
    const hist::ReadProblems problems = hist::LoadEntries(SessionHistory().Directory(), m_entries);
    if (m_hWnd != nullptr) {
        ListView_SetItemCountEx(List(m_hWnd), static_cast<int>(m_entries.size()), 0);
        InvalidateRect(List(m_hWnd), nullptr, TRUE);
    }
    if (const std::string text = hist::ProblemsText(problems); !text.empty()) {
        WarningBox(m_hWnd, text);
    }
}

// Columns come from EntryColumns in order, each with its index as sub-item, and are scaled by
// ScaledPixels to the window's dpi.
BOOL CHistoryDlg::OnInitDialog()
{
    HWND list = List(m_hWnd);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const int dpi = Dpi();
    int index = 0;
    for (const hist::EntryColumn& column : hist::EntryColumns()) {
        std::wstring heading = Widen(column.heading);
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        c.pszText = heading.data();
        const std::string_view key = column.key;
        // 'time' gives 195; 'remarks' or 'id' gives 140, since || binds tighter than ?:; any other
        // key gives 70, all before scaling.
        c.cx = ScaledPixels(key == "time" ? 195 : key == "remarks" || key == "id" ? 140 : 70, dpi);
        c.iSubItem = index;
        ListView_InsertColumn(list, index++, &c);
    }
    Reload();
    CenterOverOwner();
    return TRUE;
}

// Returns a reference to m_cell, which the next call overwrites, so the caller copies it at once,
// as the LVN_GETDISPINFOW handler does. A row or column out of range gives an empty string.
const std::wstring& CHistoryDlg::CellText(int row, int column)
{
    m_cell.clear();
    const auto columns = hist::EntryColumns();
    if (row >= 0 && static_cast<std::size_t>(row) < m_entries.size() && column >= 0 &&
        static_cast<std::size_t>(column) < columns.size()) {
        // The cell's text in place: the list asks for each cell it draws.
        std::string text(m_entries.Text(EntryOf(row), columns[static_cast<std::size_t>(column)]));
        // Line breaks in a sample name or remarks become spaces, because a list cell shows a
        // single line.
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        m_cell = Widen(text);
    }
    return m_cell;
}

// Row 0 is the newest entry: with 5 entries, row 0 is entry 4 and row 4 is entry 0. The row must
// be below size(), or the subtraction wraps; callers keep it there.
std::size_t CHistoryDlg::EntryOf(int row) const
{
    return m_entries.size() - 1 - static_cast<std::size_t>(row);
}

// With no selection, or no window yet, every entry is taken newest first; otherwise the selected
// rows are taken in list order, which is also newest first. Only then does oldestFirst reverse the
// whole vector.
std::vector<hist::Entry> CHistoryDlg::ChosenEntries(bool oldestFirst) const
{
    std::vector<hist::Entry> rows;  // as shown: newest first
    HWND list = m_hWnd != nullptr ? List(m_hWnd) : nullptr;
    int at = list != nullptr ? ListView_GetNextItem(list, -1, LVNI_SELECTED) : -1;
    if (at < 0) {
        // i-- > 0 tests before it decrements, so i runs from size() - 1 down to 0, and an empty
        // record runs no pass without wrapping.
        for (std::size_t i = m_entries.size(); i-- > 0;) {
            rows.push_back(m_entries.At(i));
        }
    }
    // When nothing was selected, at is still -1 here, and this loop adds nothing.
    for (; at >= 0; at = ListView_GetNextItem(list, at, LVNI_SELECTED)) {
        rows.push_back(m_entries.At(EntryOf(at)));
    }
    if (oldestFirst) {
        std::reverse(rows.begin(), rows.end());
    }
    return rows;
}

std::string CHistoryDlg::SelectedText() const
{
    return hist::ClipboardText(ChosenEntries(false));
}

// A copy that fails only beeps; no box is shown.
void CHistoryDlg::OnCopy()
{
    if (!CopyToClipboard(m_hWnd, SelectedText())) {
        Beep();
    }
}

// Saving ignores the selection and writes every entry, oldest first. A nonzero error from
// SaveReplacing becomes a warning and false. A CP932 save that could not encode some text still
// counts as saved, but it warns.
bool CHistoryDlg::SaveTo(const std::wstring& path, bool cp932)
{
    std::vector<hist::Entry> all;
    all.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        all.push_back(m_entries.At(i));
    }
    const hist::SavedCsv saved =
        hist::SaveBytes(all, cp932 ? hist::SavedEncoding::Cp932 : hist::SavedEncoding::Utf8Bom);
    const int error = densimo::files::SaveReplacing(std::filesystem::path(path), saved.bytes);
    if (error != 0) {
        WarningBox(m_hWnd, CannotSaveText(Narrow(path), error));
        return false;
    }
    if (saved.lossy) {
        WarningBox(m_hWnd, kCp932Lossy);
    }
    return true;
}

void CHistoryDlg::OnSave()
{
    // The suggested name fills the buffer the dialog edits; the same buffer returns the chosen
    // path.
    wchar_t file[MAX_PATH] = L"densimo-history.csv";
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    dialog.lpstrFilter = L"CSV UTF-8 (*.csv)\0*.csv\0CSV Shift_JIS / CP932 (*.csv)\0*.csv\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrDefExt = L"csv";
    // The user is asked before a file is replaced; it is replaced only when complete.
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    // comdlg32's function is looked up through CommonDialog, so when it is absent the user gets a
    // warning instead of a save dialog.
    const auto save = CommonDialog<decltype(&GetSaveFileNameW)>("GetSaveFileNameW");
    if (save == nullptr) {
        WarningBox(m_hWnd, kCommonDialogMissing);
        return;
    }
    if (save(&dialog)) {
        // Filter index 2 is the second pair in lpstrFilter, the CP932 entry; only that choice
        // saves as CP932.
        SaveTo(file, dialog.nFilterIndex == 2);
    }
}

// Prints at 8 point on the printer. The line height is the text height plus a quarter of it, and
// PlanPages splits the chosen entries, oldest first, into pages whose header carries today's date.
// Each page gets the header, the headings, a rule just above the first row and its own rows, each
// cell stopping 4 device pixels before the next column's edge, then the page number.
void CHistoryDlg::PrintOn(HDC printer) const
{
    const int width = GetDeviceCaps(printer, HORZRES);
    const int height = GetDeviceCaps(printer, VERTRES);
    const int dpi = GetDeviceCaps(printer, LOGPIXELSY);
    const std::wstring face = Widen(kDialogFace);
    // A negative height asks for the character height: at 600 dpi, MulDiv(8, 600, 72) rounds 66.7
    // to 67, so the font is 67 pixels high.
    HFONT font = CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    HGDIOBJ old = SelectObject(printer, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(printer, &metrics);
    const std::vector<hist::Entry> entries = ChosenEntries(true);
    // The date is the first ten characters of the ISO 8601 time; with a tmHeight of 80, the line
    // height is 80 + 20 = 100.
    const hist::PagePlan plan = hist::PlanPages(entries, hist::NowIso8601().substr(0, 10), height,
                                                metrics.tmHeight + metrics.tmHeight / 4);
    // Each cell is drawn from x[c] to x[c + 1], so x holds one edge more than there are columns.
    const std::vector<int> x = plan.ColumnEdges(width);
    auto text = [&](int left, int top, int right, const std::string& s, UINT align) {
        const std::wstring wide = Widen(s);
        RECT cell{left, top, right, top + plan.lineHeight};
        DrawTextW(printer, wide.c_str(), static_cast<int>(wide.size()), &cell,
                  align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    };
    for (std::size_t p = 0; p < plan.pages; ++p) {
        StartPage(printer);
        text(0, plan.HeaderTop(), width, plan.header, DT_LEFT);
        for (std::size_t c = 0; c < plan.columns.size(); ++c) {
            text(x[c], plan.HeadingTop(), x[c + 1] - 4, plan.columns[c].column->heading, DT_LEFT);
        }
        MoveToEx(printer, 0, plan.RowTop(0) - 2, nullptr);
        LineTo(printer, width, plan.RowTop(0) - 2);
        const auto [first, last] = plan.PageRows(p);
        for (std::size_t r = first; r < last; ++r) {
            for (std::size_t c = 0; c < plan.columns.size(); ++c) {
                // r - first puts the page's first row at RowTop(0), just under the rule.
                text(x[c], plan.RowTop(r - first), x[c + 1] - 4,
                     hist::PrintedCell(entries[r], plan.columns[c]), DT_LEFT);
            }
        }
        text(0, plan.PageNumberTop(), width, plan.PageNumber(p), DT_CENTER);
        EndPage(printer);
    }
    // The old font is selected back before the font is deleted, since a font still selected in a
    // DC must not be deleted.
    SelectObject(printer, old);
    DeleteObject(font);
}

// The DC that ChoosePrinter hands back is deleted here whether or not the document started; a
// cancelled dialog returns no DC and prints nothing.
void CHistoryDlg::OnPrint()
{
    // A4 landscape, as the page plan is laid out for; the user may still change it.
    HDC printer = ChoosePrinter(m_hWnd, DMORIENT_LANDSCAPE);
    if (printer == nullptr) {
        return;
    }
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = L"Densimo 履歴";
    if (StartDocW(printer, &document) > 0) {
        PrintOn(printer);
        EndDoc(printer);
    } else {
        WarningBox(m_hWnd, "印刷を始められません");
    }
    DeleteDC(printer);
}

std::optional<hist::SampleReport> CHistoryDlg::ReportOfRow(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size()) {
        return std::nullopt;
    }
    return ReportOfEntry(m_entries, EntryOf(row));
}

// Only the first selected row counts. With none selected, row is -1 and ReportOfRow gives nothing,
// so the warning shows.
void CHistoryDlg::OnReport()
{
    const int row = ListView_GetNextItem(List(m_hWnd), -1, LVNI_SELECTED);
    const std::optional<hist::SampleReport> report = ReportOfRow(row);
    if (!report) {
        WarningBox(m_hWnd, kReportNotInRecord);
        return;
    }
    // A span of the one report, so PrintReports makes a one-page document.
    PrintReports(m_hWnd, std::span(&*report, 1));
}

void CHistoryDlg::OnClear()
{
    // MB_DEFBUTTON2 makes No the default button, so a hasty Enter does not clear the record.
    if (MessageBoxW(m_hWnd, Widen(kClearQuestion).c_str(), Title().c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return;
    }
    // The record is moved aside rather than deleted. Any message the history holds is shown, the
    // list is read again, and the place the file went to is shown when it moved.
    const auto aside = SessionHistory().MoveAside();
    const std::string message = SessionHistory().TakeMessage();
    if (!message.empty()) {
        WarningBox(m_hWnd, message);
    }
    Reload();
    if (aside) {
        MessageBoxW(m_hWnd, (Widen(kClearedTo) + aside->wstring()).c_str(), Title().c_str(),
                    MB_OK | MB_ICONINFORMATION);
    }
}

// A cancelled editor, or one whose text has not changed, does nothing. KeepAmendment decides
// whether the record keeps the change and may leave a message either way. Only a kept change
// updates m_entries, from entry as KeepAmendment leaves it, and redraws the one row.
void CHistoryDlg::OnAmend(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size()) {
        return;
    }
    const std::size_t at = EntryOf(row);
    hist::Entry entry = m_entries.At(at);
    CAmendDlg editor(m_hWnd, entry.sample, entry.remarks);
    if (editor.DoModal() != IDOK ||
        (editor.m_sample == entry.sample && editor.m_remarks == entry.remarks)) {
        return;
    }
    std::string message;
    const bool kept = KeepAmendment(entry, editor.m_sample, editor.m_remarks, &message);
    if (!message.empty()) {
        WarningBox(m_hWnd, message);
    }
    if (kept) {
        m_entries.SetNotes(at, entry.sample, entry.remarks);
        ListView_RedrawItems(List(m_hWnd), row, row);
    }
}

bool CHistoryDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result)
{
    // Only notifications from the table are handled here. One from any other control returns
    // false, and every other message goes on to the base.
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->idFrom != static_cast<UINT_PTR>(IDC_HISTORY_TABLE)) {
            return false;
        }
        switch (header->code) {
            case LVN_GETDISPINFOW: {
                auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
                if ((info->item.mask & LVIF_TEXT) != 0 && info->item.cchTextMax > 0) {
                    const std::wstring& text = CellText(info->item.iItem, info->item.iSubItem);
                    // cchTextMax counts the terminating zero, so room is one less; a longer cell
                    // is cut to fit the list's buffer.
                    const std::size_t room = static_cast<std::size_t>(info->item.cchTextMax) - 1;
                    const std::size_t n = std::min(room, text.size());
                    std::wmemcpy(info->item.pszText, text.data(), n);
                    info->item.pszText[n] = L'\0';
                }
                return true;
            }
            case LVN_ITEMACTIVATE:  // double-click or Enter on a row
                OnAmend(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
                return true;
            case LVN_KEYDOWN:
                // The high bit 0x8000 of GetKeyState is set while the key is down, so this means
                // Ctrl+C.
                if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == 'C' &&
                    (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
                    OnCopy();
                }
                // Every key notification returns true, whether it was Ctrl+C or not.
                return true;
            default:
                return false;
        }
    }
    return CDialog::OnMessage(message, wParam, lParam, result);
}

bool CHistoryDlg::OnButtonClicked(int id)
{
    switch (id) {
        case IDC_HISTORY_COPY:
            OnCopy();
            return true;
        case IDC_HISTORY_SAVE:
            OnSave();
            return true;
        case IDC_HISTORY_PRINT:
        case IDC_HISTORY_PDF:  // a PDF comes from the print dialog's PDF printer
            OnPrint();
            return true;
        case IDC_HISTORY_CLEAR:
            OnClear();
            return true;
        case IDC_HISTORY_REPORT:
            OnReport();
            return true;
        default:
            return false;  // IDOK: Enter in the list edits the row (see WM_NOTIFY)
    }
}

}  // namespace win32
