#include "Dialog.h"

#include "AboutDlg.h"
#include "DialogEvents.h"
#include "Dialogs.h"
#include "HistoryDlg.h"
#include "Shell.h"
#include "Template.h"
#include "Text.h"

#include <imm.h>

#include <algorithm>
#include <cstdlib>

namespace win32 {

namespace {

COLORREF Colour(dialogs::Rgb rgb)
{
    return RGB(rgb.r, rgb.g, rgb.b);
}

// Menu command ids of the context menus: one per item of the window's menu.
constexpr UINT kFirstMenuCommand = 0x8000;

}  // namespace

CDialog::CDialog(const dialogs::DialogLayout& layout, HWND owner)
    : m_owner(owner), m_layout(layout), m_template(BuildTemplate(layout))
{
}

CDialog::~CDialog()
{
    for (const FontUse& use : m_fontUses) {
        DeleteObject(use.font);
    }
    for (HFONT font : m_oldFonts) {
        DeleteObject(font);
    }
    if (m_brushInput != nullptr) {
        DeleteObject(m_brushInput);
    }
    if (m_brushDialog != nullptr) {
        DeleteObject(m_brushDialog);
    }
}

INT_PTR CDialog::DoModal()
{
    m_bEnded = false;
    m_nResult = IDCANCEL;
    if (CreateDialogIndirectParamW(
            GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(m_template.data()),
            m_owner, &CDialog::DialogProc, reinterpret_cast<LPARAM>(this)) == nullptr) {
        return -1;
    }
    const bool ownerEnabled = m_owner != nullptr && IsWindowEnabled(m_owner) != FALSE;
    if (ownerEnabled) {
        EnableWindow(m_owner, FALSE);
    }
    ShowWindow(m_hWnd, SW_SHOW);
    MSG msg{};
    while (!m_bEnded) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for whoever runs after us
            break;
        }
        if (got == -1) {
            break;
        }
        if (PreTranslateMessage(msg) || IsDialogMessageW(m_hWnd, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The owner first, so that the activation goes back to it.
    if (ownerEnabled) {
        EnableWindow(m_owner, TRUE);
    }
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    return m_nResult;
}

void CDialog::EndDialog(int code)
{
    m_nResult = code;
    m_bEnded = true;
    // Not hidden here: hiding the active window while its owner is still
    // disabled would hand the activation to another program's window, and
    // the owner would take no more keys. DoModal enables the owner first.
    PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        self->m_hWnd = hwnd;
        self->m_brushInput = CreateSolidBrush(Colour(dialogs::kInputYellow));
        self->m_brushDialog = CreateSolidBrush(Colour(dialogs::kDialogBackground));
        self->SetUpNumberFields();
        self->m_bExchanging = true;
        const BOOL focus = self->OnInitDialog();
        self->m_bExchanging = false;
        return focus;
    }
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (self == nullptr) {
        return FALSE;
    }
    INT_PTR result = 0;
    if (self->OnMessage(message, wParam, lParam, result)) {
        return result;
    }
    return self->Decode(message, wParam, lParam);
}

bool CDialog::OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, INT_PTR& /*result*/)
{
    return false;
}

INT_PTR CDialog::Decode(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return OnCtlColor(message, reinterpret_cast<HDC>(wParam),
                              reinterpret_cast<HWND>(lParam));
        case WM_COMMAND:
            return OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        case WM_CONTEXTMENU:
            if (m_layout.menu.empty()) {
                return FALSE;
            }
            ShowMenu(lParam);
            return TRUE;
        case WM_HELP: {
            // A warning box of ours passes F1 on to us: the F1 that opened
            // it, or one pressed on it, must not open a second box.
            const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
            const auto from = help != nullptr && help->iContextType == HELPINFO_WINDOW
                                  ? static_cast<HWND>(help->hItemHandle)
                                  : m_hWnd;
            if (from == m_hWnd || IsChild(m_hWnd, from) != FALSE) {
                OpenManual(m_hWnd);
            }
            return TRUE;
        }
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            InvalidateRect(m_hWnd, nullptr, TRUE);  // high contrast on or off
            return FALSE;
        default:
            return FALSE;
    }
}

