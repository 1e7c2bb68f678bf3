/*
 * Shows the session's history record as a table and exports, prints or clears it. HistoryModel
 * loads the entries from the session history directory and keeps them oldest first, but reverses
 * the row index so the newest entry is on top. Sample and remark edits go through
 * dialogs::KeepAmendment before the model's store changes. CHistoryDlg builds the table and its
 * buttons from kHistoryDialog and sends each button id to one action. Copy, print and PDF take
 * their rows from ChosenEntries, which maps selected rows back to record indices; CSV takes every
 * row. After the record on disk changes, Reload must run so the model and column widths match it.
 */
#include "HistoryDlg.h"

#include "DensimoVersion.h"
#include "DialogEvents.h"
#include "Dialogs.h"
#include "ReplacementFile.h"
#include "ReportPrint.h"
#include "Shell.h"
#include "Views.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace hist = densimo::history;

// The entries as a table, newest first on screen (kept in the record's order,
// oldest first); 試料名 and 備考 editable.
class HistoryModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Load()
    {
        // The reset tells attached views to drop their cached rows and selection while m_entries
        // is replaced; LoadEntries fills the store and returns the problems met while reading,
        // which Reload reports.
        beginResetModel();
        m_problems = hist::LoadEntries(dialogs::SessionHistory().Directory(), m_entries);
        endResetModel();
    }
    const hist::ReadProblems& Problems() const { return m_problems; }
    // In the record's order, oldest first, held compactly.
    const hist::EntryStore& Entries() const { return m_entries; }
    // The entry shown in `row`.
    std::size_t EntryOf(int row) const
    {
        // Row 0 is the newest entry: with 5 entries, row 0 gives index 4 and row 4 gives index 0;
        // `row` must be below rowCount, or the unsigned subtraction wraps.
        return m_entries.size() - 1 - static_cast<std::size_t>(row);
    }

    int rowCount(const QModelIndex& parent) const override
    {
        // A flat table: a valid parent has no children, as Qt expects of a table model.
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }
    int columnCount(const QModelIndex& parent) const override
    {
        // The column count, headings, text keys and editability all come from hist::EntryColumns,
        // indexed by column number.
        return parent.isValid() ? 0 : static_cast<int>(hist::EntryColumns().size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // EditRole returns the same text as DisplayRole, so an editor opens holding the current
        // value.
        if (role != Qt::DisplayRole && role != Qt::EditRole) {
            return {};
        }
        // The cell's text in place: the column widths look at a thousand rows.
        const std::string_view text = m_entries.Text(
            EntryOf(index.row()), hist::EntryColumns()[static_cast<std::size_t>(index.column())]);
        // The size is passed because a string_view need not end in a null character.
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            // The vertical header and every other role go to the base class.
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        return QString::fromUtf8(hist::EntryColumns()[static_cast<std::size_t>(section)].heading);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // Editability is set per column by the shared column description, not per row.
        if (hist::EntryColumns()[static_cast<std::size_t>(index.column())].editable) {
            flags |= Qt::ItemIsEditable;
        }
        return flags;
    }
    // A sample name or remark typed in: appended as an amendment at once.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // The flags check also refuses setData calls made from code on a column that cannot be
        // edited.
        if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) {
            return false;
        }
        const std::size_t at = EntryOf(index.row());
        hist::Entry entry = m_entries.At(at);
        const std::string text = value.toString().toStdString();
        // Only the key "sample" selects the sample name; any other editable column is treated as
        // the remarks.
        const bool sample =
            std::string_view(hist::EntryColumns()[static_cast<std::size_t>(index.column())].key) ==
            "sample";
        // Unchanged text appends no amendment: for example, opening an editor and pressing Enter
        // without typing.
        if ((sample ? entry.sample : entry.remarks) == text) {
            return false;
        }
        std::string message;
        // Both fields are passed: the edited one with its new text, the other as the entry already
        // holds it.
        const bool kept = dialogs::KeepAmendment(entry, sample ? text : entry.sample,
                                                 sample ? entry.remarks : text, &message);
        // A message is shown even when the amendment was kept, so a warning can accompany a
        // successful save.
        if (!message.empty()) {
            shell::WarningBox(QApplication::activeWindow(), QString::fromStdString(message));
        }
        if (!kept) {
            return false;  // not kept: the cell keeps what the record says
        }
        // The store is written only after the amendment was kept, so the table never shows text
        // the record lacks; only the one edited cell is announced as changed.
        m_entries.SetNotes(at, entry.sample, entry.remarks);
        emit dataChanged(index, index);
        return true;
    }

