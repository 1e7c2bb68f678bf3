// Tests of the GUI-free core: rounding, the base-density calculator and the
// conversion procedure from texts. Links only the core library.
#include "Conversion.h"
#include "Corrections.h"
#include "DensityCalc.h"
#include "Gravity.h"
#include "NumberText.h"
#include "ProcedureCalls.h"
#include "ProcedureCases.h"
#include "Products.h"
#include "RoundOff.h"
#include "TemperatureTexts.h"
#include "TextFold.h"
#include "Volume.h"
#include "WidthTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

using densimo::FixedText;
using densimo::ParseDecimal;
using densimo::test::Convert;
using densimo::test::Shown;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------- rounding

TEST(RoundOff, HalvesAwayFromZeroAtTheRequestedPlaces)
{
    struct Case {
        double value;
        int digits;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {0.849901825, 5, 84990.0 / 100000.0},
        {0.99995, 4, 1.0},  // t is exactly 10000.0 after the offset
        {-0.00005, 4, -0.0001},
        {1.23456, 0, 1.0},
        {1.23456, -3, 1.0},  // no places: the scale stays 1
        {0.65082499, 5, 0.65082},
        {0.0, 4, 0.0},
    };
    const CRoundOff roundOff;
    for (const Case& c : cases) {
        EXPECT_EQ(roundOff.Round(c.value, c.digits), c.expected)
            << c.value << " to " << c.digits << " places";
    }
}

TEST(RoundOff, ValuesBeyondThe32BitRangeComeBackUnchanged)
{
    const CRoundOff roundOff;
    EXPECT_EQ(roundOff.Round(1e300, 4), 1e300);
    EXPECT_EQ(roundOff.Round(-3e9, 0), -3e9);
    EXPECT_EQ(roundOff.Round(kInf, 2), kInf);
    EXPECT_TRUE(std::isnan(roundOff.Round(kNaN, 2)));
    // A huge place count must not spin: the scale overflows and the value stays.
    EXPECT_EQ(roundOff.Round(0.5, std::numeric_limits<int>::max()), 0.5);
}

// -------------------------------------------------------------- calculator

TEST(DensityCalc, ConvertsToTheBaseDensity)
{
    struct Case {
        int product;
        float temperature;  // degC (BASE_15C) or degF (BASE_60F)
        double density;     // g/cm3
        int scale;
        double expected;
    };
    const Case cases[] = {
        {PRODUCT_CRUDE, 20.0f, 0.8499, BASE_15C, 0.8535},
        {PRODUCT_FUEL, 30.0f, 0.8497, BASE_15C, 0.8603},  // band 1 throughout
        {PRODUCT_LUBE, 40.0f, 0.89947, BASE_15C, 0.9152},
        {PRODUCT_FUEL, 25.0f, 0.77982, BASE_15C, 0.7874},  // transition band
        {PRODUCT_FUEL, 30.0f, 0.786, BASE_15C, 0.7972},    // band 4, then 2, 2
        {PRODUCT_FUEL, -20.0f, 0.8007, BASE_15C, 0.7699},  // 2, 4, 3, 4, 3, ... 10 changes
        {PRODUCT_CRUDE, 15.0f, 0.85, BASE_15C, 0.85},      // dt = 0
        {PRODUCT_CRUDE, -20.0f, 1.2, BASE_15C, 1.1819},    // both bounds pass
        {5, 20.0f, 0.85, BASE_15C, 0.85},                  // no such product: rounded only
        {5, 20.0f, 0.84996, BASE_15C, 0.85},
        {PRODUCT_CRUDE, 80.0f, 0.85, BASE_60F, 0.858},
        {PRODUCT_LUBE, 100.0f, 0.9, BASE_60F, 0.914},
    };
    for (const Case& c : cases) {
        CDensityCalc calc;
        EXPECT_EQ(calc.Convert(c.product, c.temperature, c.density, c.scale, 4), c.expected)
            << "product " << c.product << ", " << c.temperature << " deg, " << c.density;
    }
}

TEST(DensityCalc, RefusedInputsComeBackUnchangedAndUnrounded)
{
    struct Case {
        int product;
        float temperature;
        double density;
        int scale;
    };
    const Case cases[] = {
        {PRODUCT_CRUDE, 150.5f, 0.85, BASE_15C},
        {PRODUCT_CRUDE, -20.5f, 0.85, BASE_15C},
        {PRODUCT_CRUDE, 20.0f, 0.59999, BASE_15C},
        {PRODUCT_FUEL, 20.0f, 1.20001, BASE_15C},
        {PRODUCT_LUBE, 302.5f, 0.9, BASE_60F},
        {PRODUCT_LUBE, -4.5f, 0.9, BASE_60F},
        {PRODUCT_FUEL, 20.0f, kInf, BASE_15C},
        {PRODUCT_FUEL, 20.0f, -kInf, BASE_15C},
        {PRODUCT_FUEL, static_cast<float>(kInf), 0.8, BASE_15C},
        {PRODUCT_FUEL, 20.0f, 4.9e-324, BASE_15C},  // subnormal
        {PRODUCT_FUEL, 20.0f, -0.8, BASE_15C},
    };
    for (const Case& c : cases) {
        CDensityCalc calc;
        EXPECT_EQ(calc.Convert(c.product, c.temperature, c.density, c.scale, 4), c.density)
            << c.temperature << " deg, " << c.density;
    }
    // BASE_60F bounds are in degF: 300 degF passes, 150.5 degC would not.
    CDensityCalc calc;
    EXPECT_NE(calc.Convert(PRODUCT_CRUDE, 300.0f, 0.85, BASE_60F, 4), 0.85);
}

TEST(DensityCalc, NaNInputsComeBackInsteadOfLoopingForever)
{
    for (int product = -1; product <= 5; ++product) {
        CDensityCalc calc;
        EXPECT_TRUE(std::isnan(calc.Convert(product, 20.0f, kNaN, BASE_15C, 4)));
        EXPECT_EQ(calc.Convert(product, std::numeric_limits<float>::quiet_NaN(), 0.85, BASE_15C, 4),
                  0.85);
    }
}

