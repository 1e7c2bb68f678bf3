// densimo-cli history: the lab's record as the windows keep it, for Excel or
// a report without the window.
#pragma once

#include "History.h"

#include <string>
#include <vector>

namespace densimo::cli {

// The entries as CSV (a header of the columns' keys, CRLF rows) or as an
// HTML page (the windows' Japanese headings), oldest first.
std::string HistoryCsv(const std::vector<history::Entry>& entries);
std::string HistoryHtml(const std::vector<history::Entry>& entries, const std::string& source);

}  // namespace densimo::cli
