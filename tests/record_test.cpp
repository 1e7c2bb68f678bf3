// The lab's record: its format read back, appends that lose nothing, files
// that are never rewritten, failures that are said once; and the views of it
// that the windows and densimo-cli give. Built for Windows too (under Wine),
// where the appends lock with LockFileEx.
#include "DensimoVersion.h"
#include "History.h"
#include "HistoryViewCases.h"
#include "Views.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif
#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <thread>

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
                ("densimo-record-" + NewId() + "-" +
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
        {"id,format,type,tim\r\n" + row, FileState::Damaged},  // a header cut, not newer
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
    EXPECT_EQ(history.Path(), OwnFileName(m_dir, 1));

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
        "id,format,type,tim\r\n" + row,                  // damaged header
        "id,format,type,colour\r\n1,2,density,red\r\n",  // newer
        "sample,density\r\nA,0.85\r\n",                  // not ours
    };
    for (const std::string& content : contents) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        Spit(OwnFileName(m_dir, 1), content);
        History history(m_dir);
        ASSERT_TRUE(history.Append(Density("0.8500")));
        EXPECT_EQ(Slurp(OwnFileName(m_dir, 1)), content);  // not a byte changed
        EXPECT_EQ(history.Path(), OwnFileName(m_dir, 2));
        const std::string message = history.TakeMessage();
        EXPECT_NE(message.find(OwnFileName(m_dir, 1).filename().string()), std::string::npos)
            << message;
        EXPECT_NE(message.find(OwnFileName(m_dir, 2).filename().string()), std::string::npos)
            << message;
        ASSERT_TRUE(history.Append(Density("0.8600")));
        EXPECT_EQ(history.TakeMessage(), "");  // said once
        EXPECT_EQ(History(m_dir).Load().records.size(), 2U);
    }
    // Unreadable: a folder where the file should be.
    fs::remove_all(m_dir);
    fs::create_directories(OwnFileName(m_dir, 1));
    History history(m_dir);
    ASSERT_TRUE(history.Append(Density("0.8500")));
    EXPECT_EQ(history.Path(), OwnFileName(m_dir, 2));
    EXPECT_TRUE(fs::is_directory(OwnFileName(m_dir, 1)));
}

