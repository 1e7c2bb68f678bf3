#include "VolumeDlg.h"

#include "DialogEvents.h"
#include "Dialogs.h"
#include "HistoryDlg.h"
#include "Products.h"
#include "Shell.h"
#include "Text.h"

#include <algorithm>

namespace win32 {

using namespace dialogs;

namespace {

// Every item of the volume window's menu is offered.
bool Everything(Command /*command*/)
{
    return true;
}

}  // namespace

CVolumeDlg::CVolumeDlg(int product, std::string density15, HWND parent)
    : CDialog(kVolumeDialog, parent),
      m_nProduct(densimo::FindProduct(product) != nullptr ? product : 0),
      m_strDensity15(StartingDensity(density15))
{
}

BOOL CVolumeDlg::OnInitDialog()
{
    m_bExchanging = true;
    HWND products = GetDlgItem(m_hWnd, IDC_VOL_PRODUCT);
    for (const densimo::ProductInfo& info : densimo::kProducts) {
        SendMessageW(products, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Widen(info.listLabel).c_str()));
    }
    SendMessageW(products, CB_SETCURSEL, static_cast<WPARAM>(m_nProduct), 0);
    HWND units = GetDlgItem(m_hWnd, IDC_VOL_UNIT);
    for (int i = 0; i < kVolumeUnitChoices; ++i) {
        SendMessageW(units, CB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(Widen(VolumeUnitAt(i).volume).c_str()));
    }
    SendMessageW(units, CB_SETCURSEL, 0, 0);
    SetControlText(m_hWnd, IDC_VOL_DENSITY15, m_strDensity15);
    m_bExchanging = false;

    HFONT figures =
        MakeFont(ScaledPixels(kVolumeResultFont.pixels, Dpi()), kVolumeResultFont.weight,
                 SHIFTJIS_CHARSET, OUT_TT_PRECIS, FIXED_PITCH);
    for (const int id : kVolumeResultIds) {
        SendDlgItemMessageW(m_hWnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(figures), FALSE);
    }
    ShowUnits();
    CenterOverOwner();
    // With a density already there, the temperature is next.
    SetFocus(GetDlgItem(m_hWnd, m_strDensity15.empty() ? IDC_VOL_DENSITY15 : IDC_VOL_TEMPERATURE));
    return FALSE;  // the focus is set
}

void CVolumeDlg::OnConvert()
{
    const int product =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_VOL_PRODUCT, CB_GETCURSEL, 0, 0));
    const int unit =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_VOL_UNIT, CB_GETCURSEL, 0, 0));
    const std::string density15 = ControlText(m_hWnd, IDC_VOL_DENSITY15);
    const std::string temperature = ControlText(m_hWnd, IDC_VOL_TEMPERATURE);
    const std::string volume = ControlText(m_hWnd, IDC_VOL_VOLUME);
    const VolumeReaction r = OnVolumeConvert(product, density15, temperature, volume, unit);
    switch (r.reaction.kind) {
        case Reaction::Kind::ShowResult: {
            // Kept on disk before it is shown, as in the main window.
            const std::string problem =
                KeepRecord(VolumeRecord(product, density15, temperature, volume, unit, r));
            m_bExchanging = true;
            for (std::size_t i = 0; i < kVolumeResultIds.size(); ++i) {
                SetControlText(m_hWnd, kVolumeResultIds[i], r.figures[i]);
            }
            m_bExchanging = false;
            if (!problem.empty()) {
                WarningBox(m_hWnd, problem);
            }
            break;
        }
        case Reaction::Kind::Warn:
            WarningBox(m_hWnd, r.reaction.text);
            break;
        case Reaction::Kind::Nothing:
            break;
    }
}

void CVolumeDlg::OnInputChanged()
{
    if (m_bExchanging) {
        return;
    }
    for (const int id : kVolumeResultIds) {
        SetDlgItemTextW(m_hWnd, id, L"");
    }
    ShowUnits();
}

void CVolumeDlg::ShowUnits()
{
    const int unit =
        static_cast<int>(SendDlgItemMessageW(m_hWnd, IDC_VOL_UNIT, CB_GETCURSEL, 0, 0));
    const auto labels = VolumeUnitLabels(unit);
    for (std::size_t i = 0; i < kVolumeUnitLabelIds.size(); ++i) {
        SetControlText(m_hWnd, kVolumeUnitLabelIds[i], labels[i]);
    }
}

std::string CVolumeDlg::ShownFigures() const
{
    std::array<std::string, 4> figures;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        figures[i] = ControlText(m_hWnd, kVolumeResultIds[i]);
    }
    return CopiedFigures(figures);
}

bool CVolumeDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result)
{
    if (message == WM_CONTEXTMENU) {
        ShowMenu(kVolumeMenu, GetWindowTextLengthW(GetDlgItem(m_hWnd, IDC_VOL_VCF)) > 0, Everything,
                 lParam);
        result = TRUE;
        return true;
    }
    if (message != WM_COMMAND) {
        return CDialog::OnMessage(message, wParam, lParam, result);
    }
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    result = TRUE;
    if (id == IDC_VOL_CONVERT && code == BN_CLICKED) {
        OnConvert();
    } else if (id == IDOK) {
        // No default button: Enter in a list or a field does nothing.
    } else if ((code == EN_CHANGE &&
                (id == IDC_VOL_DENSITY15 || id == IDC_VOL_TEMPERATURE || id == IDC_VOL_VOLUME)) ||
               (code == CBN_SELCHANGE && (id == IDC_VOL_PRODUCT || id == IDC_VOL_UNIT))) {
        OnInputChanged();
    } else if (const MenuItem* chosen = ChosenCommand(kVolumeMenu, id)) {
        const Command command = chosen->command;
        if (command == Command::CopyResult) {
            CopyToClipboard(m_hWnd, ShownFigures());
        } else if (command == Command::History) {
            CHistoryDlg history(m_hWnd);
            history.DoModal();
        } else if (command == Command::Help) {
            OpenManual(m_hWnd);
        }
    } else {
        return CDialog::OnMessage(message, wParam, lParam, result);
    }
    return true;
}

}  // namespace win32
