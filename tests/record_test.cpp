// The lab's record: its format read back, appends that lose nothing, files
// that are never rewritten, failures that are said once.
#include "History.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace fs = std::filesystem;
using namespace densimo::history;

namespace {

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("densimo-record-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static Record Density(const std::string& reading)
    {
        Record r;
        r.type = std::string(kDensity);
        r.table = "1A";
        r.densityText = reading;
        r.temperatureText = "20";
        r.density = reading;
        r.temperature = "20";
        r.result = "0.8535";
        return r;
    }

    fs::path m_dir;
};

// Texts as typed, the way a lab types them: Japanese, quotes, commas, line
// breaks in remarks, blanks, empty fields.
const Record kRecords[] = {
    {"1-1-1", "density", "2026-12-12T09:30:05+09:00",
     "山田",  "1.0.0.1", "1A",
     "",      "0.8500",  "20",
     "",      "0.8500",  "20",
     "",      "",        "0.8535",
     "",      "",        "",
     "",      "",        ""},
    {"1-1-2",
     "density",
     "2026-12-12T09:31:00+09:00",
     "lab user",
     "1.0.0.1",
     "1B",
     "補正: 温度計 +0.2",
     "　０．８５００",
     "２０",
     "",
     "0.8500",
     "20",
     "",
     "",
     "0.8541",
     "",
     "",
     "",
     "",
     "",
     ""},
    {"1-1-3",   "volume",  "2026-12-12T09:32:00-05:00",
     "o'brien", "1.0.0.1", "1D",
     "",        "0.8535",  "18",
     "7,5",     "0.8535",  "18",
     "7",       "kL",      "0.9975",
     "6.983",   "5.960",   "5.952",
     "",        "",        ""},
    {"1-1-4",
     "amend",
     "2026-12-12T09:40:00+09:00",
     "山田",
     "1.0.0.1",
     "",
     "",
     "",
     "",
     "",
     "",
     "",
     "",
     "",
     "",
     "",
     "",
     "",
     "1-1-1",
     "試料 \"A\", 第2槽",
     "一行目\r\n二行目\n三行目, \"引用\"\r"},
    // Texts a spreadsheet would run as formulas, or that begin with its
    // apostrophe: the temperature field reads "-5+HYPERLINK(1)" as -5.
    {"1-1-6", "density", "2026-12-12T09:42:00+09:00",
     "=cmd",  "1.0.0.1", "1D",
     "",      "0.9000",  "-5+HYPERLINK(\"http://x\")",
     "",      "0.9000",  "-5",
     "",      "",        "0.9342",
     "",      "",        "",
     "",      "'quoted", "@SUM(A1)"},
    {"1-1-5", "amend",   "2026-12-12T09:41:00+09:00",
     "山田",  "1.0.0.1", "",
     "",      "",        "",
     "",      "",        "",
     "",      "",        "",
     "",      "",        "",
     "1-1-1", "試料 B",  ""},
};

TEST_F(RecordTest, RowsReadBackAsWritten)
{
    std::string content = "\xEF\xBB\xBF" + HeaderLine();
    for (const Record& r : kRecords) {
        content += FormatLine(r);
    }
    const Parsed parsed = Parse(content);
    ASSERT_EQ(parsed.state, FileState::Ours);
    ASSERT_EQ(parsed.records.size(), std::size(kRecords));
    for (std::size_t i = 0; i < std::size(kRecords); ++i) {
        EXPECT_EQ(parsed.records[i], kRecords[i]) << i;
    }
    // The amendments: the latest one holds for its record; records stay apart.
    const std::vector<Entry> entries = Entries(parsed.records);
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries[0].sample, "試料 B");
    EXPECT_EQ(entries[0].remarks, "");
    EXPECT_EQ(entries[1].sample, "");
    EXPECT_EQ(entries[2].record.type, "volume");
}

TEST_F(RecordTest, ExcelOpeningTheFileRunsNoFormula)
{
    const std::string row = FormatLine(kRecords[3 + 1]);  // the formula-looking texts
    EXPECT_NE(row.find(",'=cmd,"), std::string::npos) << row;
    EXPECT_NE(row.find(",\"'-5+HYPERLINK(\"\"http://x\"\")\","), std::string::npos) << row;
    EXPECT_NE(row.find(",''quoted,'@SUM(A1)\r\n"), std::string::npos) << row;
    EXPECT_NE(row.find(",-5,"), std::string::npos) << row;  // a number stays a number
}