TEST(DensityCalc, EveryHostileInputReturns)
{
    // Every product index from -1 to 5, both scales, and values no caller
    // should send: each call must come back, refusing what it cannot convert.
    const double densities[] = {kNaN, kInf, -kInf, 4.9e-324, -4.9e-324, -0.8,
                                0.0,  -0.0, 0.6,   0.9,      1.2,       1e300};
    const float temperatures[] = {std::numeric_limits<float>::quiet_NaN(),
                                  std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(),
                                  std::numeric_limits<float>::denorm_min(),
                                  -0.0f,
                                  -20.0f,
                                  -4.0f,
                                  150.0f,
                                  302.0f,
                                  1e30f};
    int converted = 0;
    for (int product = -1; product <= 5; ++product) {
        for (int scale : {BASE_15C, BASE_60F, 7}) {
            for (double density : densities) {
                for (float temperature : temperatures) {
                    CDensityCalc calc;
                    const double result = calc.Convert(product, temperature, density, scale, 4);
                    // Unchanged to the bit (so -0.0 stays -0.0).
                    const bool refused = std::isnan(density)
                                             ? std::isnan(result)
                                             : std::bit_cast<std::uint64_t>(result) ==
                                                   std::bit_cast<std::uint64_t>(density);
                    if (!(density >= 0.6 && density <= 1.2) || std::isnan(temperature)) {
                        EXPECT_TRUE(refused) << product << ' ' << temperature << ' ' << density;
                    } else if (!refused) {
                        ++converted;
                        EXPECT_TRUE(std::isfinite(result));
                    }
                }
            }
        }
    }
    EXPECT_GT(converted, 0);
}

TEST(DensityCalc, BandEdgesBelongToTheRightBand)
{
    struct Case {
        double density;  // g/cm3
        int scale;
        int band;
    };
    const Case cases[] = {
        {0.839, BASE_15C, 1},     {0.8389999, BASE_15C, 2}, {0.8385, BASE_15C, 2},
        {0.788, BASE_15C, 2},     {0.7879999, BASE_15C, 4}, {0.7875, BASE_15C, 4},
        {0.7700001, BASE_15C, 4}, {0.77, BASE_15C, 3},      {0.7705, BASE_15C, 4},
        {0.84, BASE_60F, 1},      {0.839, BASE_60F, 2},     {0.789, BASE_60F, 2},
        {0.788, BASE_60F, 4},     {0.771, BASE_60F, 3},     {0.7711, BASE_60F, 4},
    };
    for (const Case& c : cases) {
        CDensityCalc calc;
        EXPECT_EQ(calc.SelectBand(c.density, c.scale), c.band) << c.density;
    }
}

// The acceptance test, stated from the physical model: the observed density
// (kg/m3) that base density `base` (kg/m3) predicts with the transition-band
// coefficients of table 1B at 15 degC.
double TransitionPrediction(double base, double dt)
{
    const double alpha = 2680.3206 / (base * base) - 0.00336312;
    return base * std::exp(-alpha * dt * (1.0 + 0.8 * alpha * dt));
}

// The plain successive approximation, for comparison: the result and the
// number of passes, or nothing when it has not settled within `limit` passes.
std::optional<double> PlainTransitionSolve(float temperature, double density, int limit)
{
    const double dt = static_cast<double>(temperature) - 15.0;
    const double observed = density * 1000.0;
    double estimate = observed;
    for (int pass = 0; pass < limit; ++pass) {
        const double alpha = 2680.3206 / (estimate * estimate) + -0.00336312;
        double x = alpha * dt;
        x = (x * 0.8 + 1.0) * alpha * dt;
        const double predicted = std::exp(-x) * estimate;
        if (std::fabs(predicted - observed) < 0.01) {
            return estimate * 0.001;
        }
        estimate = estimate * (observed / predicted);
    }
    return std::nullopt;
}

TEST(DensityCalc, SolveReturnsARootWhereThePlainIterationCycles)
{
    // Transition band, hot samples: the plain iteration oscillates for ever
    // around the root (first case: 1B reading 0.6530 at 145.1 degC).
    struct Case {
        float temperature;  // degC
        double density;     // g/cm3, glass-corrected
    };
    const Case cases[] = {{145.1f, 0.65082}, {150.0f, 0.653}, {130.0f, 0.66}, {120.0f, 0.7}};
    for (const Case& c : cases) {
        ASSERT_FALSE(PlainTransitionSolve(c.temperature, c.density, 20000).has_value())
            << "not an input that cycles: " << c.density << " at " << c.temperature;
        CDensityCalc calc;
        ASSERT_EQ(calc.SelectBand(0.78, BASE_15C), 4);
        const double base = calc.Solve(c.temperature, c.density, BASE_15C);
        const double dt = static_cast<double>(c.temperature) - 15.0;
        EXPECT_LT(std::fabs(TransitionPrediction(base * 1000.0, dt) - c.density * 1000.0), 0.01)
            << c.density << " at " << c.temperature << " gave " << base;
    }
    // The whole conversion of the first case comes back with a plausible figure.
    CDensityCalc calc;
    const double result = calc.Convert(PRODUCT_FUEL, 145.1f, 0.65082, BASE_15C, 4);
    EXPECT_GT(calc.LastFallbacks(), 0);
    EXPECT_GT(result, 0.76);
    EXPECT_LT(result, 0.78);
}

TEST(DensityCalc, SolveKeepsThePlainResultWhereverItSettlesInTime)
{
    // Over the hot transition region: where the plain iteration settles within
    // 1000 passes the result is bit for bit the same, elsewhere the fallback's
    // root still meets the acceptance test.
    int settledLate = 0;
    int fellBack = 0;
    for (int milli = 650; milli <= 720; milli += 2) {
        for (int tenth = 1050; tenth <= 1500; tenth += 15) {
            const double density = milli / 1000.0;
            const float temperature = static_cast<float>(tenth / 10.0);
            CDensityCalc calc;
            calc.SelectBand(0.78, BASE_15C);
            const double base = calc.Solve(temperature, density, BASE_15C);
            const std::optional<double> plain = PlainTransitionSolve(temperature, density, 1000);
            if (plain.has_value()) {
                EXPECT_EQ(base, *plain) << density << " at " << temperature;
                settledLate += calc.LastPasses() > 100 ? 1 : 0;
            } else {
                ++fellBack;
                const double dt = static_cast<double>(temperature) - 15.0;
                EXPECT_LT(std::fabs(TransitionPrediction(base * 1000.0, dt) - density * 1000.0),
                          0.01)
                    << density << " at " << temperature;
            }
        }
    }
    EXPECT_GT(settledLate, 0) << "the grid should hold slowly settling inputs";
    EXPECT_GT(fellBack, 0) << "the grid should hold inputs that never settle";
}

// ------------------------------------------------------------ number texts

