// CDensimoDlg: the main conversion window on Windows (template 102), the
// shared description (ui/Dialogs.h) rendered by the dialog manager.
//
// A conversion: button 1005 -> OnConvert -> UpdateData(true) copies the list
// index and both texts into m_nProduct, m_strReading, m_strTemperature ->
// dialogs::OnConvert (the core's procedure: a warning box on refusal, else
// its text goes into the result display 1004). Any change of the product or
// of either text empties the display again (OnInputChanged).
#pragma once

#include "Dialog.h"

#include "Dialogs.h"

#include <string>

namespace win32 {

class CDensimoDlg : public CDialog {
public:
    explicit CDensimoDlg(HWND parent = nullptr);
    ~CDensimoDlg() override;

    // The modal run, with the window's keys (Ctrl+T, Ctrl+C) seen before the
    // dialog manager's own (Tab, Enter, Escape).
    INT_PTR DoModal() override;

    // Copies the controls into the members (true) or the members into the
    // controls (false). Change notifications are ignored while it runs.
    void UpdateData(bool saveAndValidate);
    void OnConvert();

protected:
    BOOL OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void EndDialog(int code) override;

private:
    void OnInputChanged();
    void OnExit();
    bool OnSysCommand(unsigned id);
    void OnPaint();
    void Run(dialogs::Command command);
    void OnVolume();
    void CopyResult();
    // A key the window handles itself; true when it was one.
    bool PreTranslateMessage(const MSG& msg);
    void AddAboutToSystemMenu();

    HICON m_hIcon = nullptr;
    HICON m_hIconSmall = nullptr;
    int m_nProduct = 0;
    std::string m_strTemperature;  // UTF-8, as typed
    std::string m_strReading;      // UTF-8, as typed
    HFONT m_pFontResult = nullptr;
    HFONT m_pFontMaker = nullptr;
    HFONT m_pFontTitle = nullptr;
    HFONT m_pFontText = nullptr;
    bool m_bExchanging = false;
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
};

}  // namespace win32
