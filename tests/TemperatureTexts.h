// Temperature texts as users really type or paste them, with what table 1A
// makes of them for the reading 0.8500: texts in which no decimal number
// begins are refused with the temperature warning, never read as 0 degC;
// texts that begin with one keep the longest-leading-number rule. Full-width
// digits, signs and spaces read as their ASCII forms. Shared by
// the core, command-line and window tests so that all three are held to the
// same table.
#pragma once

namespace densimo::test {

inline constexpr const char* kReading1A = "0.8500";
inline constexpr const char* kTemperatureWarning1A = "温度範囲は -18.00 ～ 150.00 です";

struct TemperatureText {
    const char* name;
    const char* text;      // UTF-8, as typed
    const char* expected;  // the result text, or nullptr for the 1A temperature warning
    // A batch cell holds the number alone: text after it refuses the cell
    // there, while the window and convert read the leading number.
    bool batchRefuses = false;
};

inline constexpr TemperatureText kTemperatureTexts[] = {
    // No number begins: refused.
    {"kanji numerals", "二十", nullptr},
    {"empty", "", nullptr},
    {"blanks only", "   ", nullptr},
    {"letters", "abc", nullptr},
    {"n/a", "n/a", nullptr},
    {"a lone minus", "-", nullptr},
    {"a lone full stop", ".", nullptr},
    {"nan", "nan", nullptr},
    {"inf", "inf", nullptr},
    {"full-width comma first", "，５", nullptr},
    {"exponent without digits", "e5", nullptr},
    // A number begins: today's rule.
    {"plain", "20", "0.8535"},
    {"full-width digits (input method on)", "２０", "0.8535"},
    {"U+2212 minus", "−5", "0.8358"},
    {"full-width hyphen-minus", "－５", "0.8358"},
    {"ideographic space first", "　20", "0.8535"},
    {"no-break space first", "\u00A020", "0.8535"},
    {"full-width plus and full stop", "＋２０．０", "0.8535"},
    {"full-width figures and a unit mark", "２０℃", "0.8535"},
    {"leading blank, trailing letter", " 20x", "0.8535", true},
    {"comma ends the number", "20,5", "0.8535", true},
    {"a unit mark after it", "20℃", "0.8535"},
    {"blanks and a unit mark", " 20 °C ", "0.8535"},
    {"plus sign", "+20", "0.8535"},
    {"fraction only", ".5e1", "0.8429"},  // 5 degC
    {"underflow is zero", "1e-400", "0.8394"},
    {"typed zero", "0", "0.8394"},
    {"negative zero", "-0", "0.8394"},
};

}  // namespace densimo::test
