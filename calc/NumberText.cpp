#include "NumberText.h"

#include "TextFold.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace densimo {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Rough decimal order of magnitude of mantissa digits [begin, end) times
// 10^exponent, used only to tell overflow from underflow.
long long DecimalOrder(std::string_view mantissa, long long exponent)
{
    long long position = 0;  // digits before the point, then minus leading zeros
    bool seenPoint = false;
    bool seenNonZero = false;
    for (char c : mantissa) {
        if (c == '.') {
            seenPoint = true;
        } else if (!seenNonZero && c == '0') {
            if (seenPoint) {
                --position;
            }
        } else {
            seenNonZero = true;
            if (!seenPoint) {
                ++position;
            }
        }
    }
    return position + exponent;
}

// Most decimals FixedDecimals writes, and room for any finite double with
// them: sign, 309 integer digits and a carry, point, decimals.
constexpr int kMaxDecimals = 9;
constexpr std::size_t kMaxFixedLength = 1 + 310 + 1 + kMaxDecimals + 8;

// Writes the finite `value` with `decimals` decimals, right-aligned in at
// least `width` characters, into `out` (room for kMaxFixedLength); returns
// the length. The decimals come from the value's 17-significant-digit
// decimal form rounded half up at the last decimal kept, as printf's %f
// does with the digits it is given.
std::size_t WriteFixed(double value, int decimals, std::size_t width, char* out)
{
    char* const begin = out;
    // 17 significant digits d0.d1...d16 x 10^exp10, correctly rounded.
    char sci[40];
    const auto result =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 16);
    char digits[17];
    digits[0] = sci[0];
    for (int k = 1; k < 17; ++k) {
        digits[k] = sci[k + 1];  // skip the point
    }
    int exp10 = 0;
    const char* exponent = sci + 19;  // after "d.dddddddddddddddde"
    if (*exponent == '+') {
        ++exponent;  // from_chars takes no plus sign
    }
    std::from_chars(exponent, result.ptr, exp10);

    // Digit of the decimal place 10^place, place from exp10 down.
    auto digitAt = [&](int place) -> int {
        const int index = exp10 - place;
        return index >= 0 && index < 17 ? digits[index] - '0' : 0;
    };
    const int top = exp10 > 0 ? exp10 : 0;  // highest integer place written
    // Places top..-decimals with one spare in front for a carry.
    int places[kMaxFixedLength];
    int count = 0;
    for (int place = top; place >= -decimals; --place) {
        places[count++] = digitAt(place);
    }
    if (digitAt(-decimals - 1) >= 5) {  // half up on the 17-digit decimal form
        int k = count - 1;
        while (k >= 0 && places[k] == 9) {
            places[k--] = 0;
        }
        if (k >= 0) {
            ++places[k];
        } else {
            for (int m = count; m > 0; --m) {
                places[m] = places[m - 1];
            }
            places[0] = 1;
            ++count;
        }
    }

    const int integerDigits = count - decimals;
    const std::size_t length = static_cast<std::size_t>(count) + (decimals > 0 ? 1U : 0U) +
                               (std::signbit(value) ? 1U : 0U);
    for (std::size_t pad = length; pad < width; ++pad) {
        *out++ = ' ';
    }
    if (std::signbit(value)) {
        *out++ = '-';
    }
    for (int k = 0; k < count; ++k) {
        if (k == integerDigits) {
            *out++ = '.';
        }
        *out++ = static_cast<char>('0' + places[k]);
    }
    return static_cast<std::size_t>(out - begin);
}

// The shortcut for a finite `value` within 1e-8 of a unit of the last of
// `decimals` (0-9) decimals from a decimal n / 10^decimals, below
// 10^(15 - decimals): its 17-digit form then reads n followed by zeros, or
// n - 1 followed by nines, and rounding half up at the last decimal gives n
// either way, as WriteFixed would. Writes it into `out` and returns the
// length; 0 when the value is not such a one.
std::size_t WriteNearDecimal(double value, int decimals, char* out)
{
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 0 || decimals > kMaxDecimals) {
        return 0;
    }
    const double magnitude = std::fabs(value);
    if (!(magnitude < 1e15 / kScale[decimals])) {
        return 0;  // and NaN
    }
    const double scaled = magnitude * kScale[decimals];
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): the test below confirms n
    const auto n = static_cast<long long>(scaled + 0.5);
    if (!(std::fabs(scaled - static_cast<double>(n)) <= 1e-8)) {
        return 0;
    }
    char* p = out;
    if (std::signbit(value)) {
        *p++ = '-';
    }
    const auto unit = static_cast<long long>(kScale[decimals]);
    p = std::to_chars(p, p + 24, n / unit).ptr;
    if (decimals > 0) {
        *p++ = '.';
        char fraction[16];  // "1ddd": the 1 keeps the leading zeros
        std::to_chars(fraction, fraction + sizeof fraction, n % unit + unit);
        for (int k = 1; k <= decimals; ++k) {
            *p++ = fraction[k];
        }
    }
    return static_cast<std::size_t>(p - out);
}

}  // namespace

