// The user's settings and where the record goes: a file that is missing,
// damaged or left by the Linux window's old store; a record folder that
// cannot be written. Nothing here needs a toolkit, so it runs under Wine too.
#include "Settings.h"
#include "DialogEvents.h"
#include "Dialogs.h"
#include "History.h"
#include "SampleForms.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;
namespace settings = densimo::settings;

namespace {

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void SetEnv(const char* name, const fs::path& value)
{
#ifdef _WIN32
    SetEnvironmentVariableW(std::wstring(name, name + std::strlen(name)).c_str(),
                            value.wstring().c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                (std::string("densimo-settings-") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = m_dir / "config" / "settings.ini";
        m_old = m_dir / "old" / "densimo.conf";
        SetEnv("DENSIMO_HISTORY_DIR", m_dir / "own");  // the user's own data folder
    }
    void TearDown() override
    {
        dialogs::UseFolders({}, {});
        fs::remove_all(m_dir);
    }

    fs::path m_dir;
    fs::path m_file;
    fs::path m_old;
};

// What the settings file (or the old store) holds, and what a start makes of it.
struct OpenCase {
    const char* name;
    const char* file;  // nullptr: no file of ours
    const char* old;   // nullptr: no old store
    const char* says;  // part of the message, "" for none
    int calibration;   // the corrections in force
    double thermometer;
    double scale;
};

// clang-format off
const OpenCase kOpenCases[] = {
    {"the first start", nullptr, nullptr, "", 15, 0.0, 0.0},
    {"kept values", "[hydrometer]\r\ncalibration=20\r\nthermometer=0.5\r\n", nullptr, "", 20, 0.5, 0.0},
    {"a byte-order mark, LF lines, comments",
     "\xEF\xBB\xBF; mine\n[hydrometer]\nscale=+0.0007\n", nullptr, "", 15, 0.0, 0.0007},
    // Damaged: the good lines still hold, the bad one is named, nothing is taken as zero.
    {"a line that is no setting", "[hydrometer]\ncalibration=20\nnonsense\n", nullptr,
     "3 行目", 20, 0.0, 0.0},
    {"a value its key refuses", "[hydrometer]\ncalibration=25\nthermometer=9\nscale=x\n", nullptr,
     "2 行目", 15, 0.0, 0.0},
    {"a key outside any section", "calibration=20\n", nullptr, "1 行目", 15, 0.0, 0.0},
    // The Linux window's old store, read once.
    {"old values carried over", nullptr,
     "[General]\nx=1\n\n[hydrometer]\ncalibration=20\ninterval=1\nmeniscus=\nopaque=false\n"
     "scale=-0.0003\nthermometer=0.2\n", "", 20, 0.2, -0.0003},
    {"an old value the rules refuse stays out", nullptr, "[hydrometer]\ncalibration=30\n", "",
     15, 0.0, 0.0},
    {"our file wins over the old store", "[hydrometer]\ncalibration=15\n",
     "[hydrometer]\ncalibration=20\n", "", 15, 0.0, 0.0},
};
// clang-format on

TEST_F(SettingsTest, OpeningTheFile)
{
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_file.parent_path());
        fs::remove_all(m_old.parent_path());
        if (c.file != nullptr) {
            Spit(m_file, c.file);
        }
        if (c.old != nullptr) {
            Spit(m_old, c.old);
        }
        dialogs::UseFolders(m_dir / "record", m_file, m_old);
        const std::string said = dialogs::TakeSettingsMessage();
        if (*c.says == '\0') {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            EXPECT_EQ(dialogs::TakeSettingsMessage(), "");  // said once
            EXPECT_EQ(Slurp(m_file), c.file);               // left as it was
        }
        const densimo::HydrometerCorrections corrections = dialogs::SessionCorrections();
        EXPECT_EQ(corrections.calibration, c.calibration);
        EXPECT_DOUBLE_EQ(corrections.thermometer, c.thermometer);
        EXPECT_DOUBLE_EQ(corrections.scale, c.scale);
        if (c.file == nullptr && c.old != nullptr) {
            // Carried over once: our file now holds them, the old one is left.
            EXPECT_EQ(Slurp(m_old), c.old);
            EXPECT_EQ(settings::Open(m_file).settings, dialogs::SessionSettings());
        }
    }
}

