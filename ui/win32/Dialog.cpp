#include "Dialog.h"

#include "Dialogs.h"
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

}  // namespace

CDialog::CDialog(const dialogs::DialogLayout& layout, HWND owner)
    : m_owner(owner), m_layout(layout), m_template(BuildTemplate(layout))
{
}

CDialog::~CDialog()
{
    for (HFONT font : m_fonts) {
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
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                   reinterpret_cast<LPCDLGTEMPLATEW>(m_template.data()), m_owner,
                                   &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

HWND CDialog::Create()
{
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                      reinterpret_cast<LPCDLGTEMPLATEW>(m_template.data()), m_owner,
                                      &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(int code)
{
    ::EndDialog(m_hWnd, code);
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
        return self->OnInitDialog();
    }
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (self == nullptr) {
        return FALSE;
    }
    switch (message) {
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            return self->OnCtlColor(message, reinterpret_cast<HDC>(wParam),
                                    reinterpret_cast<HWND>(lParam));
        case WM_COMMAND:
            if (HIWORD(wParam) == EN_MAXTEXT) {
                Beep();  // typed or pasted text that does not fit is refused
                return TRUE;
            }
            break;
        case WM_HELP:
            OpenManual(hwnd);
            return TRUE;
        case WM_SYSCOLORCHANGE:
        case WM_SETTINGCHANGE:
            InvalidateRect(hwnd, nullptr, TRUE);  // high contrast on or off
            break;
        default:
            break;
    }
    INT_PTR result = 0;
    if (self->OnMessage(message, wParam, lParam, result)) {
        return result;
    }
    return FALSE;
}

bool CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, INT_PTR& result)
{
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(LOWORD(wParam));
        result = TRUE;
        return true;
    }
    return false;
}

// The number fields never start the input method: with a Japanese input
// method left on, full-width digits would be composed and Tab taken for its
// candidates.
void CDialog::SetUpNumberFields()
{
    for (const dialogs::ControlRow& c : m_layout.controls) {
        if (c.kind == dialogs::ControlKind::NumberEdit ||
            c.kind == dialogs::ControlKind::NumberEditFixed) {
            ImmAssociateContextEx(GetDlgItem(m_hWnd, c.id), nullptr, 0);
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

HFONT CDialog::MakeFont(int height, int weight, BYTE charset, BYTE precision, BYTE pitch)
{
    const std::wstring face = Widen(dialogs::kDialogFace);
    HFONT font = CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, charset, precision,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch, face.c_str());
    if (font != nullptr) {
        m_fonts.push_back(font);
    }
    return font;
}

void CDialog::FitTextToHeight(int id, int maxBottom, int weight)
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
        shape.lfWeight = weight;
        font = CreateFontIndirectW(&shape);
        m_fonts.push_back(font);
        height = needed(font);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ReleaseDC(control, dc);
}

namespace {

// Menu command ids of the context menus: one per shared menu item.
constexpr UINT kFirstMenuCommand = 0x8000;

}  // namespace

void CDialog::ShowMenu(std::span<const dialogs::MenuItem> menu, bool shown,
                       bool (*offered)(dialogs::Command), LPARAM at)
{
    HMENU popup = CreatePopupMenu();
    for (std::size_t i = 0; i < menu.size(); ++i) {
        const dialogs::MenuItem& item = menu[i];
        if (!offered(item.command) || (item.needsResult && !shown)) {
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
        GetWindowRect(GetFocus() != nullptr ? GetFocus() : m_hWnd, &rect);
        point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0,
                   m_hWnd, nullptr);
    DestroyMenu(popup);
}

const dialogs::MenuItem* CDialog::ChosenCommand(std::span<const dialogs::MenuItem> menu, int id)
{
    const auto index = static_cast<std::size_t>(id) - kFirstMenuCommand;
    return id >= static_cast<int>(kFirstMenuCommand) && index < menu.size() ? &menu[index]
                                                                            : nullptr;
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
