/*
 * Turns history entries into the saved CSV file, clipboard text, the command line's CSV and HTML
 * listings, and a plan for printed pages. Every form walks the columns from EntryColumns in their
 * order. FieldRow gives an entry's fields, CsvLine joins them after guarding each field with
 * SpreadsheetText, and the HTML forms escape text through AppendHtml. Each whole listing is its
 * head, its lines and its tail joined together, so output written piece by piece matches it byte
 * for byte. PlanPages chooses the printed columns by key with their weights and splits the rows
 * into pages; PagePlan's methods then derive edges, row ranges and page numbers from the stored
 * plan.
 */
#include "Views.h"

#include "Csv.h"
#include "DensimoVersion.h"
#include "Encoding.h"

#include <algorithm>
#include <charconv>

namespace densimo::history {
namespace {

// Rows of CSV, CRLF as Excel writes them, every field behind an apostrophe
// where a spreadsheet would run it as a formula.
std::string CsvLine(const std::vector<std::string>& row, char separator)
{
    std::string out;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        // The spreadsheet guard is applied before quoting, so any added apostrophe becomes part of
        // the field that quoting then wraps.
        files::AppendCsvField(out, files::SpreadsheetText(row[i]), separator);
    }
    // Every line ends in CRLF, the last one included.
    return out + "\r\n";
}

std::string CsvRows(const std::vector<std::string>& header, const std::vector<Entry>& entries,
                    char separator)
{
    std::string out = CsvLine(header, separator);
    for (const Entry& entry : entries) {
        out += CsvLine(FieldRow(entry), separator);
    }
    return out;
}

}  // namespace

void AppendHtml(std::string& out, std::string_view text)
{
    for (const char c : text) {
        // Escaping is done in one pass over the characters, so an inserted "&amp;" is never
        // escaped again. Carriage returns are dropped so that CRLF yields a single <br>.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
                out += "<br>";
                break;
            case '\r':
                break;
            default:
                out += c;
        }
    }
}

namespace {

std::string Number(std::size_t n)
{
    // Twenty-four characters hold any 64-bit size, whose largest value has twenty digits.
    char text[24] = {};
    const auto [end, ec] = std::to_chars(text, text + sizeof text, n);
    (void)ec;
    return std::string(text, end);
}

// The columns a printed page has room for, in their order, with the share of
// the line each takes.
std::vector<PrintedColumn> PrintedColumns()
{
    // The columns follow the order of this table, not EntryColumns' order. A key with no matching
    // column is skipped. The weights total 61, so "time" takes 9/61 of the line.
    static const std::pair<std::string_view, int> printed[] = {
        {"time", 9},
        {"table", 2},
        {"type", 4},
        {"density_text", 4},
        {"temperature_text", 3},
        {"volume_text", 3},
        {"unit", 2},
        {"result", 3},
        {"volume15", 3},
        {"mass_vacuum", 3},
        {"weight_air", 3},
        {"corrections", 5},
        {"sample", 6},
        {"remarks", 8},
        {"user", 3},
    };
    std::vector<PrintedColumn> columns;
    for (const auto& [key, weight] : printed) {
        for (const EntryColumn& column : EntryColumns()) {
            if (column.key == key) {
                columns.push_back({&column, weight});
            }
        }
    }
    return columns;
}

std::string PrintedHeader(const std::vector<Entry>& entries, std::string_view date)
{
    // Collects each distinct table once, then sorts them: entries in 1B, 1A, 1B list as "1A, 1B",
    // and no entries give "-".
    std::vector<std::string> tables;
    for (const Entry& e : entries) {
        if (std::find(tables.begin(), tables.end(), e.record.table) == tables.end()) {
            tables.push_back(e.record.table);
        }
    }
    std::sort(tables.begin(), tables.end());
    std::string list;
    for (const std::string& t : tables) {
        list += (list.empty() ? "" : ", ") + t;
    }
    return "Densimo " DENSIMO_VERSION "  履歴  印刷日 " + std::string(date) + "  表 " +
           (list.empty() ? std::string("-") : list) + "  " + Number(entries.size()) + " 件";
}

}  // namespace

std::vector<std::string> HeadingRow()
{
    std::vector<std::string> row;
    for (const EntryColumn& column : EntryColumns()) {
        row.emplace_back(column.heading);
    }
    return row;
}

std::vector<std::string> FieldRow(const Entry& entry)
{
    std::vector<std::string> row;
    for (const EntryColumn& column : EntryColumns()) {
        row.push_back(column.field(entry));
    }
    return row;
}

SavedCsv SaveBytes(const std::vector<Entry>& entries, SavedEncoding encoding)
{
    const std::string utf8 = CsvRows(HeadingRow(), entries, ',');
    SavedCsv saved;
    // The UTF-8 form is the byte-order mark followed by the text, and it is never marked lossy.
    if (encoding == SavedEncoding::Utf8Bom) {
        saved.bytes = std::string(files::BomBytes(files::Encoding::Utf8)) + utf8;
        return saved;
    }
    const auto encoder = files::OpenEncoder(files::Encoding::Cp932);
    const auto decoder = files::OpenDecoder(files::Encoding::Cp932);
    if (!encoder || !decoder) {
        saved.lossy = true;  // nothing to write is not a file to keep
        return saved;
    }
    std::string back;
    // Encoding and then decoding back shows whether anything was lost, because a character CP932
    // cannot hold comes back different from the original text.
    encoder->Convert(utf8, saved.bytes, true);
    decoder->Convert(saved.bytes, back, true);
    saved.lossy = back != utf8;
    return saved;
}

