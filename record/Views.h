// The record as the user takes it away: the file the history windows save,
// the text they copy, the CSV and HTML densimo-cli history prints, and the
// plan of the printed pages. One home for each, so that both windows and the
// command line give the same bytes for the same record; the front-ends only
// draw what the page plan says.
#pragma once

#include "History.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace densimo::history {

// The saved file: the windows' Japanese headings and the rows in the order
// given (the record's: oldest first), CRLF, every field a spreadsheet would
// run as a formula behind an apostrophe. UTF-8 with a byte-order mark (Excel
// then opens it as UTF-8), or CP932 for older Excel, where `lossy` says that
// a character CP932 has no code for became "?".
enum class SavedEncoding { Utf8Bom, Cp932 };
struct SavedCsv {
    std::string bytes;
    bool lossy = false;
};
SavedCsv SaveBytes(const std::vector<Entry>& entries, SavedEncoding encoding);

// The rows with the headings as tab-separated text for the clipboard, fields
// with tabs or line breaks quoted as Excel pastes them, guarded as in the
// saved file.
std::string ClipboardText(const std::vector<Entry>& entries);

// densimo-cli history: CSV with the columns' keys as its header, or an HTML
// page with the windows' headings; `source` names the record file.
std::string ListedCsv(const std::vector<Entry>& entries);
std::string ListedHtml(const std::vector<Entry>& entries, std::string_view source);

// The same, a piece at a time, for a record of any size: the heading line
// (the keys, or the windows' Japanese headings) and one entry's line; the
// page's head (with the count), one entry's row and its end.
std::string ListedCsvHeading(bool japanese);
std::string ListedCsvLine(const Entry& entry);
std::string ListedHtmlHead(std::size_t count, std::string_view source);
std::string ListedHtmlRow(const Entry& entry);
std::string ListedHtmlTail();

// `text` appended to `out` as HTML text: & < > " escaped, a line break as <br>.
void AppendHtml(std::string& out, std::string_view text);

// The headings (the windows' Japanese ones) and an entry's fields, in
// EntryColumns' order.
std::vector<std::string> HeadingRow();
std::vector<std::string> FieldRow(const Entry& entry);

// A printed column: the column and the share of the line it takes.
struct PrintedColumn {
    const EntryColumn* column;
    int weight;
};

// The printed pages (A4 landscape) for a page and a line height in the
// printer's units: the header line at the top, the headings two lines
// below it, the rows under them, "n / N" on the last line of each page.
struct PagePlan {
    std::vector<PrintedColumn> columns;
    std::string header;  // program, version, date, tables, count
    int lineHeight = 1;
    int pageHeight = 1;
    std::size_t rows = 0;
    std::size_t rowsPerPage = 1;
    std::size_t pages = 1;

    // The left edge of each column and the right edge of the last, for a
    // line `width` wide.
    std::vector<int> ColumnEdges(int width) const;
    // The rows (indexes into the entries planned) on page `page` (0-based).
    std::pair<std::size_t, std::size_t> PageRows(std::size_t page) const;
    // "n / N" for page `page` (0-based).
    std::string PageNumber(std::size_t page) const;
    int HeaderTop() const { return 0; }
    int HeadingTop() const { return 2 * lineHeight; }
    int RowTop(std::size_t indexOnPage) const
    {
        return (3 + static_cast<int>(indexOnPage)) * lineHeight;
    }
    int PageNumberTop() const { return pageHeight - lineHeight; }
};
// The lines of a page that hold no row: the header, a gap, the headings, a
// gap and the page number.
inline constexpr int kPageLinesWithoutRows = 5;

// The plan for `entries` printed on `date` (YYYY-MM-DD).
PagePlan PlanPages(const std::vector<Entry>& entries, std::string_view date, int pageHeight,
                   int lineHeight);

// A printed cell: the field on one line (line breaks as spaces).
std::string PrintedCell(const Entry& entry, const PrintedColumn& column);

}  // namespace densimo::history
