#include "TextFold.h"

namespace densimo {

std::string FoldFullWidth(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // U+FF01-FF3F is EF BC 81-BF, U+FF40-FF5E is EF BD 80-9E; U+3000 is E3 80 80.
        if (text.substr(i, 3) == "\xE3\x80\x80") {
            folded.push_back(' ');
            i += 2;
            continue;
        }
        if (i + 2 < text.size() && text[i] == '\xEF') {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            const auto third = static_cast<unsigned char>(text[i + 2]);
            int code = -1;  // offset from U+FF00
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
        name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    return name;
}

}  // namespace densimo
