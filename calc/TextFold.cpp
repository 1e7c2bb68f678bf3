/*
 * Folds user-typed UTF-8 by walking its bytes and matching fixed multi-byte sequences.
 * FoldFullWidth maps the full-width ASCII block and U+3000 onto ASCII. LooseName builds on it to
 * make case- and blank-insensitive keys. FoldNumberText folds only the characters that appear in
 * numbers, and skips the copy when the text is pure ASCII. TrimBlanks strips space, tab and CR at
 * the ends. No function keeps state between calls.
 */
#include "TextFold.h"

namespace densimo {

std::string FoldFullWidth(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    // Bytes that begin none of the matched sequences, including those of other multi-byte
    // characters, are copied one at a time and so pass through unchanged.
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+FF01-FF3F is EF BC 81-BF, U+FF40-FF5E is EF BD 80-9E; U+3000 is E3 80 80.
        if (text.substr(i, 3) == "\xE3\x80\x80") {
            folded.push_back(' ');
            // With the loop's ++i this steps past all three bytes of the sequence.
            i += 2;
            continue;
        }
        if (i + 2 < text.size() && text[i] == '\xEF') {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            const auto third = static_cast<unsigned char>(text[i + 2]);
            int code = -1;  // offset from U+FF00
            // U+FF21 (EF BC A1) gives code 0x21, pushed as 0x41 'A'; U+FF5E (EF BD 9E) gives 0x5E,
            // pushed as '~'.
            if (second == 0xBC && third >= 0x81 && third <= 0xBF) {
                code = third - 0x80;
            } else if (second == 0xBD && third >= 0x80 && third <= 0x9E) {
                code = third - 0x80 + 0x40;
            }
            if (code >= 0) {
                folded.push_back(static_cast<char>(code + 0x20));  // U+FF01 -> '!'
                i += 2;
                continue;
            }
        }
        folded.push_back(text[i]);
    }
    return folded;
}

std::string LooseName(std::string_view text)
{
    std::string name;
    for (char c : FoldFullWidth(text)) {
        if (c == ' ' || c == '\t') {
            continue;
        }
        // Only ASCII a-z is raised; bytes of multi-byte characters fall outside that range and are
        // kept.
        name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    return name;
}

std::string_view FoldNumberText(std::string_view text, std::string& storage)
{
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) {
        ++i;  // ASCII as nearly every text is: nothing to fold
    }
    // Pure ASCII returns `text` itself and leaves `storage` untouched.
    if (i == text.size()) {
        return text;
    }
    // From here the result lives in `storage`, so the returned view holds only while `storage` is
    // unchanged.
    storage.assign(text.substr(0, i));
    for (; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        char folded = '\0';
        // Every matched sequence is three bytes except the no-break space's two.
        std::size_t length = 3;
        if (rest.size() >= 3 && rest[0] == '\xEF' && rest[1] == '\xBC') {
            const auto third = static_cast<unsigned char>(rest[2]);
            if (third >= 0x90 && third <= 0x99) {
                folded = static_cast<char>('0' + (third - 0x90));  // U+FF10-FF19
            } else if (third == 0x8E) {
                folded = '.';  // U+FF0E FULLWIDTH FULL STOP
            } else if (third == 0x8B) {
                folded = '+';  // U+FF0B FULLWIDTH PLUS SIGN
            } else if (third == 0x8D) {
                folded = '-';  // U+FF0D FULLWIDTH HYPHEN-MINUS
            }
        } else if (rest.starts_with("\xE2\x88\x92")) {
            folded = '-';  // U+2212 MINUS SIGN
        } else if (rest.starts_with("\xE3\x80\x80")) {
            folded = ' ';  // U+3000 IDEOGRAPHIC SPACE
        } else if (rest.starts_with("\xC2\xA0")) {
            folded = ' ';  // U+00A0 NO-BREAK SPACE
            length = 2;
        }
        if (folded == '\0') {
            storage.push_back(text[i]);
            continue;
        }
        storage.push_back(folded);
        i += length - 1;
    }
    return storage;
}

std::string_view TrimBlanks(std::string_view text) noexcept
{
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Empty or all-blank text gives an empty view.
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank exists at `first`, so find_last_not_of cannot return npos here.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace densimo
