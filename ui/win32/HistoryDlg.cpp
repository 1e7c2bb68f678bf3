#include "HistoryDlg.h"

#include "DialogEvents.h"
#include "Dialogs.h"
#include "HistoryReport.h"
#include "Shell.h"
#include "Text.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <ctime>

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

void CHistoryDlg::Reload()
{
    const hist::Parsed parsed = SessionHistory().Load();
    m_entries = hist::Entries(parsed.records);
    std::reverse(m_entries.begin(), m_entries.end());
    if (m_hWnd != nullptr) {
        ListView_SetItemCountEx(List(m_hWnd), static_cast<int>(m_entries.size()), 0);
        InvalidateRect(List(m_hWnd), nullptr, TRUE);
    }
    if (parsed.state != hist::FileState::Ours && parsed.state != hist::FileState::Missing) {
        WarningBox(m_hWnd, "履歴を読めません: " + hist::StateText(parsed.state));
    }
}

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
        c.cx = ScaledPixels(key == "time" ? 195 : key == "remarks" || key == "id" ? 140 : 70, dpi);
        c.iSubItem = index;
        ListView_InsertColumn(list, index++, &c);
    }
    Reload();
    CenterOverOwner();
    return TRUE;
}

const std::wstring& CHistoryDlg::CellText(int row, int column)
{
    m_cell.clear();
    const auto columns = hist::EntryColumns();
    if (row >= 0 && static_cast<std::size_t>(row) < m_entries.size() && column >= 0 &&
        static_cast<std::size_t>(column) < columns.size()) {
        std::string text = columns[static_cast<std::size_t>(column)].field(
            m_entries[static_cast<std::size_t>(row)]);
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        m_cell = Widen(text);
    }
    return m_cell;
}

std::string CHistoryDlg::SelectedText() const
{
    std::vector<std::vector<std::string>> rows{hist::HeadingRow()};
    auto add = [&rows](const hist::Entry& entry) { rows.push_back(hist::FieldRow(entry)); };
    HWND list = List(m_hWnd);
    int at = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (at < 0) {
        std::for_each(m_entries.begin(), m_entries.end(), add);
    }
    for (; at >= 0; at = ListView_GetNextItem(list, at, LVNI_SELECTED)) {
        add(m_entries[static_cast<std::size_t>(at)]);
    }
    return hist::TabSeparated(rows);
}

void CHistoryDlg::OnCopy()
{
    if (!CopyToClipboard(m_hWnd, SelectedText())) {
        Beep();
    }
}

bool CHistoryDlg::SaveTo(const std::wstring& path, bool cp932)
{
    std::vector<hist::Entry> oldestFirst(m_entries.rbegin(), m_entries.rend());
    bool lossy = false;
    const std::string bytes = densimo::cli::HistorySaveBytes(oldestFirst, cp932, &lossy);
    const int error = densimo::cli::SaveReplacing(std::filesystem::path(path), bytes);
    if (error != 0) {
        WarningBox(m_hWnd, "保存できません: " + Narrow(path) + "\n" + std::strerror(error));
        return false;
    }
    if (lossy) {
        WarningBox(m_hWnd, kCp932Lossy);
    }
    return true;
}

void CHistoryDlg::OnSave()
{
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
    if (GetSaveFileNameW(&dialog)) {
        SaveTo(file, dialog.nFilterIndex == 2);
    }
}

void CHistoryDlg::PrintOn(HDC printer) const
{
    const int width = GetDeviceCaps(printer, HORZRES);
    const int height = GetDeviceCaps(printer, VERTRES);
    const int dpi = GetDeviceCaps(printer, LOGPIXELSY);
    const std::wstring face = Widen(kDialogFace);
    HFONT font = CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    HGDIOBJ old = SelectObject(printer, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(printer, &metrics);
    const int line = metrics.tmHeight + metrics.tmHeight / 4;
    const std::vector<hist::PrintedColumn> columns = hist::PrintedColumns();
    int total = 0;
    for (const hist::PrintedColumn& c : columns) {
        total += c.weight;
    }
    std::vector<int> x{0};
    for (const hist::PrintedColumn& c : columns) {
        x.push_back(x.back() + width * c.weight / total);
    }
    const std::vector<hist::Entry> entries(m_entries.begin(), m_entries.end());
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    char date[16] = {};
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    const std::wstring header = Widen(hist::PrintedHeader(entries, date));
    const int rowsPerPage = std::max(1, height / line - 5);
    const int pages =
        std::max(1, static_cast<int>((entries.size() + static_cast<std::size_t>(rowsPerPage) - 1) /
                                     static_cast<std::size_t>(rowsPerPage)));
    auto text = [&](int left, int top, int right, const std::wstring& s, UINT align) {
        RECT cell{left, top, right, top + line};
        DrawTextW(printer, s.c_str(), static_cast<int>(s.size()), &cell,
                  align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    };
    for (int p = 0; p < pages; ++p) {
        StartPage(printer);
        int y = 0;
        text(0, y, width, header, DT_LEFT);
        y += line * 2;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            text(x[c], y, x[c + 1] - 4, Widen(columns[c].column->heading), DT_LEFT);
        }
        y += line;
        MoveToEx(printer, 0, y - 2, nullptr);
        LineTo(printer, width, y - 2);
        const std::size_t first =
            static_cast<std::size_t>(p) * static_cast<std::size_t>(rowsPerPage);
        const std::size_t last =
            std::min(entries.size(), first + static_cast<std::size_t>(rowsPerPage));
        for (std::size_t r = first; r < last; ++r) {
            for (std::size_t c = 0; c < columns.size(); ++c) {
                std::string field = columns[c].column->field(entries[r]);
                std::replace(field.begin(), field.end(), '\n', ' ');
                text(x[c], y, x[c + 1] - 4, Widen(field), DT_LEFT);
            }
            y += line;
        }
        text(0, height - line, width, std::to_wstring(p + 1) + L" / " + std::to_wstring(pages),
             DT_CENTER);
        EndPage(printer);
    }
    SelectObject(printer, old);
    DeleteObject(font);
}

void CHistoryDlg::OnPrint()
{
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    if (!PrintDlgW(&dialog) || dialog.hDC == nullptr) {
        return;
    }
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = L"Densimo 履歴";
    if (StartDocW(dialog.hDC, &document) > 0) {
        PrintOn(dialog.hDC);
        EndDoc(dialog.hDC);
    } else {
        WarningBox(m_hWnd, "印刷を始められません");
    }
    DeleteDC(dialog.hDC);
    if (dialog.hDevMode != nullptr) {
        GlobalFree(dialog.hDevMode);
    }
    if (dialog.hDevNames != nullptr) {
        GlobalFree(dialog.hDevNames);
    }
}

void CHistoryDlg::OnClear()
{
    if (MessageBoxW(m_hWnd, Widen(kClearQuestion).c_str(), Title().c_str(),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        return;
    }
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

void CHistoryDlg::OnAmend(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size()) {
        return;
    }
    hist::Entry& entry = m_entries[static_cast<std::size_t>(row)];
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
        ListView_RedrawItems(List(m_hWnd), row, row);
    }
}

bool CHistoryDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result)
{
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
                if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == 'C' &&
                    (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
                    OnCopy();
                }
                return true;
            default:
                return false;
        }
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        result = TRUE;
        switch (LOWORD(wParam)) {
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
            case IDOK:
                return true;  // no default button: Enter in the list edits the row
            default:
                break;
        }
    }
    return CDialog::OnMessage(message, wParam, lParam, result);
}

}  // namespace win32