private:
    hist::EntryStore m_entries;
    hist::ReadProblems m_problems;
};

// The shared table's controls, laid out to grow with the window: the list
// above, the buttons below in the table's order, 閉じる to the right.
namespace {
constexpr int IDCANCEL = 2;  // 閉じる
}  // namespace

CHistoryDlg::CHistoryDlg(QWidget* parent) : CTableDialog(dialogs::kHistoryDialog, parent, true)
{
    // Parented to the dialog, so Qt deletes the model with it.
    m_model = new HistoryModel(this);
    m_table = Child<QTableView>(dialogs::IDC_HISTORY_TABLE);
    m_table->setModel(m_model);
    // Whole rows are selected, and extended selection lets Ctrl- and Shift-clicks choose several
    // rows for copy and print; AnyKeyPressed starts editing an editable cell as soon as the user
    // types.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);  // quick with many rows
    m_table->verticalHeader()->hide();
    m_table->setAccessibleName(QString::fromUtf8(dialogs::kHistoryDialog.caption));
    m_table->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QHBoxLayout;
    // Buttons are taken in the order of the description's rows. With autoDefault off, a focused
    // button does not become the dialog's default.
    for (const dialogs::ControlRow& row : dialogs::kHistoryDialog.controls) {
        if (row.kind != dialogs::ControlKind::Button) {
            continue;
        }
        auto* button = Child<QPushButton>(row.id);
        button->setAutoDefault(false);
        if (row.id == IDCANCEL) {
            buttons->addStretch();
        }
        buttons->addWidget(button);
    }
    // With the table as parent and the default window context, the platform's copy keys call
    // CopySelected while the dialog's window is active.
    auto* copy = new QShortcut(QKeySequence::Copy, m_table);
    connect(copy, &QShortcut::activated, this, &CHistoryDlg::CopySelected);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(900, 480);
    // The first load happens here, so the table is filled and its columns sized before the dialog
    // is shown.
    Reload();
}

void CHistoryDlg::OnButtonClicked(int id)
{
    // Ids with no case here, such as 閉じる, do nothing in this method.
    switch (id) {
        case dialogs::IDC_HISTORY_COPY:
            CopySelected();
            break;
        case dialogs::IDC_HISTORY_SAVE:
            OnSave();
            break;
        case dialogs::IDC_HISTORY_PRINT:
            OnPrint();
            break;
        case dialogs::IDC_HISTORY_PDF:
            OnPdf();
            break;
        case dialogs::IDC_HISTORY_CLEAR:
            OnClear();
            break;
        case dialogs::IDC_HISTORY_REPORT:
            OnReport();
            break;
        default:
            break;
    }
}

CHistoryDlg::~CHistoryDlg() = default;

void CHistoryDlg::Reload()
{
    m_model->Load();
    // Column widths are measured after the load because they depend on the cell text of the loaded
    // rows.
    m_table->resizeColumnsToContents();
    // ProblemsText is empty when reading went well, and then no box appears.
    if (const std::string problems = hist::ProblemsText(m_model->Problems()); !problems.empty()) {
        shell::WarningBox(this, QString::fromStdString(problems));
    }
}

int CHistoryDlg::RowCount() const
{
    return m_model->rowCount({});
}

std::vector<hist::Entry> CHistoryDlg::ChosenEntries(bool oldestFirst) const
{
    // A set removes duplicates and sorts the indices. The loop below walks the store in record
    // order, so the output order never depends on the order of the clicks. For example, rows 0 and
    // 2 of 5 entries give indices 4 and 2, collected as [2, 4] and reversed to [4, 2] for display
    // order.
    std::set<std::size_t> chosen;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        chosen.insert(m_model->EntryOf(index.row()));
    }
    const hist::EntryStore& entries = m_model->Entries();
    std::vector<hist::Entry> rows;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // No selection means every entry.
        if (chosen.empty() || chosen.count(i) != 0) {
            rows.push_back(entries.At(i));
        }
    }
    if (!oldestFirst) {
        std::reverse(rows.begin(), rows.end());
    }
    return rows;
}

QString CHistoryDlg::SelectedText() const
{
    return QString::fromStdString(hist::ClipboardText(ChosenEntries(false)));  // as shown
}

void CHistoryDlg::CopySelected()
{
    QGuiApplication::clipboard()->setText(SelectedText());
}

