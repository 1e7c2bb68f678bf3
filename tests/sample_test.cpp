// Tests of a sample's report rules and the instrument register, held to the
// shared cases of SampleCases.h. Links only the core library.
#include "Instruments.h"
#include "NumberText.h"
#include "ProcedureCalls.h"
#include "SampleCases.h"
#include "SampleRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using densimo::test::kHydrometers;
using densimo::test::kThermometers;

// The register of SampleCases.h, read as a lab types it.
struct Register {
    // Both vectors are filled in the order of kHydrometers and kThermometers, so an index here
    // matches the same index there. Tests rely on this: hydrometers[0] is taken as H-20, and
    // kHydrometers[c.index].id names the entry at hydrometers[c.index].
    std::vector<densimo::Hydrometer> hydrometers;
    std::vector<densimo::Thermometer> thermometers;

    // A refused entry fails the current test with its id and message. A default Hydrometer or
    // Thermometer is still pushed in its place, so later entries keep their indexes and the test
    // goes on to show its own failures.
    Register()
    {
        for (const densimo::HydrometerTexts& texts : kHydrometers) {
            densimo::ParsedHydrometer parsed = densimo::ParseHydrometer(texts);
            EXPECT_TRUE(parsed.hydrometer) << texts.id << ": " << parsed.message;
            hydrometers.push_back(parsed.hydrometer.value_or(densimo::Hydrometer{}));
        }
        for (const densimo::ThermometerTexts& texts : kThermometers) {
            densimo::ParsedThermometer parsed = densimo::ParseThermometer(texts);
            EXPECT_TRUE(parsed.thermometer) << texts.id << ": " << parsed.message;
            thermometers.push_back(parsed.thermometer.value_or(densimo::Thermometer{}));
        }
    }
    // Each test keeps its Register alive for as long as it passes this view to EvaluateSample or
    // ExpiredInstruments.
    densimo::InstrumentRegister View() const { return {hydrometers, thermometers}; }
};

// A case date that does not parse fails the test here. The default Date is still returned, so the
// caller can run on and show what follows.
densimo::Date DateOf(const char* text)
{
    const std::optional<densimo::Date> date = densimo::ParseDate(text);
    EXPECT_TRUE(date) << text;
    return date.value_or(densimo::Date{});
}

std::vector<densimo::DeterminationInput> Inputs(const densimo::test::SampleCase& c)
{
    return densimo::test::CaseInputs(c);
}

// ------------------------------------------------------------- the result

TEST(SampleRules, EachCaseGivesItsDecisionAndResultOrItsRefusal)
{
    // Decisions are compared through DecisionText with false, the English names (see
    // DecisionsAreNamedInEnglishAndJapanese), which is the form the shared cases store.
    const Register instruments;
    for (const densimo::test::SampleCase& c : densimo::test::kSampleCases) {
        const std::vector<densimo::DeterminationInput> inputs = Inputs(c);
        densimo::SampleInput sample;
        sample.product = c.product;
        sample.opaque = c.opaque;
        sample.testDate = DateOf(c.testDate);
        sample.determinations = inputs;
        sample.instruments = instruments.View();
        const densimo::SampleOutcome outcome = densimo::EvaluateSample(sample);
        // A case with no decision must be refused. Its expected message is the sample's own
        // message when that is set, otherwise the first non-empty message among the
        // determinations, taken in order.
        if (c.decision == nullptr) {
            EXPECT_FALSE(outcome.result) << c.name;
            std::string_view first = outcome.message;
            // Once first holds a message, later determinations are passed over, so only the
            // earliest refusal counts.
            for (const densimo::DeterminationOutcome& d : outcome.determinations) {
                if (first.empty()) {
                    first = d.message;
                }
            }
            EXPECT_EQ(first, c.message) << c.name;
            continue;
        }
        ASSERT_TRUE(outcome.result) << c.name;
        const densimo::SampleResult& r = *outcome.result;
        EXPECT_EQ(densimo::DecisionText(r.decision, false), c.decision) << c.name;
        EXPECT_EQ(r.grams, c.grams) << c.name;
        EXPECT_EQ(r.kilograms, c.kilograms) << c.name;
        // hasResult must be false exactly when two more determinations are needed, and true for
        // every other decision.
        EXPECT_EQ(r.hasResult, r.decision != densimo::Decision::TwoMoreNeeded) << c.name;
    }
}

