/*
 * Turns history entries into CSV text, into the bytes of a saved file, or into an HTML page, and
 * writes bytes to a file through a replacement file. CsvRows builds both CSV forms: one header
 * line, then one line per entry from FieldRow, with every field passed through SpreadsheetText and
 * AppendCsvField and every line ended by CRLF. HistoryCsv heads the rows with the column keys,
 * while HistorySaveBytes heads them with HeadingRow and then adds a byte-order mark or encodes to
 * CP932. HistoryHtml walks EntryColumns for both the headings and each cell, escaping every text
 * through AppendHtml.
 */
#include "HistoryReport.h"

#include "DensimoVersion.h"
#include "Encoding.h"
#include "OutputFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace densimo::cli {

namespace {

// Rows of CSV, CRLF as Excel writes them, every field behind an apostrophe
// where a spreadsheet would run it as a formula.
std::string CsvRows(const std::vector<std::string>& header,
                    const std::vector<history::Entry>& entries)
{
    std::string out;
    // A comma goes before every field but the first, so the row {a, b} becomes "a,b\r\n" and an
    // empty row becomes just "\r\n".
    auto line = [&out](const std::vector<std::string>& row) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            out += i == 0 ? "" : ",";
            history::AppendCsvField(out, history::SpreadsheetText(row[i]));
        }
        out += "\r\n";
    };
    line(header);
    for (const history::Entry& entry : entries) {
        line(history::FieldRow(entry));
    }
    return out;
}

// Escapes text for HTML element content and double-quoted attributes. A newline becomes <br> and a
// carriage return is dropped, so a CRLF break in a remark gives one <br>, not two.
void AppendHtml(std::string& out, const std::string& text)
{
    for (const char c : text) {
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

}  // namespace

std::string HistoryCsv(const std::vector<history::Entry>& entries)
{
    std::vector<std::string> keys;
    for (const history::EntryColumn& column : history::EntryColumns()) {
        keys.emplace_back(column.key);
    }
    return CsvRows(keys, entries);
}

// For CP932 the text is encoded, then decoded back and compared with the UTF-8, so any character
// without a CP932 form shows as a difference and sets lossy. If either converter cannot be opened,
// the result is empty and lossy is true.
std::string HistorySaveBytes(const std::vector<history::Entry>& entries, bool cp932, bool* lossy)
{
    const std::string utf8 = CsvRows(history::HeadingRow(), entries);
    *lossy = false;
    if (!cp932) {
        return std::string(BomBytes(Encoding::Utf8)) + utf8;
    }
    std::string bytes;
    std::string back;
    auto encoder = OpenEncoder(Encoding::Cp932);
    auto decoder = OpenDecoder(Encoding::Cp932);
    if (!encoder || !decoder) {
        *lossy = true;
        return {};
    }
    encoder->Convert(utf8, bytes, true);
    decoder->Convert(bytes, back, true);
    *lossy = back != utf8;
    return bytes;
}

int SaveReplacing(const std::filesystem::path& path, const std::string& bytes)
{
    // UTF-8 names: on Windows the manifest makes UTF-8 the narrow calls' code page.
    const std::u8string name = path.u8string();
    struct stat existing {};
    // The stat is taken before opening, and Open gets it only when the file already exists; a new
    // name passes nullptr.
    const bool exists = stat(reinterpret_cast<const char*>(name.c_str()), &existing) == 0;
    ReplacementFile file;
    int error = file.Open(path, exists ? &existing : nullptr);
    if (error == 0 && std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) != bytes.size()) {
        // A short write with errno left at 0 still reports a failure, as EIO.
        error = errno != 0 ? errno : EIO;
    }
    // Commit runs only after the open and the whole write succeeded; on any earlier error that
    // error is returned and nothing is committed.
    return error != 0 ? error : file.Commit();
}

std::string HistoryHtml(const std::vector<history::Entry>& entries, const std::string& source)
{
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Densimo 履歴</title>\n<style>\n"
        "table { border-collapse: collapse; font-size: 9pt; }\n"
        "th, td { border: 1px solid #666; padding: 2px 4px; }\n"
        "td.n { text-align: right; }\n</style>\n</head>\n<body>\n<h1>Densimo 履歴</h1>\n<p>";
    // The line under the heading gives the version, the source and the entry count, escaped like
    // any other text.
    AppendHtml(out, "Densimo " DENSIMO_VERSION " / " + source + " / " +
                        std::to_string(entries.size()) + " 件");
    out += "</p>\n<table>\n<thead><tr>";
    for (const history::EntryColumn& column : history::EntryColumns()) {
        out += "<th>";
        AppendHtml(out, column.heading);
        out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (const history::Entry& entry : entries) {
        out += "<tr>";
        for (const history::EntryColumn& column : history::EntryColumns()) {
            out += "<td>";
            // Each column supplies both its heading and its own accessor, so the heading row and
            // the data cells stay in the same order.
            AppendHtml(out, column.field(entry));
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}

}  // namespace densimo::cli
