// A sample's test report as the record keeps it: the shared cases made into
// reports, kept, read back from the record and shown again; the facts'
// text, damaged or from a later version; the page placed on A4 as the
// windows print it, and the same page as HTML.
#include "History.h"
#include "SampleCases.h"
#include "SampleReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace densimo::history;
using densimo::test::SampleCase;

namespace {

class ReportRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("densimo-report-" + NewId() + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
};

densimo::Date DateOf(const char* text)
{
    return densimo::ParseDate(text).value_or(densimo::Date{});
}

// A case judged by the core with the shared register.
struct Judged {
    densimo::Register instruments = densimo::test::CaseRegister();
    std::vector<densimo::DeterminationInput> inputs;
    densimo::SampleInput input;
    densimo::SampleOutcome outcome;

    explicit Judged(const SampleCase& c) : inputs(densimo::test::CaseInputs(c))
    {
        input.product = c.product;
        input.opaque = c.opaque;
        input.testDate = DateOf(c.testDate);
        input.determinations = inputs;
        input.instruments = instruments.View();
        outcome = densimo::EvaluateSample(input);
    }
};

ReportContext Context(const SampleCase& c)
{
    ReportContext context;
    context.sample = c.name;
    context.operatorName = "山田 花子";
    context.labName = "デンシモ分析センター";
    context.labAddress = "東京都港区芝浦 1-2-3";
    context.issued = "2026-04-02";
    context.limit = densimo::ParseLimit(densimo::LimitKind::Maximum, "0.8600").limit;
    context.otherFigures = true;
    return context;
}

// Whether a report states `refusal`: the sample's own, or beside a
// determination with no density.
bool States(const SampleReport& report, std::string_view refusal)
{
    return std::find(report.problems.begin(), report.problems.end(), refusal) !=
               report.problems.end() ||
           std::any_of(report.determinations.begin(), report.determinations.end(),
                       [&](const ReportDetermination& d) {
                           return d.density15.empty() && d.note == refusal;
                       });
}

// Every shared case made into its report, kept in a record and read back:
// the same report, with the case's decision and result or its refusal; the
// determinations kept refer to the sample row, which refers to them.
TEST_F(ReportRecordTest, EachSharedCaseIsReadBackFromTheRecordAsItWasKept)
{
    History history(m_dir);
    std::vector<SampleReport> kept;
    std::vector<std::size_t> accepted;  // determinations kept, by case
    for (const SampleCase& c : densimo::test::kSampleCases) {
        const Judged j(c);
        SampleReport report = MakeReport(j.input, j.outcome, Context(c));
        report.number = ReportNumber();
        for (const Record& record : SampleRecords(report, j.outcome)) {
            ASSERT_TRUE(history.Append(record)) << history.TakeMessage();
        }
        kept.push_back(report);
        accepted.push_back(static_cast<std::size_t>(
            std::count_if(j.outcome.determinations.begin(), j.outcome.determinations.end(),
                          [](const densimo::DeterminationOutcome& d) { return d.Accepted(); })));
    }
    const Parsed parsed = history.Load();
    ASSERT_EQ(parsed.state, FileState::Ours);
    std::vector<const Record*> samples;
    for (const Record& record : parsed.records) {
        if (record.type == kSample) {
            samples.push_back(&record);
        }
    }
    ASSERT_EQ(samples.size(), std::size(densimo::test::kSampleCases));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const SampleCase& c = densimo::test::kSampleCases[i];
        SCOPED_TRACE(c.name);
        const std::optional<SampleReport> back = ReportFromRecord(*samples[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, kept[i]);
        EXPECT_EQ(samples[i]->sample, c.name);
        EXPECT_EQ(samples[i]->result, c.grams);
        if (c.decision == nullptr) {
            EXPECT_FALSE(back->judged);
            EXPECT_TRUE(States(*back, c.message));
            EXPECT_FALSE(back->HasResult());
        } else {
            EXPECT_EQ(back->decisionKey, c.decision);
            EXPECT_EQ(back->grams, c.grams);
            EXPECT_EQ(back->kilograms, c.kilograms);
            EXPECT_EQ(back->conformity.empty(), *c.grams == '\0');
        }
        // Its determinations: those accepted, each naming the sample row.
        std::vector<std::string> ids;
        for (const Record& record : parsed.records) {
            if (record.refersTo == samples[i]->id && record.type == kDensity) {
                EXPECT_EQ(record.sample, c.name);
                ids.push_back(record.id);
            }
        }
        EXPECT_EQ(ids.size(), accepted[i]);
        std::string joined;
        for (const std::string& id : ids) {
            joined.append(joined.empty() ? "" : " ").append(id);
        }
        EXPECT_EQ(samples[i]->refersTo, joined);
    }
}

// The history list shows a sample row as 試験成績書 and a determination
// under its sample's name, until an amendment names it otherwise.
TEST(ReportRecord, TheListShowsTheSampleRowAndTheDeterminationsSampleName)
{
    const SampleCase& c = densimo::test::kSampleCases[0];
    const Judged j(c);
    std::vector<Record> records =
        SampleRecords(MakeReport(j.input, j.outcome, Context(c)), j.outcome);
    ASSERT_EQ(records.size(), 3U);
    Record amend;
    amend.type = kAmend;
    amend.refersTo = records[1].id;
    amend.sample = "取り直し";
    records.push_back(amend);
    const std::vector<Entry> entries = Entries(records);
    ASSERT_EQ(entries.size(), 3U);
    const auto shown = [](const Entry& e, std::string_view key) {
        for (const EntryColumn& column : EntryColumns()) {
            if (column.key == key) {
                return column.field(e);
            }
        }
        return std::string();
    };
    EXPECT_EQ(shown(entries[0], "sample"), c.name);
    EXPECT_EQ(shown(entries[1], "sample"), "取り直し");
    EXPECT_EQ(shown(entries[2], "sample"), c.name);
    EXPECT_EQ(shown(entries[0], "type"), "15℃密度");
    EXPECT_EQ(shown(entries[2], "type"), "試験成績書");
}

// The facts' text: line breaks and backslashes in a value come back as
// they were; a later version's keys are passed over; a text cut short or
// damaged gives nothing, never a report with facts missing.
TEST(ReportRecord, FactsComeBackWholeOrNotAtAll)
{
    // A case read with the register's instruments, which the page names.
    const SampleCase& c = *std::find_if(
        std::begin(densimo::test::kSampleCases), std::end(densimo::test::kSampleCases),
        [](const SampleCase& each) {
            return each.decision != nullptr && *each.determinations[0].hydrometer != '\0';
        });
    const Judged j(c);
    ReportContext context = Context(c);
    context.sample = "A\\B\nC\r\nD\\n";
    SampleReport report = MakeReport(j.input, j.outcome, context);
    report.number = "20261213-093005-4821-1";
    const Record row = SampleRecords(report, j.outcome).back();
    ASSERT_EQ(ReportFromRecord(row), report);
    EXPECT_TRUE(row.remarks.starts_with("number=20261213-093005-4821-1\n"));
    ASSERT_FALSE(report.instruments.empty());

    struct Change {
        const char* what;
        std::string remarks;
        bool read;
    };
    const std::string& text = row.remarks;
    const std::size_t end = text.rfind("end=\n");
    const Change changes[] = {
        {"a later version's facts",
         text.substr(0, end) + "colour=blue\ninstrument.1.mass=3\n" + text.substr(end), true},
        {"cut short", text.substr(0, text.size() / 2), false},
        {"no end", text.substr(0, end), false},
        {"a line after the end", text + "sample=B\n", false},
        {"a line without =", text.substr(0, end) + "sample\n" + text.substr(end), false},
        {"a backslash before another letter", "number=1\nsample=A\\tB\nend=\n", false},
        {"a flag that is no flag", text.substr(0, end) + "opaque=maybe\n" + text.substr(end),
         false},
        {"an item beyond its count",
         text.substr(0, end) + "determination.9.note=x\n" + text.substr(end), false},
        {"a count given twice", text.substr(0, end) + "problems=0\n" + text.substr(end), false},
        {"not the number first", "sample=A\nnumber=1\nend=\n", false},
        {"empty", "", false},
    };
    for (const Change& change : changes) {
        Record changed = row;
        changed.remarks = change.remarks;
        const std::optional<SampleReport> back = ReportFromRecord(changed);
        EXPECT_EQ(back.has_value(), change.read) << change.what;
        if (back && change.read) {
            EXPECT_EQ(*back, report) << change.what;
        }
    }
    Record density = row;
    density.type = kDensity;
    EXPECT_FALSE(ReportFromRecord(density));
}

// The report with the most on it: four determinations with instruments,
// the lab, a limit, U and the other figures.
SampleReport FullReport()
{
    const SampleCase* c = nullptr;
    for (const SampleCase& each : densimo::test::kSampleCases) {
        if (each.count == 4 && each.opaque) {
            c = &each;
            break;
        }
    }
    // The four of that case, each read with the register's instruments.
    static const densimo::DeterminationInput inputs[] = {
        {densimo::Given::Reading, "0.8486", "29.5", "H-20", "T-1"},
        {densimo::Given::Reading, "0.8489", "29.5", "H-20", "T-1"},
        {densimo::Given::Reading, "0.8492", "29.5", "H-15", "T-2"},
        {densimo::Given::Reading, "0.8488", "29.5", "H-20", "T-1"},
    };
    static const densimo::Register instruments = densimo::test::CaseRegister();
    densimo::SampleInput input;
    input.product = 1;
    input.opaque = true;
    input.testDate = DateOf(densimo::test::kTestDate);
    input.determinations = inputs;
    input.instruments = instruments.View();
    const densimo::SampleOutcome outcome = densimo::EvaluateSample(input);
    ReportContext context = Context(*c);
    context.sample = "重油 A 号 タンク 3 番 出荷前 (ロット 2026-0412-0007、顧客 提出用の控え)";
    context.labName = "デンシモ分析センター 石油製品試験室 (ISO/IEC 17025 認定試験所)";
    context.labAddress = "〒108-0023 東京都港区芝浦 1-2-3 デンシモビル 4 階 石油製品試験室";
    context.lines = {12, 13, 14, 15};
    SampleReport report = MakeReport(input, outcome, context);
    report.number = "20261213-093005-4821-1";
    return report;
}

bool Overlap(const PlacedText& a, const PlacedText& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

std::string WithoutBlanks(std::string_view text)
{
    std::string out;
    for (const char ch : text) {
        if (ch != ' ' && ch != '\n') {
            out += ch;
        }
    }
    return out;
}

// The page as placed text: everything within the margins (18 mm, 16 mm),
// no text over another, each wrapped line within its box by the estimate
// (a wide character two half-ems, any other one); the same texts as the
// HTML page.
TEST(ReportRecord, ThePlacedPageKeepsEveryTextInsideTheMarginsWithoutOverlap)
{
    const SampleReport report = FullReport();
    ASSERT_TRUE(report.HasResult());
    ASSERT_EQ(report.determinations.size(), 4U);
    ASSERT_EQ(report.instruments.size(), 4U);
    ASSERT_FALSE(report.uncertainty.empty());
    ASSERT_FALSE(report.conformity.empty());
    ASSERT_FALSE(report.relativeDensity.empty());
    const ReportLayout layout = LayoutReport(report, 1, 1);
    if (std::getenv("DUMP_LAYOUT") != nullptr) {
        for (const PlacedText& t : layout.texts) {
            std::printf("%d %d %d %d [%s]\n", t.x, t.y, t.width, t.height, t.text.c_str());
        }
    }
    const std::string html = ReportHtml(std::span(&report, 1));
    const std::string bare = WithoutBlanks(html);
    ASSERT_FALSE(layout.texts.empty());
    for (std::size_t i = 0; i < layout.texts.size(); ++i) {
        const PlacedText& t = layout.texts[i];
        SCOPED_TRACE(t.text);
        EXPECT_GE(t.x, 160);
        EXPECT_GE(t.y, 180);
        EXPECT_LE(t.x + t.width, kA4Width - 160);
        EXPECT_LE(t.y + t.height, kA4Height - 180);
        EXPECT_GT(t.height, 0);
        const int halfEm = t.points10 * 3528 / 10000 / 2;
        std::size_t from = 0;
        while (from <= t.text.size()) {
            const std::size_t to = std::min(t.text.find('\n', from), t.text.size());
            int columns = 0;
            for (std::size_t k = from; k < to; ++k) {
                const auto byte = static_cast<unsigned char>(t.text[k]);
                columns += byte < 0x80 ? 1 : (byte & 0xC0) == 0xC0 ? 2 : 0;
            }
            EXPECT_LE(columns * halfEm, t.width);
            from = to + 1;
        }
        for (std::size_t k = i + 1; k < layout.texts.size(); ++k) {
            EXPECT_FALSE(Overlap(t, layout.texts[k])) << "over " << layout.texts[k].text;
        }
        // "&" and "<" aside, the HTML states every placed text.
        if (t.text.find_first_of("&<>\"") == std::string::npos) {
            EXPECT_NE(bare.find(WithoutBlanks(t.text)), std::string::npos);
        }
    }
    for (const PlacedRule& r : layout.rules) {
        EXPECT_TRUE(r.x1 >= 160 && r.x2 <= kA4Width - 160 && r.y1 >= 180 &&
                    r.y2 <= kA4Height - 180);
    }
    // The facts the page must state, placed.
    std::string all;
    for (const PlacedText& t : layout.texts) {
        all += WithoutBlanks(t.text) + "|";
    }
    for (const std::string& fact :
         {std::string("試験成績書"), report.number, report.labName, report.labAddress,
          report.sample, report.instruments[0].certificate, report.instruments[0].validUntil,
          report.determinations[0].corrections, report.decision, report.grams,
          report.uncertaintyText, report.conformity, report.conformityText, std::string("山田花子"),
          std::string("1/1")}) {
        EXPECT_NE(all.find(WithoutBlanks(fact)), std::string::npos) << fact;
    }
}

// The precision check names whose figures it used: ISO 3675's for the
// sample's kind, or the lab's own from its settings.
TEST(ReportRecord, ThePageSaysWhosePrecisionFiguresItUsed)
{
    const SampleCase& c = densimo::test::kSampleCases[0];  // transparent, mean of two
    Judged j(c);
    const std::string standard =
        ReportHtml(std::vector<SampleReport>{MakeReport(j.input, j.outcome, Context(c))});
    EXPECT_NE(standard.find("0.0005 g/cm³（ISO 3675、透明な試料）"), std::string::npos);
    EXPECT_EQ(standard.find("試験所の定めた値"), std::string::npos);
    j.input.precision = densimo::ParsePrecision("0.0004", "0.0012").figures;
    j.outcome = densimo::EvaluateSample(j.input);
    const std::string own =
        ReportHtml(std::vector<SampleReport>{MakeReport(j.input, j.outcome, Context(c))});
    EXPECT_NE(own.find("0.0004 g/cm³（試験所の定めた値）"), std::string::npos);
    EXPECT_NE(own.find("0.0012 g/cm³（ISO 3675、透明な試料。"), std::string::npos);
}

// 結果をコピー: the headings and one row, a sample name that a spreadsheet
// would run as a formula defused, no tab or line break inside a cell.
TEST(ReportRecord, TheClipboardHoldsTheHeadingsAndOneRow)
{
    SampleReport report = FullReport();
    report.sample = "=1+1\tA";
    const std::string text = ReportClipboard(report);
    const std::size_t first = text.find('\n');
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.substr(0, first),
              "試料\t油種\t判定\t15℃密度 (g/cm3)\t15℃密度 (kg/m3)\t拡張不確かさ U (g/cm3)\t"
              "適合性\t成績書番号");
    EXPECT_EQ(text.substr(first + 1), "'=1+1 A\t1B\t" + report.decision + "\t" + report.grams +
                                          "\t" + report.kilograms + "\t" + report.uncertainty +
                                          "\t" + report.conformity + "\t" + report.number + "\n");
}

}  // namespace
