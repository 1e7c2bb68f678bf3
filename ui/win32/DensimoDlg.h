// CDensimoDlg: the main conversion window on Windows (template 102), the
// shared description (ui/Dialogs.h) rendered by the dialog manager.
//
// A conversion: button 1005 -> OnConvert -> UpdateData(true) copies the list
// index and both texts into m_nProduct, m_strReading, m_strTemperature ->
// dialogs::OnConvert with the hydrometer's corrections (the core's
// procedure: a warning box on refusal, else its text goes into the result
// display 1004, after the record has it). Any change of the product or of
// either text empties the display again (OnChanged).
#pragma once

#include "Corrections.h"
#include "Dialog.h"

#include <string>

namespace win32 {

class CDensimoDlg : public CDialog {
public:
    explicit CDensimoDlg(HWND parent = nullptr);
    ~CDensimoDlg() override;

    // Copies the controls into the members (true) or the members into the
    // controls (false). Change notifications are ignored while it runs.
    void UpdateData(bool saveAndValidate);
    void OnConvert();

protected:
    BOOL OnInitDialog() override;
    bool OnButtonClicked(int id) override;
    void OnMenuCommand(dialogs::Command command) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

private:
    void OnExit();
    bool OnSysCommand(unsigned id);
    void OnPaint();
    void OnVolume();
    void OnGravity();
    void OnHydrometer();
    void ShowCorrections(std::string_view note = {});
    void OnChanged(int id) override;
    void AddAboutToSystemMenu();

    HICON m_hIcon = nullptr;
    HICON m_hIconSmall = nullptr;
    int m_nProduct = 0;
    std::string m_strTemperature;                  // UTF-8, as typed
    std::string m_strReading;                      // UTF-8, as typed
    densimo::HydrometerCorrections m_corrections;  // the hydrometer's settings
};

}  // namespace win32