NumberScan ScanNumber(std::string_view text, const NumberRules& rules) noexcept
{
    NumberScan scan;
    const std::size_t n = text.size();
    const Blanks blanks = rules.blanks;
    const auto blank = [blanks](char c) {
        return blanks == Blanks::CLibrary ? IsSpace(c)
                                          : blanks == Blanks::SpaceTab && (c == ' ' || c == '\t');
    };
    std::size_t i = 0;
    while (i < n && blank(text[i])) {
        ++i;
    }
    if (rules.sign && i < n && (text[i] == '+' || text[i] == '-')) {
        scan.negative = text[i] == '-';
        ++i;
    }
    scan.begin = i;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return NumberScan{};
    }
    scan.mantissaEnd = i;
    scan.end = i;
    const bool marker = i < n && rules.exponent != Exponent::None &&
                        (text[i] == 'e' || text[i] == 'E' ||
                         (rules.exponent == Exponent::EorD && (text[i] == 'd' || text[i] == 'D')));
    if (marker) {
        std::size_t j = i + 1;
        bool negative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) {
            negative = text[j] == '-';
            ++j;
        }
        if (j < n && IsDigit(text[j])) {
            long long exponent = 0;
            while (j < n && IsDigit(text[j])) {
                if (exponent < 1'000'000'000) {
                    exponent = exponent * 10 + (text[j] - '0');
                }
                ++j;
            }
            scan.exponent = negative ? -exponent : exponent;
            scan.end = j;
        }
    }
    if (rules.wholeText) {
        std::size_t k = scan.end;
        while (k < n && blank(text[k])) {
            ++k;
        }
        if (k != n) {
            return NumberScan{};
        }
    }
    scan.found = true;
    return scan;
}

ExactDecimal ExactOf(std::string_view text, const NumberScan& scan)
{
    ExactDecimal value;
    if (!scan.found) {
        return value;
    }
    value.negative = scan.negative;
    long long fraction = 0;
    bool point = false;
    for (std::size_t i = scan.begin; i < scan.mantissaEnd; ++i) {
        if (text[i] == '.') {
            point = true;
            continue;
        }
        fraction += point ? 1 : 0;
        if (!value.digits.empty() || text[i] != '0') {
            value.digits.push_back(text[i]);
        }
    }
    // Trailing zeros go into the exponent, so the digits are significant ones.
    std::size_t zeros = 0;
    while (zeros < value.digits.size() && value.digits[value.digits.size() - 1 - zeros] == '0') {
        ++zeros;
    }
    value.digits.resize(value.digits.size() - zeros);
    value.exponent = scan.exponent - fraction + static_cast<long long>(zeros);
    if (value.digits.empty()) {
        value.exponent = 0;
    }
    return value;
}

std::optional<long long> RoundedUnits(const ExactDecimal& value, int decimals, int maxDigits)
{
    const auto length = static_cast<long long>(value.digits.size());
    const long long shift = value.exponent + decimals;  // digits of 10^-decimals units
    if (maxDigits > 18 || length + shift > maxDigits) {
        return std::nullopt;
    }
    // The digits kept (all of them, then zeros; or those above the last
    // decimal), then half away from zero on the first one dropped.
    const long long kept = shift >= 0 ? length : length + shift;
    long long units = 0;
    for (long long i = 0; i < kept; ++i) {
        units = units * 10 + (value.digits[static_cast<std::size_t>(i)] - '0');
    }
    for (long long i = 0; i < shift; ++i) {
        units *= 10;
    }
    if (kept >= 0 && kept < length && value.digits[static_cast<std::size_t>(kept)] >= '5') {
        ++units;  // the magnitude goes up
    }
    if (units >= Pow10(maxDigits)) {
        return std::nullopt;  // 9.99... carried into one more digit
    }
    return value.negative ? -units : units;
}

std::optional<ExactDecimal> TypedNumber(std::string_view typed)
{
    std::string storage;
    const std::string_view text = FoldNumberText(typed, storage);
    const NumberScan scan = ScanNumber(text, kTypedAloneRules);
    if (!scan.found) {
        return std::nullopt;
    }
    return ExactOf(text, scan);
}

std::optional<long long> TypedUnits(std::string_view typed, int places)
{
    const std::optional<ExactDecimal> exact = TypedNumber(typed);
    if (!exact || places < 0 || places > 9) {
        return std::nullopt;
    }
    // The digits are significant ones: a digit finer than 10^-places leaves
    // the exponent below -places.
    if (!exact->digits.empty() && exact->exponent < -places) {
        return std::nullopt;
    }
    return RoundedUnits(*exact, places, 15);
}