TEST_F(SettingsTest, SavingKeepsTypedTextsAndSetsADamagedFileAside)
{
    const std::string damaged = "[hydrometer]\ncalibration=20\nこわれた行\n";
    Spit(m_file, damaged);
    dialogs::UseFolders(m_dir / "record", m_file);
    EXPECT_NE(dialogs::TakeSettingsMessage(), "");

    dialogs::HydrometerForm form;
    form.calibration = 1;
    form.scale = " ０．０００７ ";  // kept as typed (trimmed), read by the core's rule
    form.sample = dialogs::kOpaqueSample;
    form.interval = 2;
    form.meniscus = "0.0014";
    form.thermometer = "0.004";  // never rounded away
    EXPECT_EQ(dialogs::KeepHydrometerSettings(form), "");
    EXPECT_EQ(Slurp(m_file.parent_path() / "settings-damaged-1.ini"), damaged);

    // A new run reads back what was typed, and the same corrections.
    dialogs::UseFolders(m_dir / "record", m_file);
    EXPECT_EQ(dialogs::TakeSettingsMessage(), "");
    dialogs::HydrometerForm back = form;
    back.scale = "０．０００７";
    EXPECT_EQ(dialogs::FormFromSettings(dialogs::SessionSettings()), back);
    const densimo::HydrometerCorrections c = dialogs::SessionCorrections();
    EXPECT_EQ(c.calibration, 20);
    EXPECT_DOUBLE_EQ(c.scale, 0.0007);
    EXPECT_DOUBLE_EQ(c.meniscus, 0.0014);
    EXPECT_DOUBLE_EQ(c.thermometer, 0.004);

    // Saved again: the file is replaced, nothing else is set aside.
    form.calibration = 0;
    EXPECT_EQ(dialogs::KeepHydrometerSettings(form), "");
    EXPECT_FALSE(fs::exists(m_file.parent_path() / "settings-damaged-2.ini"));
    EXPECT_EQ(settings::Open(m_file).settings.Get(settings::kCalibration), "15");
}

TEST_F(SettingsTest, SettingsThatCannotBeWrittenStillHoldForTheRun)
{
    Spit(m_dir / "config", "a file where the folder should be");
    dialogs::UseFolders(m_dir / "record", m_file);
    dialogs::HydrometerForm form;
    form.calibration = 1;
    const std::string problem = dialogs::KeepHydrometerSettings(form);
    EXPECT_NE(problem.find("設定を保存できません"), std::string::npos) << problem;
    EXPECT_EQ(dialogs::SessionCorrections().calibration, 20);
}

densimo::history::Record Shown(const std::string& reading)
{
    return dialogs::OnConvert(1, reading, "30").record;
}

std::size_t Kept(const fs::path& folder)
{
    densimo::history::History history(folder);
    return densimo::history::Entries(history.Load().records).size();
}

// A lab's shared record folder: when it cannot be written, every shown
// conversion is still kept, in the user's own folder, and that is said once.
TEST_F(SettingsTest, ARecordFolderThatCannotBeWrittenLosesNothing)
{
    struct FolderCase {
        const char* name;
        bool unreachable;  // else: there, but every write fails (read-only)
    };
    for (const FolderCase& c : {FolderCase{"out of reach", true}, FolderCase{"read-only", false}}) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir / "own");
        fs::remove_all(m_dir / "share");
        Spit(m_dir / "blocked", "a file, so no folder can be made under it");
        const fs::path share = c.unreachable ? m_dir / "blocked" / "densimo" : m_dir / "share";
        const std::u8string folder = share.u8string();
        Spit(m_file, "[record]\nfolder=" + std::string(folder.begin(), folder.end()) + "\n");
        dialogs::UseFolders({}, m_file);
        EXPECT_EQ(dialogs::SessionHistory().Path().parent_path(), share);
        if (!c.unreachable) {
            dialogs::SessionHistory().SetWriteFunction(
                [](int /*fd*/, const char* /*data*/, std::size_t /*size*/) -> long {
                    errno = EROFS;
                    return -1;
                });
        }
        const std::string first = dialogs::KeepRecord(Shown("0.8500"));
        EXPECT_NE(first.find("記録フォルダーに書けない間は"), std::string::npos) << first;
        EXPECT_EQ(dialogs::KeepRecord(Shown("0.8510")), "");  // said once
        EXPECT_EQ(Kept(m_dir / "own"), 2U);
    }
    // A folder that can be written keeps the record itself.
    fs::remove_all(m_dir / "own");
    const std::u8string folder = (m_dir / "share").u8string();
    Spit(m_file, "[record]\nfolder=" + std::string(folder.begin(), folder.end()) + "\n");
    fs::remove_all(m_dir / "share");
    dialogs::UseFolders({}, m_file);
    EXPECT_EQ(dialogs::KeepRecord(Shown("0.8500")), "");
    EXPECT_EQ(Kept(m_dir / "share"), 1U);
    EXPECT_FALSE(fs::exists(m_dir / "own"));
}

}  // namespace