bool CHistoryDlg::SaveTo(const QString& path, bool cp932)
{
    // Every entry is saved, oldest first, whatever is selected.
    std::vector<hist::Entry> all;
    all.reserve(m_model->Entries().size());
    for (std::size_t i = 0; i < m_model->Entries().size(); ++i) {
        all.push_back(m_model->Entries().At(i));
    }
    const hist::SavedCsv saved =
        hist::SaveBytes(all, cp932 ? hist::SavedEncoding::Cp932 : hist::SavedEncoding::Utf8Bom);
    // SaveReplacing returns 0 on success; any other value is passed to CannotSaveText for the
    // warning. The UTF-16 path keeps non-ASCII file names intact.
    const int error =
        densimo::files::SaveReplacing(std::filesystem::path(path.toStdU16String()), saved.bytes);
    if (error != 0) {
        shell::WarningBox(
            this, QString::fromStdString(dialogs::CannotSaveText(path.toStdString(), error)));
        return false;
    }
    // The file is already written at this point; a lossy CP932 conversion only adds a warning and
    // still returns true.
    if (saved.lossy) {
        shell::WarningBox(this, QString::fromUtf8(dialogs::kCp932Lossy));
    }
    return true;
}

void CHistoryDlg::PrintTo(QPagedPaintDevice& printer, int dpi) const
{
    // Page size and orientation are set before the QPainter opens the device, so the first page
    // already has them.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&printer);
    const QRect page = printer.pageLayout().paintRectPixels(dpi);
    const int width = page.width();
    QFont font(QApplication::font());
    font.setPointSizeF(7.5);
    painter.setFont(font);
    // The line is 1.25 font heights: a 20-pixel font gives 20 + 20/4 = 25 pixels.
    const int line = painter.fontMetrics().height() + painter.fontMetrics().height() / 4;

    const std::vector<hist::Entry> entries = ChosenEntries(true);
    // Rows are split into pages to fit the paint rectangle's height at this line height; today's
    // ISO date goes into the page header.
    const hist::PagePlan plan = hist::PlanPages(
        entries, QDate::currentDate().toString(Qt::ISODate).toStdString(), page.height(), line);
    // `x` holds one more edge than there are columns: column c runs from x[c] to x[c + 1].
    const std::vector<int> x = plan.ColumnEdges(width);
    // Each cell is one plan line high, vertically centred, and its text is cut with an ellipsis so
    // it never spills into the next column.
    const auto cell = [&](int left, int top, int right, const QString& text, int align) {
        const QRect box(left, top, right - left, plan.lineHeight);
        painter.drawText(box, align | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, box.width()));
    };
    // Each page draws its header, the column headings, a rule, its share of rows and its page
    // number.
    for (std::size_t p = 0; p < plan.pages; ++p) {
        if (p > 0) {
            printer.newPage();
        }
        cell(0, plan.HeaderTop(), width, QString::fromStdString(plan.header), Qt::AlignLeft);
        for (std::size_t c = 0; c < plan.columns.size(); ++c) {
            // The 2-pixel gap keeps neighbouring columns' text apart.
            cell(x[c], plan.HeadingTop(), x[c + 1] - 2,
                 QString::fromUtf8(plan.columns[c].column->heading), Qt::AlignLeft);
        }
        painter.drawLine(0, plan.RowTop(0) - 1, width, plan.RowTop(0) - 1);
        // [first, last) indexes `entries`; RowTop takes the row's position on this page, r -
        // first.
        const auto [first, last] = plan.PageRows(p);
        for (std::size_t r = first; r < last; ++r) {
            for (std::size_t c = 0; c < plan.columns.size(); ++c) {
                cell(x[c], plan.RowTop(r - first), x[c + 1] - 2,
                     QString::fromStdString(hist::PrintedCell(entries[r], plan.columns[c])),
                     Qt::AlignLeft);
            }
        }
        cell(0, plan.PageNumberTop(), width, QString::fromStdString(plan.PageNumber(p)),
             Qt::AlignHCenter);
    }
}

QString CHistoryDlg::ClearRecord()
{
    // MoveAside gives the new path, or nothing when no file was moved; any message it left is
    // shown before the reload, which then lists the emptied record.
    const auto aside = dialogs::SessionHistory().MoveAside();
    const std::string message = dialogs::SessionHistory().TakeMessage();
    if (!message.empty()) {
        shell::WarningBox(this, QString::fromStdString(message));
    }
    Reload();
    // An empty string means nothing was moved, and OnClear then shows no information box.
    return aside ? QString::fromStdU16String(aside->u16string()) : QString();
}

