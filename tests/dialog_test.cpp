// The windows' shared description and the effects of their events, without
// a toolkit: run on Linux and, cross-built, under Wine, so that both
// front-ends stand on the same tested ground.
#include "DialogEvents.h"
#include "Dialogs.h"
#include "GravityCases.h"
#include "ProcedureCases.h"
#include "Products.h"
#include "SampleForms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace dialogs;

namespace {

// Each shared procedure case must come back from OnConvert with its expected text, as a warning
// when the case is refused and as a result otherwise, since a refused case keeps its message in
// expected. The record is checked only for accepted cases. Its type is chosen by whether the case
// is marked unconverted.
TEST(DialogEvents, ConvertGivesTheProceduresFigureOrWarning)
{
    for (const densimo::test::ProcedureCase& c : densimo::test::kProcedureCases) {
        // Each failure is labelled with the case's reading and temperature, so one failing case
        // can be told apart from the many that pass in the same loop.
        SCOPED_TRACE(std::string(c.reading) + " / " + c.temperature);
        const Reaction r = OnConvert(c.product, c.reading, c.temperature);
        // The kind follows from the case alone. A refused case must warn, and every other case
        // must show a result.
        EXPECT_EQ(r.kind, c.Refused() ? Reaction::Kind::Warn : Reaction::Kind::ShowResult);
        EXPECT_EQ(r.text, c.expected);
        // The unconverted note must appear exactly when the case is marked unconverted. In every
        // other case the note must be an empty text.
        EXPECT_EQ(r.note, c.unconverted ? kUnconvertedNote : "");
        if (!c.Refused()) {
            EXPECT_EQ(r.record.type,
                      c.unconverted ? densimo::history::kUnconverted : densimo::history::kDensity);
            EXPECT_EQ(r.record.result, c.expected);  // the figure as shown
            // The record keeps the reading and temperature as the typed texts, not as parsed
            // numbers, so they are compared as strings.
            EXPECT_EQ(r.record.densityText, c.reading);
            EXPECT_EQ(r.record.temperatureText, c.temperature);
        }
    }
}

// Both -1 and 3 must count as no product chosen. The reaction must be Nothing with an empty text:
// the window then shows neither a result nor a warning.
TEST(DialogEvents, ConvertWithoutAProductDoesNothing)
{
    for (const int product : {-1, 3}) {
        const Reaction r = OnConvert(product, "0.8500", "20");
        EXPECT_EQ(r.kind, Reaction::Kind::Nothing);
        EXPECT_TRUE(r.text.empty());
    }
}

// With a scale correction of 0.0010, a reading of 0.8500 must convert exactly as a plain reading
// of 0.8510 at the same temperature. This shows the correction is added to the reading before the
// table is used.
TEST(DialogEvents, ConvertAppliesTheHydrometersCorrections)
{
    densimo::HydrometerCorrections corrections;
    corrections.scale = 0.0010;  // g/cm3 added to the reading
    const Reaction plain = OnConvert(0, "0.8510", "20");
    const Reaction corrected = OnConvert(0, "0.8500", "20", corrections);
    // The test stops here if the corrected conversion is refused, so two equal warning texts
    // cannot pass as two equal results.
    ASSERT_EQ(corrected.kind, Reaction::Kind::ShowResult);
    EXPECT_EQ(corrected.text, plain.text);
    // Default-built corrections give an empty line, so nothing about corrections is shown when
    // none is set.
    EXPECT_EQ(CorrectionsLine({}), "");
    // rfind with a start position of 0 can only return 0 when the text begins with the prefix, so
    // this is a starts-with check.
    EXPECT_EQ(CorrectionsLine(corrections).rfind(kCorrectionsPrefix, 0), 0U);
}

// A volume case gives a unit list index and three typed texts. It also gives the four expected
// figures, or a nullptr in the first figure when a warning is expected instead.
struct VolumeCase {
    int unit;  // list index
    const char* density15;
    const char* temperature;
    const char* volume;
    std::array<const char*, 4> figures;  // or the warning in figures[0]
};

// Figures as the core's volume procedure gives them (see core tests).
constexpr VolumeCase kVolumeCases[] = {
    {1, "0.8535", "18", "7", {"0.9975", "6.983", "5.960", "5.952"}},
    {0, "", "18", "7", {nullptr, "", "", ""}},  // the product's density15Message
};

// Every case goes through OnVolumeConvert with product 0. A warning case must carry product 0's
// density15Message and leave the first figure empty. A result case must give all four figures, and
// its text must be those figures joined as CopiedFigures joins them.
TEST(DialogEvents, VolumeConvertGivesFourFiguresOrTheFirstWarning)
{
    for (const VolumeCase& c : kVolumeCases) {
        SCOPED_TRACE(c.density15);
        const VolumeReaction r = OnVolumeConvert(0, c.density15, c.temperature, c.volume, c.unit);
        // A nullptr first figure marks the warning case. continue then skips the figure
        // comparisons, which expect texts.
        if (c.figures[0] == nullptr) {
            EXPECT_EQ(r.reaction.kind, Reaction::Kind::Warn);
            EXPECT_EQ(r.reaction.text, densimo::kProducts[0].density15Message);
            EXPECT_EQ(r.figures[0], "");
            continue;
        }
        // An unexpected warning stops the case here, before four figures are compared against an
        // empty result.
        ASSERT_EQ(r.reaction.kind, Reaction::Kind::ShowResult);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(r.figures[i], c.figures[i]);
        }
        // The result's text is the copy of its figures, so copying a volume result yields the four
        // figures separated by tabs.
        EXPECT_EQ(r.reaction.text, CopiedFigures(r.figures));
    }
}