std::string ClipboardText(const std::vector<Entry>& entries)
{
    return CsvRows(HeadingRow(), entries, '\t');
}

std::string ListedCsvHeading(bool japanese)
{
    std::vector<std::string> keys;
    for (const EntryColumn& column : EntryColumns()) {
        keys.emplace_back(japanese ? column.heading : column.key);
    }
    // Passing no entries yields just the heading line.
    return CsvRows(keys, {}, ',');
}

std::string ListedCsvLine(const Entry& entry)
{
    return CsvLine(FieldRow(entry), ',');
}

std::string ListedCsv(const std::vector<Entry>& entries)
{
    // The command line's CSV uses the column keys, not the Japanese headings, as its header.
    std::string out = ListedCsvHeading(false);
    for (const Entry& entry : entries) {
        out += ListedCsvLine(entry);
    }
    return out;
}

std::string ListedHtmlHead(std::size_t count, std::string_view source)
{
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Densimo 履歴</title>\n<style>\n"
        "table { border-collapse: collapse; font-size: 9pt; }\n"
        "th, td { border: 1px solid #666; padding: 2px 4px; }\n"
        "td.n { text-align: right; }\n</style>\n</head>\n<body>\n<h1>Densimo 履歴</h1>\n<p>";
    AppendHtml(out, "Densimo " DENSIMO_VERSION " / " + std::string(source) + " / " + Number(count) +
                        " 件");
    out += "</p>\n<table>\n<thead><tr>";
    for (const EntryColumn& column : EntryColumns()) {
        out += "<th>";
        AppendHtml(out, column.heading);
        out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    return out;
}

std::string ListedHtmlRow(const Entry& entry)
{
    std::string out = "<tr>";
    for (const EntryColumn& column : EntryColumns()) {
        out += "<td>";
        AppendHtml(out, column.field(entry));
        out += "</td>";
    }
    out += "</tr>\n";
    return out;
}

std::string ListedHtmlTail()
{
    return "</tbody>\n</table>\n</body>\n</html>\n";
}

std::string ListedHtml(const std::vector<Entry>& entries, std::string_view source)
{
    std::string out = ListedHtmlHead(entries.size(), source);
    for (const Entry& entry : entries) {
        out += ListedHtmlRow(entry);
    }
    return out + ListedHtmlTail();
}

PagePlan PlanPages(const std::vector<Entry>& entries, std::string_view date, int pageHeight,
                   int lineHeight)
{
    PagePlan plan;
    plan.columns = PrintedColumns();
    plan.header = PrintedHeader(entries, date);
    // A line height of at least 1 keeps the division below from dividing by zero, and every page
    // is at least one line tall.
    plan.lineHeight = std::max(1, lineHeight);
    plan.pageHeight = std::max(plan.lineHeight, pageHeight);
    plan.rows = entries.size();
    // For example, page height 1000 and line height 40 give 25 lines, which leaves 20 rows after
    // the 5 lines without rows. 45 rows then fill 3 pages, and no rows still give 1 page.
    plan.rowsPerPage = static_cast<std::size_t>(
        std::max(1, plan.pageHeight / plan.lineHeight - kPageLinesWithoutRows));
    plan.pages = std::max<std::size_t>(1, (plan.rows + plan.rowsPerPage - 1) / plan.rowsPerPage);
    return plan;
}

std::vector<int> PagePlan::ColumnEdges(int width) const
{
    long long total = 0;
    for (const PrintedColumn& c : columns) {
        total += c.weight;
    }
    std::vector<int> edges{0};
    long long sum = 0;
    for (const PrintedColumn& c : columns) {
        sum += c.weight;
        // Each edge is the scaled running sum of weights, so the last edge always equals `width`.
        // With a width of 6100, "time" spans 0 to 900. When the weights total zero, every edge is
        // `width`.
        edges.push_back(total > 0 ? static_cast<int>(width * sum / total) : width);
    }
    return edges;
}

std::pair<std::size_t, std::size_t> PagePlan::PageRows(std::size_t page) const
{
    // A page past the end yields the empty range (rows, rows).
    const std::size_t first = std::min(rows, page * rowsPerPage);
    return {first, std::min(rows, first + rowsPerPage)};
}

std::string PagePlan::PageNumber(std::size_t page) const
{
    return Number(page + 1) + " / " + Number(pages);
}

std::string PrintedCell(const Entry& entry, const PrintedColumn& column)
{
    std::string text = column.column->field(entry);
    // Carriage returns are removed before line feeds become spaces, so a CRLF becomes a single
    // space.
    std::erase(text, '\r');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace densimo::history
