// CDialog: what every window of the Win32 front-end shares. A dialog built
// from a shared description (ui/Dialogs.h) by an in-memory template, run
// modally, with the program's look: the white dialog background with black
// text, light-yellow fields and results with blue figures (the colours of
// OnCtlColor), or the system's colours in high-contrast mode; number fields
// that never start the input method and beep when text does not fit.
#pragma once

#include "DialogLayout.h"
#include "Dialogs.h"

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

namespace win32 {

class CDialog {
public:
    CDialog(const dialogs::DialogLayout& layout, HWND owner);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog modally and returns the code it was ended with
    // (IDOK, IDCANCEL), or -1 when it could not be created.
    virtual INT_PTR DoModal();

    HWND GetSafeHwnd() const { return m_hWnd; }
    const dialogs::DialogLayout& Layout() const { return m_layout; }

protected:
    // WM_INITDIALOG after the common set-up; TRUE to focus the first tab stop.
    virtual BOOL OnInitDialog() { return TRUE; }
    // Messages of the derived window: true when handled, `result` its value.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    // Ends the modal run with `code`.
    virtual void EndDialog(int code);

    // Creates the dialog modeless (for a modal loop of the derived window's
    // own); nullptr when it could not be created.
    HWND Create();

    // A font of the dialog face: `height` in pixels (negative: character
    // height, as CreatePointFont gives it), owned by the dialog.
    HFONT MakeFont(int height, int weight, BYTE charset, BYTE precision, BYTE pitch);
    // Makes the wrapped text of control `id` fit: a face with taller lines
    // than the dialog's must not cut off the last line. The control first
    // grows downwards, as far as `maxBottom` (client pixels), then its font
    // shrinks a pixel at a time (a new font of `weight`, kept by the dialog).
    // Nothing changes where the text already fits.
    void FitTextToHeight(int id, int maxBottom, int weight);
    // The window's context menu (WM_CONTEXTMENU's `at`: a screen point, or -1
    // for Shift+F10 and the menu key, which open it at the focused control):
    // the items of `menu` that `offered` allows, those that need a result only
    // while `shown`. A choice comes back as WM_COMMAND, as from any menu; see
    // ChosenCommand.
    void ShowMenu(std::span<const dialogs::MenuItem> menu, bool shown,
                  bool (*offered)(dialogs::Command), LPARAM at);
    // The command a WM_COMMAND id from ShowMenu stands for, or nullptr.
    static const dialogs::MenuItem* ChosenCommand(std::span<const dialogs::MenuItem> menu, int id);

    // Centres the window over its owner (over the work area when it has
    // none), kept inside the work area; a window larger than the area keeps
    // its title bar on the screen. As the platform places a dialog whose
    // template lies at (0, 0).
    void CenterOverOwner();
    // The window's dots per inch (96 at 100 %).
    int Dpi() const;

    HWND m_hWnd = nullptr;
    HWND m_owner = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnCtlColor(UINT message, HDC dc, HWND control);
    void SetUpNumberFields();

    const dialogs::DialogLayout& m_layout;
    std::vector<std::uint32_t> m_template;
    std::vector<HFONT> m_fonts;
    HBRUSH m_brushInput = nullptr;
    HBRUSH m_brushDialog = nullptr;
};

}  // namespace win32
