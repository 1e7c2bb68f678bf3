/*
 * The sample window's handlers. OnInitDialog fills the lists from the session settings and a new
 * form. Form reads every control back into a SampleForm, and OnEvaluate hands that form to
 * OnSampleEvaluate and keeps the reaction in m_judged. m_judged and m_rows are the state the
 * handlers share: OnChanged drops m_judged after any edit, and EnableRows and EnableReport work
 * out which rows and report buttons are live from the two, so every handler that changes either
 * calls both afterwards. Keep, print and copy each check m_judged first, and print and copy also
 * pass KeptFirst before the report leaves the window.
 */
#include "SampleDlg.h"

#include "Dialogs.h"
#include "Printing.h"
#include "Shell.h"
#include "Text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace win32 {

using namespace dialogs;

namespace {

// The columns a reading needs and a density at 15 degC given does not.
constexpr int kReadingColumns[] = {kSmpTemperature, kSmpHydrometer, kSmpThermometer};

// The open list as wide as its widest item: an instrument's identifier
// with its certificate and date, more than the closed list shows.
void FitOpenList(HWND list)
{
    // Measures with the list's own font selected into the list's DC, the font the drop-down draws
    // its items in; the old object goes back in before the DC is released.
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    const auto count = static_cast<int>(SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // Sized from CB_GETLBTEXTLEN, the item's length without its terminator.
        std::wstring item(static_cast<std::size_t>(
                              SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)),
                          L'\0');
        SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(item.data()));
        SIZE size{};
        GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(item.size()), &size);
        widest = std::max(widest, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // Room for the list's scroll bar and its items' margins.
    SendMessageW(list, CB_SETDROPPEDWIDTH,
                 static_cast<WPARAM>(widest + GetSystemMetrics(SM_CXVSCROLL) + 8), 0);
}

}  // namespace

// m_product is read only by OnInitDialog, to start the new form on the main window's table.
CSampleDlg::CSampleDlg(int product, HWND parent)
    : CDialog(kSampleDialog, parent), m_product(product)
{
}

BOOL CSampleDlg::OnInitDialog()
{
    const densimo::settings::Settings& settings = SessionSettings();
    // Every list below is selected from this form's choices before ShowForm writes the texts.
    const SampleForm form = NewSampleForm(m_product, settings);
    FillList(IDC_SMP_PRODUCT, kProductListTexts, form.product);
    FillList(IDC_SMP_KIND, kSampleKinds, form.kind);
    FillList(IDC_SMP_LIMIT_KIND, kLimitKinds, form.limitKind);
    const std::vector<std::string> hydrometers =
        InstrumentChoices(settings, densimo::InstrumentKind::Hydrometer);
    const std::vector<std::string> thermometers =
        InstrumentChoices(settings, densimo::InstrumentKind::Thermometer);
    // The pointers point into `hydrometers` and `thermometers`, which live until OnInitDialog
    // returns, so the pointer vectors must not be kept beyond that.
    auto texts = [](const std::vector<std::string>& items) {
        std::vector<const char*> pointers;
        for (const std::string& item : items) {
            pointers.push_back(item.c_str());
        }
        return pointers;
    };
    const std::vector<const char*> hydrometerTexts = texts(hydrometers);
    const std::vector<const char*> thermometerTexts = texts(thermometers);
    for (int row = 0; row < kSampleRows; ++row) {
        const SampleRowForm& r = form.determinations[static_cast<std::size_t>(row)];
        FillList(SampleRowId(row, kSmpGiven), kGivenTexts, r.given);
        FillList(SampleRowId(row, kSmpHydrometer), hydrometerTexts, r.hydrometer);
        FillList(SampleRowId(row, kSmpThermometer), thermometerTexts, r.thermometer);
        // Widened after filling, because the width comes from the items now in the list.
        FitOpenList(GetDlgItem(m_hWnd, SampleRowId(row, kSmpHydrometer)));
        FitOpenList(GetDlgItem(m_hWnd, SampleRowId(row, kSmpThermometer)));
    }
    ShowForm(form);
    // Set before EnableRows, which reads m_rows to decide whether rows 3-4 are offered.
    m_rows = form.rows;
    EnableRows();
    // m_judged is still empty here, so every report button starts disabled.
    EnableReport();
    CenterOverOwner();
    // TRUE lets the dialog manager give the focus to the first tab stop.
    return TRUE;
}