// A reading reaches the procedure unchanged, with the corrections its
// instruments give: the same figure as the main window's conversion with
// those corrections typed by hand.
TEST(SampleRules, ReadingsGoThroughTheProcedureWithTheirInstrumentsCorrections)
{
    const Register instruments;
    // Both determinations are read with named instruments: the first with H-20 and T-1, the second
    // with H-15 and T-2. The sample is opaque, so the meniscus correction applies to each.
    const densimo::DeterminationInput inputs[] = {
        {densimo::Given::Reading, "0.8486", "29.5", "H-20", "T-1"},
        {densimo::Given::Reading, "0.8500", "30", "H-15", "T-2"},
    };
    densimo::SampleInput sample;
    sample.product = 1;
    sample.opaque = true;
    sample.testDate = DateOf("2026-03-31");
    sample.determinations = inputs;
    sample.instruments = instruments.View();
    const densimo::SampleOutcome outcome = densimo::EvaluateSample(sample);
    ASSERT_EQ(outcome.determinations.size(), 2U);
    // H-20: scale +0.0007, meniscus +0.0007, 20 degC; T-1: +0.50 degC.
    const densimo::DeterminationOutcome& first = outcome.determinations[0];
    ASSERT_TRUE(first.Accepted()) << first.message;
    // The expected figure is the test's own Convert with the corrections typed by hand. Across the
    // three calls below they run thermometer, meniscus, scale, then calibration temperature,
    // matching the comment's list for H-20 and T-1.
    EXPECT_EQ(first.figures.density15Text.view(),
              densimo::test::Shown(
                  densimo::test::Convert(1, "0.8486", "29.5", {0.5, 0.0007, 0.0007, 20})));
    EXPECT_EQ(first.figures.density15Text.view(), "0.8604");
    // density15 holds the same figure as an integer in 0.0001 g/cm3 units: 0.8604 is 8604.
    EXPECT_EQ(first.density15, 8604);
    // H-15: scale -0.0005 (-0.00045 away from zero), meniscus +0.0007, 15 degC.
    const densimo::DeterminationOutcome& second = outcome.determinations[1];
    ASSERT_TRUE(second.Accepted()) << second.message;
    // Per the comment above, H-15's scale correction at 0.8500 is passed as -0.0005, the -0.00045
    // rounded away from zero.
    EXPECT_EQ(second.figures.density15Text.view(),
              densimo::test::Shown(
                  densimo::test::Convert(1, "0.8500", "30", {0.0, 0.0007, -0.0005, 15})));
    // Transparent: the same reading without the meniscus.
    sample.opaque = false;
    const densimo::SampleOutcome transparent = densimo::EvaluateSample(sample);
    EXPECT_EQ(
        transparent.determinations[1].figures.density15Text.view(),
        densimo::test::Shown(densimo::test::Convert(1, "0.8500", "30", {0.0, 0.0, -0.0005, 15})));
    // Default repeatability follows opaqueness, in 0.000001 g/cm3 units: 500 (0.0005) for
    // transparent, 600 (0.0006) for opaque.
    EXPECT_EQ(transparent.precision.repeatability, 500);
    EXPECT_EQ(outcome.precision.repeatability, 600);
}

// A correction taken from a certificate's end point because the reading or
// the temperature lies beyond its points is used, and said beside its
// determination; within the points nothing is said.
TEST(SampleRules, ACorrectionBeyondItsCertificatesPointsIsSaid)
{
    const Register instruments;
    struct Case {
        const char* reading;
        const char* temperature;
        const char* note;
    };
    // The first row lies on the end points themselves and must say nothing. Each other row steps
    // just past an end of H-20's scale points, of T-1's points, or of both. With both, the two
    // notes are joined by "、" in hydrometer-then-thermometer order.
    const Case cases[] = {
        {"0.8000", "0", ""},  // on the end points themselves
        {"0.7990", "29.5", "浮ひょう H-20 の校正点の範囲外（端の補正値）"},
        {"0.8486", "50.1", "温度計 T-1 の校正点の範囲外（端の補正値）"},
        {"0.9010", "-0.5",
         "浮ひょう H-20 の校正点の範囲外（端の補正値）、温度計 T-1 の校正点の範囲外（端の補正値）"},
    };
    for (const Case& c : cases) {
        // The second determination is given directly as a 15 °C density. It names no instruments,
        // so it must never carry a note.
        const densimo::DeterminationInput inputs[] = {
            {densimo::Given::Reading, c.reading, c.temperature, "H-20", "T-1"},
            {densimo::Given::Density15, "0.8600"},
        };
        densimo::SampleInput sample;
        sample.product = 1;
        sample.testDate = DateOf("2026-03-31");
        sample.determinations = inputs;
        sample.instruments = instruments.View();
        const densimo::SampleOutcome outcome = densimo::EvaluateSample(sample);
        ASSERT_EQ(outcome.determinations.size(), 2U);
        const densimo::DeterminationOutcome& d = outcome.determinations[0];
        // Beyond its points the determination is still accepted: the end correction is used, and
        // only the note tells of it.
        ASSERT_TRUE(d.Accepted()) << c.reading << " " << d.message;
        EXPECT_EQ(d.note, c.note) << c.reading << " " << c.temperature;
        EXPECT_EQ(outcome.determinations[1].note, "");
    }
}