TEST(ParseDecimal, FollowsTheAtofRules)
{
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"0.8500", 0.85},
        {"0.612", 0.612},
        {"1.074", 1.074},
        {"-18", -18.0},
        {"150", 150.0},
        {" \t\n\v\f\r20x", 20.0},  // every leading blank skipped, the rest ignored
        {"0.85abc", 0.85},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"8.5d-1", 0.85},  // Fortran-style exponent
        {"8.5D-1", 0.85},
        {"85E-2", 0.85},
        {"1e", 1.0},  // an exponent needs a digit: the longest number is "1"
        {"1e+", 1.0},
        {"1d-x", 1.0},
        {"1e0000000000000000000000002", 100.0},
        {"0,85", 0.0},  // the comma ends the number in every locale
        {"", 0.0},
        {".", 0.0},
        {"-", 0.0},
        {"+-1", 0.0},
        {" - 1", 0.0},
        {"0x1p3", 0.0},  // no hexadecimal
        {"inf", 0.0},
        {"nan", 0.0},
        {"infinity", 0.0},
        {"\xEF\xBC\x90.85", 0.0},  // full-width digit zero: the procedures fold it first
        {"1e400", kInf},           // refused later by the range check
        {"-1e400", -kInf},
        {"1e-400", 0.0},
        {"1e99999999999999999999", kInf},
        {"0.000000000000000000000000000000000000000000001e400", kInf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_TRUE(std::signbit(ParseDecimal("-0")));
    EXPECT_TRUE(std::signbit(ParseDecimal("-1e-400")));
    // A NUL ends the text as it ends a C string.
    EXPECT_EQ(ParseDecimal(std::string_view("0.85\0"
                                            "9",
                                            6)),
              0.85);
}

// One scanner, four readers: where a number is found under each one's rules.
TEST(NumberText, EachReaderHasItsOwnRules)
{
    struct Case {
        const char* text;
        bool field;   // a number begins a reading or temperature field
        bool volume;  // a volume cell
        bool plain;   // a spreadsheet's number, not a formula
        bool fixed;   // a table range's value
    };
    const Case cases[] = {
        {"20", true, true, true, true},
        {"0.8500", true, true, true, true},
        {".5", true, true, true, true},
        {"5.", true, true, true, true},
        {"-5", true, false, true, true},       // only a volume has no sign
        {"+1.5e3", true, false, true, false},  // no exponent in a range
        {"1e4", true, true, true, false},
        {"8.5d-1", true, false, false, false},  // the Fortran exponent is atof's alone
        {" 12.5\t", true, true, false, false},  // blanks around a cell
        {"\n20", true, false, false, false},    // atof skips every C blank
        {"20x", true, false, false, false},     // only a field ignores the rest
        {"20,5", true, false, false, false},
        {"1e", true, false, false, false},  // an exponent needs a digit
        {"", false, false, false, false},
        {".", false, false, false, false},
        {"-", false, false, false, false},
        {"e5", false, false, false, false},
        {"1.2.3", true, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(densimo::ScanNumber(c.text, densimo::kFieldRules).found, c.field) << c.text;
        EXPECT_EQ(densimo::ScanNumber(c.text, densimo::kVolumeRules).found, c.volume) << c.text;
        EXPECT_EQ(densimo::ScanNumber(c.text, densimo::kPlainNumberRules).found, c.plain) << c.text;
        EXPECT_EQ(densimo::ScanNumber(c.text, densimo::kFixedRules).found, c.fixed) << c.text;
        // Each reader says what its rules say.
        EXPECT_EQ(
            densimo::test::Volume(1, "0.7874", "25", c.text, 3).refusal != densimo::Refusal::Volume,
            c.volume)
            << c.text;
        long long value = 0;
        int places = 0;
        EXPECT_EQ(densimo::ParseFixedDecimal(c.text, 4, &value, &places), c.fixed) << c.text;
    }
    // Where the number ends, and the exponent's value.
    const densimo::NumberScan scan = densimo::ScanNumber("  -8.5d-1x", densimo::kFieldRules);
    EXPECT_TRUE(scan.negative);
    EXPECT_EQ(scan.begin, 3U);
    EXPECT_EQ(scan.mantissaEnd, 6U);
    EXPECT_EQ(scan.end, 9U);
    EXPECT_EQ(scan.exponent, -1);
}

TEST(ParseDecimal, LongTextsConvertCorrectlyRounded)
{
    // 400 zeros before the digit: order of magnitude decides, not length.
    const std::string tiny = "0." + std::string(400, '0') + "85e400";
    EXPECT_EQ(ParseDecimal(tiny), 0.85);
    const std::string huge = std::string(400, '1');
    EXPECT_EQ(ParseDecimal(huge), kInf);
    // A megabyte of digits after the point still gives the nearest double.
    const std::string megabyte = "0.85" + std::string(1 << 20, '0') + "1";
    EXPECT_EQ(ParseDecimal(megabyte), 0.85);
}

TEST(FixedText, WritesFourDecimalsFromThe17DigitForm)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0.8535, "0.8535"},
        {0.20795, "0.2080"},  // held just below 0.20795, 17 digits end in 5: up
        {0.20745, "0.2075"},
        {0.49994, "0.4999"},
        {0.85, "0.8500"},
        {1.0, "1.0000"},
        {0.0, "0.0000"},
        {9.99995, "10.0000"},
        {0.00005, "0.0001"},
        {1e-300, "0.0000"},
        {-0.5, "-0.5000"},
        {123456.0, "123456.0000"},
        {1e20, "100000000000000000000.0000"},
        {kInf, "   inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedText(c.value).view(), c.expected) << c.value;
    }
    EXPECT_EQ(FixedText(1.7976931348623157e308).view().size(), 309U + 5U);
}

// Figures with any number of decimals (volumes, masses, the API gravity):
// a value next to a decimal with that many places shows that decimal, as
// printf shows it, on either side of zero and far from it.
TEST(FixedDecimals, ValuesNextToADecimalShowIt)
{
    for (int decimals = 0; decimals <= 9; ++decimals) {
        for (long long n = -3000; n <= 3000; n += 7) {
            for (const long long base : {0LL, 123456LL, 98765432109LL}) {
                const long long units = n < 0 ? n - base : n + base;
                double scale = 1.0;
                for (int k = 0; k < decimals; ++k) {
                    scale *= 10.0;
                }
                const double exact = static_cast<double>(units) / scale;
                char expected[64];
                std::snprintf(expected, sizeof expected, "%.*f", decimals, exact);
                double near = exact;
                for (int ulps = 0; ulps <= 2; ++ulps) {
                    ASSERT_EQ(densimo::FixedDecimals(near, decimals), expected)
                        << near << " with " << decimals;
                    near = std::nextafter(near, 1e300);
                }
            }
        }
    }
    // Halves and what is not next to a decimal take the 17-digit form.
    EXPECT_EQ(densimo::FixedDecimals(0.20795, 4), "0.2080");  // printf: 0.2079
    EXPECT_EQ(densimo::FixedDecimals(2.675, 2), "2.67");      // 17 digits: 2.6749999999999998
    EXPECT_EQ(densimo::FixedDecimals(-0.0, 2), "-0.00");
    EXPECT_EQ(densimo::FixedDecimals(1e300, 2).size(), 301U + 3U);
}