// StartingDensity trims blanks on both sides, and all-blank input gives an empty text.
// CopiedFigures keeps an empty slot as two adjacent tabs, as in the third figure of 1, 2, empty,
// 4.
TEST(DialogEvents, VolumeHelpers)
{
    EXPECT_EQ(StartingDensity("  0.8500 "), "0.8500");
    EXPECT_EQ(StartingDensity(""), "");
    EXPECT_EQ(StartingDensity("   "), "");
    EXPECT_EQ(CopiedFigures(std::array<std::string, 4>{"1", "2", "", "4"}), "1\t2\t\t4");
    // Unit index 0 labels the volume in L and both masses in kg. Index 1 uses kL and t, so the
    // first volume case, with unit 1, works in kilolitres and tonnes.
    EXPECT_EQ(VolumeUnitLabels(0), (std::array<std::string_view, 3>{"L", "kg", "kg"}));
    EXPECT_EQ(VolumeUnitLabels(1), (std::array<std::string_view, 3>{"kL", "t", "t"}));
    // Index 7 lies beyond both labelled indices, yet it must still give a usable unit instead of
    // failing.
    EXPECT_EQ(VolumeUnitAt(7).volume, "L");  // no selection: litres
}

// A gravity case starts either from an API figure or from the typed value, and a refused case
// keeps its warning in rd. From API, only rd and the density for the density field are checked.
// Otherwise rd, API and density at 20 are checked, and density15 must stay empty.
TEST(DialogEvents, GravityGivesTheOtherFiguresOrTheWarning)
{
    for (const densimo::test::GravityCase& c : densimo::test::kGravityCases) {
        SCOPED_TRACE(c.typed);
        const GravityReaction r =
            c.fromApi ? OnGravityFromApi(c.product, c.typed) : OnGravityConvert(c.product, c.typed);
        if (c.Refused()) {
            EXPECT_EQ(r.reaction.kind, Reaction::Kind::Warn);
            EXPECT_EQ(r.reaction.text, c.rd);
            continue;
        }
        // The streamed reaction text shows the refusal's message when a case expected to convert
        // was refused.
        ASSERT_EQ(r.reaction.kind, Reaction::Kind::ShowResult) << r.reaction.text;
        EXPECT_EQ(r.figures[0], c.rd);
        if (c.fromApi) {
            EXPECT_EQ(r.density15, c.density15);  // for the density field
        } else {
            EXPECT_EQ(r.figures[1], c.api);
            EXPECT_EQ(r.figures[2], c.density20);
            EXPECT_EQ(r.density15, "");  // the field keeps what was typed
        }
        EXPECT_EQ(r.reaction.text, CopiedFigures(r.figures));
    }
}

