// A sample's report as a lab types it: the register of instruments, the
// determinations, the precision, a limit, and what the report says (the
// decision, the result in g/cm3 and kg/m3, U, conformity) or the refusal.
// Shared by every layer that makes the report (the core now; the command
// line, both windows and the record later), so that all are held to one
// table.
#pragma once

#include "Instruments.h"
#include "SampleRules.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace densimo::test {

// ------------------------------------------------------------ the register

// H-20: calibrated at 20 degC, L50 (0.0005: meniscus +0.0007 for opaque
// samples), +0.0005 at 0.8000 rising to +0.0009 at 0.9000.
inline constexpr PointTexts kH20Scale[] = {{"0.8000", "+0.0005"}, {"0.9000", "+0.0009"}};
// H-15: calibrated at 15 degC, negative corrections (half away from zero
// is away from zero on this side too).
inline constexpr PointTexts kH15Scale[] = {
    {"0.7000", "0.0000"}, {"0.8000", "-0.0004"}, {"0.9000", "-0.0005"}};
// T-1: +0.20 degC at 0 rising to +0.70 at 50; T-2: none, full-width typed.
inline constexpr PointTexts kT1Points[] = {{"0", "+0.20"}, {"50", "+0.70"}};
inline constexpr PointTexts kT2Points[] = {{"０", "０．００"}, {"１００", "０"}};

inline constexpr HydrometerTexts kHydrometers[] = {
    {"H-20", "L50", "20", "0.0005", "C-2025-0117", "2026-03-31", kH20Scale},
    {"H-15", "L50", "15", "0.0005", "C-2025-0118", "2027-12-31", kH15Scale},
};
inline constexpr ThermometerTexts kThermometers[] = {
    {"T-1", "C-2025-0201", "2026-03-31", kT1Points},
    {"T-2", "C-2025-0202", "2027-12-31", kT2Points},
};

// The register read from its text (RegisterText, below), as the settings'
// register is read.
inline std::string RegisterText(bool hydrometers);
inline Register CaseRegister()
{
    return ParseRegister(RegisterText(true), RegisterText(false)).instruments;
}

// A certificate's correction where a reading or temperature falls: between
// two points (linear, rounded half away from zero to 0.0001 g/cm3 or
// 0.01 degC) or beyond the ends (the end's correction).
struct CertificateCase {
    bool hydrometer;       // else thermometer
    std::size_t index;     // in kHydrometers or kThermometers
    const char* at;        // g/cm3 or degC
    const char* expected;  // g/cm3 or degC
    bool beyondPoints;
};
inline constexpr CertificateCase kCertificateCases[] = {
    {true, 0, "0.8000", "0.0005", false},   // on a point
    {true, 0, "0.8500", "0.0007", false},   // halfway, exact
    {true, 0, "0.8486", "0.0007", false},   // 0.00069440
    {true, 0, "0.7990", "0.0005", true},    // before the first point: held
    {true, 0, "0.9500", "0.0009", true},    // after the last point: held
    {true, 1, "0.8500", "-0.0005", false},  // -0.00045: away from zero
    {true, 1, "0.8499", "-0.0004", false},  // -0.0004499
    {true, 1, "0.7500", "-0.0002", false},  // in the first of two spans
    {false, 0, "29.5", "0.50", false},      // 0.495 exactly: up (a double holds 0.49499...)
    {false, 0, "29.4", "0.49", false},      // 0.494
    {false, 0, "-5", "0.20", true},        {false, 0, "60", "0.70", true},
    {false, 1, "20", "0.00", false},
};

// Valid until 2026-03-31: still valid that day, expired the next.
struct ExpiryCase {
    const char* testDate;
    bool expired;
};
inline constexpr ExpiryCase kExpiryCases[] = {
    {"2026-03-30", false},
    {"2026-03-31", false},
    {"2026-04-01", true},
    {"2027-01-01", true},
};

