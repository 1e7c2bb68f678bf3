#include "AboutDlg.h"

#include "Dialogs.h"

#include <algorithm>

namespace win32 {

CAboutDlg::CAboutDlg(HWND parent) : CDialog(dialogs::kAboutDialog, parent) {}

// Centred over its owner and kept inside the work area, as the platform
// places a box whose template lies at (0, 0).
BOOL CAboutDlg::OnInitDialog()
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
    return TRUE;  // the focus goes to OK
}

}  // namespace win32
