// Tests of densimo-cli's commands through RunCli, with temporary files as
// the streams: output texts, exit statuses and the batch row guarantee.
#include "Cli.h"
#include "Batch.h"
#include "Csv.h"
#include "DensimoVersion.h"
#include "Encoding.h"
#include "GravityCases.h"
#include "History.h"
#include "HistoryViewCases.h"
#include "NumberText.h"
#include "ProcedureCases.h"
#include "Products.h"
#include "SampleCases.h"
#include "SampleRules.h"
#include "Settings.h"
#include "Table.h"
#include "TemperatureTexts.h"
#include "Utf8.h"
#include "WidthTexts.h"

#include "DensimoVersion.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using densimo::files::CsvReader;
using densimo::files::CsvRecord;

// A temporary file holding `text`, rewound for reading.
struct TempFile {
    std::FILE* file = std::tmpfile();
    explicit TempFile(const std::string& text = {})
    {
        std::fwrite(text.data(), 1, text.size(), file);
        std::rewind(file);
    }
    ~TempFile() { std::fclose(file); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::string Contents() const
    {
        std::fflush(file);
        std::rewind(file);
        std::string text;
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            text.append(chunk, n);
        }
        return text;
    }
};

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// Sets (or with nullptr removes) an environment variable.
void SetEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
#endif
}

std::string ReadFile(const std::string& path)
{
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            text.append(chunk, n);
        }
        std::fclose(file);
    }
    return text;
}

CliRun RunWith(std::initializer_list<const char*> args, const std::string& input = {})
{
    std::vector<const char*> argv{"densimo-cli"};
    argv.insert(argv.end(), args);
    TempFile in(input), out, err;
    const int status = densimo::cli::RunCli(static_cast<int>(argv.size()), argv.data(), in.file,
                                            out.file, err.file);
    return {status, out.Contents(), err.Contents()};
}

// ----------------------------------------------------------------- convert

// The window's cases: the figure on standard output and exit status 0, or
// the warning on standard error and 1.
TEST(CliConvert, PrintsTheResultOrTheWarning)
{
    for (const densimo::test::ProcedureCase& c : densimo::test::kProcedureCases) {
        const std::string table(densimo::kProducts[static_cast<std::size_t>(c.product)].name);
        const CliRun run = RunWith({"convert", table.c_str(), c.reading, c.temperature});
        const std::string shown = std::string(c.expected) + "\n";
        EXPECT_EQ(run.status, c.Refused() || c.unconverted ? 1 : 0)
            << table << " [" << c.reading << "] [" << c.temperature << "]";
        EXPECT_EQ(run.out, c.Refused() ? "" : shown);
        EXPECT_EQ(run.err, c.Refused()     ? shown
                           : c.unconverted ? "densimo-cli: convert: not converted: the "
                                             "glass-corrected reading is outside the conversion "
                                             "range 0.6000 to 1.2000 g/cm3; the figure is that "
                                             "corrected reading, not a density at 15 degC\n"
                                           : "");
    }
}

// Help, the manual page and the README name every command and every option
// that the command table knows.
TEST(Cli, HelpManualPageAndReadmeNameEveryCommandAndOption)
{
    const std::string manual = ReadFile(DENSIMO_SOURCE_DIR "/doc/densimo-cli.1.scd");
    const std::string readme = ReadFile(DENSIMO_SOURCE_DIR "/README.md");
    ASSERT_FALSE(manual.empty());
    ASSERT_FALSE(readme.empty());
    const std::string mainHelp = RunWith({"--help"}).out;
    for (const densimo::cli::CommandSummary& command : densimo::cli::Commands()) {
        const std::string name(command.name);
        EXPECT_NE(manual.find(name), std::string::npos) << name;
        EXPECT_NE(readme.find("densimo-cli " + name), std::string::npos) << name;
        EXPECT_NE(mainHelp.find("  " + name + " "), std::string::npos) << name;
        const std::string help = RunWith({name.c_str(), "--help"}).out;
        for (std::string_view option : command.options) {
            const std::string word(option);
            EXPECT_NE(help.find(word), std::string::npos) << name << " " << word;
            EXPECT_NE(manual.find(word), std::string::npos) << name << " " << word;
            EXPECT_NE(readme.find(word), std::string::npos) << name << " " << word;
        }
    }
    for (const char* option : {"--help", "--version"}) {
        EXPECT_NE(manual.find(option), std::string::npos) << option;
        EXPECT_NE(mainHelp.find(option), std::string::npos) << option;
    }
}

TEST(CliConvert, NegativeTemperaturesAreOperandsNotOptions)
{
    EXPECT_EQ(RunWith({"convert", "1D", "0.9000", "-19"}).status, 0);
    EXPECT_EQ(RunWith({"convert", "--", "1D", "0.9000", "-19"}).status, 0);
}

TEST(Cli, UsageErrorsExitWith2AndSaySo)
{
    const std::initializer_list<const char*> cases[] = {
        {},
        {"frobnicate"},
        {"convert"},
        {"convert", "1A", "0.85"},
        {"convert", "1A", "0.85", "20", "extra"},
        {"convert", "1C", "0.85", "20"},
        {"convert", "1AB", "0.85", "20"},
        {"convert", "--fast", "1A", "0.85", "20"},
        {"batch", "a.csv", "b.csv"},
        {"batch", "/nonexistent/densimo/input.csv"},
        {"batch", "--columns", "reading=値,density15=値"},
        {"batch", "--columns", "reading=値,reading=値2"},
        {"table", "1B", "--kind", "gravity", "--temperatures", "15:20:5"},
    };
    for (const auto& args : cases) {
        const CliRun run = RunWith(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.rfind("densimo-cli: ", 0), 0U) << run.err;
    }
}

// Each refusal names its real cause, with the value given and what is allowed.
TEST(Cli, MessagesNameTheCause)
{
    struct Case {
        std::initializer_list<const char*> args;
        int status;
        const char* err;
    };
    const Case cases[] = {
        {{"gravity", "1B", "--api", "-131.5"},
         1,
         "API度は -131.5 より大きい値で入力してください\n"},
        {{"table", "1B", "--format", "xml"},
         2,
         "densimo-cli: --format xml: no such value; use csv or html\n"},
        {{"table", "1B", "--kind", "gravity", "--temperatures", "15:20:5"},
         2,
         "densimo-cli: --temperatures: a gravity table has no temperatures"},
        {{"batch", "--columns", "reading=値,density15=値"},
         2,
         "densimo-cli: --columns: the heading 値 is given for both reading and density15\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunWith(c.args);
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.rfind(c.err, 0), 0U);
    }
#ifndef _WIN32
    // The table read from the file it would replace: named as such, the file kept.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "densimo-output-is-input.csv";
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    std::fputs("keep\n", file);
    std::fclose(file);
    std::FILE* input = std::fopen(path.string().c_str(), "rb");
    const std::string output = path.string();
    const char* argv[] = {"densimo-cli", "table", "1B", "--output", output.c_str()};
    TempFile out, err;
    const int saved = dup(STDIN_FILENO);
    dup2(fileno(input), STDIN_FILENO);
    const int status = densimo::cli::RunCli(5, argv, input, out.file, err.file);
    dup2(saved, STDIN_FILENO);
    close(saved);
    std::fclose(input);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.Contents().find("standard input, open here for reading only"), std::string::npos)
        << err.Contents();
    EXPECT_EQ(ReadFile(path.string()), "keep\n");
    std::filesystem::remove(path);
    // Under a Shift_JIS or EUC-JP locale, in that locale's bytes.
    for (const auto& [locale, bytes] :
         {std::pair<const char*, const char*>{"ja_JP.SJIS", "\x96\xA7\x93\x78"},
          {"ja_JP.eucJP", "\xCC\xA9\xC5\xD9"},
          {"ja_JP.UTF-8", "密度"}}) {
        SetEnvironment("LC_ALL", locale);
        const CliRun refused = RunWith({"convert", "1A", "0.611", "20"});
        SetEnvironment("LC_ALL", nullptr);
        EXPECT_EQ(refused.err.rfind(bytes, 0), 0U) << locale << ": " << refused.err;
    }
#endif
}

TEST(Cli, HelpAndVersion)
{
    for (const auto& args : {std::initializer_list<const char*>{"--help"},
                             {"convert", "--help"},
                             {"batch", "--help"},
                             {"convert", "1A", "-h"}}) {
        const CliRun run = RunWith(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("Usage: densimo-cli", 0), 0U) << run.out;
    }
    EXPECT_EQ(RunWith({"--version"}).out, "densimo-cli " DENSIMO_VERSION "\n");
}

// Temperature texts through convert and through one batch file: the same
// verdicts as the core's, with convert's exit status and batch's message.
TEST(Cli, TemperatureTextsWithoutANumberAreRefusedByConvertAndBatch)
{
    std::string input = "table,reading,temperature\n";
    std::string expected = "table,reading,temperature,density15,message\n";
    for (const auto& c : densimo::test::kTemperatureTexts) {
        const CliRun run = RunWith({"convert", "1A", densimo::test::kReading1A, c.text});
        if (c.expected != nullptr) {
            EXPECT_EQ(run.status, 0) << c.name;
            EXPECT_EQ(run.out, std::string(c.expected) + "\n") << c.name;
        } else {
            EXPECT_EQ(run.status, 1) << c.name;
            EXPECT_EQ(run.out, "") << c.name;
            EXPECT_EQ(run.err, std::string(densimo::test::kTemperatureWarning1A) + "\n") << c.name;
        }
        // Batch fields are echoed as given, quoted where they hold a comma.
        const std::string text = c.text;
        const std::string field = text.find(',') != std::string::npos ? '"' + text + '"' : text;
        const std::string row = std::string("1A,") + densimo::test::kReading1A + "," + field;
        input += row + "\n";
        // A lone minus is echoed as a spreadsheet would not take it for a formula.
        const std::string echoed =
            text == "-" ? std::string("1A,") + densimo::test::kReading1A + ",'-" : row;
        const char* figure = c.batchRefuses ? nullptr : c.expected;
        expected += echoed + "," + (figure != nullptr ? figure : "") + "," +
                    (figure != nullptr ? "" : densimo::test::kTemperatureWarning1A) + "\n";
    }
    const CliRun batch = RunWith({"batch"}, input);
    EXPECT_EQ(batch.status, 1);
    EXPECT_EQ(batch.out, expected);
}

// ------------------------------------------------------------------- batch

TEST(CliBatch, AnUnconvertedReadingKeepsItsFigureButIsNotCountedAsConverted)
{
    const CliRun mixed = RunWith({"batch"},
                                 "table,reading,temperature\n"
                                 "1D,0.9000,40\n"
                                 "1D,0.5000,20\n");
    EXPECT_EQ(mixed.status, 1);
    EXPECT_EQ(mixed.out,
              "table,reading,temperature,density15,message\n"
              "1D,0.9000,40,0.9152,\n"
              "1D,0.5000,20,0.4999,not converted: the glass-corrected reading is outside the "
              "conversion range 0.6000 to 1.2000 g/cm3; density15 shows the corrected reading "
              "itself\n");
    // convert shows what the window shows, says that it is no density at
    // 15 degC, and fails; the CSV table marks the cell as the HTML does.
    const CliRun one = RunWith({"convert", "1D", "0.5000", "20"});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.out, "0.4999\n");
    EXPECT_EQ(
        RunWith({"table", "1D", "--readings", "0.5000:0.6030:0.1030", "--temperatures", "20:20:1"})
            .out,
        "temperature,0.5000,0.6030\n20,0.4999*,0.6061\n");
}

TEST(CliBatch, ConvertsRowByRowAndReportsEveryProblemInPlace)
{
    const std::string input =
        "table,reading,temperature\n"
        "1A,0.8500,20\n"
        "1B,0.8500,30\n"
        "1D,0.9000,40\n"
        "1B,0.7800,25\n"
        "1A,0.611,20\n"
        "1A,\"0.8500\",\" 20x\"\n"
        "1C,0.8500,20\n"
        "1A,0.8500\n"
        "1A,0.8500,20,extra\n"
        "\n"
        "1A,0.85\"00,20\n"
        "1A,\"0.85\"00,20\n"
        "\"1,A\",0.8500,20\n"
        "1D,0.2080,25\n"
        "1A,0.8500,\"20";
    const CliRun run = RunWith({"batch"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "table,reading,temperature,density15,message\n"
              "1A,0.8500,20,0.8535,\n"
              "1B,0.8500,30,0.8603,\n"
              "1D,0.9000,40,0.9152,\n"
              "1B,0.7800,25,0.7874,\n"
              "1A,0.611,20,,密度範囲は 0.6120 ～ 1.0740 です\n"
              "1A,0.8500, 20x,,温度範囲は -18.00 ～ 150.00 です\n"
              "1C,0.8500,20,,\"unknown table: expected 1A, 1B or 1D\"\n"
              "1A,0.8500,,,malformed row: fewer than 3 fields\n"
              "1A,0.8500,20,,\"malformed row: 4 fields where the header has 3 (an unquoted comma, "
              "as in 10,000?); the fields beyond 3 follow the added columns\",extra\n"
              ",,,,malformed row: fewer than 3 fields\n"
              "1A,\"0.85\"\"00\",20,,malformed row: quote inside an unquoted field\n"
              "1A,0.8500,20,,malformed row: text after a closing quote\n"
              "\"1,A\",0.8500,20,,\"unknown table: expected 1A, 1B or 1D\"\n"
              "1D,0.2080,25,0.2080,not converted: the glass-corrected reading is outside the "
              "conversion range 0.6000 to 1.2000 g/cm3; density15 shows the corrected reading "
              "itself\n"
              "1A,0.8500,20,,malformed row: unterminated quoted field\n");
}

TEST(CliBatch, MirrorsLineEndsAndTheByteOrderMark)
{
    const CliRun run = RunWith({"batch", "-"},
                               "\xEF\xBB\xBFtable,reading,temperature\r\n"
                               "1A,0.8500,20\r\n"
                               "1B,0.7800,25");  // no final line break
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "\xEF\xBB\xBFtable,reading,temperature,density15,message\r\n"
              "1A,0.8500,20,0.8535,\r\n"
              "1B,0.7800,25,0.7874,\r\n");
    // A lone CR ends a line too (old Mac files); the output follows the header.
    const CliRun cr = RunWith({"batch"}, "table,reading,temperature\r1A,0.8500,20\r1B,0.7800,25\r");
    EXPECT_EQ(cr.out,
              "table,reading,temperature,density15,message\r1A,0.8500,20,0.8535,\r"
              "1B,0.7800,25,0.7874,\r");
}