// The hydrometer's form: each field read by the core's rule; an empty field
// is no correction; the first field that is no value is named, and a
// meniscus correction counts only for an opaque sample.
TEST(DialogEvents, TheHydrometersFormIsReadOrRefused)
{
    // Each case names a form, the control id expected to be refused (0 when the form is accepted),
    // and the corrections expected when accepted.
    struct FormCase {
        const char* name;
        HydrometerForm form;
        int focus;  // the refused field, or 0
        densimo::HydrometerCorrections corrections;
    };
    // The scale field's refusal text is taken from the core's corrections table. The check below
    // therefore follows the core's wording instead of a copy of it.
    const std::string densityMessage(densimo::kCorrections[densimo::kScaleCorrection].message);
    // clang-format off
    const FormCase cases[] = {
        {"nothing set", {}, 0, {}},
        {"20 degC", {1, "", 0, 2, "", ""}, 0, {0.0, 0.0, 0.0, 20}},
        {"full-width, blanks", {0, " ＋０．０００７ ", 0, 2, "", "-0.3"}, 0, {-0.3, 0.0, 0.0007, 15}},
        {"opaque", {0, "", kOpaqueSample, 1, "0.0007", ""}, 0, {0.0, 0.0007, 0.0, 15}},
        {"a meniscus text of a transparent sample", {0, "", 0, 1, "x", ""}, 0, {}},
        {"scale no value", {1, "x", kOpaqueSample, 1, "y", "z"}, IDC_HYD_SCALE, {}},
        {"meniscus beyond its range", {0, "", kOpaqueSample, 1, "0.02", ""}, IDC_HYD_MENISCUS, {}},
        {"thermometer no value", {0, "", 0, 2, "", "abc"}, IDC_HYD_THERMOMETER, {}},
    };
    // clang-format on
    for (const FormCase& c : cases) {
        // The full-width case shows the reading rule: the blank-padded full-width plus-sign figure
        // gives a scale of 0.0007, and the thermometer field gives -0.3. A first field of 0 gives
        // calibration 15, where 1 gives 20.
        SCOPED_TRACE(c.name);
        // OnHydrometerOK reads the whole form at once. When a field is refused, focus holds that
        // field's control id so the window can put the caret there.
        const HydrometerReaction r = OnHydrometerOK(c.form);
        EXPECT_EQ(r.focus, c.focus);
        // A refused form must warn with some text, and its corrections are not checked.
        if (c.focus != 0) {
            EXPECT_EQ(r.reaction.kind, Reaction::Kind::Warn);
            EXPECT_FALSE(r.reaction.text.empty());
            continue;
        }
        EXPECT_EQ(r.reaction.kind, Reaction::Kind::ShowResult);
        // The calibration is compared exactly. The three corrections use EXPECT_DOUBLE_EQ, which
        // tolerates a few units in the last place, because they are parsed from text such as
        // 0.0007.
        EXPECT_EQ(r.corrections.calibration, c.corrections.calibration);
        EXPECT_DOUBLE_EQ(r.corrections.scale, c.corrections.scale);
        EXPECT_DOUBLE_EQ(r.corrections.meniscus, c.corrections.meniscus);
        EXPECT_DOUBLE_EQ(r.corrections.thermometer, c.corrections.thermometer);
    }
    // A form whose only fault is a scale of x must be refused with exactly the core's
    // scale-correction message.
    EXPECT_EQ(OnHydrometerOK({0, "x", 0, 2, "", ""}).reaction.text, densityMessage);
    // The customary meniscus corrections of the scale intervals offered.
    EXPECT_EQ(DefaultMeniscus(0), "0.0003");
    EXPECT_EQ(DefaultMeniscus(1), "0.0007");
    EXPECT_EQ(DefaultMeniscus(2), "0.0014");
}

// A 20 degC hydrometer: the reading referred to 15 degC before the table,
// and the record says so.
TEST(DialogEvents, CorrectedConversionsAreRecordedWithTheirCorrections)
{
    // Only the first field is set, to 1, which the 20 degC case above reads as a calibration of 20
    // with no other correction.
    const HydrometerReaction settings = OnHydrometerOK({1, "", 0, 2, "", ""});
    // The dialog's corrections are passed straight into OnConvert, so this covers the hand-off
    // from the hydrometer form to a conversion.
    const Reaction r = OnConvert(1, "0.8500", "30", settings.corrections);
    EXPECT_EQ(r.text, "0.8604");
    // The line shown in the window is the record's corrections text with the corrections prefix in
    // front, so the two agree on wording.
    EXPECT_EQ(CorrectionsLine(settings.corrections), "補正: 検定温度 20 ℃");
    EXPECT_EQ(r.record.corrections, "検定温度 20 ℃");
    EXPECT_EQ(r.record.result, "0.8604");
}

// The lab's settings of the shared sample cases: their register, U from R.
densimo::settings::Settings SampleSettings()
{
    // EXPECT_TRUE is used here rather than ASSERT_TRUE because gtest's fatal assertions can only
    // be used in functions returning void. A rejected register would make every sample case fail
    // for a reason of its own.
    densimo::settings::Settings s;
    // RegisterText(true) is stored under the hydrometer key, and RegisterText(false) under the
    // thermometer key.
    EXPECT_TRUE(s.Set(densimo::settings::kHydrometers, densimo::test::RegisterText(true)));
    EXPECT_TRUE(s.Set(densimo::settings::kThermometers, densimo::test::RegisterText(false)));
    EXPECT_TRUE(s.Set(densimo::settings::kUncertainty, "precision"));
    return s;
}

