/*
 * Printing shared by the windows. ChoosePrinter runs the print dialog from comdlg32, loaded from
 * the system directory, with an A4 setting in the requested orientation, and hands back a printer
 * DC that the caller deletes. DrawReportPage draws one laid-out report page given in tenths of a
 * millimetre, converting each position to device pixels from the paper's corner. PrintReports runs
 * a document with one such page per report.
 */
#include "Printing.h"

#include "Dialogs.h"
#include "Shell.h"
#include "Text.h"

#include <commdlg.h>

#include <algorithm>
#include <map>
#include <utility>

namespace win32 {

namespace hist = densimo::history;

HMODULE CommonDialogs()
{
    // Loaded once, on the first call, and only from System32; a null handle stays null for the
    // rest of the run.
    static const HMODULE module =
        LoadLibraryExW(L"comdlg32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module;
}

namespace {

// A printer setting for A4 in `orientation`, as PrintDlgW takes it in hDevMode.
HGLOBAL A4(short orientation)
{
    // GHND is moveable and zero-filled, so every field not set below is zero.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DEVMODEW));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* mode = static_cast<DEVMODEW*>(GlobalLock(memory));
    mode->dmSize = sizeof(DEVMODEW);
    mode->dmSpecVersion = DM_SPECVERSION;
    // dmFields names the only two fields given, paper and orientation.
    mode->dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    mode->dmPaperSize = DMPAPER_A4;
    mode->dmOrientation = orientation;
    GlobalUnlock(memory);
    return memory;
}

// Device pixels for `tenths` of a millimetre at `dpi` (25.4 mm an inch).
int DevicePixels(int tenths, int dpi)
{
    // MulDiv rounds: 2100 tenths (210 mm) at 600 dpi gives 1260000 / 254 = 4960.6, rounded to 4961
    // pixels.
    return MulDiv(tenths, dpi, 254);
}

UINT AlignOf(hist::PlacedText::Align align)
{
    switch (align) {
        case hist::PlacedText::Align::Left:
            return DT_LEFT;
        case hist::PlacedText::Align::Centre:
            return DT_CENTER;
        case hist::PlacedText::Align::Right:
            return DT_RIGHT;
    }
    // Reached only with a value outside the three named ones.
    return DT_LEFT;
}

}  // namespace

HDC ChoosePrinter(HWND owner, short orientation)
{
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.hDevMode = A4(orientation);
    // PD_RETURNDC asks for a device context, while page ranges and a selection are not offered.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    const auto print = CommonDialog<decltype(&PrintDlgW)>("PrintDlgW");
    if (print == nullptr) {
        WarningBox(owner, dialogs::kCommonDialogMissing);
    }
    const bool chosen = print != nullptr && print(&dialog) != FALSE;
    // The dialog may replace hDevMode and add hDevNames; whatever handles are left are freed,
    // whether a printer was chosen or not.
    if (dialog.hDevMode != nullptr) {
        GlobalFree(dialog.hDevMode);
    }
    if (dialog.hDevNames != nullptr) {
        GlobalFree(dialog.hDevNames);
    }
    // A DC left after a cancel is deleted; only a chosen DC goes to the caller.
    if (!chosen && dialog.hDC != nullptr) {
        DeleteDC(dialog.hDC);
        return nullptr;
    }
    return chosen ? dialog.hDC : nullptr;
}

void DrawReportPage(HDC dc, const hist::ReportLayout& page, int dpiX, int dpiY, POINT corner)
{
    const std::wstring face = Widen(dialogs::kDialogFace);
    std::map<std::pair<int, bool>, HFONT> fonts;  // by size and weight: a page has a few
    auto fontOf = [&](int points10, bool bold) {
        // operator[] inserts a null handle on first use, so each (size, weight) pair creates its
        // font once.
        HFONT& font = fonts[{points10, bold}];
        if (font == nullptr) {
            // A character height of points10 / 10 pt (72 pt an inch).
            font = CreateFontW(-MulDiv(points10, dpiY, 720), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                               FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
        }
        return font;
    };
    // SaveDC records the selected font and pen, so RestoreDC puts back the DC's own before the
    // fonts and pen made here are deleted.
    const int savedState = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (const hist::PlacedText& text : page.texts) {
        // An empty text draws nothing and creates no font.
        if (text.text.empty()) {
            continue;
        }
        SelectObject(dc, fontOf(text.points10, text.bold));
        RECT box{corner.x + DevicePixels(text.x, dpiX), corner.y + DevicePixels(text.y, dpiY),
                 corner.x + DevicePixels(text.x + text.width, dpiX),
                 corner.y + DevicePixels(text.y + text.height, dpiY)};
        const std::wstring wide = Widen(text.text);
        DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &box,
                  AlignOf(text.align) | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    }
    // A hairline of 0.1 mm, at least a device pixel.
    HPEN pen = CreatePen(PS_SOLID, std::max(1, DevicePixels(1, dpiX)), RGB(0, 0, 0));
    // At 600 dpi, a tenth of a millimetre rounds to 2 pixels; at 96 dpi it rounds to 0, and the
    // pen's width falls back to 1.
    SelectObject(dc, pen);
    for (const hist::PlacedRule& rule : page.rules) {
        MoveToEx(dc, corner.x + DevicePixels(rule.x1, dpiX), corner.y + DevicePixels(rule.y1, dpiY),
                 nullptr);
        LineTo(dc, corner.x + DevicePixels(rule.x2, dpiX), corner.y + DevicePixels(rule.y2, dpiY));
    }
    RestoreDC(dc, savedState);  // our font and pen are no longer selected
    DeleteObject(pen);
    for (const auto& [key, font] : fonts) {
        DeleteObject(font);
    }
}

// An empty list returns false before any dialog opens. The document is named after the first
// report's number. Each report is one page, numbered p + 1 of pages, and drawn at the printer's
// own horizontal and vertical dpi. The result is true only when EndDoc succeeds.
bool PrintReports(HWND owner, std::span<const hist::SampleReport> reports)
{
    if (reports.empty()) {
        return false;
    }
    HDC printer = ChoosePrinter(owner, DMORIENT_PORTRAIT);
    if (printer == nullptr) {
        return false;
    }
    const std::wstring name = L"Densimo 試験成績書 " + Widen(reports.front().number);
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = name.c_str();
    bool printed = false;
    // StartDocW returns a positive job id on success; otherwise no page is drawn, a warning shows,
    // and the DC is still deleted.
    if (StartDocW(printer, &document) > 0) {
        // The page's corner: the printable area begins the unprintable margin in.
        const POINT corner{-GetDeviceCaps(printer, PHYSICALOFFSETX),
                           -GetDeviceCaps(printer, PHYSICALOFFSETY)};
        const int pages = static_cast<int>(reports.size());
        for (int p = 0; p < pages; ++p) {
            StartPage(printer);
            DrawReportPage(
                printer, hist::LayoutReport(reports[static_cast<std::size_t>(p)], p + 1, pages),
                GetDeviceCaps(printer, LOGPIXELSX), GetDeviceCaps(printer, LOGPIXELSY), corner);
            EndPage(printer);
        }
        printed = EndDoc(printer) > 0;
    } else {
        WarningBox(owner, "印刷を始められません");
    }
    DeleteDC(printer);
    return printed;
}

}  // namespace win32
