/*
 * Runs the sample dialog: determination rows, sample details and a limit, evaluated into a
 * judgement that can be kept, printed, saved as PDF or copied. The constructor fills the controls
 * from NewSampleForm. Form reads them back for OnSampleEvaluate, whose reaction shows the figures
 * and is held in m_judged. Each OnChanged drops m_judged, so the report buttons act only on
 * figures from the current input. Printing, PDF and copying each require the report to be kept
 * first.
 */
#include "SampleDlg.h"

#include "Look.h"
#include "ReportPrint.h"
#include "ResultDisplay.h"
#include "Shell.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

using namespace dialogs;

namespace {

// Enabled together by EnableControls, only while a reportable judgement is held; IDC_SMP_KEEP also
// goes off once the report is kept.
constexpr std::array<int, 4> kReportButtons{IDC_SMP_KEEP, IDC_SMP_PRINT, IDC_SMP_PDF, IDC_SMP_COPY};

}  // namespace

CSampleDlg::CSampleDlg(int product, QWidget* parent) : CTableDialog(kSampleDialog, parent)
{
    const densimo::settings::Settings& settings = SessionSettings();
    const SampleForm form = NewSampleForm(product, settings);
    FillList(IDC_SMP_PRODUCT, kProductListTexts, form.product);
    FillList(IDC_SMP_KIND, kSampleKinds, form.kind);
    FillList(IDC_SMP_LIMIT_KIND, kLimitKinds, form.limitKind);
    SetText(IDC_SMP_NAME, form.sample);
    SetText(IDC_SMP_DATE, form.testDate);
    SetText(IDC_SMP_OPERATOR, form.operatorName);
    SetText(IDC_SMP_LIMIT, form.limit);
    // Fetched once and shared by every row's instrument lists.
    const std::vector<std::string> hydrometers =
        InstrumentChoices(settings, densimo::InstrumentKind::Hydrometer);
    const std::vector<std::string> thermometers =
        InstrumentChoices(settings, densimo::InstrumentKind::Thermometer);
    for (int row = 0; row < kSampleRows; ++row) {
        const SampleRowForm& cells = form.determinations[static_cast<std::size_t>(row)];
        FillList(SampleRowId(row, kSmpGiven), kGivenTexts, cells.given);
        SetText(SampleRowId(row, kSmpValue), cells.value);
        SetText(SampleRowId(row, kSmpTemperature), cells.temperature);
        FillChoices(SampleRowId(row, kSmpHydrometer), hydrometers, cells.hydrometer);
        FillChoices(SampleRowId(row, kSmpThermometer), thermometers, cells.thermometer);
        // Every cell says its row and column: the row's number alone (the
        // label beside the figure) would be heard as "2".
        for (int column = kSmpGiven; column <= kSmpDensity15; ++column) {
            Control(SampleRowId(row, column))
                ->setAccessibleName(QString::fromStdString(SampleCellName(row, column)));
        }
    }
    // Set before EnableControls, which counts rows below m_rows as offered.
    m_rows = form.rows;
    OnCtlColor();
    EnableControls();
    Control(IDC_SMP_NAME)->setFocus();
}

CSampleDlg::~CSampleDlg() = default;