TEST(SampleRules, DecisionsAreNamedInEnglishAndJapanese)
{
    struct Case {
        densimo::Decision decision;
        const char* english;
        const char* japanese;
    };
    const Case cases[] = {
        {densimo::Decision::MeanOfTwo, "mean of two", "2 回の平均"},
        {densimo::Decision::TwoMoreNeeded, "two more needed", "さらに 2 回の測定が必要"},
        {densimo::Decision::MeanOfFour, "mean of four", "4 回の平均"},
        {densimo::Decision::MedianOfFour, "median of four", "4 回の中央値"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(densimo::DecisionText(c.decision, false), c.english);
        EXPECT_EQ(densimo::DecisionText(c.decision, true), c.japanese);
    }
}

// The edges of r and CR0.95(4) in 0.0001 units, for both defaults and a
// lab's own figures: r itself passes, one unit more does not.
TEST(SampleRules, RepeatabilityAndCriticalRangeEdgesAreExact)
{
    // Spreads here are in 0.0001 g/cm3 units, the units of the densities 8500 and so on that are
    // fed to DecideResult.
    struct Case {
        densimo::PrecisionFigures precision;
        long long lastTwo;   // largest difference of two giving their mean
        long long lastFour;  // largest range of four giving their mean
    };
    const densimo::ParsedPrecision own = densimo::ParsePrecision("0.0007", "0.0020");
    ASSERT_TRUE(own.figures) << own.message;
    // A range of four averages while it stays within CR0.95(4), so the last passing range is the
    // CR rounded down: 6.43 gives 6 and 7.71 gives 7. With the lab's r = 0.0007, the CR is exactly
    // 9, and a range equal to the CR still passes.
    const Case cases[] = {
        {densimo::kTransparentPrecision, 5, 6},  // CR 6.43
        {densimo::kOpaquePrecision, 6, 7},       // CR 7.71
        {*own.figures, 7, 9},                    // CR 0.0009 exactly: 9 passes
    };
    for (const Case& c : cases) {
        // Each edge is tried at its last passing value and at one unit beyond it, so a comparison
        // that is off by one fails on one side or the other.
        for (const long long spread : {c.lastTwo, c.lastTwo + 1}) {
            const long long two[] = {8500, 8500 + spread};
            const auto result = densimo::DecideResult(two, c.precision);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->decision, spread == c.lastTwo ? densimo::Decision::MeanOfTwo
                                                            : densimo::Decision::TwoMoreNeeded)
                << c.precision.repeatability << " " << spread;
        }
        for (const long long range : {c.lastFour, c.lastFour + 1}) {
            // The other two values, 8501 and 8502, lie between 8500 and 8500 + range for every
            // range tried (the smallest is 6). The spread DecideResult reports must therefore
            // equal the range itself.
            const long long four[] = {8500, 8500 + range, 8501, 8502};
            const auto result = densimo::DecideResult(four, c.precision);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->decision, range == c.lastFour ? densimo::Decision::MeanOfFour
                                                            : densimo::Decision::MedianOfFour)
                << c.precision.repeatability << " " << range;
            EXPECT_EQ(result->spread, range);
        }
    }
    // A single determination gives no result at all, not even a decision.
    const long long one[] = {8500};
    EXPECT_FALSE(densimo::DecideResult(one, densimo::kTransparentPrecision));
}

