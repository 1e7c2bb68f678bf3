// The conversion procedure's cases as a user types them into the window:
// the product's list index, the reading and temperature texts, and what the
// window shows (the result text, or the warning). Shared by the core,
// command-line and window tests so that all three are held to one table.
#pragma once

#include <string_view>

namespace densimo::test {

struct ProcedureCase {
    int product;
    const char* reading;      // UTF-8, as typed
    const char* temperature;  // UTF-8, as typed
    const char* expected;     // the result text, or the warning message
    // The figure is the glass-corrected reading, unconverted (1D below the
    // calculator's 0.6 g/cm3): every front-end marks it.
    bool unconverted = false;

    // A warning rather than a figure: figures begin with a digit.
    constexpr bool Refused() const { return expected[0] < '0' || expected[0] > '9'; }
};

inline constexpr const char* kDensity1A = "密度範囲は 0.6120 ～ 1.0740 です";
inline constexpr const char* kDensity1B = "密度範囲は 0.6530～1.0730 です";
inline constexpr const char* kDensity1D = "密度範囲は 0.2080 ～ 1.1640 です";
inline constexpr const char* kTemperature1A1B = "温度範囲は -18.00 ～ 150.00 です";
inline constexpr const char* kTemperature1D = "温度範囲は -20 ～ 150 です";

inline constexpr ProcedureCase kProcedureCases[] = {
    {0, "0.8500", "20", "0.8535"},  // corrected reading 0.84990
    {1, "0.8500", "30", "0.8603"},
    {2, "0.9000", "40", "0.9152"},        // corrected reading 0.89947
    {1, "0.7800", "25", "0.7874"},        // fuel-oil transition band
    {1, "0.7000", "5", "0.6908"},         // below 15 degC the glass factor exceeds 1
    {0, "0.8500", "15", "0.8500"},        // factor exactly 1
    {0, "0.8500", "150", "0.9375"},       // the upper temperature bound is accepted
    {2, "0.5000", "20", "0.4999", true},  // corrected 0.49994 comes back unconverted
    {2, "0.6000", "20", "0.5999", true},  // corrected 0.59993: just below the range
    {2, "0.2080", "25", "0.2080", true},  // corrected 0.20795 rounds up
    {2, "0.2080", "120", "0.2075", true},
    {0, "0.85abc", " 20x", "0.8535"},  // the longest leading number counts
    {0, "8.5d-1", "20", "0.8535"},     // Fortran-style exponent
    {1, "0.6530", "145.1", "0.7702"},  // solver fallback region
    {0, "0.611", "20", kDensity1A},
    {0, "1.0741", "20", kDensity1A},
    {0, "0,85", "20", kDensity1A},   // the comma ends the number: 0
    {0, "０.８５", "20", "0.8535"},  // full-width digits are digits
    {0, "二", "20", kDensity1A},     // a kanji numeral is no number
    {0, "0.5", "500", kDensity1A},   // both wrong: the density first
    {0, "0.8500", "-19", kTemperature1A1B},
    {0, "0.8500", "150.01", kTemperature1A1B},
    {1, "", "20", kDensity1B},  // an empty reading reads as 0
    {1, "0.6529", "20", kDensity1B},
    {1, "1e400", "20", kDensity1B},
    {1, "0.8500", "150.01", kTemperature1A1B},
    {1, "0.8500", "-18.5", kTemperature1A1B},
    {1, "0.8500", "-1e400", kTemperature1A1B},
    {2, "0.2079", "20", kDensity1D},
    {2, "0.2", "20", kDensity1D},
    {2, "1.1641", "20", kDensity1D},
    {2, "0.9000", "-20.01", kTemperature1D},
    {2, "0.9000", "-20.5", kTemperature1D},
    {2, "0.9000", "-21", kTemperature1D},
};

}  // namespace densimo::test
