// One record and the bytes every layer must make of it: the record file and
// the expected saved files are committed under tests/data; the record's
// tests, both history windows' tests and densimo-cli's compare with them, so
// that the two windows save the same bytes for the same record.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace history_views {

// Four rows in time order: a reading, a volume, a reading from another
// zone, and an amendment naming the first (a formula-looking sample name, a
// remark with a comma, quotes, a line break and a character CP932 lacks).
inline constexpr const char* kRecordFile = "history-record.csv";

struct SavedCase {
    const char* expectedFile;
    bool cp932;
    bool lossy;  // a character became "?"
};
inline constexpr SavedCase kSavedCases[] = {
    {"history-saved-utf8.csv", false, false},
    {"history-saved-cp932.csv", true, true},
};

// What `densimo-cli history` prints for the record.
inline constexpr const char* kListedCsvFile = "history-listed.csv";

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace history_views
