// Printing on Windows: the common dialogs (comdlg32.dll) loaded when first
// needed, the system's print dialog for a page size and orientation, and
// the test report's page (試験成績書) drawn as record/SampleReport's
// LayoutReport places it, the one drawing the sample window and the
// history window print (a PDF comes from the print dialog's PDF printer,
// Microsoft Print to PDF).
#pragma once

#include "SampleReport.h"

#include <windows.h>

#include <span>
#include <string>

namespace win32 {

// The common dialogs, loaded from the system folder when the program first
// saves or prints: not with the program, which most runs never need them
// for, and whose window would wait for them and for the print spooler DLLs
// they bring. Null when they cannot be had.
HMODULE CommonDialogs();

// A function of the common dialogs by name; null when it cannot be had.
template <class Function>
Function CommonDialog(const char* name)
{
    HMODULE module = CommonDialogs();
    // Through void (*)(): GetProcAddress's FARPROC is any function's address.
    return module != nullptr ? reinterpret_cast<Function>(
                                   reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                             : nullptr;
}

// The printer the user chose in the system's print dialog, on A4 in
// `orientation` (DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE; the user may change
// either), as a device context to print on; null when the user cancelled,
// or after a warning box owned by `owner` when the dialog cannot be had.
// The caller deletes the context (DeleteDC).
HDC ChoosePrinter(HWND owner, short orientation);

// One page of a report as LayoutReport places it (0.1 mm from the page's
// top left corner) on `dc`, `dpiX` x `dpiY` device pixels an inch (72-4800),
// the page's corner at device point `corner` (a printer's: minus its
// unprintable margin). Each text in its box in the dialog face, at its size
// and weight, wrapped at the box's width; each rule a line 0.1 mm wide.
void DrawReportPage(HDC dc, const densimo::history::ReportLayout& page, int dpiX, int dpiY,
                    POINT corner);

// Prints `reports`, a page each ("n / N" at the foot), on a printer chosen
// in the print dialog (A4 portrait); a warning box owned by `owner` when
// the document cannot be started. False when nothing was printed.
bool PrintReports(HWND owner, std::span<const densimo::history::SampleReport> reports);

}  // namespace win32
