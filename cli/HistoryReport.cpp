#include "HistoryReport.h"

#include "DensimoVersion.h"

namespace densimo::cli {

namespace {

void AppendCsvField(std::string& out, const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
}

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
    std::string out;
    bool first = true;
    for (const history::EntryColumn& column : history::EntryColumns()) {
        out += first ? "" : ",";
        out += column.key;
        first = false;
    }
    out += "\r\n";
    for (const history::Entry& entry : entries) {
        first = true;
        for (const history::EntryColumn& column : history::EntryColumns()) {
            out += first ? "" : ",";
            AppendCsvField(out, column.field(entry));
            first = false;
        }
        out += "\r\n";
    }
    return out;
}

std::string HistoryHtml(const std::vector<history::Entry>& entries, const std::string& source)
{
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Densimo 履歴</title>\n<style>\n"
        "table { border-collapse: collapse; font-size: 9pt; }\n"
        "th, td { border: 1px solid #666; padding: 2px 4px; }\n"
        "td.n { text-align: right; }\n</style>\n</head>\n<body>\n<h1>Densimo 履歴</h1>\n<p>";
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
            AppendHtml(out, column.field(entry));
            out += "</td>";
        }
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}

}  // namespace densimo::cli