// The shared cases through the sample window's 判定: the decision and the
// result, two more rows offered when the rule asks, or the case's refusal.
TEST(SampleWindowEvents, TheSharedCasesJudged)
{
    const densimo::settings::Settings settings = SampleSettings();
    // taken counts the cases the window can show. It must reach at least 20, so the filter cannot
    // quietly skip most of the table.
    int taken = 0;
    for (const densimo::test::SampleCase& c : densimo::test::kSampleCases) {
        if (!densimo::test::WindowCanTake(c)) {
            continue;  // three rows, an instrument the lists cannot offer
        }
        SCOPED_TRACE(c.name);
        ++taken;
        // SampleFormOf turns a case into the window's form, so each case follows the same path as
        // the window's button.
        const SampleReaction r = OnSampleEvaluate(densimo::test::SampleFormOf(c), settings);
        // A case without a decision is a refusal. The warning must contain the case's message, set
        // focus to some field, and leave nothing reportable.
        if (c.decision == nullptr) {
            EXPECT_EQ(r.reaction.kind, Reaction::Kind::Warn);
            EXPECT_NE(r.reaction.text.find(c.message), std::string::npos) << r.reaction.text;
            EXPECT_NE(r.focus, 0);
            EXPECT_FALSE(r.reportable);
            continue;
        }
        ASSERT_EQ(r.reaction.kind, Reaction::Kind::ShowResult) << r.reaction.text;
        ASSERT_TRUE(r.outcome.result.has_value());
        EXPECT_EQ(densimo::DecisionText(r.outcome.result->decision, false), c.decision);
        // An empty grams text marks a case where two more determinations are needed. Such a case
        // has no reportable result, and its result text is kTwoMoreNeededText.
        const bool twoMore = std::string_view(c.grams).empty();
        EXPECT_EQ(r.reportable, !twoMore);
        // The window offers kSampleRows when two more are needed or the case already has four
        // determinations, and kSampleFirstRows otherwise.
        EXPECT_EQ(r.rows, twoMore || c.count == 4 ? kSampleRows : kSampleFirstRows);
        // A decided result reads the grams figure in g/cm3 followed by the kilograms figure in
        // kg/m3 inside full-width parentheses.
        EXPECT_EQ(r.result, twoMore ? std::string(kTwoMoreNeededText)
                                    : std::string(c.grams) + " g/cm3（" + c.kilograms + " kg/m3）");
        for (std::size_t i = 0; i < c.count; ++i) {
            // Six characters fit a figure such as 0.8535: one digit, the point and four decimals.
            EXPECT_EQ(r.density15[i].size(), 6U) << i;  // every row's figure shown
        }
    }
    EXPECT_GE(taken, 20);
}

// The form's own fields, refused before any determination is read, each at
// its field; an expired instrument at the row that names it.
TEST(SampleWindowEvents, TheFormIsRefusedAtItsField)
{
    const densimo::settings::Settings settings = SampleSettings();
    // Every form case starts from the first shared case and changes one thing, so the refusal can
    // be laid to that change alone.
    const densimo::test::SampleCase& good = densimo::test::kSampleCases[0];
    struct FormCase {
        const char* name;
        // change is a lambda without captures, which converts to a plain function pointer and
        // alters the good form in place.
        void (*change)(SampleForm&);
        int focus;
    };
    const FormCase cases[] = {
        {"no table", [](SampleForm& f) { f.product = -1; }, IDC_SMP_PRODUCT},
        {"no sample name", [](SampleForm& f) { f.sample = " 　"; }, IDC_SMP_NAME},
        {"a date that is none", [](SampleForm& f) { f.testDate = "2026-02-29"; }, IDC_SMP_DATE},
        {"a limit that is no number", [](SampleForm& f) { f.limitKind = 1, f.limit = "０，８"; },
         IDC_SMP_LIMIT},
        {"the second reading empty", [](SampleForm& f) { f.determinations[1].value = ""; },
         SampleRowId(1, kSmpValue)},
        {"the first temperature empty",
         [](SampleForm& f) {
             // The first row gets a reading but an empty temperature, with the remaining fields
             // zero.
             f.determinations[0] = {0, "0.8500", "", 0, 0};
         },
         SampleRowId(0, kSmpTemperature)},
        {"the third row offered but empty", [](SampleForm& f) { f.rows = kSampleRows; },
         SampleRowId(2, kSmpValue)},
        {"an expired thermometer",
         [](SampleForm& f) {
             f.determinations[1] = {0, "0.8500", "30", 0, 1};  // T-1, valid until 2026-03-31
             // The test date is moved past that thermometer's validity. The focus must land on the
             // row's thermometer field, not on the date.
             f.testDate = "2026-04-01";
         },
         SampleRowId(1, kSmpThermometer)},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh copy of the good form, so no change carries into the next case.
        SampleForm form = densimo::test::SampleFormOf(good);
        c.change(form);
        const SampleReaction r = OnSampleEvaluate(form, settings);
        EXPECT_EQ(r.reaction.kind, Reaction::Kind::Warn);
        EXPECT_FALSE(r.reaction.text.empty());
        // The streamed text shows which field's message came instead when the focus is wrong.
        EXPECT_EQ(r.focus, c.focus) << r.reaction.text;
    }
}

