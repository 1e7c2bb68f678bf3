#include "DensimoDlg.h"

#include "AboutDlg.h"
#include "DialogEvents.h"
#include "HistoryDlg.h"
#include "Products.h"
#include "Shell.h"
#include "Text.h"
#include "VolumeDlg.h"

namespace win32 {

using namespace dialogs;

namespace {

// The commands this front-end offers (the other figures and the hydrometer's
// settings are the Linux window's so far).
bool Offered(Command command)
{
    return command != Command::Gravity && command != Command::Hydrometer;
}

HICON LoadIconSized(int width, int height)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

}  // namespace

CDensimoDlg::CDensimoDlg(HWND parent)
    : CDialog(kMainDialog, parent),
      m_hIcon(LoadIconSized(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON))),
      m_hIconSmall(LoadIconSized(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)))
{
}

CDensimoDlg::~CDensimoDlg()
{
    // The fonts belong to the base; the icons are ours.
    for (HICON icon : {m_hIcon, m_hIconSmall}) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

// MFC's way of running a dialog: created modeless, the owner disabled, and a
// message loop of its own that sees the window's keys first.
INT_PTR CDensimoDlg::DoModal()
{
    m_bEnded = false;
    m_nResult = IDCANCEL;
    if (Create() == nullptr) {
        return -1;
    }
    const bool ownerEnabled = m_owner != nullptr && IsWindowEnabled(m_owner) != FALSE;
    if (ownerEnabled) {
        EnableWindow(m_owner, FALSE);
    }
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
    if (ownerEnabled) {
        EnableWindow(m_owner, TRUE);
    }
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    return m_nResult;
}

void CDensimoDlg::EndDialog(int code)
{
    m_nResult = code;
    m_bEnded = true;
    ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDensimoDlg::OnInitDialog()
{
    // The list from the product table; item 0 selected, both fields empty.
    HWND list = GetDlgItem(m_hWnd, IDC_PRODUCT);
    for (const densimo::ProductInfo& product : densimo::kProducts) {
        SendMessageW(list, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Widen(product.listLabel).c_str()));
    }
    UpdateData(false);
    AddAboutToSystemMenu();
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIconSmall));

    // Title, maker and result have fixed cell heights in pixels, scaled here
    // by dpi/96 so that they keep their size beside the dialog's layout,
    // which the dialog manager scales; the text font is 9.5 point.
    const int dpi = Dpi();
    auto fixed = [&](PixelFontSize row) {
        return MakeFont(ScaledPixels(row.pixels, dpi), row.weight, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                        FIXED_PITCH);
    };
    m_pFontTitle = fixed(kTitleFont);
    m_pFontMaker = fixed(kMakerFont);
    m_pFontResult = fixed(kResultFont);
    m_pFontText = MakeFont(-PointFontPixels(kTextFontDecipoints, dpi), FW_NORMAL, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, DEFAULT_PITCH);
    const std::pair<int, HFONT> fonts[] = {
        {IDC_TITLE, m_pFontTitle},      {IDC_MAKER, m_pFontMaker}, {IDC_RESULT, m_pFontResult},
        {IDC_DESCRIPTION, m_pFontText}, {IDC_BASIS, m_pFontText},  {IDC_CORRECTIONS, m_pFontText},
    };
    for (const auto& [id, font] : fonts) {
        SendDlgItemMessageW(m_hWnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    // Room below each: the next control's top, or the dialog's bottom edge.
    RECT listRect{};
    GetWindowRect(list, &listRect);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&listRect), 2);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    RECT margin{0, 0, 0, 2};
    MapDialogRect(m_hWnd, &margin);
    FitTextToHeight(IDC_DESCRIPTION, listRect.top, FW_NORMAL);
    FitTextToHeight(IDC_BASIS, client.bottom - margin.bottom, FW_NORMAL);
    UpdateData(false);

    // Template position (0, 0): the window opens centred in the work area.
    CenterOverOwner();
    return TRUE;  // the focus goes to the first tab stop, the product list
}

void CDensimoDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        m_nProduct = static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_PRODUCT, CB_GETCURSEL, 0, 0));
        m_strTemperature = ControlText(m_hWnd, IDC_TEMPERATURE);
        m_strReading = ControlText(m_hWnd, IDC_READING);
        return;
    }
    m_bExchanging = true;
    SendDlgItemMessageW(m_hWnd, IDC_PRODUCT, CB_SETCURSEL, static_cast<WPARAM>(m_nProduct), 0);
    SetControlText(m_hWnd, IDC_TEMPERATURE, m_strTemperature);
    SetControlText(m_hWnd, IDC_READING, m_strReading);
    m_bExchanging = false;
}

