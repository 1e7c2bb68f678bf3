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

// The fields as the record's reader takes them, in place, against the
// fields ParseLine gives: the same texts, problems, and the size each says
// it has unquoted (the compact store writes that size before the text).
TEST(Csv, FieldsInPlaceAreTheFieldsParseLineGives)
{
    struct Case {
        std::string line;
        char separator;
        std::vector<std::string> fields;
        CsvProblem problem;
    };
    const Case cases[] = {
        {"", ',', {""}, CsvProblem::None},
        {"a,b,,c,", ',', {"a", "b", "", "c", ""}, CsvProblem::None},
        {"\"a,b\",\"c\"\"d\",\"\"", ',', {"a,b", "c\"d", ""}, CsvProblem::None},
        {"\"x\"\"\"", ',', {"x\""}, CsvProblem::None},
        {"\"two\r\nlines\"", ',', {"two\r\nlines"}, CsvProblem::None},
        {"\"a\"x,b", ',', {"ax", "b"}, CsvProblem::TextAfterQuote},
        {"\"a\"\",b", ',', {"a\",b"}, CsvProblem::UnterminatedQuote},
        {"\"", ',', {""}, CsvProblem::UnterminatedQuote},
        {"a\"b,c", ',', {"a\"b", "c"}, CsvProblem::QuoteInside},
        {"a\t\"b\tc,d\"", '\t', {"a", "b\tc,d"}, CsvProblem::None},
        {"'=1+1,\"'@x\"", ',', {"'=1+1", "'@x"}, CsvProblem::None},
    };
    for (const Case& c : cases) {
        CsvRecord record;
        ParseLine(c.line, c.separator, record);
        EXPECT_EQ(std::vector<std::string>(
                      record.fields.begin(),
                      record.fields.begin() + static_cast<std::ptrdiff_t>(record.count)),
                  c.fields)
            << c.line;
        EXPECT_EQ(record.problem, c.problem) << c.line;
        CsvFields fields(c.line, c.separator);
        CsvField field;
        std::vector<std::string> inPlace;
        while (fields.Next(field)) {
            std::string text;
            AppendFieldText(text, field);
            EXPECT_EQ(field.size, text.size()) << c.line;
            inPlace.push_back(text);
        }
        EXPECT_EQ(inPlace, c.fields) << c.line;
        EXPECT_EQ(fields.Problem(), c.problem) << c.line;
    }
    // Past kMaxFields the fields are counted and not kept.
    CsvRecord record;
    ParseLine(std::string(kMaxFields + 1, ','), ',', record);
    EXPECT_EQ(record.count, kMaxFields);
    EXPECT_EQ(record.problem, CsvProblem::TooManyFields);
}

// The record's reader cuts records from blocks of the file where the batch
// command's cuts them from lines: the same records, line ends, lines counted
// and limits, whatever the block size (a line end or a quoted line break
// across a block's edge, a CR whose LF is in the next block).
TEST(Csv, RecordViewReaderGivesRecordReadersRecordsInAnyBlock)
{
    std::string tenThousandLines;
    for (std::size_t i = 0; i < kMaxRecordLines; ++i) {
        tenThousandLines += "b\n";
    }
    const std::string inputs[] = {
        "",
        "a,b\r\nc,d\r\n",
        "a\nb\rc\r\nd",  // LF, a lone CR, CRLF, and a last line without an end
        "\xEF\xBB\xBF\"x\r\ny\",z\r\nq\r\n",
        "\r\n\r\n\"\"\r\nend\r",
        "\"never closed\r\nb\r\nc\r\n",
        "\"closed by a later quote\r\nb\r\n\"c\",d\r\ne\r\n",
        "a,\"one\rtwo\nthree\",b\r\n",
        std::string(kMaxLineBytes + 10, 'x') + "\r\nnext\r\n",        // cut to kMaxLineBytes
        "\"a\r\n" + std::string(kMaxLineBytes, 'y') + "\"\r\nz\r\n",  // longer joined
        "\"a\n" + tenThousandLines + "\"\n",                          // too many lines
        "\"a\n" + tenThousandLines.substr(2) + "\"\n",                // just enough
    };
    const fs::path file =
        fs::temp_directory_path() /
        ("densimo-records-" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".csv");
    for (const std::string& input : inputs) {
        std::ofstream(file, std::ios::binary) << input;
        for (const std::size_t block :
             {std::size_t{1}, std::size_t{3}, std::size_t{64}, RecordViewReader::kBlockBytes}) {
            std::FILE* lineFile = std::fopen(file.string().c_str(), "rb");
            std::FILE* blockFile = std::fopen(file.string().c_str(), "rb");
            ASSERT_NE(lineFile, nullptr);
            ASSERT_NE(blockFile, nullptr);
            LineReader lines(lineFile, OpenDecoder(Encoding::Utf8));
            RecordReader byLine(lines, ',');
            RecordViewReader byBlock(blockFile, ',', block);
            const std::string where =
                input.substr(0, 40) + " in blocks of " + std::to_string(block);
            bool first = true;
            for (;;) {
                std::string expected;
                std::string_view expectedEnd;
                bool expectedTooLong = false;
                const bool more = byLine.Next(expected, expectedEnd, expectedTooLong);
                std::string_view record;
                std::string_view end;
                bool tooLong = false;
                ASSERT_EQ(byBlock.Next(record, end, tooLong), more) << where;
                if (!more) {
                    break;
                }
                if (first && expected.starts_with("\xEF\xBB\xBF")) {
                    expected.erase(0, 3);  // the byte-order mark is not in the record
                }
                first = false;
                ASSERT_EQ(record, expected) << where;
                EXPECT_EQ(end, expectedEnd) << where;
                EXPECT_EQ(tooLong, expectedTooLong) << where;
                EXPECT_EQ(byBlock.Lines(), byLine.LinesGiven()) << where;
            }
            EXPECT_FALSE(byBlock.Failed());
            std::fclose(lineFile);
            std::fclose(blockFile);
        }
    }
    fs::remove(file);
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