// A quoted cell may hold line breaks (Excel's Alt+Enter): one record, one
// row, the breaks kept. A quote that never closes spoils only its own line,
// and the lines after it are read as rows again.
TEST(CliBatch, QuotedLineBreaksStayInTheirCellAndALoneQuoteSpoilsOnlyItsLine)
{
    const CliRun multiLine = RunWith({"batch"},
                                     "table,reading,temperature,備考\r\n"
                                     "1A,0.8500,20,\"朝の試料\r\n再測定\"\r\n"
                                     "1B,0.7800,25,\"a \"\"quoted\"\"\nword\"\r\n");
    EXPECT_EQ(multiLine.status, 0) << multiLine.out;
    EXPECT_EQ(multiLine.out,
              "table,reading,temperature,備考,density15,message\r\n"
              "1A,0.8500,20,\"朝の試料\r\n再測定\",0.8535,\r\n"
              "1B,0.7800,25,\"a \"\"quoted\"\"\nword\",0.7874,\r\n");
    const CliRun lone = RunWith({"batch"},
                                "table,reading,temperature\n"
                                "1A,0.8500,20\n"
                                "1A,\"0.8500,20\n"
                                "1B,0.7800,25\n"
                                "1A,0.8500,20\n");
    EXPECT_EQ(lone.status, 1);
    EXPECT_EQ(lone.out,
              "table,reading,temperature,density15,message\n"
              "1A,0.8500,20,0.8535,\n"
              "1A,\"0.8500,20\",,,malformed row: unterminated quoted field\n"
              "1B,0.7800,25,0.7874,\n"
              "1A,0.8500,20,0.8535,\n");
    // A quote that closes lines later takes them into its cell, as RFC 4180
    // reads it: one malformed row that says so, and the rows after it.
    const CliRun late = RunWith({"batch"},
                                "table,reading,temperature\n"
                                "1A,\"0.8500,20\n"
                                "1B,0.7800,25\n"
                                "\",1A,0.8500,20\n"
                                "1A,0.8500,20\n");
    EXPECT_EQ(late.out,
              "table,reading,temperature,density15,message\n"
              "1A,\"0.8500,20\n1B,0.7800,25\n\",1A,,\"malformed row: 5 fields where the header "
              "has 3 (an unquoted comma, as in 10,000?); the fields beyond 3 follow the added "
              "columns\",0.8500,20\n"
              "1A,0.8500,20,0.8535,\n");
}

TEST(CliBatch, AllConvertedExitsWith0)
{
    const CliRun run = RunWith({"batch"}, "Table , Reading,TEMPERATURE\n1A,0.8500,20\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Table , Reading,TEMPERATURE,density15,message\n1A,0.8500,20,0.8535,\n");
}