namespace {

// The report's keys: each default passes its own rule, and each rule takes
// what the lab window keeps and refuses what would make a wrong report.
TEST(SettingsKeys, TheReportsKeysAndTheirRules)
{
    for (const settings::Key* key : settings::kKeys) {
        EXPECT_TRUE(key->accepts(key->fallback)) << key->section << "/" << key->name;
    }
    struct RuleCase {
        const settings::Key* key;
        const char* value;
        bool accepted;
    };
    const RuleCase cases[] = {
        {&settings::kUncertainty, "own", true},
        {&settings::kUncertainty, "yes", false},
        {&settings::kOwnUncertainty, "0.0009", true},
        {&settings::kOwnUncertainty, "0", false},
        {&settings::kRepeatabilityOpaque, "0.0007", true},
        {&settings::kRepeatabilityOpaque, "0,0007", false},
        {&settings::kReproducibilityTransparent, "0.02", false},
        {&settings::kHydrometers,
         "H-1, L50, 15, 0.0005, C-1, 2027-03-31, 0.8:0 | "
         "H-2, L50, 20, 0.001, C-2, 2027-03-31, 0.8:0",
         true},
        {&settings::kHydrometers, "H-1, L50, 15, 0.0005, C-1, 2027-03-31", false},
        {&settings::kThermometers, "T-1, C-3, 2027-03-31, 0:+0.1", true},
        {&settings::kThermometers, "T-1, C-3, 2027-03-32, 0:+0.1", false},
    };
    for (const RuleCase& c : cases) {
        settings::Settings s;
        EXPECT_EQ(s.Set(*c.key, c.value), c.accepted) << c.key->name << " = " << c.value;
        EXPECT_EQ(s.Get(*c.key), c.accepted ? std::string_view(c.value) : c.key->fallback);
    }
    // A register line the rules refuse in the file: named, and no register.
    std::string problem;
    const settings::Settings read =
        settings::Parse("[register]\nthermometers=T-1, C-3, 2027-03-31\n", &problem);
    EXPECT_EQ(problem, "2 行目");
    EXPECT_EQ(read.Get(settings::kThermometers), "");
}

// A sample is kept whole: its determinations and its own row in one write,
// or none of them, so that a second try after a failure keeps each once.
TEST_F(SettingsTest, ASampleIsKeptWholeOrNotAtAll)
{
#ifdef _WIN32
    GTEST_SKIP() << "the write function stands for POSIX write";
#else
    densimo::settings::Settings settings;
    ASSERT_TRUE(settings.Set(settings::kHydrometers, densimo::test::RegisterText(true)));
    ASSERT_TRUE(settings.Set(settings::kThermometers, densimo::test::RegisterText(false)));
    const densimo::test::SampleCase& c = densimo::test::kSampleCases[0];
    dialogs::UseFolders(m_dir / "own", m_file);  // the user's own: no other folder to try
    dialogs::SampleReaction judged =
        dialogs::OnSampleEvaluate(densimo::test::SampleFormOf(c), settings);
    ASSERT_TRUE(judged.reportable) << judged.reaction.text;
    // The disk fills up as the sample's own row is written.
    dialogs::SessionHistory().SetWriteFunction(
        [](int fd, const char* data, std::size_t size) -> long {
            if (std::string_view(data, size).find("number=") != std::string_view::npos) {
                errno = ENOSPC;
                return -1;
            }
            return static_cast<long>(::write(fd, data, size));
        });
    EXPECT_NE(dialogs::KeepSample(judged.report, judged.outcome), "");
    EXPECT_FALSE(judged.Kept());
    EXPECT_EQ(dialogs::SessionHistory().Load().records.size(), 0U);
    dialogs::SessionHistory().SetWriteFunction({});
    EXPECT_EQ(dialogs::KeepSample(judged.report, judged.outcome), "");
    EXPECT_TRUE(judged.Kept());
    EXPECT_EQ(dialogs::SessionHistory().Load().records.size(), c.count + 1);
#endif
}

}  // namespace