TEST(SampleRules, ALabsOwnPrecisionIsReadOrRefused)
{
    // Surrounding spaces and full-width figures are accepted: " ０．０００４ " reads as 400 in 0.000001
    // units, and 0.0010 reads as 1000.
    const densimo::ParsedPrecision own = densimo::ParsePrecision(" ０．０００４ ", "0.0010");
    ASSERT_TRUE(own.figures) << own.message;
    EXPECT_EQ(own.figures->repeatability, 400);
    EXPECT_EQ(own.figures->reproducibility, 1000);
    struct Case {
        const char* r;
        const char* big;
        std::string_view message;
    };
    // Each refusal names the figure at fault. Problems with r give kRepeatabilityMessage though R
    // is good; problems with R give kReproducibilityMessage though r is good. Among them are zero,
    // a value below 0.00001, R below r, R of 0.02, and R finer than six places.
    const Case cases[] = {
        {"", "0.0012", densimo::kRepeatabilityMessage},
        {"0,0005", "0.0012", densimo::kRepeatabilityMessage},
        {"0.0005x", "0.0012", densimo::kRepeatabilityMessage},
        {"0", "0.0012", densimo::kRepeatabilityMessage},
        {"0.000005", "0.0012", densimo::kRepeatabilityMessage},  // below 0.00001
        {"0.0005", "0.0004", densimo::kReproducibilityMessage},  // R below r
        {"0.0005", "0.02", densimo::kReproducibilityMessage},
        {"0.0005", "0.00120001", densimo::kReproducibilityMessage},  // finer than 0.000001
    };
    // A sample held to them: 0.0005 apart is beyond r = 0.0004.
    const densimo::DeterminationInput inputs[] = {{densimo::Given::Density15, "0.8530"},
                                                  {densimo::Given::Density15, "0.8535"}};
    densimo::SampleInput sample;
    sample.product = 1;
    sample.determinations = inputs;
    sample.precision = own.figures;
    // With r = 0.0004, two results 5 units (0.0005) apart are beyond the edge, so two more
    // determinations are needed.
    const densimo::SampleOutcome outcome = densimo::EvaluateSample(sample);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->decision, densimo::Decision::TwoMoreNeeded);
    // With precision emptied, EvaluateSample falls back to its default figures. Either default r,
    // 500 or 600, accepts a difference of 5 units, so the same pair gives their mean.
    sample.precision.reset();
    EXPECT_EQ(densimo::EvaluateSample(sample).result->decision, densimo::Decision::MeanOfTwo);

    for (const Case& c : cases) {
        const densimo::ParsedPrecision parsed = densimo::ParsePrecision(c.r, c.big);
        EXPECT_FALSE(parsed.figures) << c.r << " " << c.big;
        EXPECT_EQ(parsed.message, c.message) << c.r << " " << c.big;
    }
}

// --------------------------------------------------------------- uncertainty

TEST(Uncertainty, FromTheReproducibilityWithTwoFiguresRoundedUp)
{
    // Only R changes from case to case. r is held at 0.0005, and own stays false because the
    // uncertainty is derived rather than typed.
    for (const densimo::test::UncertaintyCase& c : densimo::test::kUncertaintyCases) {
        const densimo::ParsedPrecision precision =
            densimo::ParsePrecision("0.0005", c.reproducibility);
        ASSERT_TRUE(precision.figures) << c.reproducibility;
        const densimo::Uncertainty u = densimo::UncertaintyFromPrecision(*precision.figures);
        EXPECT_EQ(u.grams, c.grams) << c.reproducibility;
        EXPECT_EQ(u.kilograms, c.kilograms) << c.reproducibility;
        EXPECT_FALSE(u.own);
    }
    // Worked number for the transparent R = 0.0012: 2 × 0.0012 / 2.8 = 0.000857…, which rounded up
    // to two significant figures is the 0.00086 in both texts.
    const densimo::Uncertainty u =
        densimo::UncertaintyFromPrecision(densimo::kTransparentPrecision);
    EXPECT_EQ(u.japanese,
              "拡張不確かさ U = 0.00086 g/cm3 (k = 2) は、室間再現精度 R = 0.0012 g/cm3 から "
              "U = 2 × R / 2.8 として求め、有効数字 2 桁に切り上げた値です。");
    EXPECT_EQ(u.english,
              "The expanded uncertainty U = 0.00086 g/cm3 (k = 2) is obtained from the "
              "reproducibility R = 0.0012 g/cm3 as U = 2 × R / 2.8, rounded up to two "
              "significant figures.");
}

TEST(Uncertainty, ALabsOwnIsUsedAsTyped)
{
    // Full-width figures are read and the trailing zero is dropped: ０．０００９０ comes back as 0.0009
    // g/cm3, which is 0.9 kg/m3.
    const densimo::ParsedUncertainty own = densimo::OwnUncertainty("０．０００９０");
    ASSERT_TRUE(own.uncertainty) << own.message;
    EXPECT_TRUE(own.uncertainty->own);
    EXPECT_EQ(own.uncertainty->grams, "0.0009");
    EXPECT_EQ(own.uncertainty->kilograms, "0.9");
    EXPECT_EQ(own.uncertainty->english,
              "The expanded uncertainty U = 0.0009 g/cm3 (k = 2) is the laboratory's own "
              "evaluation.");
    EXPECT_EQ(own.uncertainty->japanese,
              "拡張不確かさ U = 0.0009 g/cm3 (k = 2) は、試験所が評価した値です。");
    // Every bad text gets the same single message, whatever is wrong with it: empty, letters,
    // zero, negative, 0.02, a unit after the figure, or a comma for the point.
    for (const char* bad : {"", "abc", "0", "-0.0009", "0.02", "0.0009 g", "0,0009"}) {
        const densimo::ParsedUncertainty refused = densimo::OwnUncertainty(bad);
        EXPECT_FALSE(refused.uncertainty) << bad;
        EXPECT_EQ(refused.message, densimo::kUncertaintyMessage) << bad;
    }
}