TEST(CliBatch, AHeaderThatCannotBeUnderstoodIsAnInputErrorThatSaysWhatWasFound)
{
    struct Case {
        const char* input;
        const char* says;  // part of the message
    };
    const Case cases[] = {
        {"",
         "empty input; the first line must be a header naming the columns table, reading "
         "and temperature (or 油種, 読み値, 温度)"},
        {"1A,0.8500,20\n",
         "3 columns found: 1A, 0.8500, 20; need table, reading and temperature "
         "(or 油種, 読み値, 温度)"},
        {"日付,試料,値\n", "3 columns found: 日付, 試料, 値; need table"},
        {"table,reading\n1A,0.85\n", "2 columns found: table, reading; need"},
        {"table;reading;temp\n", "3 columns found: table, reading, temp; need"},
        {"table,reading,temperature,reading\n",
         "the column reading is named twice (columns 2 and 4)"},
        {"\"table,reading,temperature\n", "unterminated quoted field in the header"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunWith({"batch"}, c.input);
        EXPECT_EQ(run.status, 2) << c.input;
        EXPECT_EQ(run.out, "") << c.input;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// Headers as lab sheets have them: any order, extra columns, Japanese names,
// the window's own labels, Excel's trailing empty column, other separators.
TEST(CliBatch, FindsItsColumnsByNameAndKeepsTheOthers)
{
    struct Case {
        const char* name;
        const char* input;
        const char* output;
    };
    const Case cases[] = {
        {"reordered with extras", "id,Temperature,date,READING,Table\nS1,25,12/1,0.7800,1B\n",
         "id,Temperature,date,READING,Table,density15,message\nS1,25,12/1,0.7800,1B,0.7874,\n"},
        {"Japanese headings", "油種,読み値,温度,備考\n1A,0.8500,20,朝\n",
         // What batch adds follows the file: Japanese headings, Japanese
         // names; an added heading the file has already is made unique.
         "油種,読み値,温度,備考,15℃密度,備考_結果\n1A,0.8500,20,朝,0.8535,\n"},
        {"other Japanese names", "表,浮ひょう読み値,測定温度\n1A,0.8500,20\n",
         "表,浮ひょう読み値,測定温度,15℃密度,備考\n1A,0.8500,20,0.8535,\n"},
        {"the window's labels",
         "油種の選択,ガラス製浮ひょう読み値(g/cm3),測定温度(℃)\n1A,0.8500,20\n",
         "油種の選択,ガラス製浮ひょう読み値(g/cm3),測定温度(℃),15℃密度,備考\n"
         "1A,0.8500,20,0.8535,\n"},
        {"blanks and ideographic space", " 油　種 , Read ing ,TEMPERATURE (degC)\n1A,0.8500,20\n",
         " 油　種 , Read ing ,TEMPERATURE (degC),15℃密度,備考\n1A,0.8500,20,0.8535,\n"},
        {"Excel's trailing empty column", "table,reading,temperature,\n1A,0.8500,20,\n1A,0.85,20\n",
         "table,reading,temperature,density15,message\n1A,0.8500,20,0.8535,\n"
         "1A,0.85,20,0.8535,\n"},
        {"semicolons", "table;reading;temperature\n1A;0,85;20\n1A;0.8500;20\n",
         "table;reading;temperature;density15;message\n"
         "1A;0,85;20;;密度範囲は 0.6120 ～ 1.0740 です\n1A;0.8500;20;0.8535;\n"},
        {"tabs", "table\treading\ttemperature\n1B\t0.7800\t25\n",
         "table\treading\ttemperature\tdensity15\tmessage\n1B\t0.7800\t25\t0.7874\t\n"},
        {"too few and too many of the header's fields",
         "a,table,reading,temperature\nx,1A,0.8500\nx,1A,0.8500,20,y\n",
         "a,table,reading,temperature,density15,message\n"
         "x,1A,0.8500,,,malformed row: fewer than 4 fields\n"
         "x,1A,0.8500,20,,\"malformed row: 5 fields where the header has 4 (an unquoted comma, as "
         "in "
         "10,000?); the fields beyond 4 follow the added columns\",y\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunWith({"batch"}, c.input);
        EXPECT_EQ(run.out, c.output) << c.name << "\n" << run.err;
    }
}

// A field that a spreadsheet would run as a formula is echoed inert; plain
// numbers stay as they are (OWASP, CSV injection).
TEST(CliBatch, EchoesFormulasInertAndNumbersUntouched)
{
    struct Case {
        const char* field;
        const char* echoed;
    };
    const Case cases[] = {
        {"-5+HYPERLINK(\"\"http://x\"\")", "'-5+HYPERLINK(\"\"http://x\"\")"},
        {"=1+1", "'=1+1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"+cmd", "'+cmd"},
        {"-5", "-5"},
        {"+1.5e3", "+1.5e3"},
        {"-0.25", "-0.25"},
        {"20", "20"},
        {"-", "'-"},
    };
    for (const Case& c : cases) {
        const std::string field = std::string(c.field).find('"') != std::string::npos
                                      ? '"' + std::string(c.field) + '"'
                                      : std::string(c.field);
        const CliRun run =
            RunWith({"batch"}, "table,reading,temperature,note\n1A,0.8500,20," + field + "\n");
        const std::string echoed = std::string(c.echoed).find('"') != std::string::npos
                                       ? '"' + std::string(c.echoed) + '"'
                                       : std::string(c.echoed);
        EXPECT_EQ(run.out, "table,reading,temperature,note,density15,message\n1A,0.8500,20," +
                               echoed + ",0.8535,\n")
            << c.field;
        EXPECT_EQ(densimo::IsFormulaTrigger(c.field), std::string(c.field) != c.echoed) << c.field;
    }
    // A temperature of -5 is the number -5, and converts.
    EXPECT_EQ(RunWith({"convert", "1D", "0.9000", "-5+HYPERLINK(1)"}).status, 0);
}

// Excel's two formats on Japanese Windows, read and written back in kind.
TEST(CliBatch, ReadsAndWritesExcelsCp932AndUnicodeText)
{
    struct Case {
        const char* input;     // fixture in tests/data
        const char* expected;  // the output, decoded to UTF-8
        densimo::files::Encoding encoding;
        bool bom;
        int status;
    };
    const Case cases[] = {
        {"excel-cp932.csv", "excel-cp932.expected.utf8.csv", densimo::files::Encoding::Cp932, false,
         1},
        {"excel-unicode.txt", "excel-unicode.expected.utf8.txt", densimo::files::Encoding::Utf16Le,
         true, 1},
    };
    for (const Case& c : cases) {
        const std::string path = std::string(DENSIMO_TEST_DATA) + "/" + c.input;
        const CliRun run = RunWith({"batch", path.c_str()});
        EXPECT_EQ(run.status, c.status) << c.input << ": " << run.err;
        std::string_view bytes = run.out;
        const std::string_view bom = densimo::files::BomBytes(c.encoding);
        EXPECT_EQ(bytes.substr(0, bom.size()) == bom && !bom.empty(), c.bom) << c.input;
        if (c.bom) {
            bytes.remove_prefix(bom.size());
        }
        std::string decoded;
        densimo::files::OpenDecoder(c.encoding)->Convert(bytes, decoded, true);
        EXPECT_EQ(decoded, ReadFile(std::string(DENSIMO_TEST_DATA) + "/" + c.expected)) << c.input;
        EXPECT_EQ(decoded.find('\xFF'), std::string::npos) << c.input << ": not clean text";
        // Not UTF-8 in disguise: the Japanese really is in the file's encoding.
        EXPECT_FALSE(densimo::files::IsCleanText(bytes)) << c.input;
    }
    // --encoding overrides the guess; a wrong one still ends in a message per row.
    const std::string cp932 = std::string(DENSIMO_TEST_DATA) + "/excel-cp932.csv";
    EXPECT_EQ(RunWith({"batch", "--encoding", "cp932", cp932.c_str()}).status, 1);
    EXPECT_EQ(RunWith({"batch", "--encoding", "latin9", cp932.c_str()}).status, 2);
}

// A big-endian byte-order mark decides, also against --encoding utf-16 (which
// names the family); the output keeps the order and the mark.
TEST(CliBatch, ReadsAndWritesBigEndianUtf16)
{
    const std::string text = "table,reading,temperature,備考\r\n1A,0.8500,20,第１タンク\r\n";
    const std::string expected =
        "table,reading,temperature,備考,density15,message\r\n1A,0.8500,20,第１タンク,0.8535,\r\n";
    const auto encoded = [](const std::string& utf8) {
        std::string bytes("\xFE\xFF");
        densimo::files::OpenEncoder(densimo::files::Encoding::Utf16Be)->Convert(utf8, bytes, true);
        return bytes;
    };
    for (const char* encoding : {"", "utf-16", "utf-16be"}) {
        const CliRun run = *encoding == '\0'
                               ? RunWith({"batch"}, encoded(text))
                               : RunWith({"batch", "--encoding", encoding}, encoded(text));
        EXPECT_EQ(run.status, 0) << encoding << ": " << run.err;
        EXPECT_EQ(run.out, encoded(expected)) << encoding;
    }
}

// A file that is UTF-8 for its first mebibyte and CP932 after it is CP932:
// the rest of a regular file is looked at before UTF-8 is chosen.
TEST(CliBatch, Cp932AfterTheFirstMebibyteMakesTheFileCp932)
{
    std::string input = "table,reading,temperature,note\n";
    while (input.size() <= (std::size_t{1} << 20)) {
        input.append("1A,0.8500,20,plain\n");
    }
    input.append("1B,0.7800,25,\x83\x5E\x83\x93\x83\x4E\n");  // タンク in CP932
    const CliRun run = RunWith({"batch"}, input);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string decoded;
    densimo::files::OpenDecoder(densimo::files::Encoding::Cp932)->Convert(run.out, decoded, true);
    const std::string last = "1B,0.7800,25,タンク,0.7874,\n";
    ASSERT_GE(decoded.size(), last.size());
    EXPECT_EQ(decoded.substr(decoded.size() - last.size()), last);
}

// What the bytes are when no byte-order mark says: UTF-8 with a stray byte
// stays UTF-8 (the row with it reported), UTF-16 without a mark is read,
// EUC-JP is named and refused, an unclear choice is said with where it lies.
TEST(CliBatch, TellsTheEncodingFromTheBytes)
{
    std::string strays = "table,reading,temperature,備考\n";
    for (int i = 0; i < 10; ++i) {
        strays.append("1A,0.8500,20,第１タンク 朝\n");
    }
    strays.append("1B,0.7800,25,タンク\xFF\n1B,0.7800,25,第２タンク\n");
    const CliRun stray = RunWith({"batch"}, strays);
    EXPECT_EQ(stray.status, 1);
    EXPECT_EQ(stray.err, "");
    EXPECT_NE(stray.out.find("1A,0.8500,20,第１タンク 朝,0.8535,\n"), std::string::npos);
    EXPECT_NE(stray.out.find("malformed row: not UTF-8 text"), std::string::npos);
    EXPECT_NE(stray.out.find("1B,0.7800,25,第２タンク,0.7874,\n"), std::string::npos);

    // One UTF-8 character against a bad byte: CP932, and a word on where.
    const CliRun unclear =
        RunWith({"batch"}, "table,reading,temperature,note\n1A,0.8500,20,\xE6\xB2\xB9\x96\n");
    EXPECT_NE(unclear.err.find("read as CP932, though line 2 (byte 47) is the first"),
              std::string::npos)
        << unclear.err;
    EXPECT_NE(unclear.err.find("--encoding utf-8"), std::string::npos) << unclear.err;

    // UTF-16 without a mark, the header in Japanese from its first character;
    // Japanese throughout (most pairs without a NUL), in either byte order.
    for (const auto& [text, result] :
         {std::pair<std::string, std::string>{"油種,reading,temperature\r\n1A,0.8500,20\r\n",
                                              "油種,reading,temperature,15℃密度,備考\r\n"
                                              "1A,0.8500,20,0.8535,\r\n"},
          {"油種,読み値,温度,試料名\r\n1A,0.8500,20,第一タンク上層\r\n",
           "油種,読み値,温度,試料名,15℃密度,備考\r\n1A,0.8500,20,第一タンク上層,0.8535,\r\n"}}) {
        for (const auto encoding :
             {densimo::files::Encoding::Utf16Le, densimo::files::Encoding::Utf16Be}) {
            std::string utf16;
            densimo::files::OpenEncoder(encoding)->Convert(text, utf16, true);
            const CliRun wide = RunWith({"batch"}, utf16);
            EXPECT_EQ(wide.status, 0) << wide.err;
            std::string decoded;
            densimo::files::OpenDecoder(encoding)->Convert(wide.out, decoded, true);
            EXPECT_EQ(decoded, result);
        }
    }

    // EUC-JP (油種 and 備考 in its bytes): named and refused.
    const CliRun euc = RunWith(
        {"batch"}, "\xCC\xFD\xBC\xEF,reading,temperature,\xC8\xF7\xB9\xCD\n1A,0.8500,20,x\n");
    EXPECT_EQ(euc.status, 2);
    EXPECT_NE(euc.err.find("looks like EUC-JP"), std::string::npos) << euc.err;
    EXPECT_EQ(euc.out, "");

    // Two files joined: the second one's byte-order mark is named.
    const CliRun joined = RunWith({"batch"},
                                  "\xEF\xBB\xBFtable,reading,temperature\n1A,0.8500,20\n"
                                  "\xEF\xBB\xBFtable,reading,temperature\n1B,0.7800,25\n");
    EXPECT_EQ(joined.status, 1);
    EXPECT_NE(joined.out.find("a second byte-order mark"), std::string::npos) << joined.out;
    EXPECT_NE(joined.out.find("1B,0.7800,25,0.7874,"), std::string::npos);
    EXPECT_NE(RunWith({"batch"}, "\xEF\xBB\xBF\xEF\xBB\xBFtable,reading,temperature\n")
                  .err.find("second byte-order mark"),
              std::string::npos);
}

// A row with more fields than the header (an unquoted comma in 10,000) is
// refused and loses nothing: the surplus follows the added columns.
TEST(CliBatch, ARowWithMoreFieldsKeepsThemAll)
{
    const CliRun run = RunWith({"batch"},
                               "油種,読み値,温度,油量,備考\n"
                               "1B,0.7800,25,10,000,タンク3\n"
                               "1B,0.7800,25,10000,タンク4\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "油種,読み値,温度,油量,備考,15℃密度,備考_結果,容量換算係数,15℃油量,真空中質量,"
              "空気中重量\n"
              "1B,0.7800,25,10,000,,\"不正な行: 見出しは 5 列ですが 6 列あります（引用符のない"
              "カンマ、例えば 10,000 ではありませんか）。5 列を超えた分は追加した列の後ろにあります"
              "\",,,,,タンク3\n"
              "1B,0.7800,25,10000,タンク4,0.7874,,0.9904,9904.000,7798.410,7787.515\n");
}

// --columns is obeyed or refused: every heading named must be in the file,
// and the user's heading wins over a built-in one for the same key.
TEST(CliBatch, ColumnsNamedByTheUserAreFoundOrRefused)
{
    const std::string sheet = "油種,読み値,補正後読み値,温度\n1A,0.8535,0.8549,20\n";
    struct Case {
        const char* columns;
        int status;
        const char* out;  // its second line, or the beginning of the error
    };
    const Case cases[] = {
        {"reading=補正後読み値", 0, "1A,0.8535,0.8549,20,0.8584,\n"},
        {"reading=補正後読み値（g/cm3）", 0, "1A,0.8535,0.8549,20,0.8584,\n"},
        {"reading=読み値", 0, "1A,0.8535,0.8549,20,0.8570,\n"},
        {"reading=補正読み値", 2,
         "densimo-cli: batch: standard input: cannot read the header: --columns "
         "reading=補正読み値: "
         "no column 補正読み値 in the header; 4 columns found: 油種, 読み値, 補正後読み値, 温度"},
        {"temperature=試験温度", 2,
         "densimo-cli: batch: standard input: cannot read the header: "
         "--columns temperature=試験温度: no column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        const CliRun run = RunWith({"batch", "--columns", c.columns}, sheet);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), c.out);
        } else {
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err.rfind(c.out, 0), 0U) << run.err;
        }
    }
}

// Lab sheets as they are: their own headings through --columns, the built-in
// 表番号 and 試料温度, tables in any case and width or as the window's list
// labels; what is still unknown is refused with what is accepted.
TEST(CliBatch, ReadsLabSheetsHeadingsAndTableNames)
{
    const CliRun own = RunWith({"batch", "--columns", "reading=密度,temperature=測温,table=区分"},
                               "区分,密度,測温\n1A,0.8500,20\n");
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.out, "区分,密度,測温,15℃密度,備考\n1A,0.8500,20,0.8535,\n");
    const CliRun builtIn = RunWith({"batch"},
                                   "表番号,浮ひょう読み値,試料温度(℃)\n"
                                   "1b,0.7800,25\n"
                                   "１Ａ,0.8500,20\n"
                                   "1A (原油),0.8500,20\n"
                                   "1D（潤滑油）,0.9000,40\n"
                                   "1E,0.8500,20\n");
    EXPECT_EQ(builtIn.status, 1);
    EXPECT_EQ(builtIn.out,
              "表番号,浮ひょう読み値,試料温度(℃),15℃密度,備考\n"
              "1b,0.7800,25,0.7874,\n"
              "１Ａ,0.8500,20,0.8535,\n"
              "1A (原油),0.8500,20,0.8535,\n"
              "1D（潤滑油）,0.9000,40,0.9152,\n"
              "1E,0.8500,20,,表が不明です: 1A、1B、1D のいずれかを指定してください\n");
    const CliRun unknown = RunWith({"batch"}, "区分,密度,測温\n1A,0.8500,20\n");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("need table, reading and temperature"), std::string::npos);
    for (const char* columns : {"weight=重さ", "reading", "reading=", ""}) {
        const CliRun bad = RunWith({"batch", "--columns", columns}, "table,reading,temperature\n");
        EXPECT_EQ(bad.status, 2) << columns;
        EXPECT_NE(
            bad.err.find("table, reading, temperature, density15, volume, thermometer_correction"),
            std::string::npos)
            << bad.err;
    }
    EXPECT_EQ(RunWith({"convert", "１ｂ", "0.7800", "25"}).out, "0.7874\n");
}

// Bytes that are not text in the file's encoding spoil only their own row.
TEST(CliBatch, BadBytesInCp932AreReportedInTheirRow)
{
    // 0x85 0x40 is no CP932 character (one bad character, as Windows counts
    // it); the row after it converts.
    const std::string input =
        "\x96\xFB\x8E\xED,reading,temperature\n"  // 油種
        "1A,0.8500,20\x85\x40\n"
        "1B,0.7800,25\n";
    const CliRun run = RunWith({"batch"}, input);
    EXPECT_EQ(run.status, 1);
    std::string decoded;
    densimo::files::OpenDecoder(densimo::files::Encoding::Cp932)->Convert(run.out, decoded, true);
    EXPECT_EQ(decoded,
              "油種,reading,temperature,15℃密度,備考\n"
              "1A,0.8500,20?,,不正な行: CP932 の文字ではないバイトがあります（U+FFFD で示します）\n"
              "1B,0.7800,25,0.7874,\n");
}

// Memory per line is bounded: a huge line and a line of very many fields
// are one malformed row each, and the rows after them convert.
TEST(CliBatch, LongLinesAndManyFieldsAreOneMalformedRowEach)
{
    std::string manyFields = "1A,0.8500,20";
    for (int i = 0; i < 1500; ++i) {
        manyFields.append(",x");
    }
    const std::string input = "table,reading,temperature\n1A," + std::string(3 << 20, '9') +
                              ",20\n" + manyFields + "\n1B,0.7800,25\n";
    const CliRun run = RunWith({"batch"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              "table,reading,temperature,density15,message\n"
              ",,,,malformed row: line longer than 1 MiB\n"
              "1A,0.8500,20,,\"malformed row: more than 1,000 fields\"\n"
              "1B,0.7800,25,0.7874,\n");
}

#ifndef _WIN32
// Peak resident memory (KiB) of `body` run in a child process.
long ChildPeakKiB(const std::function<int()>& body, int* status)
{
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    int wait = 0;
    rusage usage{};
    wait4(pid, &wait, 0, &usage);
    *status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return usage.ru_maxrss;
}

// A stream that gives a header and then NUL bytes without end.
std::FILE* EndlessZeros()
{
    struct State {
        std::size_t served = 0;
    };
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
        auto* state = static_cast<State*>(cookie);
        constexpr std::string_view header = "table,reading,temperature\n1A,0.8500,20\n";
        for (std::size_t i = 0; i < size; ++i, ++state->served) {
            buffer[i] = state->served < header.size() ? header[state->served] : '\0';
        }
        return static_cast<ssize_t>(size);
    };
    return fopencookie(new State, "r", io);
}

TEST(CliBatch, EndlessInputEndsWithExit2AndFlatMemory)
{
    struct Case {
        const char* name;
        std::function<std::FILE*()> open;
        const char* says;
    };
    const Case cases[] = {
        {"/dev/zero", [] { return std::fopen("/dev/zero", "rb"); },
         "the first line is longer than 1 MiB"},
        {"a header, then zeros", EndlessZeros, "is longer than 64 MiB; stopped there"},
    };
    for (const Case& c : cases) {
        TempFile err;
        int status = 0;
        const long peak = ChildPeakKiB(
            [&] {
                std::FILE* in = c.open();
                std::FILE* out = std::fopen("/dev/null", "wb");
                const int result = densimo::cli::RunBatch(in, c.name, out, err.file);
                std::fflush(err.file);  // the child ends with _exit
                return result;
            },
            &status);
        EXPECT_EQ(status, 2) << c.name;
        EXPECT_NE(err.Contents().find(c.says), std::string::npos)
            << c.name << ": " << err.Contents();
#if !defined(__SANITIZE_ADDRESS__)  // ASan's shadow memory is no part of ours
        EXPECT_LT(peak, 64 * 1024) << c.name << ": peak " << peak << " KiB";
#else
        (void)peak;
#endif
    }
}
#endif

// Reads CSV text back into records.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, bool* wellFormed)
{
    TempFile file(text);
    CsvReader reader(file.file);
    CsvRecord record;
    std::vector<std::vector<std::string>> rows;
    *wellFormed = true;
    while (reader.Next(record)) {
        *wellFormed = *wellFormed && record.problem == densimo::files::CsvProblem::None;
        rows.emplace_back(record.fields.begin(),
                          record.fields.begin() + static_cast<std::ptrdiff_t>(record.count));
    }
    return rows;
}

TEST(CliBatch, WritesOneWellFormedRowPerInputRowWhateverComesIn)
{
    // Random records from good, refused and malformed pieces, quoted line
    // breaks and stray quotes among them: every record is one row.
    const std::vector<std::string> tables = {"1A", "1B", "1D", "1C", "", "\"1B\"", "x,y"};
    const std::vector<std::string> values = {
        "0.8500", "20",     "-19",    "1e400",  "",     "0,85", "\"1,5\"",  "\"\"",
        "a\"b",   "\"q\"x", "150.01", "0.7800", "２０", " 25 ", "\"x\ny\"", "\"\r\n\""};
    std::mt19937 random(12345);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    std::string input = "table,reading,temperature\n";
    const int rows = 5000;
    for (int i = 0; i < rows; ++i) {
        input.append(pick(tables)).append(",").append(pick(values));
        input.append(",").append(pick(values));
        if (random() % 10 == 0) {
            input.append(",").append(pick(values));  // one field too many
        }
        input.append(random() % 2 == 0 ? "\n" : "\r\n");
    }
    const CliRun run = RunWith({"batch"}, input);
    EXPECT_EQ(run.status, 1);
    bool wellFormed = false;
    const auto output = ParseCsv(run.out, &wellFormed);
    EXPECT_TRUE(wellFormed);
    ASSERT_EQ(output.size(), static_cast<std::size_t>(rows) + 1);
    EXPECT_EQ(output[0], (std::vector<std::string>{"table", "reading", "temperature", "density15",
                                                   "message"}));
    for (std::size_t i = 1; i < output.size(); ++i) {
        const auto& row = output[i];
        // A row with a field too many keeps it after the added columns.
        const bool surplus = row[4].find("fields where the header has 3") != std::string::npos;
        if (surplus) {
            ASSERT_GT(row.size(), 5U);
        } else {
            ASSERT_EQ(row.size(), 5U);
        }
        // Exactly one of the result and the message is filled.
        EXPECT_NE(row[3].empty(), row[4].empty()) << row[0] << ',' << row[1] << ',' << row[2];
    }
}

// The terminal speaks the user's language (the first of LC_ALL, LC_MESSAGES
// and LANG that is set); what batch writes into a file follows the file's
// headings under any locale, or --headings.
TEST(Cli, SpeaksTheUsersLanguageAndWritesTheFilesLanguage)
{
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value != nullptr ? value : "", value != nullptr});
    }
    struct Locale {
        const char* lcAll;
        const char* lang;
        bool japanese;
    };
    const Locale locales[] = {
        {"ja_JP.UTF-8", nullptr, true}, {nullptr, "ja_JP.UTF-8", true},
        {"C", "ja_JP.UTF-8", false},  // LC_ALL first
        {nullptr, "C", false},          {nullptr, "de_DE.UTF-8", false},
    };
    const std::string japaneseFile = "油種,読み値,温度\n1A,0.8500,20\n1Z,0.85,20\n";
    const std::string englishFile = "table,reading,temperature\n1A,0.8500,20\n1Z,0.85,20\n";
    for (const Locale& l : locales) {
        SetEnvironment("LC_MESSAGES", nullptr);
        SetEnvironment("LC_ALL", l.lcAll);
        SetEnvironment("LANG", l.lang);
        const std::string where =
            std::string(l.lcAll ? l.lcAll : "-") + "/" + (l.lang ? l.lang : "-");
#ifndef _WIN32  // on Windows the terminal follows the user's interface language instead
        const CliRun help = RunWith({"--help"});
        EXPECT_EQ(help.out.rfind(l.japanese ? "使い方: densimo-cli" : "Usage: densimo-cli", 0), 0U)
            << where;
        // Every help fits an 80-column terminal, counting each character
        // beyond ASCII as two columns, as a Japanese console shows it.
        std::vector<std::string> helps = {help.out};
        for (const densimo::cli::CommandSummary& command : densimo::cli::Commands()) {
            helps.push_back(RunWith({std::string(command.name).c_str(), "--help"}).out);
        }
        for (const std::string& text : helps) {
            std::size_t columns = 0;
            std::size_t lineStart = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                const auto byte = static_cast<unsigned char>(text[i]);
                if (byte == '\n') {
                    EXPECT_LE(columns, 80U)
                        << where << ": " << text.substr(lineStart, i - lineStart);
                    columns = 0;
                    lineStart = i + 1;
                } else if (byte < 0x80) {
                    columns += 1;
                } else if (byte >= 0xC0) {
                    columns += 2;  // a lead byte; continuation bytes add nothing
                }
            }
        }
        const CliRun error = RunWith({"convert", "1X", "0.85", "20"});
        EXPECT_EQ(error.err,
                  l.japanese ? "densimo-cli: '1X' という表はありません: 1A、1B、1D を指定"
                               "してください\n'densimo-cli convert --help' で使い方を表示します。\n"
                             : "densimo-cli: unknown table '1X': use 1A, 1B or 1D\nTry "
                               "'densimo-cli convert --help'.\n")
            << where;
        EXPECT_EQ(
            RunWith({"batch", "--encoding", "x"})
                .err.rfind(
                    l.japanese
                        ? "densimo-cli: --encoding x: その値はありません。utf-8、cp932、utf-16 "
                          "のいずれかを指定してください\n"
                        : "densimo-cli: --encoding x: no such value; use utf-8, cp932 or utf-16\n",
                    0),
            0U)
            << where;