TEST(FixedText, EveryFourDecimalValueUpTo12ShowsItselfExhaustively)
{
    // Every n / 10^4 from 0 to 12, and the doubles a few units in the last
    // place around it (what arithmetic near such a value gives), show n.
    for (int n = 0; n <= 120000; ++n) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%d.%04d", n / 10000, n % 10000);
        const double exact = n / 10000.0;
        double below = exact;
        double above = exact;
        for (int ulps = 0; ulps <= 3; ++ulps) {
            ASSERT_EQ(FixedText(above).view(), expected) << above;
            if (n > 0) {
                ASSERT_EQ(FixedText(below).view(), expected) << below;
            }
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, 13.0);
        }
    }
}

// ------------------------------------------------- procedure from texts

void CheckProcedureCases()
{
    for (const densimo::test::ProcedureCase& c : densimo::test::kProcedureCases) {
        const densimo::RowFigures outcome = Convert(c.product, c.reading, c.temperature);
        const std::string_view shown = Shown(outcome);
        EXPECT_EQ(shown, c.expected)
            << c.product << " [" << c.reading << "] [" << c.temperature << "]";
    }
}

TEST(Procedure, GivesTheResultTextOrTheWarning)
{
    CheckProcedureCases();
}

TEST(Procedure, AcceptsEveryTypedBound)
{
    struct Case {
        int product;
        const char* reading;
        const char* temperature;
    };
    const Case accepted[] = {
        {0, "0.612", "-18"}, {0, "1.074", "150"}, {1, "0.653", "-18"},  {1, "1.073", "150"},
        {2, "0.208", "-20"}, {2, "1.164", "150"}, {2, "0.9000", "-19"}, {0, "0.8500", "150"},
    };
    for (const Case& c : accepted) {
        EXPECT_TRUE(Convert(c.product, c.reading, c.temperature).Converted())
            << c.product << " [" << c.reading << "] [" << c.temperature << "]";
    }
}

TEST(Procedure, RefusesATemperatureInWhichNoNumberBegins)
{
    for (const auto& c : densimo::test::kTemperatureTexts) {
        const densimo::RowFigures outcome = Convert(0, densimo::test::kReading1A, c.text);
        const std::string_view shown = Shown(outcome);
        const char* expected =
            c.expected != nullptr ? c.expected : densimo::test::kTemperatureWarning1A;
        EXPECT_EQ(shown, expected) << c.name << " [" << c.text << "]";
        EXPECT_EQ(outcome.refusal == densimo::Refusal::Temperature, c.expected == nullptr)
            << c.name;
        std::string folded;
        EXPECT_EQ(densimo::ScanNumber(densimo::FoldNumberText(c.text, folded), densimo::kFieldRules)
                      .found,
                  c.expected != nullptr)
            << c.name;
    }
    // The density is still checked first, and a reading without a number
    // still reads as 0 and meets its range.
    EXPECT_EQ(Convert(0, "abc", "abc").message, "密度範囲は 0.6120 ～ 1.0740 です");
    EXPECT_EQ(Convert(2, "", "").message, "密度範囲は 0.2080 ～ 1.1640 です");
    // The rule holds for every table, with its own message.
    EXPECT_EQ(Convert(2, "0.9000", "二十").message, "温度範囲は -20 ～ 150 です");
}

// Full-width figures, signs and spaces are read as their ASCII forms, in the
// reading, the temperature, a density at 15 degC and a volume.
TEST(Procedure, FullWidthFiguresAreFigures)
{
    const auto shown = [](const densimo::RowFigures& o) { return std::string(Shown(o)); };
    for (const densimo::test::WidthPair& p : densimo::test::kWidthPairs) {
        EXPECT_EQ(shown(Convert(0, p.wide, "20")), shown(Convert(0, p.ascii, "20"))) << p.name;
        EXPECT_EQ(shown(Convert(0, "0.8500", p.wide)), shown(Convert(0, "0.8500", p.ascii)))
            << p.name;
        EXPECT_EQ(densimo::test::Vcf(0, p.wide, "20").vcfText.view(),
                  densimo::test::Vcf(0, p.ascii, "20").vcfText.view())
            << p.name;
    }
    EXPECT_EQ(densimo::test::Volume(1, "0.7874", "25", "１２３４５．６", 1).quantities.volume15,
              "12227.1");
    EXPECT_EQ(densimo::test::Volume(1, "０．７８７４", "２５", "１００００", 0).quantities.volume15,
              "9904");
}

TEST(Procedure, KeepsTheReadingReadWhenTheTemperatureIsRefused)
{
    const densimo::RowFigures refused = Convert(0, "0.8500", "-19");
    EXPECT_EQ(refused.refusal, densimo::Refusal::Temperature);
    EXPECT_EQ(refused.value, 0.85);
    const densimo::RowFigures none = Convert(3, "0.8500", "20");
    EXPECT_EQ(none.refusal, densimo::Refusal::NoSuchProduct);
    EXPECT_TRUE(none.message.empty());
    EXPECT_FALSE(Convert(-1, "0.85", "20").Converted());
}

TEST(Procedure, GlassCorrectionIsRoundedToFivePlaces)
{
    EXPECT_EQ(densimo::GlassCorrected(0.85, 15.0), 0.85);
    CRoundOff roundOff;
    EXPECT_EQ(roundOff.Round(densimo::GlassCorrected(0.85, 20.0), 5), 0.8499);
    EXPECT_EQ(roundOff.Round(densimo::GlassCorrected(0.78, 25.0), 5), 0.77982);
    EXPECT_EQ(roundOff.Round(densimo::GlassCorrected(0.70, 5.0), 5), 0.70016);
    EXPECT_EQ(roundOff.Round(densimo::GlassCorrected(0.208, 25.0), 5), 0.20795);
}

