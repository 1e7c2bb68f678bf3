// densimo-cli history: the lab's record as the windows keep it, for Excel or
// a report without the window.
#pragma once

#include "History.h"

#include <filesystem>
#include <string>
#include <vector>

namespace densimo::cli {

// The entries as CSV (a header of the columns' keys, CRLF rows) or as an
// HTML page (the windows' Japanese headings), oldest first.
std::string HistoryCsv(const std::vector<history::Entry>& entries);
std::string HistoryHtml(const std::vector<history::Entry>& entries, const std::string& source);

// The file the history window saves: the windows' Japanese headings and the
// rows, CRLF; UTF-8 with a byte-order mark (Excel opens it as UTF-8), or
// CP932, where `lossy` tells whether a character became "?".
std::string HistorySaveBytes(const std::vector<history::Entry>& entries, bool cp932, bool* lossy);

// Writes `bytes` to `path` as --output does: a new file renamed over the
// old one only when complete. 0, or the errno of the failure.
int SaveReplacing(const std::filesystem::path& path, const std::string& bytes);

}  // namespace densimo::cli
