// CDialog: what every window of the Win32 front-end shares. A dialog built
// from a shared description (ui/Dialogs.h) by an in-memory template and run
// as MFC runs one: created modeless with the owner disabled, in a message
// loop of its own that sees the window's keys before the dialog manager, so
// that every shortcut of the window's menu works anywhere in it (Ctrl+C/T/G/H,
// F1), and Shift+F10 and the menu key open that menu. As 7-Zip's CDialog,
// WM_COMMAND is decoded into OnButtonClicked, OnChanged and OnMenuCommand.
// The program's look: the white dialog background with black text,
// light-yellow fields and results with blue figures (the colours of
// OnCtlColor), or the system's colours in high-contrast mode; number fields
// that never start the input method and beep when text does not fit; fonts
// made again for a new DPI (WM_DPICHANGED).
#pragma once

#include "DialogLayout.h"
#include "Dialogs.h"
#include "History.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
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
    INT_PTR DoModal();

    const dialogs::DialogLayout& Layout() const { return m_layout; }

protected:
    // WM_INITDIALOG after the common set-up; TRUE to focus the first tab stop.
    virtual BOOL OnInitDialog() { return TRUE; }
    // A push button pressed (BN_CLICKED); true when the window handled it.
    virtual bool OnButtonClicked(int /*id*/) { return false; }
    // A field's text or a list's choice changed by the user (not while
    // m_bExchanging): the base empties the figures the old input gave.
    virtual void OnChanged(int id);
    // A command of the window's menu, from the menu or its shortcut. The
    // base copies the figures, opens the record, the manual and the About box.
    virtual void OnMenuCommand(dialogs::Command command);
    // True while the window shows its figures (the menu then offers copying).
    bool HasResult() const;
    // Puts `figures` (the layout's results, in order) up.
    void ShowFigures(std::span<const std::string> figures);
    // Any other message, before the base decodes it: true when handled,
    // `result` its value.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
    // Ends the modal run with `code`.
    void EndDialog(int code);

    // A font of the dialog face for control `id`, kept by the dialog and made
    // again at a new DPI: a fixed cell height in pixels at 96 dpi (scaled by
    // dpi/96), or a point size in tenths (95 for 9.5 point).
    void SetPixelFont(int id, dialogs::PixelFontSize size);
    void SetPointFont(int id, int decipoints);

    // Makes the wrapped text of control `id` fit: a face with taller lines
    // than the dialog's must not cut off the last line. The control first
    // grows downwards, as far as `maxBottom` (client pixels), then its font
    // shrinks a pixel at a time. Nothing changes where the text already fits.
    void FitTextToHeight(int id, int maxBottom);

    // Centres the window over its owner (over the work area when it has
    // none), kept inside the work area; a window larger than the area keeps
    // its title bar on the screen. As the platform places a dialog whose
    // template lies at (0, 0).
    void CenterOverOwner();
    // The window's dots per inch (96 at 100 %).
    int Dpi() const;

    // A warning box owned by this window.
    void Warn(const std::string& message) const;
    // A conversion shown: kept in the record, then `show`, then a warning if
    // the record failed.
    void KeepThenShow(densimo::history::Record record, const std::function<void()>& show) const;
    // Fills list `id` with `items` (UTF-8) and selects `selected`.
    void FillList(int id, std::span<const char* const> items, int selected);
    int ListChoice(int id) const;

    HWND m_hWnd = nullptr;
    HWND m_owner = nullptr;
    bool m_bExchanging = false;  // true while the program writes the controls

private:
    struct FontUse {
        int id;
        dialogs::PixelFontSize pixels;  // when decipoints is 0
        int decipoints;
        HFONT font;
        int height;
    };

    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Decode(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnCommand(int id, int code);
    INT_PTR OnCtlColor(UINT message, HDC dc, HWND control);
    void SetUpNumberFields();
    // A key of the window's own (a menu shortcut, Shift+F10, the menu key);
    // true when it was one.
    bool PreTranslateMessage(const MSG& msg);
    void ShowMenu(LPARAM at);
    void MakeFont(FontUse& use, int dpi);
    void OnDpiChanged(int dpi, const RECT* suggested);

    const dialogs::DialogLayout& m_layout;
    std::vector<std::uint32_t> m_template;
    std::vector<FontUse> m_fontUses;
    std::vector<HFONT> m_oldFonts;  // replaced ones, freed with the dialog
    HBRUSH m_brushInput = nullptr;
    HBRUSH m_brushDialog = nullptr;
    bool m_bEnded = false;
    INT_PTR m_nResult = IDCANCEL;
};

}  // namespace win32