// A report is kept once, before it leaves the window, and the record gives
// it back from its sample row and from each of its determinations' rows.
TEST(SampleWindowEvents, AReportIsKeptOnceAndReadBackFromTheRecord)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "densimo-sample-events-test";
    // Any leftover folder is removed first, so records from an earlier run cannot change the count
    // checked below.
    std::filesystem::remove_all(folder);
    // The session's record and settings are pointed into the test folder. UseFolders({}, {}) at
    // the end undoes this before the folder is removed.
    UseFolders(folder / "record", folder / "settings.ini");
    const densimo::test::SampleCase& c = densimo::test::kSampleCases[0];
    SampleReaction r = OnSampleEvaluate(densimo::test::SampleFormOf(c), SampleSettings());
    ASSERT_TRUE(r.reportable);
    // A freshly evaluated report has no number until it is kept.
    EXPECT_EQ(r.report.number, "");
    std::string said;
    // KeptBeforeHandedOut keeps the report and fills in its number. On failure, said holds the
    // reason, which is streamed into the message.
    ASSERT_TRUE(KeptBeforeHandedOut(r.report, r.outcome, &said)) << said;
    const std::string number = r.report.number;
    EXPECT_FALSE(number.empty());
    // Handing the same report out again must succeed and keep its number. KeepSample afterwards
    // must also succeed, and the count below shows that only one sample row was written.
    EXPECT_TRUE(KeptBeforeHandedOut(r.report, r.outcome, &said));  // printed again
    EXPECT_EQ(KeepSample(r.report, r.outcome), "");                // 記録 after 印刷
    EXPECT_EQ(r.report.number, number);

    // The record is expected to hold one row per determination and then the sample row, count + 1
    // rows in all.
    const densimo::history::Parsed loaded = SessionHistory().Load();
    ASSERT_EQ(loaded.records.size(), c.count + 1);  // the determinations, then the sample
    // Every row, sample or determination, must lead back to the same report. ReportOfEntry is
    // given all loaded records so it can find the related rows.
    for (const densimo::history::Record& record : loaded.records) {
        const std::optional<densimo::history::SampleReport> back =
            ReportOfEntry(record, loaded.records);
        ASSERT_TRUE(back.has_value()) << record.type;
        EXPECT_EQ(*back, r.report);
    }
    // A conversion of the main window belongs to no sample.
    ASSERT_EQ(KeepRecord(OnConvert(1, "0.8500", "30").record), "");
    const densimo::history::Parsed more = SessionHistory().Load();
    // The last row, the plain conversion just kept, must give no report.
    EXPECT_FALSE(ReportOfEntry(more.records.back(), more.records).has_value());
    // Two more needed: nothing to keep.
    densimo::test::SampleCase beyond = c;
    // Only the second reading changes. The evaluation then asks for two more, and
    // KeptBeforeHandedOut must refuse with kNothingToReport in said.
    beyond.determinations[1].value = "0.8536";
    SampleReaction twoMore =
        OnSampleEvaluate(densimo::test::SampleFormOf(beyond), SampleSettings());
    EXPECT_FALSE(KeptBeforeHandedOut(twoMore.report, twoMore.outcome, &said));
    EXPECT_EQ(said, kNothingToReport);
    UseFolders({}, {});
    std::filesystem::remove_all(folder);
}

// The instrument lists: none first, then the register in its order.
TEST(SampleWindowEvents, InstrumentChoicesFollowTheRegister)
{
    const densimo::settings::Settings settings = SampleSettings();
    const std::vector<std::string> hydrometers =
        InstrumentChoices(settings, densimo::InstrumentKind::Hydrometer);
    // The list holds one entry per registered hydrometer plus the leading entry for none.
    ASSERT_EQ(hydrometers.size(), std::size(densimo::test::kHydrometers) + 1);
    EXPECT_EQ(hydrometers[0], kNoInstrument);
    // An entry shows the instrument's name followed by further register fields in full-width
    // parentheses.
    EXPECT_EQ(hydrometers[1], "H-20（C-2025-0117、2026-03-31 まで）");
    // Empty settings have no register, so only the entry for none is offered.
    EXPECT_EQ(InstrumentChoices({}, densimo::InstrumentKind::Thermometer).size(), 1U);
}