void CSampleDlg::FillChoices(int id, const std::vector<std::string>& items, int selected)
{
    // The pointers point into the strings of `items`, so they hold only while `items` lives
    // unchanged, which covers this call.
    std::vector<const char*> texts;
    texts.reserve(items.size());
    for (const std::string& item : items) {
        texts.push_back(item.c_str());
    }
    FillList(id, texts, selected);
    // The field shows the identifier; the open list the whole item, with
    // its certificate and date, however narrow the column.
    auto* list = Child<QComboBox>(id);
    // The widest item plus a scroll bar's width, so a vertical scroll bar does not cover the end
    // of an item.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) +
                                  list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

SampleForm CSampleDlg::Form() const
{
    const auto index = [this](int id) { return Child<QComboBox>(id)->currentIndex(); };
    SampleForm form;
    form.sample = Text(IDC_SMP_NAME);
    form.product = index(IDC_SMP_PRODUCT);
    form.kind = index(IDC_SMP_KIND);
    form.testDate = Text(IDC_SMP_DATE);
    form.operatorName = Text(IDC_SMP_OPERATOR);
    form.limitKind = index(IDC_SMP_LIMIT_KIND);
    form.limit = Text(IDC_SMP_LIMIT);
    form.rows = m_rows;
    for (int row = 0; row < kSampleRows; ++row) {
        SampleRowForm& cells = form.determinations[static_cast<std::size_t>(row)];
        cells.given = index(SampleRowId(row, kSmpGiven));
        cells.value = Text(SampleRowId(row, kSmpValue));
        cells.temperature = Text(SampleRowId(row, kSmpTemperature));
        cells.hydrometer = index(SampleRowId(row, kSmpHydrometer));
        cells.thermometer = index(SampleRowId(row, kSmpThermometer));
    }
    return form;
}

void CSampleDlg::EnableControls()
{
    for (int row = 0; row < kSampleRows; ++row) {
        // A row is offered when it is among the first kSampleFirstRows, within m_rows, or already
        // holds a value or a temperature; a later row with only a temperature typed stays offered.
        const bool offered = row < kSampleFirstRows || m_rows > row ||
                             !Text(SampleRowId(row, kSmpValue)).empty() ||
                             !Text(SampleRowId(row, kSmpTemperature)).empty();
        // The code treats given index 0 as a reading. Any other index turns off the temperature,
        // hydrometer and thermometer cells, while the rest stay on.
        const bool reading = Child<QComboBox>(SampleRowId(row, kSmpGiven))->currentIndex() == 0;
        for (int column = kSmpGiven; column <= kSmpDensity15; ++column) {
            const bool readingOnly =
                column == kSmpTemperature || column == kSmpHydrometer || column == kSmpThermometer;
            Control(SampleRowId(row, column))->setEnabled(offered && (reading || !readingOnly));
        }
    }
    // The limit field is off while the limit-kind list is at index 0.
    Control(IDC_SMP_LIMIT)->setEnabled(Child<QComboBox>(IDC_SMP_LIMIT_KIND)->currentIndex() != 0);
    const bool reportable = m_judged.has_value() && m_judged->reportable;
    for (const int id : kReportButtons) {
        // All report buttons are off without a reportable judgement. Keep also goes off once the
        // report is kept, while the others stay on.
        Control(id)->setEnabled(reportable && (id != IDC_SMP_KEEP || !m_judged->Kept()));
    }
}

void CSampleDlg::OnButtonClicked(int id)
{
    switch (id) {
        case IDC_SMP_EVALUATE:
            OnEvaluate();
            break;
        case IDC_SMP_KEEP:
            OnKeep();
            break;
        case IDC_SMP_PRINT:
            OnPrint();
            break;
        case IDC_SMP_PDF:
            OnPdf();
            break;
        case IDC_SMP_COPY:
            OnCopy();
            break;
        default:
            break;
    }
}

// The base empties the figures: the judgement they showed goes with them.
void CSampleDlg::OnChanged(int id)
{
    CTableDialog::OnChanged(id);
    // Dropping the judgement makes Reportable refuse until the next evaluation, so no report
    // leaves with figures from older input.
    m_judged.reset();
    EnableControls();
}

void CSampleDlg::OnMenuCommand(Command command)
{
    if (command == Command::CopyResult) {
        OnCopy();  // the report's row, with its headings
        return;
    }
    CTableDialog::OnMenuCommand(command);
}

void CSampleDlg::OnEvaluate()
{
    SampleReaction r = OnSampleEvaluate(Form(), SessionSettings());
    // On a warning, the field named by r.focus gets focus where Control finds one; m_judged stays
    // as it was.
    if (r.reaction.kind == Reaction::Kind::Warn) {
        Warn(r.reaction.text);  // the figures keep what they showed
        if (QWidget* field = Control(r.focus)) {
            field->setFocus();
        }
        return;
    }
    if (r.reaction.kind != Reaction::Kind::ShowResult) {
        return;
    }
    // m_rows only grows, so rows that were evaluated once stay offered.
    m_rows = std::max(m_rows, r.rows);
    std::vector<std::string> figures{r.result, r.decision, r.uncertainty, r.conformity};
    figures.insert(figures.end(), r.density15.begin(), r.density15.end());
    ShowFigures(figures);
    // Moved only after the figures have been copied out of r.
    m_judged = std::move(r);
    EnableControls();
}

bool CSampleDlg::Reportable()
{
    if (m_judged.has_value() && m_judged->reportable) {
        return true;
    }
    // Warns and refuses when nothing has been judged or the judgement is not reportable.
    Warn(kNothingToReport);
    return false;
}

void CSampleDlg::OnKeep()
{
    if (!Reportable() || m_judged->Kept()) {
        return;
    }
    // A report is kept when it has its number; what the record says beside
    // (a file left alone, the user's own folder instead of the lab's) is
    // said either way.
    const std::string said = KeepSample(m_judged->report, m_judged->outcome);
    if (!said.empty()) {
        Warn(said);
    }
    // Checked again after KeepSample: only a report that is now kept gets the confirmation with
    // its number, and the Keep button turned off.
    if (!m_judged->Kept()) {
        return;
    }
    EnableControls();
    QMessageBox::information(
        this, shell::Title(),
        QString::fromUtf8(kReportKept) + QString::fromStdString(m_judged->report.number));
}

bool CSampleDlg::KeptBeforeHandingOut()
{
    std::string said;
    const bool kept = KeptBeforeHandedOut(m_judged->report, m_judged->outcome, &said);
    if (!said.empty()) {
        Warn(said);
    }
    if (kept) {
        EnableControls();  // 記録 done
    }
    return kept;
}

void CSampleDlg::OnPrint()
{
    // The && order matters: KeptBeforeHandingOut runs only after Reportable succeeds, and only a
    // kept report is printed.
    if (Reportable() && KeptBeforeHandingOut()) {
        report::PrintReport(this, m_judged->report);
    }
}

void CSampleDlg::OnPdf()
{
    if (Reportable() && KeptBeforeHandingOut()) {
        report::SaveReportPdf(this, m_judged->report);
    }
}

void CSampleDlg::OnCopy()
{
    if (Reportable() && KeptBeforeHandingOut()) {
        QGuiApplication::clipboard()->setText(
            QString::fromStdString(densimo::history::ReportClipboard(m_judged->report)));
    }
}

void CSampleDlg::OnCtlColor()
{
    // Lists, number edits and text edits get the input look; results get the blue result look on
    // the same yellow. Other kinds are left alone.
    const QBrush yellow(look::kInputYellow);
    for (const ControlRow& row : kSampleDialog.controls) {
        if (row.kind == ControlKind::List || row.kind == ControlKind::NumberEdit ||
            row.kind == ControlKind::TextEdit) {
            look::ApplyInputColours(Control(row.id), yellow);
        } else if (row.kind == ControlKind::Result) {
            look::ApplyResultColours(Control(row.id), yellow);
        }
    }
}