TEST(Procedure, MarksACorrectedReadingLeftUnconverted)
{
    struct Case {
        const char* reading;
        const char* temperature;
        bool unconverted;
        const char* text;
    };
    // 1D readings whose glass-corrected value falls below the calculator's 0.6.
    const Case cases[] = {
        {"0.5000", "20", true, "0.4999"},
        {"0.6000", "20", true, "0.5999"},   // corrected 0.59990
        {"0.6000", "15", false, "0.6000"},  // factor 1: exactly the bound
        {"0.6016", "115.1", false, "0.6644"},
        {"0.9000", "40", false, "0.9152"},
    };
    for (const Case& c : cases) {
        const densimo::RowFigures outcome = Convert(PRODUCT_LUBE, c.reading, c.temperature);
        ASSERT_TRUE(outcome.Converted()) << c.reading;
        EXPECT_EQ(outcome.unconverted, c.unconverted) << c.reading << " at " << c.temperature;
        EXPECT_EQ(outcome.density15Text.view(), c.text) << c.reading << " at " << c.temperature;
        EXPECT_EQ(outcome.work.passes == 0, c.unconverted) << c.reading;
    }
}

// ---------------------------------------------------------- product table

TEST(Products, NamesAndIndicesFindTheSameEntry)
{
    for (const densimo::ProductInfo& p : densimo::kProducts) {
        EXPECT_EQ(densimo::FindProduct(p.name), &p);
        EXPECT_EQ(densimo::FindProduct(p.type), &p);
    }
    for (const char* name : {"", "1a", "1C", "1A ", "2A"}) {
        EXPECT_EQ(densimo::FindProduct(std::string_view(name)), nullptr) << name;
    }
    EXPECT_EQ(densimo::FindProduct(-1), nullptr);
    EXPECT_EQ(densimo::FindProduct(3), nullptr);
    EXPECT_EQ(densimo::ProductNames(" or ", false), "1A, 1B or 1D");
}

// Each warning states its table's limits: read the two numbers back out of
// the message and compare them with the limits the checks use, and check
// that a typed bound parses to exactly the limit.
TEST(Products, EveryMessageStatesTheLimitsThatAreChecked)
{
    const auto bounds = [](std::string_view message) {
        const std::size_t first = message.find_first_of("-0123456789", message.find("は"));
        const std::size_t dash = message.find("～");
        return std::pair{ParseDecimal(message.substr(first)),
                         ParseDecimal(message.substr(dash + std::string_view("～").size()))};
    };
    for (const densimo::ProductInfo& p : densimo::kProducts) {
        EXPECT_EQ(bounds(p.readingMessage), std::pair(p.ReadingLow(), p.ReadingHigh())) << p.name;
        EXPECT_EQ(bounds(p.temperatureMessage), std::pair(p.TemperatureLow(), p.TemperatureHigh()))
            << p.name;
        EXPECT_EQ(bounds(p.density15Message), std::pair(p.Density15Low(), p.Density15High()))
            << p.name;
        EXPECT_LE(p.ReadingHigh(), CDensityCalc::kDensityMax);
        EXPECT_GE(p.TemperatureLow(), CDensityCalc::kCelsiusMin);
        EXPECT_LE(p.TemperatureHigh(), CDensityCalc::kCelsiusMax);
    }
}

// ------------------------------------------------------ volume correction

// Against the 1980 model evaluated by hand from the published coefficients
// (exp(-a dt (1 + 0.8 a dt)), a = K0/rho^2 + K1/rho or A + B/rho^2), rounded
// to four places; the 1B cases straddle each band edge.
TEST(Volume, CorrectionFactorsFollowTheModelAndTheBandEdges)
{
    struct Case {
        int product;
        double density15;  // g/cm3
        double temperature;
        double vcf;
    };
    const Case cases[] = {
        {PRODUCT_CRUDE, 0.85, 20.0, 0.9957},
        {PRODUCT_CRUDE, 0.85, 150.0, 0.8823},
        {PRODUCT_CRUDE, 0.85, -18.0, 1.0278},
        {PRODUCT_FUEL, 0.839, 40.0, 0.9787},   // band 1 from its edge
        {PRODUCT_FUEL, 0.8389, 40.0, 0.9788},  // band 2 just below
        {PRODUCT_FUEL, 0.788, 40.0, 0.9759},   // band 2 from its edge
        {PRODUCT_FUEL, 0.7879, 40.0, 0.9760},  // transition band just below
        {PRODUCT_FUEL, 0.77, 40.0, 0.9709},    // gasoline band up to its edge
        {PRODUCT_FUEL, 0.7874, 25.0, 0.9904},
        {PRODUCT_LUBE, 0.9, 40.0, 0.9825},
        {PRODUCT_LUBE, 1.2, 150.0, 0.9281},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(densimo::VolumeCorrectionFactor(c.product, c.density15, c.temperature), c.vcf)
            << c.product << " " << c.density15 << " at " << c.temperature;
    }
    for (int product = 0; product < 3; ++product) {
        for (double rho : {0.6, 0.85, 1.2}) {
            EXPECT_EQ(densimo::VolumeCorrectionFactor(product, rho, 15.0), 1.0);  // dt = 0
        }
    }
}

// The two directions agree. Unrounded, the factor at the base density the
// solver finds gives back the observed density within the solver's own
// tolerance (0.01 kg/m3), with the coefficients chosen from that base
// density as the volume correction chooses them; rounded, the figures agree
// to within two units of the fourth decimal (each is rounded to four places,
// and at large temperature differences the factor moves with the density).
TEST(Volume, CorrectionFactorTimesBaseDensityGivesTheObservedDensity)
{
    for (const densimo::ProductInfo& p : densimo::kProducts) {
        for (int r = std::max(p.readingLow, 6000); r <= p.readingHigh; r += 97) {
            for (int t = p.temperatureLow; t <= p.temperatureHigh; t += 53) {
                const double observed = r / 10000.0;  // g/cm3, at t
                const auto temperature = static_cast<float>(t / 10.0);
                CDensityCalc calc;
                double base = observed;
                for (int pass = 0; pass < 10; ++pass) {  // until the band holds
                    calc.SelectCoefficients(p.type, base, BASE_15C);
                    base = calc.Solve(temperature, observed, BASE_15C);
                }
                calc.SelectCoefficients(p.type, base, BASE_15C);
                const double back =
                    calc.CorrectionFactor(base * 1000.0, static_cast<double>(temperature) - 15.0) *
                    base * 1000.0;
                if (calc.LastFallbacks() == 0) {
                    ASSERT_LT(std::fabs(back - observed * 1000.0), 0.01)
                        << p.name << " " << observed << " at " << temperature;
                }

                const densimo::Result result = densimo::ConvertAccepted(p.type, observed, t / 10.0);
                if (result.unconverted) {
                    continue;
                }
                const CRoundOff roundOff;
                const double corrected =
                    roundOff.Round(densimo::GlassCorrected(observed, t / 10.0), 5);
                const double vcf =
                    densimo::VolumeCorrectionFactor(p.type, result.density, t / 10.0);
                ASSERT_NEAR(vcf * result.density, corrected, 0.0002)
                    << p.name << " " << observed << " at " << t / 10.0;
            }
        }
    }
}

