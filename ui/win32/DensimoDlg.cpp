/*
 * The main conversion window. Its init fills the product list, fonts, icons and corrections line.
 * Convert copies the controls into members, hands them to dialogs::OnConvert with m_corrections,
 * and shows the figure through KeepThenShow or warns. Menu commands open the volume, gravity,
 * hydrometer, sample, lab and about boxes as modal children, passing the current product and
 * result text. m_bExchanging brackets text the program writes itself, so that OnChanged, which
 * empties the results, reacts only to the user's edits.
 */
#include "DensimoDlg.h"

#include "AboutDlg.h"
#include "DialogEvents.h"
#include "GravityDlg.h"
#include "HydrometerDlg.h"
#include "LabDlg.h"
#include "Products.h"
#include "SampleDlg.h"
#include "Shell.h"
#include "Text.h"
#include "VolumeDlg.h"

namespace win32 {

using namespace dialogs;

namespace {

// Loads the application icon at the requested pixel size from this module; the handle is null if
// loading fails, which the destructor checks.
HICON LoadIconSized(int width, int height)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME),
                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
}

}  // namespace

// The sizes follow the system metrics, so WM_SETICON gets a large and a small icon that need no
// scaling.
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

BOOL CDensimoDlg::OnInitDialog()
{
    // The list from the product table; item 0 selected, both fields empty.
    FillList(IDC_PRODUCT, kProductListTexts, 0);
    HWND list = GetDlgItem(m_hWnd, IDC_PRODUCT);
    // Writes m_nProduct (0) and the empty texts into the controls; the base has m_bExchanging set
    // throughout OnInitDialog, so no change handling runs.
    UpdateData(false);
    AddAboutToSystemMenu();
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIconSmall));

    // Title, maker and result have fixed cell heights in pixels, scaled by
    // dpi/96 so that they keep their size beside the dialog's layout, which
    // the dialog manager scales; the text font is 9.5 point.
    SetPixelFont(IDC_TITLE, kTitleFont);
    SetPixelFont(IDC_MAKER, kMakerFont);
    SetPixelFont(IDC_RESULT, kResultFont);
    for (const int id : {IDC_DESCRIPTION, IDC_BASIS, IDC_CORRECTIONS}) {
        SetPointFont(id, kTextFontDecipoints);
    }
    // ShowCorrections hides the line when no correction applies and there is no note.
    m_corrections = SessionCorrections();
    ShowCorrections();
    // Room below each: the next control's top, or the dialog's bottom edge.
    RECT listRect{};
    GetWindowRect(list, &listRect);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&listRect), 2);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Two dialog units, converted to pixels by MapDialogRect, are kept free above the client's
    // bottom edge for the basis text.
    RECT margin{0, 0, 0, 2};
    MapDialogRect(m_hWnd, &margin);
    // The description may grow down to the list's top; if it still does not fit, its font shrinks
    // a pixel at a time.
    FitTextToHeight(IDC_DESCRIPTION, listRect.top);
    FitTextToHeight(IDC_BASIS, client.bottom - margin.bottom);
    UpdateData(false);

    // Template position (0, 0): the window opens centred in the work area.
    CenterOverOwner();
    // A damaged settings file is said once, over the shown window.
    PostMessageW(m_hWnd, WM_APP, 0, 0);
    return TRUE;  // the focus goes to the first tab stop, the product list
}

void CDensimoDlg::UpdateData(bool saveAndValidate)
{
    if (saveAndValidate) {
        // CB_GETCURSEL gives CB_ERR (-1) when no item is selected, and that value is stored as it
        // is.
        m_nProduct = static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_PRODUCT, CB_GETCURSEL, 0, 0));
        m_strTemperature = ControlText(m_hWnd, IDC_TEMPERATURE);
        m_strReading = ControlText(m_hWnd, IDC_READING);
        return;
    }
    // Set so that the EN_CHANGE and CBN_SELCHANGE these writes raise do not reach OnChanged and
    // empty the result.
    m_bExchanging = true;
    SendDlgItemMessageW(m_hWnd, IDC_PRODUCT, CB_SETCURSEL, static_cast<WPARAM>(m_nProduct), 0);
    SetControlText(m_hWnd, IDC_TEMPERATURE, m_strTemperature);
    SetControlText(m_hWnd, IDC_READING, m_strReading);
    m_bExchanging = false;
}