bool CDialog::OnCommand(int id, int code)
{
    if (code == EN_MAXTEXT) {
        Beep();  // typed or pasted text that does not fit is refused
        return true;
    }
    if (id >= static_cast<int>(kFirstMenuCommand) &&
        static_cast<std::size_t>(id) - kFirstMenuCommand < m_layout.menu.size()) {
        OnMenuCommand(m_layout.menu[static_cast<std::size_t>(id) - kFirstMenuCommand].command);
        return true;
    }
    if (code == EN_CHANGE || code == CBN_SELCHANGE) {
        if (!m_bExchanging) {
            OnChanged(id);
        }
        return true;
    }
    if (code != BN_CLICKED) {
        return false;
    }
    if (OnButtonClicked(id)) {
        return true;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);  // Escape, the close box, a cancel button
    } else if (id == IDOK && m_layout.Find(IDOK) != nullptr) {
        EndDialog(IDOK);
    }
    // IDOK without an OK button is Enter in a field or a list: with no
    // default button, nothing happens.
    return true;
}

void CDialog::OnMenuCommand(dialogs::Command command)
{
    switch (command) {
        case dialogs::Command::CopyResult: {
            std::vector<std::string> figures;
            for (const int id : m_layout.results) {
                figures.push_back(ControlText(m_hWnd, id));
            }
            if (HasResult() && !CopyToClipboard(m_hWnd, dialogs::CopiedFigures(figures))) {
                Beep();  // another program holds the clipboard
            }
            break;
        }
        case dialogs::Command::History: {
            CHistoryDlg history(m_hWnd);
            history.DoModal();
            break;
        }
        case dialogs::Command::Help:
            OpenManual(m_hWnd);
            break;
        case dialogs::Command::About: {
            CAboutDlg about(m_hWnd);
            about.DoModal();
            break;
        }
        default:
            break;  // the window's own
    }
}