TEST(Volume, RangesAndTextsAreRefusedWithTheirMessages)
{
    struct Case {
        int product;
        const char* density15;
        const char* temperature;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {0, "0.6000", "20", nullptr},
        {0, "1.1440", "150", nullptr},
        {0, "0.5999", "20", "15℃密度範囲は 0.6000 ～ 1.1440 です"},
        {0, "1.1441", "20", "15℃密度範囲は 0.6000 ～ 1.1440 です"},
        {1, "0.6210", "-18", nullptr},
        {1, "1.1585", "20", nullptr},
        {1, "0.6209", "20", "15℃密度範囲は 0.6210 ～ 1.1585 です"},
        {2, "1.2000", "-20", nullptr},
        {2, "1.2001", "20", "15℃密度範囲は 0.6000 ～ 1.2000 です"},
        {0, "0.8535", "-18.01", "温度範囲は -18.00 ～ 150.00 です"},
        {0, "0.8535", "二十", "温度範囲は -18.00 ～ 150.00 です"},  // the temperature rule
        {2, "0.9000", "", "温度範囲は -20 ～ 150 です"},
        {0, "", "", "15℃密度範囲は 0.6000 ～ 1.1440 です"},  // density first
    };
    for (const Case& c : cases) {
        const densimo::RowFigures v = densimo::test::Vcf(c.product, c.density15, c.temperature);
        if (c.message == nullptr) {
            EXPECT_TRUE(v.Converted()) << c.density15 << " " << v.message;
        } else {
            EXPECT_EQ(v.message, c.message) << c.density15 << " at " << c.temperature;
        }
    }
    // A volume is the whole text, a plain decimal >= 0 (1 kL of 1B at 0.7874
    // and 25 degC: VCF 0.9904), else refused as no volume.
    struct VolumeCase {
        const char* text;
        const char* volume15;  // nullptr: refused
    };
    const VolumeCase volumes[] = {
        {"10000", "9904.0000"},  {" 12.5 ", "12.3800"}, {"1e4", "9904.0000"}, {"0", "0.0000"},
        {".5", "0.4952"},        {"10,000", nullptr},   {"-5", nullptr},      {"12 kL", nullptr},
        {"", nullptr},           {"１０", "9.9040"},  // full-width figures are figures
        {"１，０００", nullptr}, {"nan", nullptr},      {"1e", nullptr},
    };
    for (const VolumeCase& c : volumes) {
        const densimo::RowFigures o = densimo::test::Volume(1, "0.7874", "25", c.text, 4);
        if (c.volume15 == nullptr) {
            EXPECT_EQ(o.refusal, densimo::Refusal::Volume) << '"' << c.text << '"';
            EXPECT_EQ(o.message, densimo::kVolumeMessage) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(o.quantities.volume15, c.volume15) << '"' << c.text << '"';
        }
    }
}

TEST(Volume, FiguresAreTheShownDecimalsMultipliedAndRoundedOnce)
{
    struct Case {
        int product;
        const char* density15;
        const char* temperature;
        const char* volume;
        int decimals;
        const char* vcf;
        const char* volume15;
        const char* massVacuum;
        const char* weightAir;
    };
    const Case cases[] = {
        // 10,000 L of 1B at 25 degC, 0.7874 g/cm3: 9904 L, x 0.7874 = 7798.4 kg,
        // x 0.7863 = 7787.5352 kg.
        {1, "0.7874", "25", "10000", 0, "0.9904", "9904", "7798", "7788"},
        {1, "0.7874", "25", "10000", 1, "0.9904", "9904.0", "7798.4", "7787.5"},
        {1, "0.7874", "25", "10", 3, "0.9904", "9.904", "7.798", "7.788"},
        // 7 x 0.9975 = 6.9825 exactly: half away from zero, not the binary
        // product's 6.98249999...
        {0, "0.8535", "18", "7", 3, "0.9975", "6.983", "5.960", "5.952"},
        // 6.9825 x 0.8535 = 5.95956375; x 0.8524 = 5.951883
        {0, "0.8535", "18", "7", 6, "0.9975", "6.982500", "5.959564", "5.951883"},
        // A density with more decimals is the four-decimal one shown.
        {0, "0.85345", "18", "7", 6, "0.9975", "6.982500", "5.959564", "5.951883"},
        {1, "0.7874", "25", "0", 3, "0.9904", "0.000", "0.000", "0.000"},
        {1, "0.7874", "25", "0.0004", 3, "0.9904", "0.000", "0.000", "0.000"},
        {1, "0.7874", "25", "1e4", 0, "0.9904", "9904", "7798", "7788"},
        {1, "0.7874", "25", "999999999999", 3, "0.9904", "990399999999.010", "779840959999.220",
         "778751519999.221"},
    };
    for (const Case& c : cases) {
        const densimo::RowFigures o =
            densimo::test::Volume(c.product, c.density15, c.temperature, c.volume, c.decimals);
        ASSERT_TRUE(o.Converted()) << c.volume << " " << o.message;
        EXPECT_EQ(o.vcfText.view(), c.vcf) << c.volume;
        EXPECT_EQ(o.quantities.volume15, c.volume15) << c.volume;
        EXPECT_EQ(o.quantities.massVacuum, c.massVacuum) << c.volume;
        EXPECT_EQ(o.quantities.weightAir, c.weightAir) << c.volume;
    }
    // Figures that would not fit a field are refused as such, however large
    // the exponent; a volume with more than 15 digits typed, as no volume.
    const std::pair<const char*, std::string_view> refused[] = {
        {"9999999999999", densimo::kFigureTooLongMessage},
        {"1e13", densimo::kFigureTooLongMessage},
        {"1e999", densimo::kFigureTooLongMessage},
        {"1e99999999999", densimo::kFigureTooLongMessage},
        {"0.1234567890123456", densimo::kVolumeMessage},
    };
    for (const auto& [volume, message] : refused) {
        const densimo::RowFigures o = densimo::test::Volume(1, "0.7874", "25", volume, 3);
        EXPECT_FALSE(o.Converted()) << volume;
        EXPECT_EQ(o.message, message) << volume;
    }
}

