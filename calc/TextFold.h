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

}  // namespace densimo
