// The files library on its own: what a file error is called in each
// language, CSV records read strictly from memory, and a file replaced only
// by its complete successor. Runs on Linux and under Wine.
#include "Csv.h"
#include "FileErrors.h"
#include "ReplacementFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace densimo::files;

namespace {

bool HasLatinLetter(std::string_view text)
{
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            return true;
        }
    }
    return false;
}

TEST(FileErrors, EveryErrorHasBothTextsAndJapaneseNeverFallsBackToEnglish)
{
    for (const int error :
         {ENOSPC, EACCES, EROFS, ENOENT, EISDIR, EEXIST, EFBIG, EIO, ENAMETOOLONG, EBUSY}) {
        const std::string japanese = ErrorText(error, Language::Japanese);
        const std::string english = ErrorText(error, Language::English);
        EXPECT_FALSE(japanese.empty()) << error;
        EXPECT_FALSE(HasLatinLetter(japanese)) << japanese;
        EXPECT_TRUE(HasLatinLetter(english)) << error;
    }
    // Every error number the system has, in the table or not.
    for (int error = 1; error < 256; ++error) {
        EXPECT_FALSE(HasLatinLetter(ErrorText(error, Language::Japanese))) << error;
        EXPECT_FALSE(ErrorText(error, Language::English).empty()) << error;
    }
    // Outside the table: a Japanese text with the number, no C library English.
    const std::string unknown = ErrorText(9999, Language::Japanese);
    EXPECT_FALSE(HasLatinLetter(unknown)) << unknown;
    EXPECT_NE(unknown.find("9999"), std::string::npos) << unknown;
    EXPECT_EQ(ErrorText(ENOSPC, Language::English), "No space left on device");
}

TEST(Csv, SplitRecordsReadsWholeRecordsAndStopsAtTheFirstBrokenOne)
{
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string content;
        bool whole;
        Rows rows;
    };
    const Case cases[] = {
        {"", true, {}},
        {"a,b\r\n1,\r\n", true, {{"a", "b"}, {"1", ""}}},
        {"a\nb\rc\r\n", true, {{"a"}, {"b"}, {"c"}}},                   // LF, a lone CR, CRLF
        {"\"x,\"\"y\"\"\r\nz\",2\r\n", true, {{"x,\"y\"\r\nz", "2"}}},  // a line break inside
        {"a,b\r\n1,2", false, {{"a", "b"}}},                            // cut short
        {"a\r\n\"never closed\r\n", false, {{"a"}}},
        {"a\r\n\"x\"y\r\nb\r\n", false, {{"a"}}},  // text after the closing quote
        {"a\r\nx\"y\r\n", false, {{"a"}}},         // a quote inside a plain field
    };
    for (const Case& c : cases) {
        Rows rows;
        EXPECT_EQ(SplitRecords(c.content, ',', &rows), c.whole) << c.content;
        EXPECT_EQ(rows, c.rows) << c.content;
    }
}

TEST(Csv, FieldsAreQuotedOnlyWhereTheSeparatorNeedsIt)
{
    struct Case {
        const char* field;
        char separator;
        const char* written;
    };
    const Case cases[] = {
        {"plain", ',', "plain"},
        {"a,b", ',', "\"a,b\""},
        {"a,b", '\t', "a,b"},
        {"a\tb", '\t', "\"a\tb\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"two\nlines", ',', "\"two\nlines\""},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendCsvField(out, c.field, c.separator);
        EXPECT_EQ(out, c.written) << c.field;
        // What is written reads back as the field.
        std::vector<std::vector<std::string>> rows;
        ASSERT_TRUE(SplitRecords(out + "\r\n", c.separator, &rows)) << out;
        EXPECT_EQ(rows.front().front(), c.field);
    }
}

class ReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("densimo-files-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t FilesInDir() const
    {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
    }

    fs::path m_dir;
};

TEST_F(ReplaceTest, SaveReplacingPutsTheWholeNewFileInPlaceAndNothingElse)
{
    const fs::path target = m_dir / PathFromUtf8("履歴.csv");
    ASSERT_EQ(SaveReplacing(target, "first, longer contents\r\n"), 0);
    ASSERT_EQ(SaveReplacing(target, std::string("\0second\r\n", 9)), 0);
    EXPECT_EQ(Read(target), std::string("\0second\r\n", 9));
    EXPECT_EQ(FilesInDir(), 1U);  // no temporary file left beside it
}

TEST_F(ReplaceTest, AFailedSaveSaysWhyAndLeavesNothing)
{
    EXPECT_EQ(SaveReplacing(m_dir / "missing" / "out.csv", "x"), ENOENT);
    // A file that is never committed leaves no trace, and the old file stays.
    const fs::path target = m_dir / "kept.csv";
    ASSERT_EQ(SaveReplacing(target, "old"), 0);
    {
        ReplacementFile file;
        ASSERT_EQ(file.Open(target, nullptr), 0);
        std::fputs("new", file.Stream());
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_EQ(FilesInDir(), 1U);
}

}  // namespace
