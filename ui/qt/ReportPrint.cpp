/*
 * Turns a sample report into an A4 portrait page for a printer or an in-memory PDF. LayoutReport
 * places texts and rules in tenths of a millimetre from the paper's corner, and DrawLayout scales
 * them to the device's dots per inch. DrawReport and ReportPdf make that corner the device's
 * origin, and PrintReport and SaveReportPdf wrap them in the system's dialogs.
 */
#include "ReportPrint.h"

#include "DialogEvents.h"
#include "Look.h"
#include "ReplacementFile.h"
#include "Shell.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>

namespace hist = densimo::history;

namespace report {

namespace {

// 0.1 mm in the printer's pixels: 254 tenths of a millimetre an inch.
qreal Pixels(int tenthsOfMm, int dpi)
{
    // Example: 254 (one inch) at 300 dpi gives 300.0 pixels. The result stays fractional for the
    // QRectF and QPointF it feeds.
    return static_cast<qreal>(tenthsOfMm) * dpi / 254.0;
}

Qt::Alignment AlignmentOf(hist::PlacedText::Align align)
{
    switch (align) {
        case hist::PlacedText::Align::Centre:
            return Qt::AlignHCenter;
        case hist::PlacedText::Align::Right:
            return Qt::AlignRight;
        case hist::PlacedText::Align::Left:
            // Left, and any value not listed here, falls through to AlignLeft.
            break;
    }
    return Qt::AlignLeft;
}

}  // namespace

void DrawLayout(QPainter& painter, const hist::ReportLayout& layout, int dpi)
{
    for (const hist::PlacedText& placed : layout.texts) {
        QFont font(look::DialogFace());
        font.setPointSizeF(placed.points10 / 10.0);  // points: the device's own scale
        font.setBold(placed.bold);
        painter.setFont(font);
        const QRectF box(Pixels(placed.x, dpi), Pixels(placed.y, dpi), Pixels(placed.width, dpi),
                         Pixels(placed.height, dpi));
        // Each text starts at the top of its box and wraps to the box's width.
        painter.drawText(
            box, static_cast<int>(AlignmentOf(placed.align) | Qt::AlignTop) | Qt::TextWordWrap,
            QString::fromStdString(placed.text));
    }
    painter.setPen(QPen(Qt::black, 0));  // width 0: a hairline on any device
    for (const hist::PlacedRule& rule : layout.rules) {
        painter.drawLine(QPointF(Pixels(rule.x1, dpi), Pixels(rule.y1, dpi)),
                         QPointF(Pixels(rule.x2, dpi), Pixels(rule.y2, dpi)));
    }
}

void DrawReport(QPrinter& printer, const hist::SampleReport& report)
{
    // Set here again after the print dialog, so the page is A4 portrait whatever paper or
    // orientation was chosen there.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);  // the layout measures from the paper's corner
    printer.setDocName(QStringLiteral("試験成績書 ") + QString::fromStdString(report.number));
    // The painter ends when the function returns, and with it the print job.
    QPainter painter(&printer);
    DrawLayout(painter, hist::LayoutReport(report, 1, 1), printer.resolution());
}

QByteArray ReportPdf(const hist::SampleReport& report)
{
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&bytes);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Portrait);
        // Zero margins match setFullPage on the printer, so both devices put the layout at the
        // same place.
        writer.setPageMargins(QMarginsF());  // the layout measures from the paper's corner
        writer.setCreator(QStringLiteral("Densimo"));
        writer.setTitle(QStringLiteral("試験成績書 ") + QString::fromStdString(report.number));
        QPainter painter(&writer);
        DrawLayout(painter, hist::LayoutReport(report, 1, 1), writer.resolution());
    }  // the PDF is complete when the painter and the writer end
    return bytes.data();
}

int WriteReportPdf(const hist::SampleReport& report, const QString& path)
{
    const QByteArray pdf = ReportPdf(report);
    // The path goes through UTF-16, so non-ASCII file names stay intact.
    return densimo::files::SaveReplacing(
        std::filesystem::path(path.toStdU16String()),
        std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

void PrintReport(QWidget* owner, const hist::SampleReport& report)
{
    // High resolution makes resolution() the printer's own dots per inch, which DrawLayout scales
    // to. A4 portrait is preset for the dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() == QDialog::Accepted) {
        DrawReport(printer, report);
    }
}

void SaveReportPdf(QWidget* owner, const hist::SampleReport& report)
{
    const QString path = QFileDialog::getSaveFileName(
        owner, QStringLiteral("PDF に保存"), ReportFileName(report), QStringLiteral("PDF (*.pdf)"));
    // An empty path means the dialog was cancelled: nothing is written and no warning is shown.
    if (path.isEmpty()) {
        return;
    }
    // The save dialog has asked about replacing a file there; it goes only
    // once the new one is whole.
    if (const int error = WriteReportPdf(report, path); error != 0) {
        shell::WarningBox(
            owner, QString::fromStdString(dialogs::CannotSaveText(path.toStdString(), error)));
    }
}

QString ReportFileName(const hist::SampleReport& report)
{
    // Example: number "A-1" gives "試験成績書-A-1.pdf"; an empty number gives "試験成績書.pdf", without the
    // hyphen.
    return QStringLiteral("試験成績書") +
           (report.number.empty() ? QString()
                                  : QStringLiteral("-") + QString::fromStdString(report.number)) +
           QStringLiteral(".pdf");
}

}  // namespace report