#endif
        // Numbers do not change with the language.
        EXPECT_EQ(RunWith({"convert", "1A", "0.8500", "20"}).out, "0.8535\n") << where;
        EXPECT_EQ(RunWith({"batch"}, japaneseFile).out,
                  "油種,読み値,温度,15℃密度,備考\n1A,0.8500,20,0.8535,\n"
                  "1Z,0.85,20,,表が不明です: 1A、1B、1D のいずれかを指定してください\n")
            << where;
        // The same Japanese file as Excel writes it, in CP932.
        std::string cp932;
        densimo::files::OpenEncoder(densimo::files::Encoding::Cp932)
            ->Convert(japaneseFile, cp932, true);
        std::string decoded;
        densimo::files::OpenDecoder(densimo::files::Encoding::Cp932)
            ->Convert(RunWith({"batch"}, cp932).out, decoded, true);
        EXPECT_EQ(decoded,
                  "油種,読み値,温度,15℃密度,備考\n1A,0.8500,20,0.8535,\n"
                  "1Z,0.85,20,,表が不明です: 1A、1B、1D のいずれかを指定してください\n")
            << where;
        EXPECT_EQ(RunWith({"batch"}, englishFile).out,
                  "table,reading,temperature,density15,message\n1A,0.8500,20,0.8535,\n"
                  "1Z,0.85,20,,\"unknown table: expected 1A, 1B or 1D\"\n")
            << where;
        EXPECT_EQ(RunWith({"batch", "--headings", "en"}, japaneseFile).out,
                  "油種,読み値,温度,density15,message\n1A,0.8500,20,0.8535,\n"
                  "1Z,0.85,20,,\"unknown table: expected 1A, 1B or 1D\"\n")
            << where;
        EXPECT_EQ(RunWith({"batch", "--headings", "ja"}, englishFile)
                      .out.rfind("table,reading,temperature,15℃密度,備考\n", 0),
                  0U)
            << where;
    }
    for (const Saved& v : saved) {
        SetEnvironment(v.name, v.set ? v.value.c_str() : nullptr);
    }
    EXPECT_EQ(RunWith({"batch", "--headings", "fr"}, englishFile).status, 2);
}

// Full-width figures give what their ASCII forms give, through convert and
// through batch (where a full-width comma after the number refuses the cell,
// as an ASCII one does).
TEST(Cli, FullWidthFiguresAreFiguresInConvertAndBatch)
{
    std::string wide = "table,reading,temperature\n";
    std::string ascii = wide;
    for (const densimo::test::WidthPair& p : densimo::test::kWidthPairs) {
        for (const auto& [reading, temperature] :
             {std::pair{p.wide, "20"}, std::pair{"0.8500", p.wide}}) {
            const CliRun run = RunWith({"convert", "1A", reading, temperature});
            const bool asReading = reading == p.wide;
            const CliRun plain = RunWith(
                {"convert", "1A", asReading ? p.ascii : "0.8500", asReading ? "20" : p.ascii});
            EXPECT_EQ(run.out + run.err, plain.out + plain.err) << p.name;
        }
        wide.append("1A,0.8500,").append(p.wide).append("\n");
        ascii.append("1A,0.8500,").append(p.ascii).append("\n");
    }
    const auto figures = [](const std::string& out) {
        std::string column;  // density15 and message of every row
        bool wellFormed = false;
        for (const auto& row : ParseCsv(out, &wellFormed)) {
            column.append(row.at(3)).append("|").append(row.at(4)).append("\n");
        }
        return column;
    };
    EXPECT_EQ(figures(RunWith({"batch"}, wide).out), figures(RunWith({"batch"}, ascii).out));
}

TEST(CliBatch, AFileIsReadLikeStandardInput)
{
    const std::string path = ::testing::TempDir() + "densimo_batch_input.csv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("table,reading,temperature\n1A,0.8500,20\n", file);
    std::fclose(file);
    const CliRun run = RunWith({"batch", path.c_str()});
    std::remove(path.c_str());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "table,reading,temperature,density15,message\n1A,0.8500,20,0.8535,\n");
}

TEST(Utf8, TellsTextFromOtherBytes)
{
    struct Case {
        std::string bytes;
        bool clean;
        std::string cleaned;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"0.8500", true, "0.8500"},
        {"密度 ～ ℃", true, "密度 ～ ℃"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},  // U+1F600
        {"a\xFF"
         "b",
         false, "a" + fffd + "b"},
        {std::string("a\0b", 3), false, "a" + fffd + "b"},       // NUL
        {"\xC0\xAF", false, fffd + fffd},                        // overlong '/'
        {"\xED\xA0\x80", false, fffd + fffd + fffd},             // surrogate D800
        {"\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\xE3\x81", false, fffd + fffd},                        // cut short
        {"\x80", false, fffd},                                   // lone continuation
    };
    for (const Case& c : cases) {
        EXPECT_EQ(densimo::files::IsCleanText(c.bytes), c.clean) << c.bytes;
        EXPECT_EQ(densimo::files::CleanText(c.bytes), c.cleaned) << c.bytes;
    }
}

// ------------------------------------------------------------------- table

TEST(CliTable, CellsAreWhatConvertGivesForTheSameTexts)
{
    const CliRun run = RunWith(
        {"table", "1B", "--readings", "0.7780:0.7900:0.0030", "--temperatures", "-18:150:42"});
    ASSERT_EQ(run.status, 0) << run.err;
    bool wellFormed = false;
    const auto rows = ParseCsv(run.out, &wellFormed);
    ASSERT_TRUE(wellFormed);
    ASSERT_EQ(rows.size(), 6U);  // header and -18, 24, 66, 108, 150
    EXPECT_EQ(rows[0], (std::vector<std::string>{"temperature", "0.7780", "0.7810", "0.7840",
                                                 "0.7870", "0.7900"}));
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), rows[0].size());
        for (std::size_t c = 1; c < rows[r].size(); ++c) {
            const CliRun convert =
                RunWith({"convert", "1B", rows[0][c].c_str(), rows[r][0].c_str()});
            EXPECT_EQ(rows[r][c] + "\n", convert.out) << rows[0][c] << " at " << rows[r][0];
        }
    }
}

TEST(CliTable, WalksRangesInExactDecimalSteps)
{
    const CliRun run =
        RunWith({"table", "1A", "--readings", "0.6120:1.0740:0.0005", "--temperatures", "20:20:1"});
    ASSERT_EQ(run.status, 0) << run.err;
    bool wellFormed = false;
    const auto rows = ParseCsv(run.out, &wellFormed);
    ASSERT_EQ(rows.size(), 2U);
    ASSERT_EQ(rows[0].size(), 1U + 925U);
    EXPECT_EQ(rows[0].back(), "1.0740");
    for (std::size_t i = 1; i < rows[0].size(); ++i) {
        const int tenThousandths = 6120 + 5 * static_cast<int>(i - 1);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%d.%04d", tenThousandths / 10000,
                      tenThousandths % 10000);
        ASSERT_EQ(rows[0][i], expected);
        // The double the window gets from that text is the decimal's nearest.
        ASSERT_EQ(densimo::ParseDecimal(rows[0][i]), tenThousandths / 10000.0);
    }
    EXPECT_EQ(rows[1][0], "20");
}

TEST(CliTable, ZerosBeyondTheLastDecimalAreTheSameStep)
{
    const CliRun plain = RunWith(
        {"table", "1A", "--readings", "0.8500:0.8503:0.0001", "--temperatures", "20:21:0.5"});
    const CliRun zeros = RunWith(
        {"table", "1A", "--readings", "0.850000:0.8503:0.00010", "--temperatures", "20:21:0.5"});
    EXPECT_EQ(zeros.status, 0) << zeros.err;
    EXPECT_EQ(zeros.out, plain.out);
}

// SOURCE_DATE_EPOCH dates the printed table; garbage is refused, not printed.
TEST(CliTable, SourceDateEpochMustBeADateInYears0000To9999)
{
    struct Case {
        const char* epoch;
        const char* date;  // nullptr: refused
    };
    const Case cases[] = {
        {"0", "1970-01-01"},
        {"1765497600", "2025-12-12"},
        {"-62167219200", "0000-01-01"},
        {"253402300799", "9999-12-31"},
        {"253402300800", nullptr},
        {"-62167219201", nullptr},
        {"1765497600x", nullptr},
        {"", nullptr},
        {" 0", nullptr},
        {"99999999999999999999", nullptr},
    };
    const char* saved = std::getenv("SOURCE_DATE_EPOCH");
    const std::string restore = saved != nullptr ? saved : "";
    for (const Case& c : cases) {
        if (*c.epoch == '\0') {
#ifdef _WIN32
            continue;  // Windows cannot hold an empty variable: setting it removes it
#endif
        }
        SetEnvironment("SOURCE_DATE_EPOCH", c.epoch);
        const CliRun run = RunWith({"table", "1A", "--readings", "0.85:0.85:0.001",
                                    "--temperatures", "20:20:1", "--format", "html"});
        if (c.date != nullptr) {
            EXPECT_EQ(run.status, 0) << c.epoch;
            EXPECT_NE(run.out.find(std::string(" · ") + c.date + "</td>"), std::string::npos)
                << c.epoch;
        } else {
            EXPECT_EQ(run.status, 2) << c.epoch;
            EXPECT_EQ(run.out, "") << c.epoch;
            EXPECT_NE(run.err.find("SOURCE_DATE_EPOCH"), std::string::npos) << run.err;
        }
    }
    SetEnvironment("SOURCE_DATE_EPOCH", saved != nullptr ? restore.c_str() : nullptr);
}

