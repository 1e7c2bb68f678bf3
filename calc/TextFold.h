// Text as users type it, folded for comparison: full-width ASCII forms
// (U+FF01-FF5E, what a Japanese input method or Excel's full-width cells
// give) as their ASCII counterparts, the ideographic space U+3000 as a blank.
#pragma once

#include <string>
#include <string_view>

namespace densimo {

// `text` (UTF-8) with the full-width forms folded; everything else as is.
std::string FoldFullWidth(std::string_view text);

// For names compared loosely: folded, ASCII letters in upper case, blanks
// and tabs removed ("１ａ (原油)" and "1A(原油)" compare equal).
std::string LooseName(std::string_view text);

// The characters a Japanese keyboard or Excel's full-width cells put into a
// number, read as the ASCII ones they stand for before a reading,
// temperature, density or volume is parsed: the full-width digits
// U+FF10-FF19, full stop U+FF0E, plus U+FF0B and hyphen-minus U+FF0D, the
// minus sign U+2212, and the ideographic space U+3000 and no-break space
// U+00A0 as blanks. Nothing else changes ("２０℃" reads as "20℃", "２０，５"
// as "20，5"). `text` itself when it holds none of them; otherwise the
// folded text, kept in `storage`.
std::string_view FoldNumberText(std::string_view text, std::string& storage);

// `text` without the blanks (space, tab, CR) at either end.
std::string_view TrimBlanks(std::string_view text) noexcept;

}  // namespace densimo