// ------------------------------------------------------------- the samples

struct DeterminationTexts {
    const char* value;                  // a reading, or a density at 15 degC (g/cm3)
    const char* temperature = nullptr;  // degC; nullptr: `value` is a density at 15 degC
    const char* hydrometer = "";
    const char* thermometer = "";
};

struct SampleCase {
    const char* name;
    int product;
    bool opaque;
    const char* testDate;
    std::size_t count;
    std::array<DeterminationTexts, 4> determinations;
    const char* decision;           // DecisionText in English; nullptr when refused
    const char* grams;              // the result (g/cm3), "" when two more are needed
    const char* kilograms;          // the result (kg/m3)
    const char* message = nullptr;  // the first refusal, when refused
};

inline constexpr const char* kTestDate = "2026-03-31";
inline constexpr const char* kExpiredH20 =
    "浮ひょう H-20 の校正の有効期限 2026-03-31 を過ぎています";

// Transparent: r = 0.0005, CR0.95(4) = 0.000643; opaque: r = 0.0006,
// CR0.95(4) = 0.000771 (g/cm3).
// clang-format off
inline constexpr SampleCase kSampleCases[] = {
    {"within r", 1, false, kTestDate, 2, {{{"0.8530"}, {"0.8534"}}},
     "mean of two", "0.8532", "853.2"},
    // 0.85325: half away from zero (half to even would give 0.8532).
    {"exactly r, a mean ending in 5", 1, false, kTestDate, 2, {{{"0.8530"}, {"0.8535"}}},
     "mean of two", "0.8533", "853.3"},
    // 0.80195: the doubles' mean is 0.80194999..., which rounds down.
    {"a mean ending in 5 that a double misses", 1, false, kTestDate, 2, {{{"0.8017"}, {"0.8022"}}},
     "mean of two", "0.8020", "802.0"},
    {"beyond r", 1, false, kTestDate, 2, {{{"0.8530"}, {"0.8536"}}},
     "two more needed", "", ""},
    {"beyond r for transparent, exactly r for opaque", 1, true, kTestDate, 2,
     {{{"0.9500"}, {"0.9506"}}}, "mean of two", "0.9503", "950.3"},
    {"opaque beyond r", 1, true, kTestDate, 2, {{{"0.9500"}, {"0.9507"}}},
     "two more needed", "", ""},
    // Range 0.0006 <= 0.000643: 3.4133 / 4 = 0.853325 -> 0.8533.
    {"four within CR(4)", 1, false, kTestDate, 4,
     {{{"0.8530"}, {"0.8536"}, {"0.8532"}, {"0.8535"}}}, "mean of four", "0.8533", "853.3"},
    // Range 0.0007 > 0.000643: the median (0.8536), not the mean (0.8535).
    {"four beyond CR(4): the median", 1, false, kTestDate, 4,
     {{{"0.8530"}, {"0.8537"}, {"0.8536"}, {"0.8536"}}}, "median of four", "0.8536", "853.6"},
    // The same four, opaque: 0.0007 <= 0.000771, their mean 0.853475.
    {"opaque four within CR(4)", 1, true, kTestDate, 4,
     {{{"0.8530"}, {"0.8537"}, {"0.8536"}, {"0.8536"}}}, "mean of four", "0.8535", "853.5"},
    // Range 0.0008 > 0.000771: median (0.9506 + 0.9506) / 2, mean 0.9505.
    {"opaque four beyond CR(4)", 1, true, kTestDate, 4,
     {{{"0.9500"}, {"0.9508"}, {"0.9506"}, {"0.9506"}}}, "median of four", "0.9506", "950.6"},
    // 0.80035 from the four (a double's mean rounds to 0.8003).
    {"a mean of four ending in 5", 1, true, kTestDate, 4,
     {{{"0.8000"}, {"0.8007"}, {"0.8003"}, {"0.8004"}}}, "mean of four", "0.8004", "800.4"},

    // Readings through the register: 0.8486 at 29.5 degC, opaque, with H-20
    // (scale +0.0007, meniscus +0.0007, 20 degC) and T-1 (+0.50 degC) is
    // 0.8500 at 30.0 degC on a 20 degC hydrometer, 0.8604; 0.8489 gives
    // 0.8607.
    {"readings with the certificates' corrections", 1, true, kTestDate, 2,
     {{{"0.8486", "29.5", "H-20", "T-1"}, {"0.8489", "29.5", "H-20", "T-1"}}},
     "mean of two", "0.8606", "860.6"},
    {"full-width figures are figures", 1, true, kTestDate, 2,
     {{{"０．８４８６", "２９．５", "Ｈ－２０", "T-1"}, {"0.8489", "29.5", "H-20", "T-1"}}},
     "mean of two", "0.8606", "860.6"},
    // H-15 takes 0.0005 off both (-0.00045 and -0.0004503): 0.8495 and
    // 0.8498 at 30 degC are 0.8598 and 0.8601.
    {"transparent: no meniscus", 1, false, kTestDate, 2,
     {{{"0.8500", "30", "H-15", "T-2"}, {"0.8503", "30", "H-15", "T-2"}}},
     "mean of two", "0.8600", "860.0"},
    {"a reading and a density at 15 degC", 1, false, kTestDate, 2,
     {{{"0.8500", "30", "H-15", "T-2"}, {"0.8600"}}}, "mean of two", "0.8599", "859.9"},
    {"the day before valid until", 1, true, "2026-03-30", 2,
     {{{"0.8486", "29.5", "H-20", "T-1"}, {"0.8489", "29.5", "H-20", "T-1"}}},
     "mean of two", "0.8606", "860.6"},
    {"the day after valid until", 1, true, "2026-04-01", 2,
     {{{"0.8486", "29.5", "H-20", "T-1"}, {"0.8489", "29.5", "H-20", "T-1"}}},
     nullptr, "", "", kExpiredH20},

    // Refused, never taken as 0.
    {"a reading that is no number", 1, false, kTestDate, 2,
     {{{"0,8500", "30"}, {"0.8500", "30"}}}, nullptr, "", "", "読み値は数値で入力してください"},
    {"a temperature that is no number", 1, false, kTestDate, 2,
     {{{"0.8500", ""}, {"0.8500", "30"}}}, nullptr, "", "", "温度は数値で入力してください"},
    {"a density that is no number", 1, false, kTestDate, 2,
     {{{"0.8500"}, {"八五〇〇"}}}, nullptr, "", "", "15℃密度は数値で入力してください"},
    {"a reading out of the table", 1, false, kTestDate, 2,
     {{{"0.6000", "30"}, {"0.8500", "30"}}}, nullptr, "", "", "密度範囲は 0.6530～1.0730 です"},
    // 1D: the glass-corrected 0.49994 is no density at 15 degC.
    {"a reading the tables leave unconverted", 2, false, kTestDate, 2,
     {{{"0.5000", "20"}, {"0.8500", "20"}}}, nullptr, "", "", "換算範囲外のため、測定値になりません"},
    {"an instrument not registered", 1, false, kTestDate, 2,
     {{{"0.8500", "30", "H-99"}, {"0.8500", "30"}}}, nullptr, "", "",
     "浮ひょう H-99 は登録されていません"},
    {"opaque without a hydrometer", 1, true, kTestDate, 2,
     {{{"0.8500", "30"}, {"0.8500", "30"}}}, nullptr, "", "",
     "不透明な試料は浮ひょうを選んでください (目量からメニスカス補正を求めます)"},
    {"three determinations", 1, false, kTestDate, 3,
     {{{"0.8500"}, {"0.8500"}, {"0.8500"}}}, nullptr, "", "", "測定は 2 回分か 4 回分を入力してください"},
};
// clang-format on