TEST(CliTable, DefaultTablesCoverTheWholeRangeWithoutAnEmptyCell)
{
    struct Case {
        const char* table;
        std::size_t readings, temperatures;
        const char* firstReading;
        const char* lastTemperature;
    };
    const Case cases[] = {{"1A", 463, 337, "0.6120", "150.0"},
                          {"1B", 421, 337, "0.6530", "150.0"},
                          {"1D", 957, 341, "0.2080", "150.0"}};
    for (const Case& c : cases) {
        const CliRun run = RunWith({"table", c.table});
        ASSERT_EQ(run.status, 0) << run.err;
        bool wellFormed = false;
        const auto rows = ParseCsv(run.out, &wellFormed);
        ASSERT_TRUE(wellFormed);
        ASSERT_EQ(rows.size(), c.temperatures + 1) << c.table;
        EXPECT_EQ(rows[0][1], c.firstReading);
        EXPECT_EQ(rows.back()[0], c.lastTemperature);
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), c.readings + 1) << c.table;
            for (const std::string& cell : row) {
                ASSERT_FALSE(cell.empty()) << c.table << " at " << row[0];
            }
        }
    }
    // Outside the limits the window refuses the pair, and the cell is empty.
    EXPECT_EQ(densimo::cli::TableCell(1, "0.6529", "20"), "");
    EXPECT_EQ(densimo::cli::TableCell(1, "0.7800", "150.5"), "");
    EXPECT_EQ(densimo::cli::TableCell(1, "0.7800", "25"), "0.7874");
}

TEST(CliTable, RefusesBadRangesAndLeavesTheOutputFileAlone)
{
    const std::string path = ::testing::TempDir() + "densimo_table.csv";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("earlier contents\n", file);
    std::fclose(file);
    const std::initializer_list<const char*> cases[] = {
        {"table", "1B", "--readings", "::"},               // empty
        {"table", "1B", "--readings", "0.9:0.8:0.001"},    // reversed
        {"table", "1B", "--readings", "0.8:0.9:0"},        // zero step
        {"table", "1B", "--readings", "0.8:0.9:-0.1"},     // negative step
        {"table", "1B", "--readings", "0.6:0.9:0.001"},    // below the table
        {"table", "1A", "--readings", "0.8:1.08:0.001"},   // above the table
        {"table", "1B", "--temperatures", "-20:20:1"},     // too cold
        {"table", "1D", "--temperatures", "0:150.5:0.5"},  // too hot
        {"table", "1D", "--readings", "0.208:1.164:0.0001", "--temperatures", "-20:150:0.1"},
        {"table", "1B", "--readings", "0.80001:0.9:0.001"},  // a fifth decimal
        {"table", "1B", "--readings", "0.8:0.9"},            // no step
        {"table", "1B", "--readings", "0.8:0.9:1e-3"},       // not a plain decimal
        {"table", "1B", "--format", "pdf"},
        {"table", "1C"},
        {"table"},
        {"table", "1B", "--readings"},
        {"table", "1B", "--colour", "red"},
    };
    for (const auto& args : cases) {
        std::vector<const char*> withOutput(args);
        withOutput.push_back("--output");
        withOutput.push_back(path.c_str());
        std::vector<const char*> argv{"densimo-cli"};
        argv.insert(argv.end(), withOutput.begin(), withOutput.end());
        TempFile in, out, err;
        const int status = densimo::cli::RunCli(static_cast<int>(argv.size()), argv.data(), in.file,
                                                out.file, err.file);
        EXPECT_EQ(status, 2) << *(args.begin() + 1);
        EXPECT_EQ(out.Contents(), "");
        EXPECT_EQ(err.Contents().rfind("densimo-cli: ", 0), 0U) << err.Contents();
    }
    std::FILE* reread = std::fopen(path.c_str(), "rb");
    ASSERT_NE(reread, nullptr);
    char text[64] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, reread), 17U);
    std::fclose(reread);
    EXPECT_STREQ(text, "earlier contents\n");

    // A good request replaces the file, and leaves no temporary behind.
    EXPECT_EQ(RunWith({"table", "1B", "--readings", "0.8:0.801:0.001", "--temperatures", "15:15:1",
                       "--output", path.c_str()})
                  .status,
              0);
    reread = std::fopen(path.c_str(), "rb");
    ASSERT_NE(reread, nullptr);
    std::fill(std::begin(text), std::end(text), '\0');
    EXPECT_GT(std::fread(text, 1, sizeof text - 1, reread), 0U);
    std::fclose(reread);
    EXPECT_STREQ(text, "temperature,0.8000,0.8010\n15,0.8000,0.8010\n");
    std::remove(path.c_str());
    const CliRun missingDir = RunWith({"table", "1B", "--output", "/nonexistent-dir/t.csv"});
    EXPECT_EQ(missingDir.status, 2);
    EXPECT_NE(missingDir.err.find("cannot create"), std::string::npos);
}

// ------------------------------------------------------ volume correction

// ----------------------------------------------- corrections and gravity

TEST(CliCorrections, ConvertTakesTheCorrectionsAsOptions)
{
    struct Case {
        std::initializer_list<const char*> args;
        int status;
        const char* out;
        const char* err;  // its beginning
    };
    const Case cases[] = {
        {{"convert", "1B", "0.8500", "30"}, 0, "0.8603\n", ""},
        {{"convert", "1B", "0.8500", "30", "--hydrometer-temperature", "20"}, 0, "0.8604\n", ""},
        {{"convert", "1B", "0.8500", "30", "--hydrometer-temperature", "15"}, 0, "0.8603\n", ""},
        // Option values as labs type them: full-width figures fold as in the fields.
        {{"convert", "1B", "0.8500", "30", "--hydrometer-temperature", "２０"}, 0, "0.8604\n", ""},
        {{"convert", "1B", "0.8500", "30", "--meniscus-interval=０．００１"}, 0, "0.8617\n", ""},
        // What was applied, at the decimals applied: 0.004 degC is not +0.00.
        {{"convert", "1B", "0.8500", "29.996", "--thermometer-correction", "0.004", "--verbose"},
         0,
         "0.8603\n",
         "densimo-cli: convert: corrections: thermometer +0.004 degC\n"},
        {{"convert", "1B", "0.8500", "30", "--meniscus-interval", "0.001"}, 0, "0.8617\n", ""},
        {{"convert", "1B", "0.8500", "30", "--meniscus", "0.0007", "--scale-correction", "0.0007"},
         0,
         "0.8617\n",
         ""},
        {{"convert", "1B", "0.8500", "29.5", "--thermometer-correction", "0.5", "--verbose"},
         0,
         "0.8603\n",
         "densimo-cli: convert: corrections: thermometer +0.50 degC\n"},
        {{"convert", "1A", "1.0740", "20", "--meniscus", "0.0003"},
         1,
         "",
         "密度範囲は 0.6120 ～ 1.0740 です\n"},
        {{"convert", "1B", "0.85", "30", "--hydrometer-temperature", "27"},
         2,
         "",
         "densimo-cli: --hydrometer-temperature 27: use 15 or 20\n"},
        {{"convert", "1B", "0.85", "30", "--meniscus-interval", "0.002"},
         2,
         "",
         "densimo-cli: --meniscus-interval 0.002: use 0.0002, 0.0005 or 0.001\n"},
        {{"convert", "1B", "0.85", "30", "--thermometer-correction", "x"},
         2,
         "",
         "densimo-cli: --thermometer-correction x: use a number of degC from -5 to 5\n"},
        {{"convert", "1B", "0.85", "30", "--scale-correction", "0.5"},
         2,
         "",
         "densimo-cli: --scale-correction 0.5: use a number of g/cm3 from -0.0100 to 0.0100\n"},
        {{"convert", "1B", "0.85", "30", "--meniscus", "0.001", "--meniscus-interval", "0.001"},
         2,
         "",
         "densimo-cli: give --meniscus or --meniscus-interval, not both\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunWith(c.args);
        const std::string what =
            *(c.args.begin() + 4 < c.args.end() ? c.args.begin() + 4 : c.args.begin());
        EXPECT_EQ(run.status, c.status) << what << " " << run.err;
        EXPECT_EQ(run.out, c.out) << what;
        EXPECT_EQ(run.err.rfind(c.err, 0), 0U) << what << ": " << run.err;
    }
}

TEST(CliCorrections, BatchTakesThemAsOptionsAndColumnsAndAddsTheOtherFigures)
{
    // Per-row columns (English and Japanese headings) over the options; a bad
    // cell refuses its row with the reason.
    const CliRun english =
        RunWith({"batch", "--scale-correction", "0.0007", "--also", "rd60,api,density20"},
                "table,reading,temperature,meniscus_correction,"
                "hydrometer_temperature\n"
                "1B,0.8500,30,0.0007,\n"
                "1B,0.8500,30,,20\n"
                "1B,0.8500,30,x,\n");
    EXPECT_EQ(english.status, 1) << english.err;
    EXPECT_EQ(
        english.out,
        "table,reading,temperature,meniscus_correction,hydrometer_temperature,density15,"
        "message,rd60,api,density20,scale_correction\n"
        "1B,0.8500,30,0.0007,,0.8617,,0.8622,32.62,0.8582,0.0007\n"
        "1B,0.8500,30,,20,0.8611,,0.8616,32.74,0.8576,0.0007\n"
        "1B,0.8500,30,x,,,密度の補正は -0.0100 ～ 0.0100 g/cm3 の数値で入力してください,,,,\n");
    const CliRun japanese = RunWith({"batch"},
                                    "油種,読み値,温度,温度計補正,検定温度\n"
                                    "1B,0.8500,29.5,0.5,\n"
                                    "1B,0.8500,30,,27\n");
    EXPECT_EQ(japanese.out,
              "油種,読み値,温度,温度計補正,検定温度,15℃密度,備考\n"
              "1B,0.8500,29.5,0.5,,0.8603,\n"
              "1B,0.8500,30,,27,,浮ひょうの検定温度は 15 ℃ か 20 ℃ です\n");
    EXPECT_EQ(RunWith({"batch", "--also", "rd61"}, "table,reading,temperature\n").status, 2);
    EXPECT_EQ(RunWith({"batch", "--also", "rd"}, "table,reading,temperature\n1B,0.8500,15\n").out,
              "table,reading,temperature,density15,message,rd60\n1B,0.8500,15,0.8500,,0.8504\n");
    // A temperature with no number is refused, corrected or not.
    EXPECT_EQ(
        RunWith({"batch", "--thermometer-correction", "0.5"},
                "table,density15,temperature,volume\n1B,0.7874,abc,10\n1B,0.7874,２４．５,10\n")
            .out,
        "table,density15,temperature,volume,density15_result,message,vcf,volume15,"
        "mass_vacuum,weight_air,thermometer_correction\n"
        "1B,0.7874,abc,10,,温度範囲は -18.00 ～ 150.00 です,,,,,0.50\n"
        "1B,0.7874,２４．５,10,0.7874,,0.9904,9.904,7.798,7.788,0.50\n");
    // A correction given as an option is said in a column of its own.
    EXPECT_EQ(RunWith({"batch", "--hydrometer-temperature", "20"},
                      "table,reading,temperature\n1B,0.8500,30\n")
                  .out,
              "table,reading,temperature,density15,message,hydrometer_temperature\n"
              "1B,0.8500,30,0.8604,,20\n");
}

// A correction typed with a decimal comma or trailing text is refused, as an
// option and as a batch cell, never taken as 0 (which would drop it silently).
TEST(CliCorrections, ACorrectionIsANumberAlone)
{
    for (const char* typed : {"0,0014", "0.0014x"}) {
        SCOPED_TRACE(typed);
        const CliRun option = RunWith({"convert", "1B", "0.8500", "30", "--meniscus", typed});
        EXPECT_EQ(option.status, 2);
        EXPECT_EQ(option.out, "");
        const CliRun cell = RunWith({"batch"}, std::string("table,reading,temperature,"
                                                           "meniscus_correction\n1B,0.8500,30,\"") +
                                                   typed + "\"\n");
        EXPECT_EQ(cell.status, 1);
        EXPECT_NE(cell.out.find(",,密度の補正は"), std::string::npos) << cell.out;
    }
}

// The other figures window's cases: the same figures, one a line, or the
// window's warning on standard error.
TEST(CliCorrections, GravityGivesTheWindowsFigures)
{
    for (const densimo::test::GravityCase& c : densimo::test::kGravityCases) {
        const CliRun run = c.fromApi ? RunWith({"gravity", c.table, "--api", c.typed})
                                     : RunWith({"gravity", c.table, c.typed});
        const std::string what = std::string(c.table) + (c.fromApi ? " --api " : " ") + c.typed;
        if (c.Refused()) {
            EXPECT_EQ(run.status, 1) << what;
            EXPECT_EQ(run.err, std::string(c.rd) + "\n") << what;
            EXPECT_EQ(run.out, "") << what;
        } else if (c.fromApi) {
            EXPECT_EQ(run.out, std::string(c.rd) + "\n" + c.density15 + "\n") << what;
        } else {
            EXPECT_EQ(run.out, std::string(c.rd) + "\n" + c.api + "\n" + c.density20 + "\n")
                << what;
        }
    }
}

TEST(CliCorrections, GravityPrintsTheOtherFigures)
{
    EXPECT_EQ(RunWith({"gravity", "1B", "0.8500"}).out, "0.8504\n34.88\n0.8465\n");
    EXPECT_EQ(RunWith({"gravity", "1B", "0.8500", "--csv"}).out,
              "rd60,api,density20\n0.8504,34.88,0.8465\n");
    EXPECT_EQ(RunWith({"gravity", "1B", "--api", "35.0"}).out, "0.8498\n0.8494\n");
    EXPECT_EQ(RunWith({"gravity", "1B", "--api", "35", "--csv"}).out,
              "rd60,density15\n0.8498,0.8494\n");
    const CliRun refused = RunWith({"gravity", "1B", "0.5"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "15℃密度範囲は 0.6210 ～ 1.1585 です\n");
    EXPECT_EQ(RunWith({"gravity", "1B", "--api", "abc"}).err, "API度は数値で入力してください\n");
    // A number alone, as in batch cells: never API 35 from "35,5".
    for (const char* typed : {"35,5", "35x", "0x23"}) {
        const CliRun alone = RunWith({"gravity", "1B", "--api", typed});
        EXPECT_EQ(alone.status, 1) << typed;
        EXPECT_EQ(alone.err, "API度は数値で入力してください\n") << typed;
    }
    EXPECT_EQ(RunWith({"gravity", "1B", "--api", " ３５ "}).out, "0.8498\n0.8494\n");
    EXPECT_EQ(RunWith({"gravity", "1B", "0.85,5"}).err, "15℃密度範囲は 0.6210 ～ 1.1585 です\n");
    EXPECT_EQ(RunWith({"vcf", "1A", "0.8535", "20,5"}).status, 1);
    EXPECT_EQ(RunWith({"gravity", "1B"}).status, 2);
    // The table of them, for densities at 15 degC down.
    EXPECT_EQ(
        RunWith({"table", "1B", "--kind", "gravity", "--readings", "0.8500:0.8520:0.002"}).out,
        "density15,rd60,api,density20\n0.8500,0.8504,34.88,0.8465\n"
        "0.8520,0.8525,34.49,0.8485\n");
    EXPECT_EQ(RunWith({"table", "1B", "--kind", "gravity", "--readings", "0.5:0.6:0.1"}).status, 2);
    EXPECT_EQ(RunWith({"gravity", "1B", "0.85", "--api", "35"}).status, 2);
}

TEST(CliVolume, VcfAndVolumePrintOrRefuse)
{
    struct Case {
        std::initializer_list<const char*> args;
        int status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"vcf", "1A", "0.8535", "20"}, 0, "0.9958\n", ""},
        {{"vcf", "1D", "0.9000", "15"}, 0, "1.0000\n", ""},
        {{"vcf", "1B", "0.6210", "-18"}, 0, "1.0520\n", ""},  // gasoline band, by hand
        {{"vcf", "1B", "0.6209", "20"}, 1, "", "15℃密度範囲は 0.6210 ～ 1.1585 です\n"},
        {{"vcf", "1A", "0.8535", "２０"}, 0, "0.9958\n", ""},
        {{"vcf", "1A", "0.8535", "二十"}, 1, "", "温度範囲は -18.00 ～ 150.00 です\n"},
        {{"volume", "1B", "0.7874", "25", "10000", "--unit", "L"},
         0,
         "vcf          0.9904\nvolume15     9904 L\nmass_vacuum  7798 kg\nweight_air   7788 kg\n",
         ""},
        {{"volume", "1B", "0.7874", "25", "10", "--unit", "kL", "--csv"},
         0,
         "vcf,volume15,mass_vacuum,weight_air,volume_unit,mass_unit\n"
         "0.9904,9.904,7.798,7.788,kL,t\n",
         ""},
        {{"volume", "1B", "0.7874", "25", "10000", "--decimals", "1"},
         0,
         "vcf          0.9904\nvolume15     9904.0 L\nmass_vacuum  7798.4 kg\nweight_air   7787.5 "
         "kg\n",
         ""},
        {{"volume", "1B", "0.7874", "25", "10", "--unit", "m3"},
         0,
         "vcf          0.9904\nvolume15     9.904 m3\nmass_vacuum  7.798 t\nweight_air   7.788 t\n",
         ""},
        // 7 x 0.9975 = 6.9825 exactly, rounded half away from zero.
        {{"volume", "1A", "0.8535", "18", "7", "--unit", "kL"},
         0,
         "vcf          0.9975\nvolume15     6.983 kL\nmass_vacuum  5.960 t\nweight_air   5.952 t\n",
         ""},
        // A good volume whose figures need more than 15 digits is not called a bad volume.
        {{"volume", "1B", "0.7874", "25", "1e13", "--unit", "kL"},
         1,
         "",
         "換算結果が 15 桁を超えます。油量の桁数か小数点以下の桁数を減らしてください\n"},
        {{"volume", "1B", "0.7874", "25", "10000000", "--decimals", "9"},
         1,
         "",
         "換算結果が 15 桁を超えます。油量の桁数か小数点以下の桁数を減らしてください\n"},
        {{"volume", "1B", "0.7874", "25", "-0.1"},
         1,
         "",
         "油量は 0 以上の数値で入力してください\n"},
        // The window's order: the density, then the temperature, then the volume.
        {{"volume", "1B", "1.2", "-30", "x"}, 1, "", "15℃密度範囲は 0.6210 ～ 1.1585 です\n"},
        {{"volume", "1B", "0.7874", "-30", "x"}, 1, "", "温度範囲は -18.00 ～ 150.00 です\n"},
        {{"volume", "1B", "0.7874", "25", "10,000"},
         1,
         "",
         "油量は 0 以上の数値で入力してください\n"},
        {{"volume", "1B", "1.2", "25", "1"}, 1, "", "15℃密度範囲は 0.6210 ～ 1.1585 です\n"},
        {{"volume", "1B", "0.7874", "25", "1", "--unit", "gal"}, 2, "", nullptr},
        {{"volume", "1B", "0.7874", "25"}, 2, "", nullptr},
    };
    for (const Case& c : cases) {
        const CliRun run = RunWith(c.args);
        const std::string what = *(c.args.begin() + 1);
        EXPECT_EQ(run.status, c.status) << what << " " << run.err;
        EXPECT_EQ(run.out, c.out) << what;
        if (c.err != nullptr) {
            EXPECT_EQ(run.err, c.err) << what;
        }
    }
}