// --------------------------------------------------------------- conformity

TEST(Conformity, BeyondALimitOnlyByMoreThanTheGuardBand)
{
    // The guard band is 0.59 R rounded up, in 0.00001 g/cm3 units. For R = 0.0012, 0.59 R is
    // 0.000708, which becomes 71; for R = 0.0015, 0.000885 becomes 89.
    EXPECT_EQ(densimo::GuardBand(densimo::kTransparentPrecision), 71);  // 0.000708 up
    EXPECT_EQ(densimo::GuardBand(densimo::kOpaquePrecision), 89);       // 0.000885 up
    for (const densimo::test::ConformityCase& c : densimo::test::kConformityCases) {
        const densimo::LimitKind kind =
            c.maximum ? densimo::LimitKind::Maximum : densimo::LimitKind::Minimum;
        const densimo::ParsedLimit limit = densimo::ParseLimit(kind, c.limit);
        ASSERT_TRUE(limit.limit) << c.limit;
        // The result is read to four places, the 0.0001 units of a 15 °C density, before it is
        // held against the limit.
        const std::optional<long long> result = densimo::TypedUnits(c.result, 4);
        ASSERT_TRUE(result) << c.result;
        const densimo::Conformity conformity =
            densimo::CheckConformity(*result, *limit.limit, densimo::DefaultPrecision(c.opaque));
        EXPECT_EQ(conformity.conforms, c.conforms)
            << (c.maximum ? "maximum " : "minimum ") << c.limit << ", result " << c.result;
    }
}

TEST(Conformity, StatesItsRuleAndItsWord)
{
    // "0.85" is shown to four places as 0.8500. The result 8508 is 0.0008 above it, more than the
    // 0.00071 guard band, so it does not conform.
    const densimo::ParsedLimit maximum = densimo::ParseLimit(densimo::LimitKind::Maximum, "0.85");
    ASSERT_TRUE(maximum.limit);
    const densimo::Conformity c =
        densimo::CheckConformity(8508, *maximum.limit, densimo::kTransparentPrecision);
    EXPECT_FALSE(c.conforms);
    EXPECT_EQ(c.english,
              "Decision rule (ISO 4259, one test result): the sample does not conform only when "
              "the result exceeds the maximum of 0.8500 g/cm3 by more than 0.59 R = 0.00071 g/cm3 "
              "(R = 0.0012 g/cm3).");
    EXPECT_EQ(c.japanese,
              "判定規則 (ISO 4259、1 個の試験結果)：試験結果が上限値 0.8500 g/cm3 を 0.59R = "
              "0.00071 g/cm3 (R = 0.0012 g/cm3) より大きく上回るときに限り、不適合とします。");
    // A limit keeps up to five places: 0.84999 is shown as typed, while 0.8500001 below is
    // refused.
    const densimo::ParsedLimit minimum =
        densimo::ParseLimit(densimo::LimitKind::Minimum, "0.84999");
    ASSERT_TRUE(minimum.limit);
    // 8400 is 0.00999 under the minimum, far more than the opaque guard band of 0.00089, so only
    // the text's wording is checked here.
    const densimo::Conformity low =
        densimo::CheckConformity(8400, *minimum.limit, densimo::kOpaquePrecision);
    EXPECT_NE(low.english.find("falls below the minimum of 0.84999 g/cm3 by more than 0.59 R = "
                               "0.00089 g/cm3 (R = 0.0015 g/cm3)"),
              std::string::npos)
        << low.english;
    EXPECT_NE(low.japanese.find("下限値 0.84999 g/cm3"), std::string::npos) << low.japanese;
    EXPECT_EQ(densimo::ConformityText(true, false), "conforms");
    EXPECT_EQ(densimo::ConformityText(false, false), "does not conform");
    EXPECT_EQ(densimo::ConformityText(true, true), "適合");
    EXPECT_EQ(densimo::ConformityText(false, true), "不適合");
    // Any bad minimum gives kMinimumMessage and a bad maximum gives kMaximumMessage, so the
    // message names which limit was typed wrongly.
    for (const char* bad : {"", "abc", "0", "-0.85", "2.5", "0,85", "0.85x", "0.8500001"}) {
        const densimo::ParsedLimit refused = densimo::ParseLimit(densimo::LimitKind::Minimum, bad);
        EXPECT_FALSE(refused.limit) << bad;
        EXPECT_EQ(refused.message, densimo::kMinimumMessage) << bad;
    }
    EXPECT_EQ(densimo::ParseLimit(densimo::LimitKind::Maximum, "x").message,
              densimo::kMaximumMessage);
}