// A case's determinations as the core takes them (views of the case's texts).
inline std::vector<DeterminationInput> CaseInputs(const SampleCase& c)
{
    std::vector<DeterminationInput> inputs;
    for (std::size_t i = 0; i < c.count; ++i) {
        const DeterminationTexts& t = c.determinations[i];
        DeterminationInput d;
        d.given = t.temperature == nullptr ? Given::Density15 : Given::Reading;
        d.value = t.value;
        d.temperature = t.temperature == nullptr ? "" : t.temperature;
        d.hydrometer = t.hydrometer;
        d.thermometer = t.thermometer;
        inputs.push_back(d);
    }
    return inputs;
}

// ------------------------------------------------- uncertainty, conformity

// U (k = 2) = 2 R / 2.8, two significant figures rounded up.
struct UncertaintyCase {
    const char* reproducibility;  // g/cm3
    const char* grams;
    const char* kilograms;
};
inline constexpr UncertaintyCase kUncertaintyCases[] = {
    {"0.0012", "0.00086", "0.86"},  // 0.000857142...
    {"0.0015", "0.0011", "1.1"},    // 0.00107142...
    {"0.0014", "0.0010", "1.0"},    // exactly 0.001: not raised
    {"0.00139", "0.0010", "1.0"},   // 0.000992857... up to 0.0010: one more digit
    {"0.01", "0.0072", "7.2"},      // 0.00714285...
};