TEST_F(RecordTest, WriteFailuresAreSaidOnceAndLeaveNoRowCutShort)
{
    History history(m_dir);
    ASSERT_TRUE(history.Append(Density("0.8500")));
    const std::string before = Slurp(history.Path());
    for (const int error : {ENOSPC, EROFS}) {
        // Half a row gets through, then the disk is full (or read-only).
        history.SetWriteFunction([error](int fd, const char* data, std::size_t size) -> long {
#ifndef _WIN32
            if (size > 10) {
                return static_cast<long>(::write(fd, data, 10));
            }
#else
            (void)fd, (void)data, (void)size;  // Windows writes a record in one call
#endif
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
    const std::string message = nowhere.TakeMessage();
    EXPECT_EQ(message.find("ファイルまたはフォルダーがありません"), std::string::npos) << message;
}

// Two writers at once in one program: each History has its own handle, so
// the lock (flock, LockFileEx) is what keeps their rows apart. Each has found
// its file before they race (finding it reads the file, which is not locked).
TEST_F(RecordTest, TwoWritersAppendingAtOnceLoseNothing)
{
    constexpr int kPerWriter = 200;
    History histories[2] = {History(m_dir), History(m_dir)};
    for (History& history : histories) {
        ASSERT_TRUE(history.Append(Density("0.8400")));
    }
    bool ok[2] = {true, true};
    std::thread writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = std::thread([w, &ok, &histories] {
            for (int i = 0; i < kPerWriter; ++i) {
                Record r = Density("0.8500");
                r.remarks = std::string(static_cast<std::size_t>(i % 7) * 300, 'x');  // long rows
                ok[w] = histories[w].Append(r) && ok[w];
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_TRUE(ok[0] && ok[1]);
    const Parsed parsed = History(m_dir).Load();
    EXPECT_EQ(parsed.state, FileState::Ours);
    EXPECT_EQ(parsed.records.size(), 2U * kPerWriter + 2);
    EXPECT_EQ(histories[0].Path(), OwnFileName(m_dir, 1));
    EXPECT_EQ(histories[1].Path(), OwnFileName(m_dir, 1));
}

#ifndef _WIN32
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

#endif

TEST_F(RecordTest, ClearingMovesTheFileAsideAndBeginsANewOne)
{
    History history(m_dir);
    ASSERT_TRUE(history.Append(Density("0.8500")));
    const std::string kept = Slurp(history.Path());
    const auto aside = history.MoveAside();
    ASSERT_TRUE(aside.has_value());
    EXPECT_TRUE(std::regex_match(aside->filename().string(),
                                 std::regex(R"(history-[^-]+@[^-]+-\d{8}-\d{6}\.csv)")));
    EXPECT_EQ(Slurp(*aside), kept);
    EXPECT_FALSE(fs::exists(OwnFileName(m_dir, 1)));
    EXPECT_TRUE(History(m_dir).Load().records.empty());
    ASSERT_TRUE(history.Append(Density("0.8600")));
    EXPECT_EQ(history.Path(), OwnFileName(m_dir, 1));
    EXPECT_EQ(History(m_dir).Load().records.size(), 1U);
    // A second clearing in the same second does not replace the first.
    const auto again = history.MoveAside();
    ASSERT_TRUE(again.has_value());
    EXPECT_NE(*again, *aside);
    EXPECT_EQ(Slurp(*aside), kept);
}

#ifndef _WIN32
// After an upgrade: the record file of an earlier version that this user
// began becomes the user's own (so 消去 still clears it); a colleague's is
// left where it is, and still read.
TEST_F(RecordTest, AnEarlierVersionsFileIsTakenOnByItsOwnUserAlone)
{
    for (const bool mine : {true, false}) {
        SCOPED_TRACE(mine ? "mine" : "a colleague's");
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        Record earlier = Density("0.8400");
        earlier.id = "earlier-1";
        earlier.time = "2026-12-01T09:00:00+09:00";
        earlier.user = mine ? UserName() : "someone-else";
        Spit(FileName(m_dir, 1), "\xEF\xBB\xBF" + HeaderLine() + FormatLine(earlier));
        History history(m_dir);
        ASSERT_TRUE(history.Append(Density("0.8500")));
        EXPECT_EQ(fs::exists(FileName(m_dir, 1)), !mine);
        EXPECT_EQ(History(m_dir).Load().records.size(), 2U);
        ASSERT_TRUE(history.MoveAside().has_value());
        EXPECT_EQ(History(m_dir).Load().records.size(), mine ? 0U : 1U);
    }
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

#endif

// A lab's share: each user appends to a file of their own; every reader
// merges the folder's files (the earlier shared history.csv among them) in
// time order, amendments naming their record across files; a row that
// cannot be read costs that row alone and is named; 消去 moves only the
// user's own file.
TEST_F(RecordTest, ASharedFolderKeepsEveryUsersRowsInTimeOrder)
{
    Record old = kRecords[0];  // 2026-12-12T09:30:05+09:00
    old.id = "old-1";
    Record west = kRecords[2];  // 09:32 at -05:00: the latest
    west.id = "west-1";
    Record amend = kRecords[5];
    amend.refersTo = "old-1";
    Spit(FileName(m_dir, 1), "\xEF\xBB\xBF" + HeaderLine() + FormatLine(old));
    Spit(m_dir / "history-sato@lab2.csv", HeaderLine() + "1-1-9,1,density,cut\r\n" +
                                              FormatLine(west) + FormatLine(amend) + "cut short");
    Spit(m_dir / "history-sato@lab2-20261212-120000.csv", HeaderLine() + FormatLine(west));
    History history(m_dir);
    Record mine = kRecords[1];  // 09:31 at +09:00: between the two
    mine.id = "mine-1";
    ASSERT_TRUE(history.Append(mine));
    EXPECT_EQ(history.Path(), OwnFileName(m_dir, 1));

    std::vector<std::string> ids;
    const ReadProblems problems =
        ForEachEntry(m_dir, [&ids](const Entry& e) { ids.push_back(e.record.id); });
    EXPECT_EQ(ids, (std::vector<std::string>{"old-1", "mine-1", "west-1"}));
    const std::vector<BadRow> bad{{m_dir / "history-sato@lab2.csv", 2},
                                  {m_dir / "history-sato@lab2.csv", 5}};
    EXPECT_EQ(problems.badRows, bad);
    const std::string said = ProblemsText(problems);
    EXPECT_NE(said.find("history-sato@lab2.csv の 5 行目"), std::string::npos) << said;

    EntryStore store;
    LoadEntries(m_dir, store);
    ASSERT_EQ(store.size(), 3U);
    EXPECT_EQ(store.At(0).sample, "試料 B");  // amended from another user's file
    EXPECT_EQ(store.At(2).record, west);
    store.SetNotes(2, "タンク", "再");
    EXPECT_EQ(store.At(2).remarks, "再");
    EXPECT_EQ(store.At(2).record, west);

    ASSERT_TRUE(history.MoveAside().has_value());
    ids.clear();
    ForEachEntry(m_dir, [&ids](const Entry& e) { ids.push_back(e.record.id); });
    EXPECT_EQ(ids, (std::vector<std::string>{"old-1", "west-1"}));  // the others' left alone
}

// Appending looks at the header and the last byte only: a damaged row in
// the middle of a long record neither moves the record to a new file nor
// hides the rows around it.
TEST_F(RecordTest, ADamagedRowInsideTheRecordCostsThatRowAlone)
{
    Record first = kRecords[0];
    Spit(OwnFileName(m_dir, 1), HeaderLine() + FormatLine(first) + "\"unclosed,1\r\n");
    History history(m_dir);
    ASSERT_TRUE(history.Append(Density("0.8600")));
    EXPECT_EQ(history.Path(), OwnFileName(m_dir, 1));
    const Parsed parsed = History(m_dir).Load();
    EXPECT_EQ(parsed.records.size(), 2U);
    EXPECT_EQ(parsed.badRows, (std::vector<BadRow>{{OwnFileName(m_dir, 1), 3}}));
}

// What every reader makes of a folder, as text: each field escaped, one
// line for each entry, record, problem and file.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '|':
                out += "\\|";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string RecordText(const Record& r)
{
    std::string out;
    for (const std::string* field : {&r.id,          &r.type,        &r.time,
                                     &r.user,        &r.version,     &r.table,
                                     &r.corrections, &r.densityText, &r.temperatureText,
                                     &r.volumeText,  &r.density,     &r.temperature,
                                     &r.volume,      &r.unit,        &r.result,
                                     &r.volume15,    &r.massVacuum,  &r.weightAir,
                                     &r.refersTo,    &r.sample,      &r.remarks}) {
        out += Escaped(*field) + "|";
    }
    return out;
}

std::string EntryText(const Entry& e)
{
    return RecordText(e.record) + "| sample=" + Escaped(e.sample) +
           " remarks=" + Escaped(e.remarks);
}

std::string ProblemsDump(const ReadProblems& problems)
{
    std::string out;
    for (const auto& [file, state] : problems.leftAlone) {
        out +=
            "left alone: " + file.filename().string() + " " + std::string(StateName(state)) + "\n";
    }
    for (const BadRow& bad : problems.badRows) {
        out += "bad row: " + bad.file.filename().string() + ":" + std::to_string(bad.line) + "\n";
    }
    return out + "folder error: " + std::to_string(problems.folderError) + "\n";
}

std::string ReadBack(const fs::path& dir)
{
    std::string out = "ForEachEntry\n";
    out += ProblemsDump(ForEachEntry(dir, [&out](const Entry& e) { out += EntryText(e) + "\n"; }));
    out += "LoadEntries\n";
    EntryStore store;
    out += ProblemsDump(LoadEntries(dir, store));
    for (std::size_t i = 0; i < store.size(); ++i) {
        out += EntryText(store.At(i)) + "\n";
    }
    out += "Load\n";
    for (const Record& r : History(dir).Load().records) {
        out += RecordText(r) + "\n";
    }
    out += "Files\n";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const Parsed parsed = Parse(Slurp(file));
        out += file.filename().string() + ": check " + std::string(StateName(Check(file))) +
               ", parse " + std::string(StateName(parsed.state)) + " with " +
               std::to_string(parsed.records.size()) + " records\n";
    }
    return out;
}

// A lab's shared folder as the previous version's code wrote it, with what
// such a folder collects: quotes, commas and every kind of line break in
// remarks, formula-looking texts, full-width figures, amendments of
// amendments, an amendment in another file than its record and before it,
// times in three zones and one that cannot be read, LF and lone-CR line
// ends, rows with too few or too many fields or a later format, a quote
// never closed and one closed by a later row, a last row cut short, and
// files that are not read. The expected text is what the previous code's
// readers made of it: every reader now must make the same, field for field,
// in the same order, with the same notes and the same line numbers, but for
// one thing: a row's own sample name (a sample's determinations carry it)
// is now its entry's name until an amendment gives another.
TEST(RecordReadBack, AFolderWrittenByThePreviousVersionReadsBackTheSame)
{
    const fs::path dir = fs::path(DENSIMO_TEST_DATA) / "record-folder";
    EXPECT_EQ(ReadBack(dir), Slurp(fs::path(DENSIMO_TEST_DATA) / "record-folder.expected.txt"));
    // What a window draws in place is the text of the entry unpacked.
    EntryStore store;
    LoadEntries(dir, store);
    ASSERT_EQ(store.size(), 10U);
    for (std::size_t i = 0; i < store.size(); ++i) {
        const Entry entry = store.At(i);
        for (const EntryColumn& column : EntryColumns()) {
            EXPECT_EQ(store.Text(i, column), column.field(entry)) << i << " " << column.key;
        }
    }
}

TEST_F(RecordTest, DatesAndTimesAsTheReaderReadsThem)
{
    struct Case {
        const char* text;
        bool date;
    };
    for (const Case& c :
         {Case{"2026-02-28", true}, Case{"2024-02-29", true}, Case{"2026-02-29", false},
          Case{"2026-02-30", false}, Case{"2026-04-31", false}, Case{"2026-12-31", true},
          Case{"2000-02-29", true}, Case{"2100-02-29", false}, Case{"2026-13-01", false},
          Case{"2026-1-01", false}}) {
        EXPECT_EQ(IsDate(c.text), c.date) << c.text;
    }
    EXPECT_EQ(InstantOf("2026-12-12T09:00:00+09:00"), InstantOf("2026-12-12T00:00:00+00:00"));
    EXPECT_EQ(InstantOf("2026-12-11T19:00:00-05:00"), InstantOf("2026-12-12T00:00:00Z"));
    EXPECT_EQ(InstantOf("2026-12-12 09:00"), std::nullopt);
}

#ifdef _WIN32
// Excel holds an open workbook for reading only: the conversion waits a
// little, then is kept beside it, and the message names the cause.
TEST_F(RecordTest, ARecordHeldByAnotherProgramIsKeptBesideIt)
{
    History history(m_dir);
    ASSERT_TRUE(history.Append(Density("0.8500")));
    HANDLE held = CreateFileW(OwnFileName(m_dir, 1).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const bool kept = History(m_dir).Append(Density("0.8600"));
    History again(m_dir);
    const bool keptAgain = again.Append(Density("0.8700"));
    const std::string message = again.TakeMessage();
    CloseHandle(held);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(keptAgain);
    EXPECT_EQ(again.Path(), OwnFileName(m_dir, 2));
    EXPECT_NE(message.find("ほかのプログラム"), std::string::npos) << message;
    EXPECT_EQ(History(m_dir).Load().records.size(), 3U);
}
#endif

std::vector<Entry> ViewEntries()
{
    const Parsed parsed =
        Parse(history_views::ReadBytes(fs::path(DENSIMO_TEST_DATA) / history_views::kRecordFile));
    EXPECT_EQ(parsed.state, FileState::Ours);
    return Entries(parsed.records);
}

TEST(RecordViews, SavedFilesAreTheCommittedBytesOldestFirst)
{
    const std::vector<Entry> entries = ViewEntries();
    ASSERT_EQ(entries.size(), 3U);
    for (const history_views::SavedCase& c : history_views::kSavedCases) {
        const SavedCsv saved =
            SaveBytes(entries, c.cp932 ? SavedEncoding::Cp932 : SavedEncoding::Utf8Bom);
        EXPECT_EQ(saved.bytes,
                  history_views::ReadBytes(fs::path(DENSIMO_TEST_DATA) / c.expectedFile))
            << c.expectedFile;
        EXPECT_EQ(saved.lossy, c.lossy) << c.expectedFile;
    }
}

TEST(RecordViews, ClipboardPastesAsCellsAndRunsNoFormula)
{
    Entry entry;
    entry.record.table = "1A";
    entry.record.temperatureText = "-5+A1";
    entry.record.result = "-5";
    entry.sample = "=1+1";
    entry.remarks = "x\ty \"two\"\nlines";
    const std::string text = ClipboardText({entry});
    const std::string firstLine = text.substr(0, text.find("\r\n"));
    EXPECT_TRUE(firstLine.starts_with("日時\t表\t")) << firstLine;
    EXPECT_EQ(std::count(firstLine.begin(), firstLine.end(), '\t') + 1,
              static_cast<long>(EntryColumns().size()));
    for (const char* cell :
         {"\t'-5+A1\t", "\t-5\t", "\t'=1+1\t", "\t\"x\ty \"\"two\"\"\nlines\"\t"}) {
        EXPECT_NE(text.find(cell), std::string::npos) << cell << "\n" << text;
    }
    EXPECT_TRUE(text.ends_with("\r\n"));
}

// The printed pages: how many rows a page holds, how many pages, what each
// page says at its foot, and the columns with their headings.
TEST(RecordViews, PagePlan)
{
    struct Case {
        int pageHeight, lineHeight;
        std::size_t rows, rowsPerPage, pages;
        const char* lastPage;
        std::size_t lastPageRows;
    };
    const Case cases[] = {
        {1000, 10, 0, 95, 1, "1 / 1", 0},     // an empty record still prints its header
        {1000, 10, 95, 95, 1, "1 / 1", 95},   // exactly full
        {1000, 10, 96, 95, 2, "2 / 2", 1},    // one row over
        {1009, 10, 200, 95, 3, "3 / 3", 10},  // a line cut off at the foot holds no row
        {40, 10, 3, 1, 3, "3 / 3", 1},        // too short for any: one row a page
        {2480, 40, 170, 57, 3, "3 / 3", 56},  // A4 landscape at 300 dpi
    };
    for (const Case& c : cases) {
        const std::vector<Entry> entries(c.rows, ViewEntries().front());
        const PagePlan plan = PlanPages(entries, "2026-12-12", c.pageHeight, c.lineHeight);
        EXPECT_EQ(plan.rowsPerPage, c.rowsPerPage) << c.pageHeight << " " << c.rows;
        EXPECT_EQ(plan.pages, c.pages) << c.pageHeight << " " << c.rows;
        EXPECT_EQ(plan.PageNumber(plan.pages - 1), c.lastPage);
        const auto [first, last] = plan.PageRows(plan.pages - 1);
        EXPECT_EQ(last - first, c.lastPageRows) << c.pageHeight << " " << c.rows;
        EXPECT_EQ(last, c.rows);
        // The last row ends above the page number, where there is room for one.
        EXPECT_TRUE(c.pageHeight / c.lineHeight <= kPageLinesWithoutRows ||
                    plan.RowTop(plan.rowsPerPage - 1) + c.lineHeight <= plan.PageNumberTop())
            << c.pageHeight;
    }

    const std::vector<Entry> entries = ViewEntries();
    const PagePlan plan = PlanPages(entries, "2026-12-12", 1000, 10);
    EXPECT_EQ(plan.header,
              "Densimo " DENSIMO_VERSION "  履歴  印刷日 2026-12-12  表 1A, 1B, 1D  3 件");
    std::vector<std::string> headings;
    for (const PrintedColumn& c : plan.columns) {
        headings.emplace_back(c.column->heading);
    }
    const std::vector<std::string> expected{
        "日時",   "表",   "換算",    "読み値・15℃密度", "温度",       "油量",
        "単位",   "結果", "15℃油量", "真空中質量",      "空気中重量", "補正",
        "試料名", "備考", "利用者"};
    EXPECT_EQ(headings, expected);
    const std::vector<int> edges = plan.ColumnEdges(2000);
    ASSERT_EQ(edges.size(), plan.columns.size() + 1);
    EXPECT_EQ(edges.front(), 0);
    EXPECT_EQ(edges.back(), 2000);
    EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
    // A remark over two lines prints on one.
    const PrintedColumn& remarks = plan.columns[13];
    EXPECT_EQ(PrintedCell(entries[0], remarks), "二回目, \"再\" 測定 é");
    const PrintedColumn& corrections = plan.columns[11];
    EXPECT_EQ(PrintedCell(entries[0], corrections), "補正: 温度計 +0.2");
}

}  // namespace