// The lab window: r and R, U and the register, each refused at its field;
// a form accepted is kept and read back as typed.
TEST(LabWindowEvents, TheFormIsCheckedThenKept)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "densimo-lab-events-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    UseFolders(folder / "record", folder / "settings.ini");
    // Read from a fresh folder, the form shows the default repeatability and reproducibility
    // figures, as texts.
    LabForm good = LabFormFromSettings(SessionSettings());
    EXPECT_EQ(good.repeatabilityTransparent, "0.0005");
    EXPECT_EQ(good.reproducibilityOpaque, "0.0015");
    good.name = "東京分析センター";
    good.uncertainty = 1;
    // The register mixes ASCII with full-width text and puts a blank line between its entries. The
    // read-back below shows how this is kept.
    good.hydrometers =
        "H-1, L50, 15, 0.0005, C-1, 2027-03-31, 0.8000:+0.0002\r\n\r\n"
        "Ｈ－２，Ｌ５０，２０，０．００１，Ｃ－２，２０２７－０３－３１，０．８：０";
    good.thermometers = "T-1、C-3、2027-03-31、0:+0.10 50:+0.20";
    struct FormCase {
        const char* name;
        // A pointer to member lets each case pick which text field of the form to overwrite, or
        // none.
        std::string LabForm::*field;  // the field typed into, or nullptr
        const char* typed;
        // With choice 2 the lab's own U must be typed. The case that leaves it empty expects the
        // refusal at that field.
        int uncertainty;  // kUncertaintyChoices
        int focus;        // the field refused, or 0
    };
    const FormCase cases[] = {
        {"as typed", nullptr, "", 1, 0},
        {"r no number", &LabForm::repeatabilityTransparent, "x", 1, IDC_LAB_R_TRANSPARENT},
        {"R below r", &LabForm::reproducibilityOpaque, "0.0005", 1, IDC_LAB_RR_OPAQUE},
        {"own U missing", &LabForm::ownUncertainty, "", 2, IDC_LAB_OWN_U},
        {"a hydrometer short of a field", &LabForm::hydrometers,
         "H-1, L50, 15, 0.0005, C-1, 2027-03-31", 1, IDC_LAB_HYDROMETERS},
        {"two thermometers of one name", &LabForm::thermometers,
         "T-1, C, 2027-01-01, 0:0\nT-1, D, 2027-01-01, 0:0", 1, IDC_LAB_THERMOMETERS},
        {"a point without its correction", &LabForm::thermometers, "T-1, C, 2027-01-01, 0", 1,
         IDC_LAB_THERMOMETERS},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case copies the accepted form, so only the chosen field and the uncertainty choice
        // differ.
        LabForm form = good;
        if (c.field != nullptr) {
            form.*c.field = std::string(c.typed);
        }
        form.uncertainty = c.uncertainty;
        const LabReaction r = OnLabOK(form);
        EXPECT_EQ(r.focus, c.focus) << r.reaction.text;
        if (c.focus != 0) {
            EXPECT_EQ(r.reaction.kind, Reaction::Kind::Warn);
            // KeepLabSettings returns a non-empty message for any form that OnLabOK refuses, so an
            // invalid form is not written.
            EXPECT_FALSE(KeepLabSettings(form).empty());  // never kept
        }
    }
    // The accepted form is kept, and an empty text means it was written.
    EXPECT_EQ(KeepLabSettings(good), "");
    // The values checked below therefore come from what was written, not from what the session
    // still held.
    UseFolders(folder / "record", folder / "settings.ini");  // read from the file again
    const LabForm read = LabFormFromSettings(SessionSettings());
    EXPECT_EQ(read.name, good.name);
    EXPECT_EQ(read.uncertainty, 1);
    // The blank line is dropped and the remaining line ends with CRLF. The full-width entry is
    // kept as typed.
    EXPECT_EQ(read.hydrometers,
              "H-1, L50, 15, 0.0005, C-1, 2027-03-31, 0.8000:+0.0002\r\n"
              "Ｈ－２，Ｌ５０，２０，０．００１，Ｃ－２，２０２７－０３－３１，０．８：０");
    // The two registered hydrometers plus the entry for none give three.
    EXPECT_EQ(InstrumentChoices(SessionSettings(), densimo::InstrumentKind::Hydrometer).size(), 3U);
    std::filesystem::remove_all(folder);
}