// Against a maximum or a minimum by ISO 4259's rule for one result: beyond
// only when more than 0.59 R (0.00071 g/cm3 for R = 0.0012, 0.00089 for
// R = 0.0015, rounded up) beyond the limit.
struct ConformityCase {
    bool maximum;
    const char* limit;   // g/cm3
    const char* result;  // g/cm3, as the report shows it
    bool opaque;
    bool conforms;
};
inline constexpr ConformityCase kConformityCases[] = {
    {true, "0.8500", "0.8500", false, true},
    {true, "0.8500", "0.8507", false, true},    // 0.0007 <= 0.00071
    {true, "0.8500", "0.8508", false, false},   // 0.0008 > 0.00071
    {true, "0.84999", "0.8507", false, true},   // 0.00071: the band itself conforms
    {true, "0.84998", "0.8507", false, false},  // 0.00072
    {true, "0.8500", "0.8508", true, true},     // opaque: 0.0008 <= 0.00089
    {true, "0.8500", "0.8509", true, false},    // 0.0009 > 0.00089
    {false, "0.8500", "0.8493", false, true},   // 0.0007 below
    {false, "0.8500", "0.8492", false, false},  // 0.0008 below
    {false, "0.85001", "0.8493", false, true},  // 0.00071 below
    {false, "0.8500", "0.8491", true, false},   // opaque: 0.0009 below
    {false, "0.8500", "0.9500", false, true},   // far above a minimum
};

// The register above as a lab types it in the lab's settings (one
// instrument a line, "|" between lines as the settings keep them).
inline std::string RegisterText(bool hydrometers)
{
    std::string text;
    const auto points = [&text](std::span<const PointTexts> list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            text.append(i == 0 ? "" : " ")
                .append(list[i].at)
                .append(":")
                .append(list[i].correction);
        }
    };
    if (hydrometers) {
        for (const HydrometerTexts& h : kHydrometers) {
            text.append(text.empty() ? "" : " | ");
            for (std::string_view field :
                 {h.id, h.type, h.calibration, h.interval, h.certificate, h.validUntil}) {
                text.append(field).append(", ");
            }
            points(h.scale);
        }
    } else {
        for (const ThermometerTexts& t : kThermometers) {
            text.append(text.empty() ? "" : " | ");
            for (std::string_view field : {t.id, t.certificate, t.validUntil}) {
                text.append(field).append(", ");
            }
            points(t.points);
        }
    }
    return text;
}

}  // namespace densimo::test