// Every whole volume from 1 to 20,000 at every VCF of 1B between 0.95 and
// 1.05: the volume at 15 degC is the integer product rounded half up.
TEST(Volume, WholeVolumesAreNeverOneUnitLow)
{
    for (int t = 0; t <= 300; t += 7) {  // -15 to 45 degC in 1.4 degC steps
        const std::string temperature = densimo::DecimalText(t - 150, 1);
        const densimo::RowFigures vcf = densimo::test::Vcf(1, "0.8500", temperature);
        ASSERT_TRUE(vcf.Converted());
        const long long units = std::llround(vcf.vcf * 10'000);  // VCF x 10^4
        for (long long v = 1; v <= 20'000; v += 13) {
            const densimo::RowFigures o =
                densimo::test::Volume(1, "0.8500", temperature, std::to_string(v), 0);
            ASSERT_TRUE(o.Converted());
            const long long expected = (v * units + 5'000) / 10'000;
            ASSERT_EQ(o.quantities.volume15, std::to_string(expected))
                << v << " at " << temperature;
        }
    }
}

TEST(NumberText, ExactDecimalsRoundHalfAwayFromZero)
{
    struct Case {
        const char* text;
        int decimals;
        const char* expected;  // nullptr: more than 15 significant digits
    };
    const Case cases[] = {
        {"6.9825", 3, "6.983"},
        {"0.00049", 3, "0.000"},
        {"0.0005", 3, "0.001"},
        {"-2.5", 0, "-3"},
        {"-0.0001", 2, "0.00"},
        {"9999.99996", 4, "10000.0000"},  // the carry
        {"999.9995", 3, "1000.000"},
        {"1.5e3", 1, "1500.0"},
        {"12e-1", 0, "1"},
        {"0", 4, "0.0000"},
        {"000123.4500", 1, "123.5"},
        {"123456789012345", 0, "123456789012345"},
        {"1234567890123456", 0, nullptr},
        {"123456789012.3456", 3, "123456789012.346"},
        {"123456789012.3456", 4, nullptr},
        {"1e999999999", 0, nullptr},
    };
    for (const Case& c : cases) {
        const densimo::NumberScan scan = densimo::ScanNumber(c.text, densimo::kPlainNumberRules);
        const std::optional<long long> units =
            densimo::RoundedUnits(densimo::ExactOf(c.text, scan), c.decimals, 15);
        if (c.expected == nullptr) {
            EXPECT_FALSE(units) << c.text;
        } else {
            ASSERT_TRUE(units) << c.text;
            EXPECT_EQ(densimo::DecimalText(*units, c.decimals), c.expected) << c.text;
        }
    }
}

// The volume procedure from texts: the window's order (density, temperature,
// volume), the first refused value's warning, or all four figures.
TEST(Volume, TheProcedureFromTextsGivesTheFiguresOrTheFirstWarning)
{
    const densimo::RowFigures kl = densimo::test::Volume(1, "0.7874", "25", "10", 3);
    ASSERT_TRUE(kl.Converted());
    EXPECT_EQ(kl.vcfText.view(), "0.9904");
    EXPECT_EQ(kl.quantities.volume15, "9.904");
    EXPECT_EQ(kl.quantities.massVacuum, "7.798");
    EXPECT_EQ(kl.quantities.weightAir, "7.788");
    EXPECT_EQ(densimo::test::Vcf(1, "0.7874", "25").vcfText.view(), "0.9904");
    struct Case {
        const char* density15;
        const char* temperature;
        const char* volume;
        const char* message;
        bool densityAccepted;
    };
    const Case refused[] = {
        {"1.2", "-30", "x", "15℃密度範囲は 0.6210 ～ 1.1585 です", false},
        {"0.7874", "-30", "x", "温度範囲は -18.00 ～ 150.00 です", false},
        {"0.7874", "", "10", "温度範囲は -18.00 ～ 150.00 です", false},
        {"0.7874", "25", "x", "油量は 0 以上の数値で入力してください", true},
        {"0.7874", "25", "-1", "油量は 0 以上の数値で入力してください", true},
    };
    for (const Case& c : refused) {
        const densimo::RowFigures outcome =
            densimo::test::Volume(1, c.density15, c.temperature, c.volume, 3);
        EXPECT_FALSE(outcome.Converted()) << c.message;
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.hasDensity15, c.densityAccepted) << c.message;
    }
    EXPECT_TRUE(densimo::test::Volume(3, "0.7874", "25", "10", 3).message.empty());
}

// ------------------------------------------------- corrections and gravity

// The hydrometer method's corrections before the table, alone and together;
// none set gives the procedure's own figures.
TEST(Corrections, ComeBeforeTheTableInTheMethodsOrder)
{
    struct Case {
        const char* name;
        int product;
        const char* reading;
        const char* temperature;
        densimo::HydrometerCorrections corrections;
        const char* expected;
    };
    const Case cases[] = {
        {"none", 1, "0.8500", "30", {}, "0.8603"},
        {"20 degC hydrometer", 1, "0.8500", "30", {0.0, 0.0, 0.0, 20}, "0.8604"},
        // 0.8500 + 0.0014 = 0.8514 read as such (its figure at 30 degC).
        {"meniscus", 1, "0.8500", "30", {0.0, 0.0014, 0.0, 15}, "0.8617"},
        {"scale", 1, "0.8514", "30", {}, "0.8617"},
        {"meniscus and scale", 1, "0.8500", "30", {0.0, 0.0007, 0.0007, 15}, "0.8617"},
        // 29.5 + 0.5 = 30 degC.
        {"thermometer", 1, "0.8500", "29.5", {0.5, 0.0, 0.0, 15}, "0.8603"},
        {"all four", 1, "0.8486", "29.5", {0.5, 0.0007, 0.0007, 20}, "0.8604"},
        // The ranges apply to the corrected values, with the procedure's own messages.
        {"corrected reading above the range",
         0,
         "1.0740",
         "20",
         {0.0, 0.0003, 0.0, 15},
         "密度範囲は 0.6120 ～ 1.0740 です"},
        {"corrected reading into the range", 0, "0.6118", "20", {0.0, 0.0003, 0.0, 15}, nullptr},
        {"corrected temperature out of range",
         0,
         "0.8500",
         "149.8",
         {0.5, 0.0, 0.0, 15},
         "温度範囲は -18.00 ～ 150.00 です"},
        {"a temperature without a number",
         0,
         "0.8500",
         "abc",
         {0.5, 0.0, 0.0, 15},
         "温度範囲は -18.00 ～ 150.00 です"},
    };
    for (const Case& c : cases) {
        const densimo::RowFigures o = Convert(c.product, c.reading, c.temperature, c.corrections);
        if (c.expected == nullptr) {
            EXPECT_TRUE(o.Converted()) << c.name << " " << o.message;
            continue;
        }
        EXPECT_EQ(Shown(o), c.expected) << c.name;
    }
    // No correction: the shared procedure cases unchanged.
    for (const densimo::test::ProcedureCase& c : densimo::test::kProcedureCases) {
        const densimo::RowFigures o = Convert(c.product, c.reading, c.temperature, {});
        EXPECT_EQ(Shown(o), c.expected) << c.reading;
    }
    EXPECT_NEAR(densimo::kCalibration20Factor, 0.9998845, 1e-15);
}

TEST(Corrections, MeniscusDefaultsAndTypedCorrections)
{
    EXPECT_EQ(densimo::MeniscusForInterval("0.0002"), 0.0003);
    EXPECT_EQ(densimo::MeniscusForInterval("0.0005"), 0.0007);
    EXPECT_EQ(densimo::MeniscusForInterval("0.001"), 0.0014);
    EXPECT_EQ(densimo::MeniscusForInterval("０．００１"), 0.0014);
    EXPECT_FALSE(densimo::MeniscusForInterval("0.002"));
    EXPECT_FALSE(densimo::MeniscusForInterval("abc"));
    const auto parse = [](densimo::CorrectionIndex i, std::string_view text) {
        return densimo::ParseCorrection(densimo::kCorrections[i], text);
    };
    using densimo::kThermometerCorrection;
    EXPECT_EQ(parse(kThermometerCorrection, "-0.3").value, -0.3);
    EXPECT_EQ(parse(kThermometerCorrection, "－０．３").value, -0.3);
    EXPECT_EQ(parse(kThermometerCorrection, " +0.004\t").value, 0.004);
    // A number alone: a decimal comma or trailing text is refused, never
    // read as 0 or as the number before it.
    for (const char* bad : {"", "abc", "6", "-5.1", "nan", "0,5", "０，５", "0.5x", "0.5 ℃"}) {
        EXPECT_FALSE(parse(kThermometerCorrection, bad).value) << bad;
        EXPECT_EQ(parse(kThermometerCorrection, bad).message,
                  "温度計の補正は -5 ～ 5 ℃ の数値で入力してください")
            << bad;
    }
    for (const densimo::CorrectionIndex density :
         {densimo::kMeniscusCorrection, densimo::kScaleCorrection}) {
        EXPECT_EQ(parse(density, "0.0003").value, 0.0003);
        EXPECT_EQ(parse(density, "-0.01").value, -0.01);
        EXPECT_FALSE(parse(density, "0.02").value);
        EXPECT_FALSE(parse(density, "0,0014").value);
    }
    EXPECT_EQ(parse(densimo::kCalibrationCorrection, " ２０ ").value, 20.0);
    EXPECT_EQ(parse(densimo::kCalibrationCorrection, "15").value, 15.0);
    for (const char* bad : {"27", "20.0", "20 ℃", ""}) {
        EXPECT_EQ(parse(densimo::kCalibrationCorrection, bad).message, densimo::kCalibrationMessage)
            << bad;
    }
}

// Relative density, API gravity and density at 20 degC against the values
// the 1980 tables state and against a table computed apart
// from the program (tools/gravity-fixture.py, tests/data/gravity-fixture.csv).
TEST(Gravity, FollowsThe1980TablesFormulas)
{
    using densimo::test::Gravity;
    const densimo::RowFigures g = Gravity(1, "0.8500");
    ASSERT_TRUE(g.Converted());
    EXPECT_EQ(g.relativeDensityText.view(), "0.8504");
    EXPECT_EQ(g.apiText, "34.88");
    EXPECT_EQ(g.density20Text.view(), "0.8465");
    EXPECT_EQ(Gravity(1, "0.8520").relativeDensityText.view(), "0.8525");
    const densimo::RowFigures water = Gravity(1, "1.0000");
    EXPECT_EQ(water.relativeDensityText.view(), "1.0006");
    EXPECT_EQ(water.apiText, "9.91");
    const densimo::RowFigures back = Gravity(1, "35.0", densimo::Given::Api);
    ASSERT_TRUE(back.Converted()) << back.message;
    EXPECT_EQ(back.relativeDensityText.view(), "0.8498");
    EXPECT_EQ(back.density15Text.view(), "0.8494");
    EXPECT_EQ(Gravity(1, "abc", densimo::Given::Api).message, densimo::kApiMessage);
    EXPECT_EQ(Gravity(1, "200", densimo::Given::Api).message,
              "15℃密度範囲は 0.6210 ～ 1.1585 です");
    EXPECT_EQ(Gravity(1, "0.5").message, "15℃密度範囲は 0.6210 ～ 1.1585 です");

    std::FILE* file = std::fopen(DENSIMO_TEST_DATA "/gravity-fixture.csv", "rb");
    ASSERT_NE(file, nullptr);
    char line[128];
    int rows = 0;
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);  // the header
    while (std::fgets(line, sizeof line, file) != nullptr) {
        char table[4] = {};
        char density15[16] = {};
        char rd[16] = {};
        char api[16] = {};
        char density20[16] = {};
        ASSERT_EQ(std::sscanf(line, "%3[^,],%15[^,],%15[^,],%15[^,],%15s", table, density15, rd,
                              api, density20),
                  5);
        const int product = densimo::FindProduct(std::string_view(table))->type;
        const densimo::RowFigures o = Gravity(product, density15);
        if (!o.Converted()) {
            continue;  // outside the product's densities at 15 degC
        }
        ++rows;
        EXPECT_EQ(o.relativeDensityText.view(), rd) << table << " " << density15;
        EXPECT_EQ(o.apiText, api) << table << " " << density15;
        EXPECT_EQ(o.density20Text.view(), density20) << table << " " << density15;
    }
    std::fclose(file);
    EXPECT_GT(rows, 200);
}

// Qt and users set the process locale from the environment; a German locale
// writes decimal commas. Nothing in the core may notice.
TEST(Procedure, IsTheSameUnderAGermanLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // Its name on Linux, and on Windows.
    bool german = false;
    for (const char* name : {"de_DE.UTF-8", "German_Germany.1252", "de-DE"}) {
        german = german || std::setlocale(LC_ALL, name) != nullptr;
    }
    ASSERT_TRUE(german) << "no German locale (make test installs de_DE.UTF-8)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    CheckProcedureCases();
    EXPECT_EQ(ParseDecimal("0.85"), 0.85);
    EXPECT_EQ(ParseDecimal("0,85"), 0.0);
    EXPECT_EQ(FixedText(0.8535).view(), "0.8535");
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
