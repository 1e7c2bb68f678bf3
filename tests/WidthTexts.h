// Texts typed with the characters a Japanese input method or Excel's
// full-width cells give, beside the ASCII text they stand for: as a reading
// (at 20 degC, table 1A) and as a temperature (for 0.8500), each pair must
// give the same figure or the same warning. Shared by the core,
// command-line and window tests.
#pragma once

namespace densimo::test {

struct WidthPair {
    const char* name;
    const char* wide;   // UTF-8, as typed
    const char* ascii;  // what it stands for
};

inline constexpr WidthPair kWidthPairs[] = {
    {"digits and full stop", "０．８５００", "0.8500"},
    {"digits", "２０", "20"},
    {"U+2212 minus", "−５", "-5"},
    {"full-width hyphen-minus", "－５", "-5"},
    {"full-width plus", "＋２０", "+20"},
    {"ideographic space first", "　２０", " 20"},
    {"no-break space first",
     "\u00A0"
     "20",
     " 20"},
    {"a unit mark after", "２０℃", "20℃"},
    {"a full-width comma ends the number", "２０，５", "20，5"},
    {"no number at all", "二十", "二十"},
};

}  // namespace densimo::test