long long RoundedQuotient(long long numerator, long long denominator) noexcept
{
    const long long magnitude = numerator < 0 ? -numerator : numerator;
    // The remainder against half the denominator, without doubling anything.
    long long quotient = magnitude / denominator;
    if (magnitude % denominator >= denominator - magnitude % denominator) {
        ++quotient;
    }
    return numerator < 0 ? -quotient : quotient;
}

double ParseDecimal(std::string_view text) noexcept
{
    return ValueOf(text, ScanNumber(text, kFieldRules));
}

double ValueOf(std::string_view text, const NumberScan& scan) noexcept
{
    if (!scan.found) {
        return 0.0;
    }
    // std::from_chars takes no leading '+' and no d/D exponent: hand it the
    // mantissa and, where needed, a copy with the exponent marker as 'e'.
    std::string_view number = text.substr(scan.begin, scan.end - scan.begin);
    std::string copy;
    if (scan.end > scan.mantissaEnd && text[scan.mantissaEnd] != 'e' &&
        text[scan.mantissaEnd] != 'E') {
        copy.assign(number);
        copy[scan.mantissaEnd - scan.begin] = 'e';
        number = copy;
    }
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                           std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        const std::string_view mantissa = text.substr(scan.begin, scan.mantissaEnd - scan.begin);
        value = DecimalOrder(mantissa, scan.exponent) > 0 ? std::numeric_limits<double>::infinity()
                                                          : 0.0;
    } else if (ec != std::errc{}) {
        value = 0.0;
    }
    return scan.negative ? -value : value;
}

bool ParseFixedDecimal(std::string_view text, int maxPlaces, long long* value, int* places) noexcept
{
    const NumberScan scan = ScanNumber(text, kFixedRules);
    if (!scan.found) {
        return false;
    }
    long long magnitude = 0;
    int integerDigits = 0;
    int decimals = 0;
    bool point = false;
    for (std::size_t i = scan.begin; i < scan.end; ++i) {
        const char c = text[i];
        if (c == '.') {
            point = true;
            continue;
        }
        if (point && decimals == maxPlaces) {
            if (c != '0') {
                return false;  // a digit finer than the table's
            }
            continue;
        }
        (point ? decimals : integerDigits) += 1;
        if (integerDigits > 9) {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
    }
    *value = scan.negative ? -magnitude : magnitude;
    *places = decimals;
    return true;
}

long long Pow10(int places) noexcept
{
    long long scale = 1;
    for (int i = 0; i < places; ++i) {
        scale *= 10;
    }
    return scale;
}

std::string DecimalRange::Text(long long index, int decimals) const
{
    const long long value = Value(index) * Pow10(decimals - places);
    std::string text = value < 0 ? "-" : "";
    const long long magnitude = value < 0 ? -value : value;
    const long long scale = Pow10(decimals);
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, magnitude / scale).ptr);
    if (decimals > 0) {
        text.push_back('.');
        // scale + fraction has a leading 1 that keeps the fraction's zeros.
        char* end = std::to_chars(digits, digits + sizeof digits, scale + magnitude % scale).ptr;
        text.append(digits + 1, end);
    }
    return text;
}

std::string DecimalText(long long value, int places)
{
    return DecimalRange{value, value, 1, places}.Text(0, places);
}

FixedText::FixedText(double value) noexcept
{
    char* out = m_text;
    if (std::isnan(value) || std::isinf(value)) {
        const std::string_view word = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        for (std::size_t pad = word.size(); pad < 6; ++pad) {
            *out++ = ' ';
        }
        for (char c : word) {
            *out++ = c;
        }
        m_size = static_cast<std::size_t>(out - m_text);
        return;
    }

    // The usual case, a value next to a four-decimal one (every calculator
    // result is the double nearest one).
    if (const std::size_t near = WriteNearDecimal(value, 4, out); near != 0) {
        m_size = near;
        return;
    }

    m_size = WriteFixed(value, 4, 6, out);
}

std::string FixedDecimals(double value, int decimals)
{
    if (decimals < 0) {
        decimals = 0;
    }
    if (decimals > kMaxDecimals) {
        decimals = kMaxDecimals;
    }
    if (std::isnan(value) || std::isinf(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    char text[kMaxFixedLength];
    const std::size_t near = WriteNearDecimal(value, decimals, text);
    return std::string(text, near != 0 ? near : WriteFixed(value, decimals, 0, text));
}

bool IsFormulaTrigger(std::string_view text) noexcept
{
    if (text.empty()) {
        return false;
    }
    switch (text[0]) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            break;
        default:
            return false;
    }
    // A plain decimal number, the whole text: -5 or +1.5e3 is data, not a formula.
    return !ScanNumber(text, kPlainNumberRules).found;
}

}  // namespace densimo