bool CDialog::PreTranslateMessage(const MSG& msg)
{
    if (msg.hwnd != m_hWnd && IsChild(m_hWnd, msg.hwnd) == FALSE) {
        return false;  // a window of someone else's
    }
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    if (!m_layout.menu.empty() &&
        ((msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10 && shift && !ctrl) ||
         (msg.message == WM_KEYDOWN && msg.wParam == VK_APPS))) {
        // Also in a field, which would show its own edit menu.
        SendMessageW(m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(msg.hwnd), -1);
        return true;
    }
    if (msg.message != WM_KEYDOWN || alt || shift) {
        return false;
    }
    dialogs::Shortcut key;
    if (ctrl && msg.wParam >= 'A' && msg.wParam <= 'Z') {
        key = {true, static_cast<int>(msg.wParam), 0};
    } else if (!ctrl && msg.wParam >= VK_F1 && msg.wParam <= VK_F12) {
        key = {false, 0, static_cast<int>(msg.wParam - VK_F1) + 1};
    } else {
        return false;
    }
    const dialogs::MenuItem* item = dialogs::FindShortcut(m_layout.menu, key);
    if (item == nullptr || (item->needsResult && !HasResult())) {
        return false;  // a field's own Ctrl+C, Ctrl+V ...
    }
    if (item->command == dialogs::Command::Help && key.function == 1) {
        return false;  // the system makes F1 a WM_HELP as well: opened there, once
    }
    if (item->command == dialogs::Command::CopyResult) {
        // Ctrl+C in a field with a selection copies that selection.
        wchar_t className[16] = {};
        GetClassNameW(msg.hwnd, className, 16);
        DWORD start = 0;
        DWORD end = 0;
        if (lstrcmpiW(className, L"Edit") == 0) {
            SendMessageW(msg.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            if (start != end) {
                return false;
            }
        }
    }
    OnMenuCommand(item->command);
    return true;
}

void CDialog::ShowMenu(LPARAM at)
{
    HMENU popup = CreatePopupMenu();
    const bool shown = HasResult();
    for (std::size_t i = 0; i < m_layout.menu.size(); ++i) {
        const dialogs::MenuItem& item = m_layout.menu[i];
        if (item.needsResult && !shown) {
            continue;
        }
        AppendMenuW(popup, MF_STRING, kFirstMenuCommand + i, Widen(MenuText(item)).c_str());
        if (item.separatorAfter) {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        }
    }
    POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    if (at == -1) {
        RECT rect{};
        HWND focus = GetFocus();
        GetWindowRect(focus != nullptr && IsChild(m_hWnd, focus) != FALSE ? focus : m_hWnd, &rect);
        point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0,
                   m_hWnd, nullptr);
    DestroyMenu(popup);
}

void CDialog::MakeFont(FontUse& use, int dpi)
{
    const std::wstring face = Widen(dialogs::kDialogFace);
    // Fixed cells: the program's shift-JIS face, fixed pitch, TrueType; the
    // text font: a point size as CreatePointFont makes it (a character height).
    const bool fixed = use.decipoints == 0;
    use.height = fixed ? dialogs::ScaledPixels(use.pixels.pixels, dpi)
                       : dialogs::PointFontPixels(use.decipoints, dpi);
    use.font = CreateFontW(fixed ? use.height : -use.height, 0, 0, 0,
                           fixed ? use.pixels.weight : FW_NORMAL, FALSE, FALSE, FALSE,
                           fixed ? SHIFTJIS_CHARSET : DEFAULT_CHARSET,
                           fixed ? OUT_TT_PRECIS : OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, fixed ? FIXED_PITCH : DEFAULT_PITCH, face.c_str());
    SendDlgItemMessageW(m_hWnd, use.id, WM_SETFONT, reinterpret_cast<WPARAM>(use.font), TRUE);
}

void CDialog::SetPixelFont(int id, dialogs::PixelFontSize size)
{
    m_fontUses.push_back({id, size, 0, nullptr, 0});
    MakeFont(m_fontUses.back(), Dpi());
}

void CDialog::SetPointFont(int id, int decipoints)
{
    m_fontUses.push_back({id, {}, decipoints, nullptr, 0});
    MakeFont(m_fontUses.back(), Dpi());
}

// The window moved to a screen of another DPI (or the user changed the
// scale): the dialog manager scales the layout and the dialog font; the
// fonts of our own are made again for the new DPI.
void CDialog::OnDpiChanged(int dpi, const RECT* suggested)
{
    if (suggested != nullptr) {
        SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (FontUse& use : m_fontUses) {
        m_oldFonts.push_back(use.font);
        MakeFont(use, dpi > 0 ? dpi : 96);
    }
}

void CDialog::Warn(const std::string& message) const
{
    WarningBox(m_hWnd, message);
}

void CDialog::KeepThenShow(densimo::history::Record record, const std::function<void()>& show) const
{
    dialogs::KeepThenShow(std::move(record), show,
                          [this](const std::string& problem) { Warn(problem); });
}

void CDialog::FillList(int id, std::span<const char* const> items, int selected)
{
    HWND list = GetDlgItem(m_hWnd, id);
    for (const char* item : items) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    }
    SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

int CDialog::ListChoice(int id) const
{
    return static_cast<int>(SendDlgItemMessageW(m_hWnd, id, CB_GETCURSEL, 0, 0));
}

void CDialog::OnChanged(int /*id*/)
{
    for (const int id : m_layout.results) {
        SetDlgItemTextW(m_hWnd, id, L"");
    }
}

bool CDialog::HasResult() const
{
    return !m_layout.results.empty() &&
           GetWindowTextLengthW(GetDlgItem(m_hWnd, m_layout.results.front())) > 0;
}

void CDialog::ShowFigures(std::span<const std::string> figures)
{
    m_bExchanging = true;
    for (std::size_t i = 0; i < figures.size() && i < m_layout.results.size(); ++i) {
        SetControlText(m_hWnd, m_layout.results[i], figures[i]);
    }
    m_bExchanging = false;
}

// The number fields never start the input method: with a Japanese input
// method left on, full-width digits would be composed and Tab taken for its
// candidates. They take at most kNumberFieldLimit characters.
void CDialog::SetUpNumberFields()
{
    for (const dialogs::ControlRow& c : m_layout.controls) {
        if (c.kind == dialogs::ControlKind::NumberEdit ||
            c.kind == dialogs::ControlKind::NumberEditFixed) {
            ImmAssociateContextEx(GetDlgItem(m_hWnd, c.id), nullptr, 0);
            SendDlgItemMessageW(m_hWnd, c.id, EM_SETLIMITTEXT, dialogs::kNumberFieldLimit, 0);
        }
    }
}

// The colours of OnCtlColor: the application's dialogs white with black
// text; the maker's name blue; number fields and results on light yellow,
// the results' figures blue; the list's selection field's text on light
// yellow. In high-contrast mode every control keeps the system's colours.
INT_PTR CDialog::OnCtlColor(UINT message, HDC dc, HWND control)
{
    if (HighContrast()) {
        return FALSE;
    }
    const dialogs::ControlRow* row = m_layout.Find(GetDlgCtrlID(control));
    const dialogs::ControlKind kind = row != nullptr ? row->kind : dialogs::ControlKind::Static;
    switch (message) {
        case WM_CTLCOLORDLG:
            return reinterpret_cast<INT_PTR>(m_brushDialog);
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (kind == dialogs::ControlKind::Result) {
                SetTextColor(dc, Colour(dialogs::kBlue));
                SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<INT_PTR>(m_brushInput);
            }
            SetBkColor(dc, Colour(dialogs::kDialogBackground));
            SetTextColor(dc, row != nullptr && row->id == dialogs::IDC_MAKER
                                 ? Colour(dialogs::kBlue)
                                 : Colour(dialogs::kDialogText));
            return reinterpret_cast<INT_PTR>(m_brushDialog);
        case WM_CTLCOLOREDIT:
            if (kind == dialogs::ControlKind::List) {
                SetBkColor(dc, Colour(dialogs::kInputYellow));
                return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
            }
            if (kind == dialogs::ControlKind::NumberEdit ||
                kind == dialogs::ControlKind::NumberEditFixed) {
                SetBkColor(dc, Colour(dialogs::kInputYellow));
                SetBkMode(dc, TRANSPARENT);
                return reinterpret_cast<INT_PTR>(m_brushInput);
            }
            return FALSE;
        default:
            return FALSE;  // open lists and the rest: the system's colours
    }
}

void CDialog::FitTextToHeight(int id, int maxBottom)
{
    HWND control = GetDlgItem(m_hWnd, id);
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    const std::wstring text = Widen(ControlText(m_hWnd, id));
    HDC dc = GetDC(control);
    auto needed = [&](HFONT font) {
        HGDIOBJ old = SelectObject(dc, font);
        RECT measure{0, 0, rect.right - rect.left, 0};
        DrawTextW(dc, text.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_LEFT);
        SelectObject(dc, old);
        return measure.bottom;
    };
    auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    int height = needed(font);
    if (height > rect.bottom - rect.top) {
        rect.bottom = std::min(static_cast<LONG>(maxBottom), static_cast<LONG>(rect.top + height));
        SetWindowPos(control, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    LOGFONTW shape{};
    GetObjectW(font, sizeof shape, &shape);
    while (height > rect.bottom - rect.top && std::abs(shape.lfHeight) > 6) {
        shape.lfHeight += shape.lfHeight < 0 ? 1 : -1;  // a pixel smaller
        font = CreateFontIndirectW(&shape);
        m_oldFonts.push_back(font);
        height = needed(font);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ReleaseDC(control, dc);
}

void CDialog::CenterOverOwner()
{
    RECT box{};
    RECT over{};
    GetWindowRect(m_hWnd, &box);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(
        MonitorFromWindow(m_owner != nullptr ? m_owner : m_hWnd, MONITOR_DEFAULTTOPRIMARY),
        &monitor);
    if (m_owner == nullptr || GetWindowRect(m_owner, &over) == FALSE) {
        over = monitor.rcWork;
    }
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    const RECT& area = monitor.rcWork;
    const int x = std::max(
        area.left, std::min(over.left + (over.right - over.left - width) / 2, area.right - width));
    const int y = std::max(
        area.top, std::min(over.top + (over.bottom - over.top - height) / 2, area.bottom - height));
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CDialog::Dpi() const
{
    const UINT dpi = m_hWnd != nullptr ? GetDpiForWindow(m_hWnd) : 0;
    if (dpi != 0) {
        return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int caps = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return caps > 0 ? caps : 96;
}

}  // namespace win32