TEST(CliVolume, BatchCorrectsVolumesFromReadingsOrDensities)
{
    const CliRun fromReadings = RunWith({"batch"},
                                        "table,reading,temperature,volume\n"
                                        "1B,0.7800,25,10000\n"
                                        "1B,0.7800,25,\"10,000\"\n"
                                        "1D,0.5000,20,100\n");
    EXPECT_EQ(fromReadings.status, 1);
    EXPECT_EQ(fromReadings.out,
              "table,reading,temperature,volume,density15,message,vcf,volume15,mass_vacuum,"
              "weight_air\n"
              "1B,0.7800,25,10000,0.7874,,0.9904,9904.000,7798.410,7787.515\n"
              "1B,0.7800,25,\"10,000\",0.7874,油量は 0 以上の数値で入力してください,,,,\n"
              "1D,0.5000,20,100,0.4999,not converted: the glass-corrected reading is outside the "
              "conversion range 0.6000 to 1.2000 g/cm3; density15 shows the corrected reading "
              "itself,,,,\n");
    const CliRun fromDensities = RunWith({"batch"},
                                         "油種,15℃密度,油温,油量\n"
                                         "1B,0.7874,25,10000\n"
                                         "1A,0.5,20,1\n");
    EXPECT_EQ(
        fromDensities.out,
        "油種,15℃密度,油温,油量,15℃密度_結果,備考,容量換算係数,15℃油量,真空中質量,空気中重量\n"
        "1B,0.7874,25,10000,0.7874,,0.9904,9904.000,7798.410,7787.515\n"
        "1A,0.5,20,1,,15℃密度範囲は 0.6000 ～ 1.1440 です,,,,\n");
    // A density conversion alone, from densities: density15 as read, under a
    // heading that does not repeat the input's own (nor its message column).
    EXPECT_EQ(RunWith({"batch"}, "table,density15,temperature\n1A,0.85,20\n").out,
              "table,density15,temperature,density15_result,message\n1A,0.85,20,0.8500,\n");
    EXPECT_EQ(RunWith({"batch"},
                      "table,Density15,temperature,message,Message_Result\n"
                      "1A,0.85,20,ok,\n")
                  .out,
              "table,Density15,temperature,message,Message_Result,density15_result,"
              "message_result2\n1A,0.85,20,ok,,0.8500,\n");
    EXPECT_EQ(RunWith({"batch"}, "table,density15,reading,temperature\n").status, 2);
}

TEST(CliVolume, VcfTablesHaveNoEmptyCellWithinTheirRange)
{
    const CliRun run = RunWith({"table", "1B", "--kind", "vcf", "--readings",
                                "0.6530:1.0750:0.0010", "--temperatures", "-18:150:1"});
    ASSERT_EQ(run.status, 0) << run.err;
    bool wellFormed = false;
    const auto rows = ParseCsv(run.out, &wellFormed);
    ASSERT_EQ(rows.size(), 1U + 169U);
    ASSERT_EQ(rows[0].size(), 1U + 423U);
    // The corner names what is down, across and in the cells.
    EXPECT_EQ(rows[0][0], "temperature \\ density15: vcf");
    for (std::size_t r = 1; r < rows.size(); ++r) {
        for (std::size_t c = 1; c < rows[r].size(); ++c) {
            ASSERT_EQ(
                rows[r][c],
                RunWith({"vcf", "1B", rows[0][c].c_str(), rows[r][0].c_str()}).out.substr(0, 6))
                << rows[0][c] << " at " << rows[r][0];
            c += 40;  // a sample of each row through the command as well
        }
        for (const std::string& cell : rows[r]) {
            ASSERT_FALSE(cell.empty()) << "row " << r;
        }
    }
    EXPECT_EQ(RunWith({"table", "1B", "--kind", "vcf", "--readings", "0.6:0.7:0.01"}).status, 2);
    EXPECT_EQ(RunWith({"table", "1B", "--kind", "mass"}).status, 2);
}

}  // namespace

// densimo-cli history: the record the windows keep, read back as they wrote it.
TEST(CliHistory, PrintsTheRecordOldestFirst)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "densimo-cli-history-test";
    std::filesystem::remove_all(dir);
    densimo::history::History record(dir);
    densimo::history::Record first;
    first.type = "density";
    first.table = "1A";
    first.time = "2026-12-10T09:00:00+09:00";
    first.densityText = "０．８５００";
    first.temperatureText = "20";
    first.result = "0.8535";
    ASSERT_TRUE(record.Append(first));
    densimo::history::Record second = first;
    second.time = "2026-12-12T10:00:00+09:00";
    second.result = "0.8600";
    ASSERT_TRUE(record.Append(second));
    densimo::history::Record amend;
    amend.type = "amend";
    amend.refersTo = record.Load().records[1].id;
    amend.remarks = "二回目, \"再測定\"";
    amend.sample = "=HYPERLINK(\"http://x\")";
    ASSERT_TRUE(record.Append(amend));
#ifdef _WIN32
    _putenv_s("DENSIMO_HISTORY_DIR", dir.string().c_str());
#else
    setenv("DENSIMO_HISTORY_DIR", dir.c_str(), 1);