TEST_F(RecordTest, FileStates)
{
    const std::string header = HeaderLine();
    const std::string row = FormatLine(kRecords[0]);
    struct Case {
        std::string content;
        FileState state;
    };
    const Case cases[] = {
        {"", FileState::Ours},
        {header, FileState::Ours},
        {header + row, FileState::Ours},
        {header + row.substr(0, row.size() - 2), FileState::Damaged},  // cut short
        {header + row.substr(0, 20), FileState::Damaged},
        {header + "\"unclosed\r\n", FileState::Damaged},
        {"id,format,type,colour\r\n1,2,density,red\r\n", FileState::Newer},
        {header + std::string(row).replace(row.find(",1,"), 3, ",2,"), FileState::Newer},
        {"sample,density\r\nA,0.85\r\n", FileState::NotOurs},
        {"\x89PNG\r\n\x1a\n", FileState::NotOurs},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.content).state, c.state) << c.content;
    }
}

TEST_F(RecordTest, AppendKeepsEveryRecordOnDisk)
{
    History history(m_dir);
    for (const char* reading : {"0.8500", "０．８６００", "0.87"}) {
        ASSERT_TRUE(history.Append(Density(reading)));
    }
    Record amend;
    amend.type = std::string(kAmend);
    amend.refersTo = history.Load().records[1].id;
    amend.sample = "タンク 3";
    ASSERT_TRUE(history.Append(amend));
    EXPECT_EQ(history.TakeMessage(), "");
    EXPECT_EQ(history.Path(), m_dir / "history.csv");

    const std::string content = Slurp(history.Path());
    EXPECT_EQ(content.substr(0, 3), "\xEF\xBB\xBF");  // Excel reads it as UTF-8
    EXPECT_EQ(content.substr(3, HeaderLine().size()), HeaderLine());
    // Read by another program, as the history window and densimo-cli do.
    const Parsed parsed = History(m_dir).Load();
    ASSERT_EQ(parsed.state, FileState::Ours);
    ASSERT_EQ(parsed.records.size(), 4U);
    const Record& first = parsed.records[0];
    EXPECT_FALSE(first.user.empty());
    EXPECT_FALSE(first.version.empty());
    EXPECT_TRUE(
        std::regex_match(first.time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")));
    std::set<std::string> ids;
    for (const Record& r : parsed.records) {
        ids.insert(r.id);
    }
    EXPECT_EQ(ids.size(), 4U);
    const std::vector<Entry> entries = Entries(parsed.records);
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[1].record.densityText, "０．８６００");
    EXPECT_EQ(entries[1].sample, "タンク 3");
}

TEST_F(RecordTest, AFileThatIsNotOursToAppendToIsLeftAsItIs)
{
    const std::string header = HeaderLine();
    const std::string row = FormatLine(kRecords[0]);
    const std::string contents[] = {
        header + row.substr(0, row.size() - 5),          // damaged
        "id,format,type,colour\r\n1,2,density,red\r\n",  // newer
        "sample,density\r\nA,0.85\r\n",                  // not ours
    };
    for (const std::string& content : contents) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        Spit(m_dir / "history.csv", content);
        History history(m_dir);
        ASSERT_TRUE(history.Append(Density("0.8500")));
        EXPECT_EQ(Slurp(m_dir / "history.csv"), content);  // not a byte changed
        EXPECT_EQ(history.Path(), m_dir / "history-2.csv");
        const std::string message = history.TakeMessage();
        EXPECT_NE(message.find("history.csv"), std::string::npos) << message;
        EXPECT_NE(message.find("history-2.csv"), std::string::npos) << message;
        ASSERT_TRUE(history.Append(Density("0.8600")));
        EXPECT_EQ(history.TakeMessage(), "");  // said once
        EXPECT_EQ(History(m_dir).Load().records.size(), 2U);
    }
    // Unreadable: a folder where the file should be.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "history.csv");
    History history(m_dir);
    ASSERT_TRUE(history.Append(Density("0.8500")));
    EXPECT_EQ(history.Path(), m_dir / "history-2.csv");
    EXPECT_TRUE(fs::is_directory(m_dir / "history.csv"));
}

