// Locale-independent number texts: the reading and temperature fields are
// parsed by the C library's atof rules and results are written as "%6.4lf"
// does, but neither ever consults the process locale (the full stop is always
// the decimal point).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace densimo {

// The one scanner that decides where a decimal number starts and ends in a
// text. Each reader of numbers states its own rules; the shape is always the
// same: digits with an optional fraction after a full stop (at least one
// digit in all), then an optional exponent (a marker, an optional sign and at
// least one digit; a marker without digits is not part of the number).
enum class Blanks {
    None,      // nothing may stand before (or, for a whole text, after) the number
    SpaceTab,  // blanks and tabs, as a spreadsheet cell pads a number
    CLibrary,  // " \t\n\v\f\r", what atof skips
};
enum class Exponent {
    None,  // no exponent
    E,     // e or E
    EorD,  // e, E, d or D (the Fortran form that atof's library accepts)
};
struct NumberRules {
    Blanks blanks = Blanks::None;
    bool sign = false;  // an optional + or - before the digits
    Exponent exponent = Exponent::None;
    bool wholeText = false;  // only blanks may follow; otherwise the rest is ignored
};

// Where the number is, by the rules. `found` is false when no number begins
// where the rules allow one, or (wholeText) when anything but blanks follows.
struct NumberScan {
    bool found = false;
    bool negative = false;        // a minus sign stood before the digits
    std::size_t begin = 0;        // first character of the digits (or of ".5")
    std::size_t mantissaEnd = 0;  // after the digits and the fraction
    std::size_t end = 0;          // after the exponent, when there is one
    long long exponent = 0;       // its value, saturated at +-1e9
};
NumberScan ScanNumber(std::string_view text, const NumberRules& rules) noexcept;

// The readers' rules, side by side:
// the reading and temperature fields (atof's): leading C blanks, a sign,
// e/E/d/D exponents, the longest leading number counts;
inline constexpr NumberRules kFieldRules{Blanks::CLibrary, true, Exponent::EorD, false};
// a volume: the whole cell, blanks around it aside, no sign, e/E exponents;
inline constexpr NumberRules kVolumeRules{Blanks::SpaceTab, false, Exponent::E, true};
// a number as a spreadsheet takes it (not a formula): the whole text, a sign,
// e/E exponents, no blanks;
inline constexpr NumberRules kPlainNumberRules{Blanks::None, true, Exponent::E, true};
// a table range's FROM, TO or STEP: the whole text, a sign, no exponent.
inline constexpr NumberRules kFixedRules{Blanks::None, true, Exponent::None, true};
// a number typed alone into a field of its own (a correction, a limit, a
// certificate's figure): blanks and tabs around it, a sign, e/E exponents;
// "0,5" or "0.5x" is no number, never 0 or 0.5.
inline constexpr NumberRules kTypedAloneRules{Blanks::SpaceTab, true, Exponent::E, true};

// Value of the longest leading part of `text` that forms a decimal number,
// as atof gives it: leading " \t\n\v\f\r" skipped, optional sign, digits with
// an optional fraction after a full stop (at least one digit in all), an
// optional exponent introduced by e, E, d or D with an optional sign and at
// least one digit. The rest is ignored; 0.0 when nothing converts. No
// hexadecimal, no "inf" or "nan" words; an exponent too large gives +-infinity
// and one too small gives +-0. Conversion is correctly rounded.
double ParseDecimal(std::string_view text) noexcept;

// Value of the number `scan` found in `text` (correctly rounded; an exponent
// too large gives +-infinity, one too small +-0); 0.0 when none was found.
double ValueOf(std::string_view text, const NumberScan& scan) noexcept;

// The exact value of a number that ScanNumber found, for figures rounded the
// way they are written rather than through binary doubles: significant
// digits (no leading zeros; empty for zero) times 10^exponent.
struct ExactDecimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;
};
ExactDecimal ExactOf(std::string_view text, const NumberScan& scan);

// `value` in units of its last of `decimals` (0-18) decimals, rounded half
// away from zero ("6.9825" with 3 is 6983, "-2.5" with 0 is -3); nothing
// when that takes more than `maxDigits` (at most 18) digits.
std::optional<long long> RoundedUnits(const ExactDecimal& value, int decimals, int maxDigits);

// A number typed alone (kTypedAloneRules, full-width figures folded),
// exactly; nothing when the text is no such number.
std::optional<ExactDecimal> TypedNumber(std::string_view typed);

// The same as an integer of 10^-places (places 0-9): "0.00071" with 6 is
// 710. Nothing when the text is no such number, when it has a nonzero digit
// finer than 10^-places (never rounded away) or needs more than 15 digits.
std::optional<long long> TypedUnits(std::string_view typed, int places);

// numerator / denominator (denominator > 0) rounded half away from zero:
// (7, 2) is 4, (-7, 2) is -4. For means and interpolations kept exact until
// their one rounding.
long long RoundedQuotient(long long numerator, long long denominator) noexcept;

// A plain decimal as the table ranges are written ("-12.345": a sign,
// digits, a fraction, nothing else) as an integer in units of 10^-places,
// where `places` is the number of decimals written, less zeros at the end
// beyond `maxPlaces` ("0.00010" with 4 is 1 in units of 10^-4). False for
// anything else, for a nonzero digit beyond `maxPlaces` decimals and for more
// than 9 integer digits.
bool ParseFixedDecimal(std::string_view text, int maxPlaces, long long* value,
                       int* places) noexcept;

// A range walked in exact decimal steps: the values are from + k * step,
// k = 0, 1, ..., up to `to`, all held as integers in units of 10^-places, so
// no floating-point drift accumulates. The text of a value is the decimal as
// a user would type it.
struct DecimalRange {
    long long from = 0;
    long long to = 0;
    long long step = 1;
    int places = 0;  // 0-9

    long long Count() const { return (to - from) / step + 1; }
    long long Value(long long index) const { return from + index * step; }
    // Text of the value at `index` with `decimals` (places to 18) decimals.
    std::string Text(long long index, int decimals) const;
};

// Text of value / 10^places, e.g. (6530, 4) -> "0.6530", (-185, 1) -> "-18.5".
std::string DecimalText(long long value, int places);

// 10^places, places 0-18.
long long Pow10(int places) noexcept;

// Text of `value` with `decimals` decimals (0-9), by the same rule as
// FixedText (17 significant digits, half up), without padding: for volumes
// and masses, whose decimals the caller chooses.
std::string FixedDecimals(double value, int decimals);

// True when a spreadsheet would take `text` for a formula: it begins with
// =, +, -, @, tab or CR and is not a plain decimal number such as -5 or
// +1.5e3 (the OWASP advice on CSV injection). Every CSV or clipboard text
// the program writes from what a user typed is guarded by it.
bool IsFormulaTrigger(std::string_view text) noexcept;

// Text of `value` as "%6.4lf" writes it: at least six characters, four
// decimals. The decimals come from the value's 17-significant-digit decimal
// form rounded half up at the fourth decimal, so 0.20795 (held as a double
// just below it) shows 0.2080.
class FixedText {
public:
    FixedText() noexcept = default;  // empty text
    explicit FixedText(double value) noexcept;
    std::string_view view() const noexcept { return {m_text, m_size}; }

private:
    // Sign, up to 309 integer digits, point, four decimals.
    char m_text[320];
    std::size_t m_size = 0;
};

}  // namespace densimo