TEST(Dialogs, TemplatesAsTheWindowsHaveThem)
{
    EXPECT_EQ(kMainDialog.templateId, 102);
    EXPECT_EQ(kMainDialog.width, 272);
    EXPECT_EQ(kMainDialog.height, 213);
    EXPECT_EQ(kMainDialog.fontPoints, 12);
    EXPECT_STREQ(kMainDialog.caption, "Densimo");
    EXPECT_EQ(kAboutDialog.templateId, 100);
    EXPECT_EQ(kAboutDialog.width, 235);
    EXPECT_EQ(kAboutDialog.height, 73);
    EXPECT_EQ(kAboutDialog.fontPoints, 9);
    EXPECT_STREQ(kAboutDialog.caption, "Densimoのﾊﾞｰｼﾞｮﾝ情報");
    // Tab stops in template order: list, reading, temperature, convert, exit.
    std::vector<int> tabStops;
    // Lists, number edits and buttons are counted as tab stops here, while labels and results are
    // left out.
    for (const ControlRow& c : kMainDialog.controls) {
        if (c.kind == ControlKind::List || c.kind == ControlKind::NumberEdit ||
            c.kind == ControlKind::NumberEditFixed || c.kind == ControlKind::Button) {
            tabStops.push_back(c.id);
        }
    }
    EXPECT_EQ(tabStops,
              (std::vector<int>{IDC_PRODUCT, IDC_READING, IDC_TEMPERATURE, IDC_CONVERT, IDC_EXIT}));
    EXPECT_EQ(kMainDialog.Find(IDC_TEMPERATURE)->kind, ControlKind::NumberEditFixed);
    EXPECT_EQ(kMainDialog.Find(IDC_READING)->kind, ControlKind::NumberEdit);
    // Find gives nullptr both for an id no row has and for id 0, which several rows may share.
    EXPECT_EQ(kMainDialog.Find(0), nullptr);
    EXPECT_EQ(kMainDialog.Find(4242), nullptr);
}

// Across all dialogs, template ids must be unique and each listed result must be a Result control.
// Shortcuts must be unique within a window. Control ids must be unique within a window and, above
// 2, across windows. Every control must stay inside its dialog, and every label's target must
// exist.
TEST(Dialogs, EveryTableIsWellFormed)
{
    std::set<int> everyId;  // ids in blocks of their own, across windows
    std::set<int> templates;
    for (const DialogLayout* dialog : kAllDialogs) {
        SCOPED_TRACE(dialog->name);
        // set::insert reports false in second when the value was already present, which flags a
        // repeated template id.
        EXPECT_TRUE(templates.insert(dialog->templateId).second) << dialog->templateId;
        for (const int id : dialog->results) {
            ASSERT_NE(dialog->Find(id), nullptr) << id;
            EXPECT_EQ(dialog->Find(id)->kind, ControlKind::Result) << id;
        }
        std::set<std::pair<int, int>> keys;  // a shortcut names one item of its window
        for (const MenuItem& item : dialog->menu) {
            // A shortcut is keyed by its letter and function-key number together. Items for which
            // Any() is false have no shortcut and are skipped.
            if (item.shortcut.Any()) {
                EXPECT_TRUE(keys.insert({item.shortcut.letter, item.shortcut.function}).second)
                    << item.text;
            }
        }
        std::set<int> ids;
        for (const ControlRow& c : dialog->controls) {
            if (c.id != 0) {
                EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
            }
            if (c.id > 2) {  // IDOK and IDCANCEL are every dialog's
                EXPECT_TRUE(everyId.insert(c.id).second) << "id " << c.id << " in two windows";
            }
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            // Right edges must stay within the dialog's width. Bottom edges are checked the same
            // way below, except for lists.
            EXPECT_LE(c.x + c.width, dialog->width) << c.name;
            if (c.kind != ControlKind::List) {  // a list's height includes the open list
                EXPECT_LE(c.y + c.height, dialog->height) << c.name;
            }
        }
        for (const ControlRow& c : dialog->controls) {
            // labelFor names the control a label belongs to, and that control must exist in the
            // same dialog.
            if (c.labelFor != 0) {
                EXPECT_NE(dialog->Find(c.labelFor), nullptr) << c.text;
            }
        }
    }
}