TEST_F(RecordTest, WriteFailuresAreSaidOnceAndLeaveNoRowCutShort)
{
    History history(m_dir);
    ASSERT_TRUE(history.Append(Density("0.8500")));
    const std::string before = Slurp(history.Path());
    for (const int error : {ENOSPC, EROFS}) {
        // Half a row gets through, then the disk is full (or read-only).
        history.SetWriteFunction([error](int fd, const char* data, std::size_t size) -> long {
            if (size > 10) {
                return static_cast<long>(::write(fd, data, 10));
            }
            errno = error;
            return -1;
        });
        EXPECT_FALSE(history.Append(Density("0.8600")));
        const std::string message = history.TakeMessage();
        EXPECT_NE(message.find("換算は続けられます"), std::string::npos) << message;
        EXPECT_FALSE(history.Append(Density("0.8700")));
        EXPECT_EQ(history.TakeMessage(), "");  // once, not at every conversion
        EXPECT_EQ(Slurp(history.Path()), before);
    }
    history.SetWriteFunction({});
    EXPECT_TRUE(history.Append(Density("0.8800")));
    EXPECT_EQ(History(m_dir).Load().records.size(), 2U);

    // A folder that cannot be made: a file stands where it should be.
    Spit(m_dir / "file", "x");
    History nowhere(m_dir / "file" / "densimo");
    EXPECT_FALSE(nowhere.Append(Density("0.8500")));
    EXPECT_FALSE(nowhere.TakeMessage().empty());
}

TEST_F(RecordTest, TwoProgramsAppendingAtOnceLoseNothing)
{
    constexpr int kPerProgram = 400;
    pid_t children[2] = {};
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            History history(m_dir);
            bool ok = true;
            for (int i = 0; i < kPerProgram; ++i) {
                Record r = Density("0.8500");
                r.remarks = std::string(static_cast<std::size_t>(i % 7) * 300, 'x');  // long rows
                ok = history.Append(r) && ok;
            }
            _exit(ok ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Parsed parsed = History(m_dir).Load();
    EXPECT_EQ(parsed.state, FileState::Ours);
    EXPECT_EQ(parsed.records.size(), 2U * kPerProgram);
}

TEST_F(RecordTest, ClearingMovesTheFileAsideAndBeginsANewOne)
{
    History history(m_dir);
    ASSERT_TRUE(history.Append(Density("0.8500")));
    const std::string kept = Slurp(history.Path());
    const auto aside = history.MoveAside();
    ASSERT_TRUE(aside.has_value());
    EXPECT_TRUE(
        std::regex_match(aside->filename().string(), std::regex(R"(history-\d{8}-\d{6}\.csv)")));
    EXPECT_EQ(Slurp(*aside), kept);
    EXPECT_FALSE(fs::exists(m_dir / "history.csv"));
    EXPECT_TRUE(History(m_dir).Load().records.empty());
    ASSERT_TRUE(history.Append(Density("0.8600")));
    EXPECT_EQ(history.Path(), m_dir / "history.csv");
    EXPECT_EQ(History(m_dir).Load().records.size(), 1U);
    // A second clearing in the same second does not replace the first.
    const auto again = history.MoveAside();
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(*again, *aside);
    EXPECT_EQ(Slurp(*aside), kept);
}

TEST_F(RecordTest, LocalTimeCarriesItsOffset)
{
    const char* before = std::getenv("TZ");
    const std::string saved = before != nullptr ? before : "";
    struct Zone {
        const char* tz;
        const char* offset;
    };
    for (const Zone& z :
         {Zone{"Asia/Tokyo", "+09:00"}, Zone{"UTC", "+00:00"}, Zone{"America/St_Johns", ""}}) {
        setenv("TZ", z.tz, 1);
        tzset();
        const std::string now = NowIso8601();
        if (*z.offset != '\0') {
            EXPECT_EQ(now.substr(19), z.offset) << now;
        } else {
            EXPECT_TRUE(now.substr(19) == "-03:30" || now.substr(19) == "-02:30") << now;
        }
    }
    if (before != nullptr) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(RecordTest, WhereTheRecordLives)
{
    setenv("DENSIMO_HISTORY_DIR", "/srv/lab", 1);
    EXPECT_EQ(DefaultDirectory(), fs::path("/srv/lab"));
    unsetenv("DENSIMO_HISTORY_DIR");
    setenv("XDG_DATA_HOME", "/home/u/data", 1);
    EXPECT_EQ(DefaultDirectory(), fs::path("/home/u/data/densimo"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DefaultDirectory(), fs::path("/home/u/.local/share/densimo"));
}

TEST(RecordCopy, TabSeparatedPastesAsCells)
{
    EXPECT_EQ(TabSeparated({{"a", "b"}, {"1", ""}}), "a\tb\r\n1\t\r\n");
    EXPECT_EQ(TabSeparated({{"=1+1", "-5", "-5+A1", "@x"}}), "'=1+1\t-5\t'-5+A1\t'@x\r\n");
    EXPECT_EQ(TabSeparated({{"x\ty", "two\nlines", "say \"hi\""}}),
              "\"x\ty\"\t\"two\nlines\"\t\"say \"\"hi\"\"\"\r\n");
}

}  // namespace