// -------------------------------------------------------------- instruments

TEST(Instruments, CertificateCorrectionsInterpolateAndHoldBeyondTheEnds)
{
    const Register instruments;
    for (const densimo::test::CertificateCase& c : densimo::test::kCertificateCases) {
        // Certificate points are held to the certificate's finer places, as in H-20's 0.9, which
        // is kept as 900'000.
        const std::optional<long long> at = densimo::TypedUnits(c.at, densimo::kCertificatePlaces);
        ASSERT_TRUE(at) << c.at;
        // The correction is asked for at the places it is shown in: four for a hydrometer's
        // density, two for a thermometer's degrees.
        const int places = c.hydrometer ? 4 : 2;
        const densimo::CertificateCorrection correction =
            densimo::CorrectionAt(c.hydrometer ? instruments.hydrometers[c.index].scale
                                               : instruments.thermometers[c.index].points,
                                  *at, places);
        EXPECT_EQ(densimo::DecimalText(correction.units, places), c.expected)
            << (c.hydrometer ? kHydrometers[c.index].id : kThermometers[c.index].id) << " at "
            << c.at;
        // beyondPoints must be true only where the case expects it: a point outside the
        // certificate's range, whose correction is taken from the nearest end.
        EXPECT_EQ(correction.beyondPoints, c.beyondPoints) << c.at;
    }
}

TEST(Instruments, AnInstrumentPastItsDateIsNamedWithItsDate)
{
    const Register instruments;
    // H-20 and T-1 are named by two determinations. The third uses H-15 and T-2, which the
    // expected list below never includes.
    const densimo::DeterminationInput inputs[] = {
        {densimo::Given::Reading, "0.8486", "29.5", "H-20", "T-1"},
        {densimo::Given::Reading, "0.8489", "29.5", "H-20", "T-1"},
        {densimo::Given::Reading, "0.8489", "29.5", "H-15", "T-2"},
    };
    for (const densimo::test::ExpiryCase& c : densimo::test::kExpiryCases) {
        const densimo::Date testDate = DateOf(c.testDate);
        // Only H-20 is asked directly, and whether it has expired decides which branch each case
        // takes.
        EXPECT_EQ(densimo::Expired(instruments.hydrometers[0], testDate).has_value(), c.expired)
            << c.testDate;
        const std::vector<densimo::ExpiredInstrument> expired =
            densimo::ExpiredInstruments(inputs, instruments.View(), testDate);
        if (!c.expired) {
            EXPECT_TRUE(expired.empty()) << c.testDate;
            continue;
        }
        // H-20 and T-1 once each, though named twice; H-15 and T-2 are valid.
        ASSERT_EQ(expired.size(), 2U) << c.testDate;
        EXPECT_EQ(expired[0].kind, densimo::InstrumentKind::Hydrometer);
        EXPECT_EQ(expired[0].id, "H-20");
        EXPECT_EQ(densimo::DateText(expired[0].validUntil), "2026-03-31");
        EXPECT_EQ(expired[1].kind, densimo::InstrumentKind::Thermometer);
        EXPECT_EQ(expired[1].id, "T-1");
        // The flag picks the language of the message. With false it gives the English text checked
        // below, naming the instrument, its date and the expiry on the test date.
        EXPECT_EQ(expired[0].Message(true), densimo::test::kExpiredH20);
        EXPECT_EQ(expired[1].Message(false),
                  "thermometer T-1: calibration valid until 2026-03-31, expired on the test date");
    }
}