#endif
    const CliRun all = RunWith({"history", "--no-bom"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out.substr(0, 17), "time,table,type,d");
    // Excel on Windows reads a file's UTF-8 by its mark: there it is the default.
#ifdef _WIN32
    EXPECT_EQ(RunWith({"history"}).out.substr(0, 3), "\xEF\xBB\xBF");
#else
    EXPECT_EQ(RunWith({"history"}).out.substr(0, 5), "time,");
#endif
    EXPECT_NE(all.out.find(",０．８５００,20,"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find(",\"二回目, \"\"再測定\"\"\","), std::string::npos) << all.out;
    // Excel shows what was typed and runs nothing.
    EXPECT_NE(all.out.find(",\"'=HYPERLINK(\"\"http://x\"\")\","), std::string::npos) << all.out;
    const CliRun since = RunWith({"history", "--since", "2026-12-11"});
    EXPECT_EQ(since.out.find("0.8535"), std::string::npos);
    EXPECT_NE(since.out.find("0.8600"), std::string::npos);
    const CliRun html = RunWith({"history", "--format", "html"});
    EXPECT_NE(html.out.find("<th>試料名</th>"), std::string::npos);
    EXPECT_NE(html.out.find("&quot;再測定&quot;"), std::string::npos);
    EXPECT_EQ(RunWith({"history", "--since", "12/11/2026"}).status, 2);
    EXPECT_EQ(RunWith({"history", "--format", "pdf"}).status, 2);
    // Excel on a Japanese Windows: the windows' headings, CP932 or UTF-8 with its mark.
    const CliRun ja = RunWith({"history", "--headings", "ja", "--encoding", "cp932"});
    EXPECT_EQ(ja.out.substr(0, 7), "\x93\xFA\x8E\x9E,\x95\x5C");  // 日時,表
    EXPECT_EQ(RunWith({"history", "--bom"}).out.substr(0, 8), "\xEF\xBB\xBFtime,");
    EXPECT_EQ(RunWith({"history", "--no-bom"}).out.substr(0, 5), "time,");
    EXPECT_EQ(RunWith({"history", "--encoding", "latin1"}).status, 2);
    EXPECT_EQ(RunWith({"history", "--headings", "de"}).status, 2);
    // Another user's file in the same folder is merged in time order, and
    // a row cut short in it costs that row alone, named by file and line.
    densimo::history::Record other = first;
    other.id = "other-1";
    other.time = "2026-12-11T00:30:00+00:00";  // 09:30 in Tokyo, between the two
    other.result = "0.8700";
    std::ofstream(dir / "history-sato@lab2.csv", std::ios::binary)
        << densimo::history::HeaderLine() << densimo::history::FormatLine(other) << "cut short";
    const CliRun merged = RunWith({"history"});
    EXPECT_EQ(merged.status, 1);
    EXPECT_LT(merged.out.find("0.8535"), merged.out.find("0.8700"));
    EXPECT_LT(merged.out.find("0.8700"), merged.out.find("0.8600"));
    EXPECT_NE(merged.err.find("history-sato@lab2.csv:3:"), std::string::npos) << merged.err;
    // The committed record lists as the committed CSV (tests/HistoryViewCases.h).
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(
        std::filesystem::path(DENSIMO_TEST_DATA) / history_views::kRecordFile, dir / "history.csv");
    EXPECT_EQ(RunWith({"history", "--no-bom"}).out,
              history_views::ReadBytes(std::filesystem::path(DENSIMO_TEST_DATA) /
                                       history_views::kListedCsvFile));
    std::filesystem::remove_all(dir);
}

// ------------------------------------------------------------------ report

namespace {

using densimo::test::SampleCase;

// The columns a report's file gives, in this order.
constexpr const char* kReportHeader =
    "sample,table,reading,temperature,density15,opaque,hydrometer,thermometer,date\n";

// A shared sample case as rows of a report's file (in kReportHeader's
// columns), one a determination, named `name`.
std::vector<std::string> CaseRows(const SampleCase& c, const std::string& name)
{
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < c.count; ++i) {
        const densimo::test::DeterminationTexts& d = c.determinations[i];
        const bool reading = d.temperature != nullptr;
        const std::string_view fields[] = {
            name,
            densimo::kProducts[static_cast<std::size_t>(c.product)].name,
            reading ? d.value : "",
            reading ? d.temperature : "",
            reading ? "" : d.value,
            c.opaque ? "yes" : "no",
            d.hydrometer,
            d.thermometer,
            c.testDate,
        };
        std::string row;
        for (const std::string_view field : fields) {
            densimo::files::AppendCsvField(row, field);
            row.push_back(',');
        }
        row.back() = '\n';
        rows.push_back(row);
    }
    return rows;
}

// A report's output as rows of fields, header first.
std::vector<std::vector<std::string>> ReportRows(const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    EXPECT_TRUE(densimo::files::SplitRecords(csv, ',', &rows)) << csv;
    return rows;
}

// The first instrument a case names ("hydrometer H-20"), or "".
std::string FirstInstrument(const SampleCase& c)
{
    for (std::size_t i = 0; i < c.count; ++i) {
        if (*c.determinations[i].hydrometer != '\0') {
            return std::string("hydrometer ") + c.determinations[i].hydrometer;
        }
        if (*c.determinations[i].thermometer != '\0') {
            return std::string("thermometer ") + c.determinations[i].thermometer;
        }
    }
    return {};
}

// The user's settings in a folder of the test's own (DENSIMO_SETTINGS_DIR)
// holding `settings` as text, or none when null; gone at the end.
class SettingsFolder {
public:
    explicit SettingsFolder(const std::string* settings)
        : m_dir(std::filesystem::path(::testing::TempDir()) /
                ("densimo-settings-" + densimo::history::NewId()))
    {
        std::filesystem::create_directories(m_dir);
        if (settings != nullptr) {
            std::ofstream(m_dir / "settings.ini", std::ios::binary) << *settings;
        }
        SetEnvironment("DENSIMO_SETTINGS_DIR", m_dir.string().c_str());
    }
    ~SettingsFolder()
    {
        SetEnvironment("DENSIMO_SETTINGS_DIR", nullptr);
        std::filesystem::remove_all(m_dir);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

private:
    std::filesystem::path m_dir;
};

// The shared register as the lab's settings keep it.
std::string RegisterSettings()
{
    densimo::settings::Settings settings;
    EXPECT_TRUE(settings.Set(densimo::settings::kHydrometers, densimo::test::RegisterText(true)));
    EXPECT_TRUE(settings.Set(densimo::settings::kThermometers, densimo::test::RegisterText(false)));
    return densimo::settings::Format(settings);
}

// What a case's row of the report holds, the register set up: its decision
// and result, or its refusal (after "line N: " for a determination's).
void ExpectCaseRow(const SampleCase& c, const std::vector<std::string>& row)
{
    SCOPED_TRACE(c.name);
    ASSERT_EQ(row.size(), 10U);
    EXPECT_EQ(row[0], c.name);
    EXPECT_EQ(row[1], densimo::kProducts[static_cast<std::size_t>(c.product)].name);
    EXPECT_EQ(row[2], std::to_string(c.count));
    const std::string& message = row[9];
    if (c.decision == nullptr) {
        EXPECT_TRUE(message == c.message || (message.starts_with("line ") &&
                                             message.ends_with(std::string(": ") + c.message)))
            << message;
        EXPECT_EQ(row[5] + row[6], "");
        return;
    }
    EXPECT_EQ(row[5], c.decision);
    EXPECT_EQ(row[6], c.grams);
    EXPECT_EQ(row[7], c.kilograms);
    // r and U follow the sample's kind (ISO 3675's figures); a range always.
    EXPECT_EQ(row[4], c.opaque ? "0.0006" : "0.0005");
    EXPECT_EQ(row[8], *c.grams == '\0' ? "" : c.opaque ? "0.0011" : "0.00086");
    EXPECT_FALSE(row[3].empty());
    EXPECT_EQ(message, "");
}

}  // namespace

// Every shared case of a sample's report through the command, one file
// each: the decision and result the core gives, or the refusal, with exit
// status 0 only when there is a result.
TEST(CliReport, EachSharedCaseGivesTheCoresDecisionOrRefusal)
{
    const std::string settings = RegisterSettings();
    const SettingsFolder folder(&settings);
    for (const SampleCase& c : densimo::test::kSampleCases) {
        std::string file = kReportHeader;
        for (const std::string& row : CaseRows(c, c.name)) {
            file += row;
        }
        const CliRun run = RunWith({"report"}, file);
        const std::vector<std::vector<std::string>> rows = ReportRows(run.out);
        ASSERT_EQ(rows.size(), 2U) << c.name << "\n" << run.out << run.err;
        EXPECT_EQ(rows[0], (std::vector<std::string>{"sample", "table", "determinations", "range",
                                                     "r", "decision", "density15", "density15_kgm3",
                                                     "uncertainty", "message"}));
        ExpectCaseRow(c, rows[1]);
        const bool result = c.decision != nullptr && *c.grams != '\0';
        EXPECT_EQ(run.status, result ? 0 : 1) << c.name;
        EXPECT_EQ(run.err, "") << c.name;
        // The page names each instrument used with its certificate and its
        // "valid until", and states the result or the refusal.
        const CliRun page = RunWith({"report", "--format", "html"}, file);
        EXPECT_EQ(page.status, run.status) << c.name;
        for (const densimo::HydrometerTexts& h : densimo::test::kHydrometers) {
            const densimo::Register instruments = densimo::test::CaseRegister();
            bool used = false;
            for (std::size_t i = 0; i < c.count; ++i) {
                const densimo::Hydrometer* found =
                    instruments.View().FindHydrometer(c.determinations[i].hydrometer);
                used = used || (found != nullptr && found->id == h.id);
            }
            EXPECT_EQ(
                page.out.find("<td>" + std::string(h.certificate) + "</td>") != std::string::npos,
                used)
                << c.name << " " << h.id;
        }
        EXPECT_NE(page.out.find(*c.grams != '\0'       ? std::string(c.grams) + " g/cm³"
                                : c.message != nullptr ? std::string(c.message)
                                                       : std::string("結果はまだありません")),
                  std::string::npos)
            << c.name;
    }
}

// Without a register in the settings a row naming an instrument is refused,
// saying so; a register the settings cannot read is said once on standard
// error, and its instruments are not registered.
TEST(CliReport, InstrumentsNeedARegisterInTheSettings)
{
    const SampleCase& c = *std::find_if(
        std::begin(densimo::test::kSampleCases), std::end(densimo::test::kSampleCases),
        [](const SampleCase& each) { return !FirstInstrument(each).empty(); });
    std::string file = kReportHeader;
    for (const std::string& name : {std::string(c.name), std::string("second")}) {
        for (const std::string& row : CaseRows(c, name)) {
            file += row;
        }
    }
    const std::string damaged = "[register]\nhydrometers=H-20, L50\n";
    for (const std::string* settings : {static_cast<const std::string*>(nullptr), &damaged}) {
        const SettingsFolder folder(settings);
        const CliRun run = RunWith({"report"}, file);
        EXPECT_EQ(run.status, 1);
        const std::vector<std::vector<std::string>> rows = ReportRows(run.out);
        ASSERT_EQ(rows.size(), 3U) << run.out << run.err;
        EXPECT_NE(rows[1][9].find(": " + FirstInstrument(c) +
                                  " is named, but no register of instruments is set up"),
                  std::string::npos)
            << rows[1][9];
        // Said once a run, whatever the number of rows naming instruments.
        const std::size_t lines =
            static_cast<std::size_t>(std::count(run.err.begin(), run.err.end(), '\n'));
        EXPECT_EQ(lines, settings == nullptr ? 0U : 1U) << run.err;
    }
    // Each row's instruments on its own day (H-20 and T-1 are valid until
    // 2026-03-31); a row without one on the page's, SOURCE_DATE_EPOCH's when set.
    const std::string registered = RegisterSettings();
    const SettingsFolder withRegister(&registered);
    struct DateCase {
        const char* rows;
        const char* epoch;    // SOURCE_DATE_EPOCH, or none
        const char* message;  // the sample's, "" when both rows are accepted
    };
    const DateCase dates[] = {
        // H-20 on a day it was valid, beside a later row: both stand.
        {"T,1B,0.8500,30,H-15,T-2,2026-05-01\nT,1B,0.8500,30,H-20,T-2,2026-03-01\n", nullptr, ""},
        {"T,1B,0.8500,30,H-20,T-1,2026-04-01\nT,1B,0.8500,30,H-15,T-2,2026-03-01\n", nullptr,
         "line 2: 浮ひょう H-20"},
        {"T,1B,0.8500,30,H-20,T-1,\nT,1B,0.8500,30,H-20,T-1,\n", "1767225600", ""},  // 2026-01-01
        {"T,1B,0.8500,30,H-20,T-1,\nT,1B,0.8500,30,H-20,T-1,\n", "1796947200",       // 2026-12-11
         "line 2: 浮ひょう H-20"},
    };
    for (const DateCase& d : dates) {
        SetEnvironment("SOURCE_DATE_EPOCH", d.epoch);
        const CliRun run = RunWith(
            {"report"},
            std::string("sample,table,reading,temperature,hydrometer,thermometer,date\n") + d.rows);
        SetEnvironment("SOURCE_DATE_EPOCH", nullptr);
        const std::vector<std::vector<std::string>> rows = ReportRows(run.out);
        ASSERT_EQ(rows.size(), 2U) << run.out << run.err;
        EXPECT_EQ(rows[1][9].rfind(d.message, 0), 0U) << d.rows << rows[1][9];
        EXPECT_EQ(rows[1][5].empty(), *d.message != '\0') << d.rows << rows[1][9];
    }

    // A date that is no date refuses its row.
    const CliRun date = RunWith({"report"},
                                "sample,table,density15,date\nA,1B,0.8500,2026-02-29\n"
                                "A,1B,0.8500,\n");
    const std::vector<std::vector<std::string>> rows = ReportRows(date.out);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[1][9], "line 2: date 2026-02-29: use YYYY-MM-DD, e.g. 2026-03-31");
}

// The cases in one file, their rows dealt out in turn: one row a sample, in
// the order each first appears, whatever rows lie between.
TEST(CliReport, GroupsRowsBySampleInTheOrderTheyFirstAppear)
{
    const std::string settings = RegisterSettings();
    const SettingsFolder folder(&settings);
    std::vector<std::vector<std::string>> cases;
    for (const SampleCase& c : densimo::test::kSampleCases) {
        cases.push_back(CaseRows(c, c.name));
    }
    std::string file = kReportHeader;
    for (std::size_t i = 0; i < 4; ++i) {
        for (const std::vector<std::string>& rows : cases) {
            file += i < rows.size() ? rows[i] : "";
        }
    }
    const CliRun run = RunWith({"report", "--format", "csv"}, file);
    EXPECT_EQ(run.status, 1);  // some are refused
    const std::vector<std::vector<std::string>> rows = ReportRows(run.out);
    ASSERT_EQ(rows.size(), std::size(densimo::test::kSampleCases) + 1);
    for (std::size_t i = 0; i < std::size(densimo::test::kSampleCases); ++i) {
        const SampleCase& c = densimo::test::kSampleCases[i];
        ExpectCaseRow(c, rows[i + 1]);
    }
    // A name typed in full-width forms is the same sample, shown as first written.
    const CliRun folded =
        RunWith({"report"}, "sample,table,density15\nS-1,1B,0.8600\nＳ－１,1B,0.8602\n");
    const std::vector<std::vector<std::string>> one = ReportRows(folded.out);
    ASSERT_EQ(one.size(), 2U) << folded.out;
    EXPECT_EQ(one[1][0], "S-1");
    EXPECT_EQ(one[1][6], "0.8601");
}

// Conformity against a maximum or a minimum by ISO 4259's guard band, for
// the shared limits: a result just inside and just beyond L + 0.59 R.
TEST(CliReport, ConformityHoldsUntilTheResultIsBeyondTheLimitBy059R)
{
    for (const densimo::test::ConformityCase& c : densimo::test::kConformityCases) {
        const std::string file =
            std::string("sample,table,density15\nS,1B,") + c.result + "\nS,1B," + c.result + "\n";
        const std::string limit = std::string(c.maximum ? "max=" : "min=") + c.limit;
        const CliRun run = c.opaque
                               ? RunWith({"report", "--limit", limit.c_str(), "--opaque"}, file)
                               : RunWith({"report", "--limit", limit.c_str()}, file);
        const std::vector<std::vector<std::string>> rows = ReportRows(run.out);
        ASSERT_EQ(rows.size(), 2U) << run.out << run.err;
        EXPECT_EQ(rows[0][9], "conformity");
        EXPECT_EQ(rows[1][6], c.result);
        EXPECT_EQ(rows[1][9], c.conforms ? "conforms" : "does not conform")
            << limit << ", result " << c.result << (c.opaque ? ", opaque" : "");
        EXPECT_EQ(run.status, 0);
    }
}