void CDensimoDlg::OnConvert()
{
    UpdateData(true);
    const Reaction reaction =
        dialogs::OnConvert(m_nProduct, m_strReading, m_strTemperature, m_corrections);
    switch (reaction.kind) {
        case Reaction::Kind::ShowResult:
            // The figure and its note are written only through this callback, so what the display
            // shows is what was offered to the record first.
            KeepThenShow(reaction.record, [&] {
                m_bExchanging = true;
                SetControlText(m_hWnd, IDC_RESULT, reaction.text);
                m_bExchanging = false;
                ShowCorrections(reaction.note);
            });
            break;
        case Reaction::Kind::Warn:
            Warn(reaction.text);  // the display keeps what it showed
            break;
        case Reaction::Kind::Nothing:
            break;
    }
}

void CDensimoDlg::OnExit()
{
    // The members keep the last typed values after DoModal returns.
    UpdateData(true);
    EndDialog(IDOK);
}

bool CDensimoDlg::OnButtonClicked(int id)
{
    if (id == IDC_CONVERT) {
        OnConvert();
    } else if (id == IDC_EXIT) {
        OnExit();
    } else {
        return false;
    }
    return true;
}

bool CDensimoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/, INT_PTR& result)
{
    switch (message) {
        case WM_SYSCOMMAND:
            if (OnSysCommand(static_cast<unsigned>(wParam))) {
                // A handled WM_SYSCOMMAND must report 0 through DWLP_MSGRESULT as well as
                // returning TRUE.
                SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, 0);
                result = TRUE;
                return true;
            }
            return false;
        case WM_PAINT:
            // Only a minimized window is painted here; otherwise the dialog manager paints.
            if (IsIconic(m_hWnd)) {
                OnPaint();
                result = TRUE;
                return true;
            }
            return false;
        case WM_QUERYDRAGICON:
            // The large icon is what the system shows while a minimized window is dragged.
            result = reinterpret_cast<INT_PTR>(m_hIcon);
            return true;
        case WM_APP:
            if (const std::string said = TakeSettingsMessage(); !said.empty()) {
                Warn(said);
            }
            result = TRUE;
            return true;
        default:
            return false;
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
    // Example: a client 160 wide with a 32-pixel icon gives (160 - 32 + 1) / 2 = 64.
    const int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
}

void CDensimoDlg::AddAboutToSystemMenu()
{
    HMENU menu = GetSystemMenu(m_hWnd, FALSE);
    const std::wstring text = Widen(kAboutItemText);
    // The item is added only when the system menu exists and the widened text is not empty.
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

void CDensimoDlg::OnMenuCommand(Command command)
{
    switch (command) {
        case Command::Volume:
            OnVolume();
            break;
        case Command::Gravity:
            OnGravity();
            break;
        case Command::Hydrometer:
            OnHydrometer();
            break;
        case Command::Sample: {
            // The sample box gets the current list index, which may be -1.
            CSampleDlg sample(ListChoice(IDC_PRODUCT), m_hWnd);
            sample.DoModal();
            break;
        }
        case Command::Lab: {
            CLabDlg lab(m_hWnd);
            lab.DoModal();
            break;
        }
        case Command::About:
            OnSysCommand(IDM_ABOUTBOX);
            break;
        default:
            CDialog::OnMenuCommand(command);
            break;
    }
}

void CDensimoDlg::OnVolume()
{
    // The result text is passed as shown, empty when no conversion is on display.
    CVolumeDlg volume(ListChoice(IDC_PRODUCT), ControlText(m_hWnd, IDC_RESULT), m_hWnd);
    volume.DoModal();
}

void CDensimoDlg::OnGravity()
{
    CGravityDlg gravity(ListChoice(IDC_PRODUCT), ControlText(m_hWnd, IDC_RESULT), m_hWnd);
    gravity.DoModal();
}

void CDensimoDlg::OnHydrometer()
{
    CHydrometerDlg settings(m_hWnd);
    // Only OK adopts the new corrections; Cancel leaves m_corrections as it was.
    if (settings.DoModal() == IDOK) {
        m_corrections = settings.Corrections();
        ShowCorrections();
        OnChanged(IDC_PRODUCT);  // a figure shown was made with the old settings
    }
}

void CDensimoDlg::ShowCorrections(std::string_view note)
{
    SetControlText(m_hWnd, IDC_CORRECTIONS, CorrectionsNoteLine(m_corrections, note));
    // Visible when any correction is set or a note came with the figure.
    ShowWindow(GetDlgItem(m_hWnd, IDC_CORRECTIONS),
               m_corrections.Any() || !note.empty() ? SW_SHOW : SW_HIDE);
}

void CDensimoDlg::OnChanged(int id)
{
    CDialog::OnChanged(id);
    // A write made by the program keeps the note; a user's edit empties the figure and the note
    // goes with it.
    if (!m_bExchanging) {
        ShowCorrections();  // the note went with the figure
    }
}

}  // namespace win32