void CHistoryDlg::OnSave()
{
    const QString utf8 = QStringLiteral("CSV UTF-8 (*.csv)");
    const QString cp932 = QStringLiteral("CSV Shift_JIS / CP932 (*.csv)");
    // `filter` starts as the UTF-8 entry so that one is offered first; the dialog writes the
    // chosen filter back, and that choice picks the encoding.
    QString filter = utf8;
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("履歴を保存"),
                                                      QStringLiteral("densimo-history.csv"),
                                                      utf8 + QStringLiteral(";;") + cp932, &filter);
    if (!path.isEmpty()) {
        SaveTo(path, filter == cp932);
    }
}

void CHistoryDlg::OnPrint()
{
    // PrintTo receives this printer's resolution, so the paint rectangle in pixels matches the
    // device.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        printer.setDocName(QStringLiteral("Densimo 履歴"));
        PrintTo(printer, printer.resolution());
    }
}

int CHistoryDlg::WritePdf(const QString& path) const
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&bytes);
        // 10 mm margins on every side; PrintTo lays out inside the remaining paint rectangle.
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        writer.setCreator(QStringLiteral("Densimo"));
        writer.setTitle(QStringLiteral("Densimo 履歴"));
        PrintTo(writer, writer.resolution());
    }  // the PDF is complete when the painter and the writer end
    // The PDF is built in memory and handed whole to SaveReplacing, which returns its error code
    // to OnPdf.
    return densimo::files::SaveReplacing(
        std::filesystem::path(path.toStdU16String()),
        std::string_view(bytes.data().constData(), static_cast<std::size_t>(bytes.data().size())));
}

void CHistoryDlg::OnPdf()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("PDF に保存"),
                                                      QStringLiteral("densimo-history.pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty()) {
        return;
    }
    // The save dialog has asked about replacing a file there; it goes only
    // once the new one is whole.
    if (const int error = WritePdf(path); error != 0) {
        shell::WarningBox(
            this, QString::fromStdString(dialogs::CannotSaveText(path.toStdString(), error)));
    }
}

void CHistoryDlg::OnClear()
{
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, shell::Title(), QString::fromUtf8(dialogs::kClearQuestion),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        return;
    }
    const QString aside = ClearRecord();
    if (!aside.isEmpty()) {
        QMessageBox::information(this, shell::Title(),
                                 QString::fromUtf8(dialogs::kClearedTo) + aside);
    }
}

std::optional<hist::SampleReport> CHistoryDlg::ChosenReport() const
{
    // The current row is used when it is selected; otherwise the first selected row is used, so
    // the report is always for a row the user chose.
    QModelIndex row = m_table->currentIndex();
    if (!row.isValid() || !m_table->selectionModel()->isRowSelected(row.row(), {})) {
        const QModelIndexList chosen = m_table->selectionModel()->selectedRows();
        row = chosen.isEmpty() ? QModelIndex() : chosen.front();
    }
    if (!row.isValid()) {
        return std::nullopt;
    }
    // The entry is looked up in the whole store by record index, and the result is still empty
    // when the row belongs to no sample.
    return dialogs::ReportOfEntry(m_model->Entries(), m_model->EntryOf(row.row()));
}

void CHistoryDlg::OnReport()
{
    const std::optional<hist::SampleReport> report = ChosenReport();
    if (!report) {
        // The same warning covers both cases: no row chosen, and a row with no sample.
        shell::WarningBox(this, QString::fromUtf8(dialogs::kReportNotInRecord));
        return;
    }
    // NoButton leaves only the three buttons added below; 印刷 is the default.
    QMessageBox choice(QMessageBox::Question, shell::Title(),
                       QStringLiteral("成績書 %1 を印刷しますか、PDF に保存しますか？")
                           .arg(QString::fromStdString(report->number)),
                       QMessageBox::NoButton, this);
    QPushButton* print = choice.addButton(QStringLiteral("印刷(&P)..."), QMessageBox::AcceptRole);
    QPushButton* pdf = choice.addButton(QStringLiteral("PDF(&D)..."), QMessageBox::AcceptRole);
    choice.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    choice.setDefaultButton(print);
    choice.exec();
    // Cancel, or closing the box, matches neither button, and nothing happens.
    if (choice.clickedButton() == print) {
        report::PrintReport(this, *report);
    } else if (choice.clickedButton() == pdf) {
        report::SaveReportPdf(this, *report);
    }
}