// Excel's CSV on a Japanese Windows: Japanese headings (the lab sheets'
// too), CP932; written back in CP932 with Japanese headings and words, or
// English ones with --headings en.
TEST(CliReport, ReadsAndWritesACp932FileWithJapaneseHeadings)
{
    const std::string japanese =
        "試料名,表番号,浮ひょう読み値,試料温度,不透明,備考\r\n"
        "重油 A,1B,0.8500,30,いいえ,朝\r\n"
        "重油 A,1B,0.8504,30.0,いいえ,昼\r\n"
        "軽油 ２,１Ｂ,０．８２００,１５,,\r\n"
        "軽油 ２,1B,0.8230,15,,\r\n";
    std::string cp932;
    densimo::files::OpenEncoder(densimo::files::Encoding::Cp932)->Convert(japanese, cp932, true);
    const auto decoded = [](const std::string& bytes) {
        std::string text;
        densimo::files::OpenDecoder(densimo::files::Encoding::Cp932)->Convert(bytes, text, true);
        return text;
    };
    const CliRun run = RunWith({"report", "--limit", "min=0.8600"}, cp932);
    EXPECT_EQ(run.status, 1);  // 軽油 ２ needs two more
    EXPECT_EQ(decoded(run.out),
              "試料,油種,測定回数,範囲,繰返し精度,判定,15℃密度,15℃密度(kg/m3),拡張不確かさ,"
              "適合性,備考\r\n"
              "重油 A,1B,2,0.0004,0.0005,2 回の平均,0.8605,860.5,0.00086,適合,\r\n"
              "軽油 ２,1B,2,0.0030,0.0005,さらに 2 回の測定が必要,,,,,\r\n");
    const CliRun english = RunWith({"report", "--headings", "en"}, cp932);
    EXPECT_TRUE(decoded(english.out).starts_with("sample,table,determinations,range,r,decision,"));
    EXPECT_NE(decoded(english.out).find(",mean of two,0.8605,"), std::string::npos);
}

// A refused determination or a row that cannot be one refuses its sample
// alone, saying why and where; the others keep their results.
TEST(CliReport, ARefusalNamesItsLineAndLeavesTheOtherSamplesAlone)
{
    struct Case {
        const char* rows;  // after the header; sample "A" is refused, "B" converts
        const char* message;
    };
    const Case cases[] = {
        {"A,1B,0.6000,30,\nB,1B,0.8500,30,\nA,1B,0.8500,30,\nB,1B,0.8500,30,\n",
         "line 2: 密度範囲は 0.6530～1.0730 です"},
        {"B,1B,0.8500,30,\nA,1B,0.8500,30,\nB,1B,0.8500,30,\nA,1B,0.8500,３０度,\n",
         "line 5: 温度は数値で入力してください"},
        {"A,1X,0.8500,30,\nA,1B,0.8500,30,\nB,1B,0.8500,30,\nB,1B,0.8500,30,\n",
         "line 2: unknown table: expected 1A, 1B or 1D"},
        {"A,1A,0.8500,30,\nA,1B,0.8500,30,\nB,1B,0.8500,30,\nB,1B,0.8500,30,\n",
         "its rows give different tables: 1A, 1B"},
        {"A,1B,0.8500,30,maybe\nA,1B,0.8500,30,\nB,1B,0.8500,30,\nB,1B,0.8500,30,\n",
         "line 2: opaque maybe: use yes or no"},
        {"A,1B,0.8500,30,\nB,1B,0.8500,30,\nB,1B,0.8500,30,\n",
         "測定は 2 回分か 4 回分を入力してください"},
        {"A,1B,0.8500,30\nA,1B,0.8500,30,\nB,1B,0.8500,30,\nB,1B,0.8500,30,\n",
         "line 2: malformed row: fewer than 5 fields"},
        {"A,1B,\"0.8500,30,\nA,1B,0.8500,30,\nB,1B,0.8500,30,\nB,1B,0.8500,30,\n",
         "line 2: malformed row: unterminated quoted field"},
    };
    for (const Case& c : cases) {
        const CliRun run =
            RunWith({"report"}, std::string("sample,table,reading,temperature,opaque\n") + c.rows);
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(run.status, 1);
        const std::vector<std::vector<std::string>> rows = ReportRows(run.out);
        ASSERT_EQ(rows.size(), 3U) << run.out;
        const bool aFirst = rows[1][0] == "A";
        const std::vector<std::string>& a = rows[aFirst ? 1 : 2];
        const std::vector<std::string>& b = rows[aFirst ? 2 : 1];
        EXPECT_EQ(a[0], "A");
        EXPECT_EQ(a[9], c.message);
        EXPECT_EQ(a[5] + a[6], "");
        EXPECT_EQ(b[6], "0.8603");
        EXPECT_EQ(b[9], "");
    }
    // Both a reading and a density at 15 degC in one row; a row without a
    // sample's name.
    const CliRun both = RunWith({"report"},
                                "sample,table,reading,temperature,density15\n"
                                "A,1B,0.8500,30,0.8600\nA,1B,,,0.8600\n,1B,,,0.8600\n");
    const std::vector<std::vector<std::string>> rows = ReportRows(both.out);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[1][9], "line 2: both a reading and a density at 15 degC: give one");
    EXPECT_EQ(rows[2][9], "rows without a sample name");
}

TEST(CliReport, UsageAndInputErrorsExitWith2AndSaySo)
{
    struct Case {
        std::initializer_list<const char*> args;
        std::string input;
        const char* err;
    };
    const std::string good = "sample,table,density15\nA,1B,0.8500\nA,1B,0.8500\n";
    const Case cases[] = {
        {{"report", "--limit", "0.85"},
         good,
         "densimo-cli: --limit 0.85: use max=X or min=X, X in g/cm3 above 0 and at most 2\n"},
        {{"report", "--limit", "max=2.5"}, good, "densimo-cli: --limit max=2.5: use max=X"},
        {{"report", "--limit", "below=0.85"}, good, "densimo-cli: --limit below=0.85: use"},
        {{"report", "--limit", "max=0.8500", "--limit", "min=0.8400"},
         good,
         "densimo-cli: --limit min=0.8400: a report judges one limit, and --limit max=0.8500 is "
         "given already\n"},
        {{"report", "--format", "pdf"},
         good,
         "densimo-cli: --format pdf: no such value; use csv or html\n"},
        {{"report", "--headings", "fr"}, good, "densimo-cli: --headings fr: use en or ja\n"},
        {{"report", "--encoding", "latin1"}, good, "densimo-cli: --encoding latin1: no such value"},
        {{"report", "--fast"}, good, "densimo-cli: unknown option '--fast'\n"},
        {{"report", "a.csv", "b.csv"}, good, "densimo-cli: report takes at most one FILE\n"},
        {{"report", "/nonexistent/densimo/report.csv"},
         good,
         "densimo-cli: report: /nonexistent/densimo/report.csv: cannot open: "},
        {{"report"}, "", "densimo-cli: report: standard input: empty input; the first line must"},
        {{"report"},
         "table,reading,temperature\n1B,0.8500,30\n",
         "densimo-cli: report: standard input: cannot read the header: 3 columns found: table, "
         "reading, temperature; need sample (試料), table (油種), reading (読み値) and "
         "temperature (温度), or density15 (15℃密度) in place of the last two\n"},
        {{"report"},
         "sample,table,reading,density15\nA,1B,0.85,\n",
         "densimo-cli: report: standard input: cannot read the header: 4 columns found"},
        {{"report"},
         "sample,試料名,table,density15\n",
         "densimo-cli: report: standard input: cannot read the header: the column sample is "
         "named twice (columns 1 and 2)\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunWith(c.args, c.input);
        SCOPED_TRACE(run.err);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.err, 0), 0U);
    }
    // A header alone: no sample, nothing refused.
    const CliRun empty = RunWith({"report"}, "sample,table,density15\n");
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out,
              "sample,table,determinations,range,r,decision,density15,density15_kgm3,"
              "uncertainty,message\n");
}

// The lab's own precision and U from its settings: the same rule as the
// window's, so one sample gets one decision wherever it is judged. U is
// stated on the page only when the settings say so; the CSV always gives it.
TEST(CliReport, TakesTheLabsOwnPrecisionAndUncertainty)
{
    const std::string file = "sample,table,density15\nS,1B,0.8500\nS,1B,0.8504\n";
    struct LabCase {
        const char* settings;
        const char* row;  // the CSV's row of the sample
        bool uOnThePage;
    };
    const LabCase cases[] = {
        {"", "S,1B,2,0.0004,0.0005,mean of two,0.8502,850.2,0.00086,", false},
        {"[precision]\nr_transparent=0.0003\n", "S,1B,2,0.0004,0.0003,two more needed,,,,", false},
        {"[report]\nuncertainty=own\nown_uncertainty=0.0009\n",
         "S,1B,2,0.0004,0.0005,mean of two,0.8502,850.2,0.0009,", true},
        {"[report]\nuncertainty=precision\n",
         "S,1B,2,0.0004,0.0005,mean of two,0.8502,850.2,0.00086,", true},
    };
    for (const LabCase& c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string settings = c.settings;
        const SettingsFolder folder(&settings);
        const CliRun csv = RunWith({"report"}, file);
        EXPECT_NE(csv.out.find(std::string("\n") + c.row + "\n"), std::string::npos) << csv.out;
        const CliRun html = RunWith({"report", "--format", "html"}, file);
        EXPECT_EQ(html.out.find("拡張不確かさ") != std::string::npos, c.uOnThePage);
    }
}

// The printable report: a page a sample with the method, the
// determinations as read and as converted, the check, the result in both
// units, U and the conformity statement with their sentences, the version,
// the date and "n / N".
TEST(CliReport, PrintsOnePageASampleWithEveryStatementOfTheReport)
{
    const std::string lab =
        "[lab]\nname=デンシモ分析センター\naddress=東京都港区 1-2-3\n"
        "[report]\nuncertainty=precision\n";
    const SettingsFolder folder(&lab);
    SetEnvironment("SOURCE_DATE_EPOCH", "1796947200");  // 2026-12-11
    const std::string file =
        "sample,table,reading,temperature,density15\n"
        "<A&B>,1B,0.8500,30,\n<A&B>,1B,,,0.8607\n"
        "C,1B,0.8500,30,\nC,1B,0.8510,30,\n"
        "D,1B,0.6000,30,\nD,1B,0.8500,30,\n";
    const CliRun run = RunWith({"report", "--format", "html", "--limit", "max=0.8600"}, file);
    SetEnvironment("SOURCE_DATE_EPOCH", nullptr);
    EXPECT_EQ(run.status, 1);
    const std::string& html = run.out;
    const auto count = [&html](std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = html.find(what); at != std::string::npos;
             at = html.find(what, at + 1)) {
            ++n;
        }
        return n;
    };
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html lang=\"ja\">", 0), 0U);
    EXPECT_NE(html.find("size: A4"), std::string::npos);
    EXPECT_EQ(count("<div class=\"page\">"), 3U);
    EXPECT_EQ(count("<h1>試験成績書</h1>"), 3U);
    // The lab's name and address from the settings, above the title.
    EXPECT_EQ(
        count("<p class=\"lab\">デンシモ分析センター</p>\n<p class=\"lab\">東京都港区 1-2-3</p>\n"
              "<h1>"),
        3U);
    EXPECT_EQ(count("<th>試験日</th><td>2026-12-11</td>"), 3U);
    EXPECT_EQ(count("JIS K 2249-2 浮ひょう法"), 3U);
    EXPECT_EQ(count("JIS K 2249 表1B 燃料油（ASTM D1250-80 による計算"), 3U);
    EXPECT_EQ(count("Densimo " DENSIMO_VERSION "　発行日 2026-12-11"), 3U);
    for (const char* page : {"<span>1 / 3</span>", "<span>2 / 3</span>", "<span>3 / 3</span>"}) {
        EXPECT_EQ(count(page), 1U) << page;
    }
    EXPECT_NE(html.find("<td>&lt;A&amp;B&gt;</td>"), std::string::npos);
    EXPECT_EQ(html.find("<A&B>"), std::string::npos);
    // As read and as converted; a density at 15 degC as given.
    EXPECT_NE(html.find("<td class=\"figure\">0.8500</td><td class=\"figure\">30</td>"
                        "<td class=\"figure\">0.8603</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td class=\"figure\">0.8607</td><td>15℃密度として記入</td>"),
              std::string::npos);
    EXPECT_NE(html.find("<td>2 回の平均：2 回の差が r 以内"), std::string::npos);
    EXPECT_NE(html.find("15℃における密度　0.8605 g/cm³（860.5 kg/m³）"), std::string::npos);
    EXPECT_NE(html.find(densimo::UncertaintyFromPrecision(densimo::kTransparentPrecision).japanese),
              std::string::npos);
    const densimo::Conformity conformity = densimo::CheckConformity(
        8605, *densimo::ParseLimit(densimo::LimitKind::Maximum, "0.8600").limit,
        densimo::kTransparentPrecision);
    EXPECT_NE(html.find("<p class=\"result\">適合</p>\n<p>" + conformity.japanese + "</p>"),
              std::string::npos);
    // Two more needed; a refused determination in its row.
    EXPECT_NE(html.find("さらに 2 回の測定が必要：2 回の差が r を超える"), std::string::npos);
    EXPECT_EQ(count("結果がないため、判定していません。"), 2U);
    EXPECT_NE(html.find("<td>密度範囲は 0.6530～1.0730 です</td>"), std::string::npos);
    EXPECT_EQ(html.substr(html.size() - 16), "</body>\n</html>\n");
}