TEST(Instruments, EntriesAreReadOrRefusedWithTheirMessages)
{
    const Register instruments;
    // Figures are held as integers in 0.000001 units: an interval of 0.0005 is 500, the scale
    // point 0.9 is 900'000, and the correction 0.0009 is 900.
    const densimo::Hydrometer& h20 = instruments.hydrometers[0];
    EXPECT_EQ(h20.id, "H-20");
    EXPECT_EQ(h20.type, "L50");
    EXPECT_EQ(h20.calibration, 20);
    EXPECT_EQ(h20.interval, 500);
    EXPECT_EQ(h20.certificate, "C-2025-0117");
    ASSERT_EQ(h20.scale.size(), 2U);
    EXPECT_EQ(h20.scale[1].at, 900'000);
    EXPECT_EQ(h20.scale[1].correction, 900);
    // Full-width figures in T-2's table are figures.
    EXPECT_EQ(instruments.thermometers[1].points[1].at, 100'000'000);

    const densimo::PointTexts good[] = {{"0.8", "0.0002"}};
    const densimo::PointTexts descending[] = {{"0.9", "0.0002"}, {"0.8", "0.0002"}};
    const densimo::PointTexts tooLarge[] = {{"0.8", "0.02"}};
    const densimo::PointTexts notANumber[] = {{"0.8", "0,0002"}};
    const densimo::PointTexts outside[] = {{"2.5", "0.0002"}};
    // The scale correction's refusal comes from the kCorrections table, the same entry its parse
    // reports.
    const std::string_view scaleCorrection =
        densimo::kCorrections[densimo::kScaleCorrection].message;
    struct Case {
        densimo::HydrometerTexts texts;
        std::string_view message;
    };
    // Each case breaks one field of an otherwise good entry, so the message shows which check
    // caught it. The faults are a blank id, a calibration temperature of 18, an interval of 0.002
    // or none, a date off the calendar or not year-month-day, no points, descending or
    // out-of-range points, and a correction that is too large or uses a comma.
    const Case cases[] = {
        {{" ", "L50", "15", "0.0005", "C-1", "2026-03-31", good}, densimo::kInstrumentIdMessage},
        {{"H", "L50", "18", "0.0005", "C-1", "2026-03-31", good}, densimo::kCalibrationMessage},
        {{"H", "L50", "15", "0.002", "C-1", "2026-03-31", good}, densimo::kIntervalMessage},
        {{"H", "L50", "15", "", "C-1", "2026-03-31", good}, densimo::kIntervalMessage},
        {{"H", "L50", "15", "0.0005", "C-1", "2026-02-29", good}, densimo::kDateMessage},
        {{"H", "L50", "15", "0.0005", "C-1", "31/03/2026", good}, densimo::kDateMessage},
        {{"H", "L50", "15", "0.0005", "C-1", "2026-03-31", {}}, densimo::kNoPointsMessage},
        {{"H", "L50", "15", "0.0005", "C-1", "2026-03-31", descending},
         densimo::kScalePointMessage},
        {{"H", "L50", "15", "0.0005", "C-1", "2026-03-31", outside}, densimo::kScalePointMessage},
        {{"H", "L50", "15", "0.0005", "C-1", "2026-03-31", tooLarge}, scaleCorrection},
        {{"H", "L50", "15", "0.0005", "C-1", "2026-03-31", notANumber}, scaleCorrection},
    };
    for (const Case& c : cases) {
        const densimo::ParsedHydrometer parsed = densimo::ParseHydrometer(c.texts);
        EXPECT_FALSE(parsed.hydrometer) << c.message;
        EXPECT_EQ(parsed.message, c.message);
    }
    const densimo::PointTexts hot[] = {{"250", "0.1"}};
    const densimo::PointTexts farOff[] = {{"20", "5.5"}};
    // A point at 250 degrees is refused as a temperature point, and a correction of 5.5 is refused
    // through kCorrections.
    EXPECT_EQ(densimo::ParseThermometer({"T", "C-1", "2026-03-31", hot}).message,
              densimo::kTemperaturePointMessage);
    EXPECT_EQ(densimo::ParseThermometer({"T", "C-1", "2026-03-31", farOff}).message,
              densimo::kCorrections[densimo::kThermometerCorrection].message);
    // With a blank id and a bad point together, the id message wins, so the id is checked before
    // the points.
    EXPECT_EQ(densimo::ParseThermometer({"", "C-1", "2026-03-31", hot}).message,
              densimo::kInstrumentIdMessage);
}

// The register as the lab's settings keep it: the same instruments as the
// entries read one by one; each refusal names its kind and line.
TEST(Instruments, TheRegistersTextGivesTheSameInstruments)
{
    // The hydrometers' text comes first and the thermometers' second. An empty message means every
    // line was read.
    const densimo::ParsedRegister read = densimo::ParseRegister(densimo::test::RegisterText(true),
                                                                densimo::test::RegisterText(false));
    ASSERT_EQ(read.message, "");
    const Register expected;
    ASSERT_EQ(read.instruments.hydrometers.size(), expected.hydrometers.size());
    for (std::size_t i = 0; i < expected.hydrometers.size(); ++i) {
        const densimo::Hydrometer& a = read.instruments.hydrometers[i];
        const densimo::Hydrometer& b = expected.hydrometers[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.calibration, b.calibration);
        EXPECT_EQ(a.interval, b.interval);
        EXPECT_EQ(a.validUntil, b.validUntil);
        ASSERT_EQ(a.scale.size(), b.scale.size());
        for (std::size_t p = 0; p < a.scale.size(); ++p) {
            EXPECT_EQ(a.scale[p].at, b.scale[p].at);
            EXPECT_EQ(a.scale[p].correction, b.scale[p].correction);
        }
    }
    ASSERT_EQ(read.instruments.thermometers.size(), expected.thermometers.size());
    // Thermometer corrections are held in 0.000001 units as well: 700'000 is 0.7 of a degree.
    EXPECT_EQ(read.instruments.thermometers[0].points[1].correction, 700'000);

    struct LineCase {
        const char* hydrometers;
        const char* thermometers;
        const char* message;  // "" when read
    };
    const LineCase cases[] = {
        // Full-width, the ideographic comma, blank lines and CRLF.
        {"\r\nＨ－１，Ｌ５０，１５，０．０００５，Ｃ，２０２７－０１－０１，０．８：＋０．０００２"
         "\r\n",
         "T-1、C、2027-01-01、0:0 50:0.1", ""},
        {"H-1, L50, 15, 0.0005, C, 2027-01-01", "", "浮ひょう 1 行目: "},
        {"H-1, L50, 15, 0.0005, C, 2027-01-01, 0.8:0 | H-1, L50, 15, 0.0005, C, 2027-01-01, 0.8:0",
         "", "浮ひょう 2 行目: 同じ識別番号"},
        {"H-1, L50, 15, 0.0003, C, 2027-01-01, 0.8:0", "", "浮ひょう 1 行目: 浮ひょうの目量"},
        {"", "T-1, C, 2027-01-01, 0 +0.1", "温度計 1 行目: 校正点は"},
        {"", "T-1, C, 2027-13-01, 0:0", "温度計 1 行目: 日付は"},
        {"", "T-1, C, 2027-01-01, 50:0 0:0", "温度計 1 行目: 校正点の温度"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.hydrometers + std::string(" / ") + c.thermometers);
        const densimo::ParsedRegister r = densimo::ParseRegister(c.hydrometers, c.thermometers);
        if (std::string_view(c.message).empty()) {
            EXPECT_EQ(r.message, "");
            EXPECT_EQ(r.instruments.hydrometers.size() + r.instruments.thermometers.size(), 2U);
        } else {
            // rfind from position 0 tests only whether the message starts with c.message; the rest
            // of the message is free.
            EXPECT_EQ(r.message.rfind(c.message, 0), 0U) << r.message;
        }
    }
    // A line each in the window, "|" between them in the settings.
    EXPECT_EQ(densimo::RegisterLinesForSettings(" A \r\n\r\nB\n"), "A | B");
    EXPECT_EQ(densimo::RegisterLinesForWindow("A | B"), "A\r\nB");
}

TEST(Instruments, DatesAreReadAsTheCalendarHasThem)
{
    struct Case {
        const char* text;
        const char* expected;  // nullptr: refused
    };
    // Full-width figures and surrounding spaces are read. A month or day must have two digits, the
    // separators must be "-", and February 29 exists only in leap years, where 1900 is not one but
    // 2000 is.
    const Case cases[] = {
        {"2026-03-31", "2026-03-31"}, {" ２０２６－０３－３１ ", "2026-03-31"},
        {"2028-02-29", "2028-02-29"},                           // a leap year
        {"2000-02-29", "2000-02-29"}, {"1900-02-29", nullptr},  // a century is no leap year
        {"2026-02-29", nullptr},      {"2026-04-31", nullptr},
        {"2026-13-01", nullptr},      {"2026-3-31", nullptr},
        {"2026/03/31", nullptr},      {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<densimo::Date> date = densimo::ParseDate(c.text);
        if (c.expected == nullptr) {
            EXPECT_FALSE(date) << c.text;
        } else {
            ASSERT_TRUE(date) << c.text;
            EXPECT_EQ(densimo::DateText(*date), c.expected);
        }
    }
    // Parsed dates order as the calendar does, across a month end and across a year end.
    EXPECT_LT(*densimo::ParseDate("2026-03-31"), *densimo::ParseDate("2026-04-01"));
    EXPECT_LT(*densimo::ParseDate("2025-12-31"), *densimo::ParseDate("2026-01-01"));
}

}  // namespace