SampleForm CSampleDlg::Form() const
{
    SampleForm form;
    form.sample = ControlText(m_hWnd, IDC_SMP_NAME);
    form.product = ListChoice(IDC_SMP_PRODUCT);
    form.kind = ListChoice(IDC_SMP_KIND);
    form.testDate = ControlText(m_hWnd, IDC_SMP_DATE);
    form.operatorName = ControlText(m_hWnd, IDC_SMP_OPERATOR);
    form.limitKind = ListChoice(IDC_SMP_LIMIT_KIND);
    form.limit = ControlText(m_hWnd, IDC_SMP_LIMIT);
    // Same rule as EnableRows, so the rows Form reports match the rows enabled. For example, with
    // m_rows still kSampleFirstRows and text typed in row 3's value (index 2), rows becomes
    // kSampleRows.
    form.rows = m_rows == kSampleRows || RowHoldsText(2) || RowHoldsText(3) ? kSampleRows
                                                                            : kSampleFirstRows;
    // Every row is read, whatever form.rows says.
    for (int row = 0; row < kSampleRows; ++row) {
        SampleRowForm& r = form.determinations[static_cast<std::size_t>(row)];
        r.given = ListChoice(SampleRowId(row, kSmpGiven));
        r.value = ControlText(m_hWnd, SampleRowId(row, kSmpValue));
        r.temperature = ControlText(m_hWnd, SampleRowId(row, kSmpTemperature));
        r.hydrometer = ListChoice(SampleRowId(row, kSmpHydrometer));
        r.thermometer = ListChoice(SampleRowId(row, kSmpThermometer));
    }
    return form;
}

void CSampleDlg::ShowForm(const SampleForm& form)
{
    // The flag is restored to its earlier value, not cleared, so a call made inside another
    // exchange leaves that exchange still marked.
    const bool exchanging = m_bExchanging;
    m_bExchanging = true;
    SetControlText(m_hWnd, IDC_SMP_NAME, form.sample);
    SetControlText(m_hWnd, IDC_SMP_DATE, form.testDate);
    SetControlText(m_hWnd, IDC_SMP_OPERATOR, form.operatorName);
    SetControlText(m_hWnd, IDC_SMP_LIMIT, form.limit);
    // Only texts are written here; the list choices were set by FillList in OnInitDialog.
    for (int row = 0; row < kSampleRows; ++row) {
        const SampleRowForm& r = form.determinations[static_cast<std::size_t>(row)];
        SetControlText(m_hWnd, SampleRowId(row, kSmpValue), r.value);
        SetControlText(m_hWnd, SampleRowId(row, kSmpTemperature), r.temperature);
    }
    m_bExchanging = exchanging;
}

bool CSampleDlg::RowHoldsText(int row) const
{
    // A row holds text when its value or its temperature field is not empty; its lists are not
    // looked at.
    return GetWindowTextLengthW(GetDlgItem(m_hWnd, SampleRowId(row, kSmpValue))) > 0 ||
           GetWindowTextLengthW(GetDlgItem(m_hWnd, SampleRowId(row, kSmpTemperature))) > 0;
}

void CSampleDlg::EnableRows()
{
    // Rows 3-4 stay offered while either holds text, so typed figures are never greyed out under
    // the user.
    const bool four = m_rows == kSampleRows || RowHoldsText(2) || RowHoldsText(3);
    for (int row = 0; row < kSampleRows; ++row) {
        const bool offered = row < kSampleFirstRows || four;
        const BOOL enable = offered ? TRUE : FALSE;
        EnableWindow(GetDlgItem(m_hWnd, SampleRowId(row, kSmpGiven)), enable);
        EnableWindow(GetDlgItem(m_hWnd, SampleRowId(row, kSmpValue)), enable);
        // A density at 15 degC as given was measured by no instrument of ours.
        const bool reading = offered && ListChoice(SampleRowId(row, kSmpGiven)) == 0;
        for (const int column : kReadingColumns) {
            EnableWindow(GetDlgItem(m_hWnd, SampleRowId(row, column)), reading ? TRUE : FALSE);
        }
    }
    // The limit field is live only when the limit kind is not its first choice.
    EnableWindow(GetDlgItem(m_hWnd, IDC_SMP_LIMIT), ListChoice(IDC_SMP_LIMIT_KIND) != 0);
}

void CSampleDlg::EnableReport()
{
    // Print, PDF and copy need a reportable reaction; 記録 also needs it not yet kept, so only 記録
    // goes grey once the sample is kept.
    const bool report = m_judged && m_judged->reportable;
    EnableWindow(GetDlgItem(m_hWnd, IDC_SMP_KEEP), report && !m_judged->Kept() ? TRUE : FALSE);
    for (const int id : {IDC_SMP_PRINT, IDC_SMP_PDF, IDC_SMP_COPY}) {
        EnableWindow(GetDlgItem(m_hWnd, id), report ? TRUE : FALSE);
    }
    // A button just disabled under the focus would leave the keyboard nowhere.
    HWND focus = GetFocus();
    // WM_NEXTDLGCTL with wParam 0 and lParam FALSE moves the focus to the next tab stop, as Tab
    // would.
    if (focus != nullptr && IsChild(m_hWnd, focus) != FALSE && IsWindowEnabled(focus) == FALSE) {
        SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
    }
}