void CDensimoDlg::OnConvert()
{
    UpdateData(true);
    const Reaction reaction = dialogs::OnConvert(m_nProduct, m_strReading, m_strTemperature);
    switch (reaction.kind) {
        case Reaction::Kind::ShowResult: {
            // Kept on disk before it is shown; a problem with the record is
            // said once and the figure stands.
            const std::string problem =
                KeepRecord(DensityRecord(m_nProduct, m_strReading, m_strTemperature, reaction));
            SetControlText(m_hWnd, IDC_RESULT, reaction.text);
            if (!problem.empty()) {
                WarningBox(m_hWnd, problem);
            }
            break;
        }
        case Reaction::Kind::Warn:
            WarningBox(m_hWnd, reaction.text);  // the display keeps what it showed
            break;
        case Reaction::Kind::Nothing:
            break;
    }
}

void CDensimoDlg::OnInputChanged()
{
    if (!m_bExchanging) {
        SetDlgItemTextW(m_hWnd, IDC_RESULT, L"");
    }
}

void CDensimoDlg::OnExit()
{
    UpdateData(true);
    EndDialog(IDOK);
}

bool CDensimoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result)
{
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const int code = HIWORD(wParam);
            result = TRUE;
            if (id == IDC_CONVERT && code == BN_CLICKED) {
                OnConvert();
            } else if (id == IDC_EXIT && code == BN_CLICKED) {
                OnExit();
            } else if (id == IDOK) {
                // Enter in the list or a field: OnOK does nothing.
            } else if (((id == IDC_READING || id == IDC_TEMPERATURE) && code == EN_CHANGE) ||
                       (id == IDC_PRODUCT && code == CBN_SELCHANGE)) {
                OnInputChanged();
            } else if (const MenuItem* chosen = ChosenCommand(kMainMenu, id)) {
                Run(chosen->command);
            } else {
                return CDialog::OnMessage(message, wParam, lParam, result);  // Escape
            }
            return true;
        }
        case WM_SYSCOMMAND:
            if (OnSysCommand(static_cast<unsigned>(wParam))) {
                SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
                result = TRUE;
                return true;
            }
            return false;
        case WM_PAINT:
            if (IsIconic(m_hWnd)) {
                OnPaint();
                result = TRUE;
                return true;
            }
            return false;
        case WM_QUERYDRAGICON:
            result = reinterpret_cast<INT_PTR>(m_hIcon);
            return true;
        case WM_CONTEXTMENU:
            ShowMenu(kMainMenu, GetWindowTextLengthW(GetDlgItem(m_hWnd, IDC_RESULT)) > 0, Offered,
                     lParam);
            result = TRUE;
            return true;
        default:
            return CDialog::OnMessage(message, wParam, lParam, result);
    }
}

// Minimized: the icon centred in the client area.
void CDensimoDlg::OnPaint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
}

void CDensimoDlg::AddAboutToSystemMenu()
{
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    const std::wstring text = Widen(kAboutItemText);
    if (menu != nullptr && !text.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, text.c_str());
    }
}

bool CDensimoDlg::OnSysCommand(unsigned id)
{
    if (!IsAboutCommand(id)) {
        return false;  // moving, minimizing, closing: the system's
    }
    CAboutDlg about(m_hWnd);
    about.DoModal();
    return true;
}

void CDensimoDlg::Run(Command command)
{
    switch (command) {
        case Command::CopyResult:
            CopyResult();
            break;
        case Command::Volume:
            OnVolume();
            break;
        case Command::Help:
            OpenManual(m_hWnd);
            break;
        case Command::About:
            OnSysCommand(IDM_ABOUTBOX);
            break;
        case Command::History: {
            CHistoryDlg history(m_hWnd);
            history.DoModal();
            break;
        }
        case Command::Gravity:
        case Command::Hydrometer:
            break;
    }
}

void CDensimoDlg::OnVolume()
{
    const int product =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_PRODUCT, CB_GETCURSEL, 0, 0));
    CVolumeDlg volume(product, ControlText(m_hWnd, IDC_RESULT), m_hWnd);
    volume.DoModal();
}

void CDensimoDlg::CopyResult()
{
    const std::string shown = ControlText(m_hWnd, IDC_RESULT);
    if (!shown.empty() && !CopyToClipboard(m_hWnd, shown)) {
        Beep();
    }
}

bool CDensimoDlg::PreTranslateMessage(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || (GetKeyState(VK_CONTROL) & 0x8000) == 0 || msg.wParam < 'A' ||
        msg.wParam > 'Z') {
        return false;
    }
    const MenuItem* item = FindShortcut(kMainMenu, Shortcut{true, static_cast<int>(msg.wParam), 0});
    if (item == nullptr || !Offered(item->command)) {
        return false;
    }
    if (item->command == Command::CopyResult) {
        // Ctrl+C in a field with a selection copies that selection.
        DWORD start = 0;
        DWORD end = 0;
        wchar_t className[16] = {};
        GetClassNameW(msg.hwnd, className, 16);
        if (lstrcmpiW(className, L"Edit") == 0) {
            SendMessageW(msg.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            if (start != end) {
                return false;
            }
        }
    }
    Run(item->command);
    return true;
}

}  // namespace win32
