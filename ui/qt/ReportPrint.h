// The sample's test report (試験成績書) on paper and as PDF: the page as
// record/SampleReport's LayoutReport places it on A4 portrait, drawn by one
// function for every window that prints it (the sample window, the record).
#pragma once

#include "SampleReport.h"

#include <QByteArray>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// Draws `layout` with `painter` on a page of `dpi` (48-4800) dots per inch
// whose top left corner is the painter's origin.
void DrawLayout(QPainter& painter, const densimo::history::ReportLayout& layout, int dpi);

// Draws `report` on `printer`, made A4 portrait with the page's own
// corner as the origin: each placed text in its box (0.1 mm, scaled to the
// printer's pixels) in the dialog face at its size, each rule a hairline.
void DrawReport(QPrinter& printer, const densimo::history::SampleReport& report);

// The page as a PDF file's bytes: one A4 portrait page, drawn as printed.
QByteArray ReportPdf(const densimo::history::SampleReport& report);

// Writes the page to `path` as PDF, a file there replaced only by the
// complete new one; 0, or the errno of the failure.
int WriteReportPdf(const densimo::history::SampleReport& report, const QString& path);

// 印刷: the system's print dialog, then the page; PDF: a save dialog, then
// the file (a warning box, owned by `owner`, when it cannot be written).
void PrintReport(QWidget* owner, const densimo::history::SampleReport& report);
void SaveReportPdf(QWidget* owner, const densimo::history::SampleReport& report);

// The name a saved report is offered under ("試験成績書-20261213-093005-4821-1.pdf").
QString ReportFileName(const densimo::history::SampleReport& report);

}  // namespace report