// Any change of an input: the figures shown and the report they made are
// no longer this sample's.
void CSampleDlg::OnChanged(int id)
{
    // The report is dropped after the base handler, then both Enable calls run, because a change
    // of the given list or the limit kind also changes which fields are live.
    CDialog::OnChanged(id);
    m_judged.reset();
    EnableRows();
    EnableReport();
}

void CSampleDlg::OnEvaluate()
{
    // The form is read fresh from the controls on every 判定.
    SampleReaction r = OnSampleEvaluate(Form(), SessionSettings());
    switch (r.reaction.kind) {
        case Reaction::Kind::Warn:
            Warn(r.reaction.text);
            // r.focus names the field to correct; WM_NEXTDLGCTL with lParam TRUE moves the focus
            // to that window.
            if (HWND field = GetDlgItem(m_hWnd, r.focus); field != nullptr) {
                SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
            }
            return;
        case Reaction::Kind::Nothing:
            return;
        case Reaction::Kind::ShowResult:
            break;
    }
    // In the layout's order of results.
    std::vector<std::string> figures{r.result, r.decision, r.uncertainty, r.conformity};
    // The densities at 15 degC follow the four results.
    figures.insert(figures.end(), r.density15.begin(), r.density15.end());
    ShowFigures(figures);
    // Worked out before m_rows is overwritten, so it is true only on the 判定 that first asks for
    // rows 3-4.
    const bool askedForTwoMore = r.rows == kSampleRows && m_rows != kSampleRows;
    m_rows = r.rows;
    // r is moved from here; only m_judged holds the reaction after this.
    m_judged = std::move(r);
    EnableRows();
    EnableReport();
    // The focus goes to row 3's value only when the row is empty; a filled row leaves the focus
    // where it was.
    if (askedForTwoMore && !RowHoldsText(2)) {
        SendMessageW(m_hWnd, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(GetDlgItem(m_hWnd, SampleRowId(2, kSmpValue))), TRUE);
    }
}

void CSampleDlg::OnKeep()
{
    // Reached from the button even when disabled state lags, so it checks again rather than
    // trusting the button.
    if (!m_judged || !m_judged->reportable) {
        Warn(kNothingToReport);
        return;
    }
    // A non-empty text is shown as a warning; whether the sample was kept is read from Kept()
    // afterwards, so a warning and a kept record can both happen.
    if (const std::string said = KeepSample(m_judged->report, m_judged->outcome); !said.empty()) {
        Warn(said);
    }
    if (!m_judged->Kept()) {
        return;  // not kept: said why
    }
    // Greys 記録 now that the sample is kept.
    EnableReport();
    MessageBoxW(m_hWnd, Widen(std::string(kReportKept) + m_judged->report.number).c_str(),
                Title().c_str(), MB_OK | MB_ICONINFORMATION);
}

void CSampleDlg::OnPrint()
{
    if (!m_judged || !m_judged->reportable) {
        Warn(kNothingToReport);
        return;
    }
    if (!KeptFirst()) {
        return;
    }
    // A span of one report over m_judged's own; PrintReports' result is not used here.
    PrintReports(m_hWnd, std::span(&m_judged->report, 1));
}

bool CSampleDlg::KeptFirst()
{
    std::string said;
    // Fills `said` with any message and returns whether the report is now in the record.
    const bool kept = KeptBeforeHandedOut(m_judged->report, m_judged->outcome, &said);
    if (!said.empty()) {
        Warn(said);
    }
    if (kept) {
        EnableReport();  // 記録 done
    }
    return kept;
}

void CSampleDlg::OnCopy()
{
    if (!m_judged || !m_judged->reportable) {
        Warn(kNothingToReport);
        return;
    }
    if (!KeptFirst()) {
        return;
    }
    // The text put on the clipboard is ReportClipboard's form of the report.
    if (!CopyToClipboard(m_hWnd, densimo::history::ReportClipboard(m_judged->report))) {
        Beep();  // another program holds the clipboard
    }
}

// 結果をコピー from the menu or Ctrl+C copies what the button copies.
void CSampleDlg::OnMenuCommand(Command command)
{
    // Only CopyResult is handled here; every other command goes to the base class.
    if (command == Command::CopyResult) {
        if (m_judged && m_judged->reportable) {
            OnCopy();
        } else {
            Beep();  // two more needed: no result to copy yet
        }
        return;
    }
    CDialog::OnMenuCommand(command);
}

bool CSampleDlg::OnButtonClicked(int id)
{
    switch (id) {
        case IDC_SMP_EVALUATE:
        // Enter arrives as IDOK, so it runs 判定.
        case IDOK:  // Enter: 判定 is the default button
            OnEvaluate();
            return true;
        case IDC_SMP_KEEP:
            OnKeep();
            return true;
        case IDC_SMP_PRINT:
        case IDC_SMP_PDF:  // a PDF comes from the print dialog's PDF printer
            OnPrint();
            return true;
        case IDC_SMP_COPY:
            OnCopy();
            return true;
        default:
            // Any other id is left unhandled, which false reports to the caller.
            return false;
    }
}

}  // namespace win32