TEST(Dialogs, EachLabelIsCreatedStraightBeforeItsControl)
{
    for (const DialogLayout* dialog : kAllDialogs) {
        SCOPED_TRACE(dialog->name);
        const std::span<const ControlRow> controls = dialog->controls;
        // The buffer has four spare slots, so a CreationOrder that gives more indices than there
        // are controls shows up in the size check.
        std::vector<std::size_t> order(controls.size() + 4);
        order.resize(CreationOrder(controls, order));
        // Every control must be created exactly once: the count matches, and the set of indices
        // has no repeats.
        ASSERT_EQ(order.size(), controls.size());
        EXPECT_EQ(std::set<std::size_t>(order.begin(), order.end()).size(), controls.size());
        std::vector<int> tabOrder;
        std::vector<int> templateTabOrder;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const ControlRow& c = controls[order[i]];
            if (c.labelFor != 0) {
                // Guarding i + 1 makes a label that comes last in the order fail the test instead
                // of reading past the end.
                ASSERT_LT(i + 1, order.size());
                EXPECT_EQ(controls[order[i + 1]].id, c.labelFor) << c.text;
            }
            if (c.id != 0) {
                tabOrder.push_back(c.id);
            }
        }
        for (const ControlRow& c : controls) {
            if (c.id != 0) {
                templateTabOrder.push_back(c.id);
            }
        }
        // Moving labels next to their controls must not change the relative order of the controls
        // with ids, which is the template's tab order.
        EXPECT_EQ(tabOrder, templateTabOrder);
    }
}

TEST(Dialogs, AboutCommandIsMaskedAsWindowsMasksIt)
{
    // Windows uses the four low bits of a system command id internally, so every id from 0x10 to
    // 0x1F must count as About. For example, 0x1F & 0xFFF0 is 0x10.
    for (unsigned id = 0; id < 0x40; ++id) {
        EXPECT_EQ(IsAboutCommand(id), id >= 0x10 && id <= 0x1F) << id;
    }
    // SC_CLOSE's masked value is 0xF060, not 0x10, so it is not the About command.
    EXPECT_FALSE(IsAboutCommand(0xF060));  // SC_CLOSE
}

TEST(Dialogs, MenusAndShortcuts)
{
    // A shortcut is Ctrl, letter and function-key number. The same letter without Ctrl finds
    // nothing, and an empty shortcut finds nothing.
    EXPECT_EQ(FindShortcut(kMainDialog.menu, {true, 'T', 0})->command, Command::Volume);
    EXPECT_EQ(FindShortcut(kMainDialog.menu, {true, 'G', 0})->command, Command::Gravity);
    EXPECT_EQ(FindShortcut(kMainDialog.menu, {true, 'C', 0})->command, Command::CopyResult);
    EXPECT_EQ(FindShortcut(kMainDialog.menu, {false, 0, 1})->command, Command::Help);
    EXPECT_EQ(FindShortcut(kMainDialog.menu, {false, 'T', 0}), nullptr);
    EXPECT_EQ(FindShortcut(kMainDialog.menu, {}), nullptr);
    // The volume window has no Ctrl+T, but it shares Ctrl+H for the history with the main window.
    EXPECT_EQ(FindShortcut(kVolumeDialog.menu, {true, 'T', 0}), nullptr);
    // MenuText adds a tab and the shortcut's name after the item text, the form Windows menus use
    // to right-align an accelerator.
    EXPECT_EQ(MenuText(kMainDialog.menu[1]), "容量換算(&V)...\tCtrl+T");
    EXPECT_EQ(FindShortcut(kMainDialog.menu, {true, 'H', 0})->command, Command::History);
    EXPECT_EQ(FindShortcut(kVolumeDialog.menu, {true, 'H', 0})->command, Command::History);
    EXPECT_EQ(MenuText(*FindShortcut(kMainDialog.menu, {false, 0, 1})), "ヘルプ(&H)\tF1");
    EXPECT_EQ(MenuText(kMainDialog.menu.back()), kAboutItemText);
}

TEST(Dialogs, FontSizes)
{
    // 9.5 point: 12 px at 96 dpi, integer division as CreatePointFont.
    EXPECT_EQ(PointFontPixels(kTextFontDecipoints, 96), 12);
    // 9.5 points at 120 dpi is 9.5 × 120 / 72 = 15.83, cut to 15. At 144 dpi it is exactly 19.
    EXPECT_EQ(PointFontPixels(kTextFontDecipoints, 120), 15);
    EXPECT_EQ(PointFontPixels(kTextFontDecipoints, 144), 19);
    // The fixed-pixel fonts keep their size relative to the dialog.
    EXPECT_EQ(ScaledPixels(kResultFont.pixels, 96), 28);
    EXPECT_EQ(ScaledPixels(kResultFont.pixels, 144), 42);
    EXPECT_EQ(ScaledPixels(kMakerFont.pixels, 120), 15);
    EXPECT_EQ(ScaledPixels(kTitleFont.pixels, 192), 32);
    EXPECT_EQ(ScaledPixels(1, 144), 2);  // 1.5 rounds away from zero
}

}  // namespace
