// Text encodings of the files that labs keep their readings in, and the one
// small interface through which the batch command converts them: Excel's
// "CSV" on Japanese Windows is CP932 (Shift_JIS as Windows writes it), its
// "Unicode text" UTF-16LE with a byte-order mark; everything else is UTF-8.
// Internally every text is UTF-8. The conversions are the C library's iconv
// (glibc's CP932 and UTF-16 modules); nothing here maps characters itself.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace densimo::cli {

enum class Encoding { Utf8, Cp932, Utf16Le, Utf16Be };

struct TextFormat {
    Encoding encoding = Encoding::Utf8;
    bool bom = false;  // the input began with a byte-order mark (and the output will)
};

// The name users give on the command line: "utf-8", "cp932" (also
// "shift_jis", "sjis"), "utf-16" (little-endian unless a byte-order mark
// says otherwise); case-insensitive. Nothing for anything else.
std::optional<Encoding> EncodingFromName(std::string_view name);

// Display name: "UTF-8", "CP932", "UTF-16LE", "UTF-16BE".
std::string_view EncodingName(Encoding encoding);

// The byte-order mark at the start of `head`, if any, and its length.
std::optional<TextFormat> FormatFromBom(std::string_view head, std::size_t* length);

// Without a byte-order mark: UTF-8 when `sample` is valid UTF-8 (a sequence
// cut by the sample's end counts as valid unless `complete`), otherwise
// CP932. Two ASCII characters each followed or preceded by a NUL at the
// start read as UTF-16 without a mark.
Encoding GuessEncoding(std::string_view sample, bool complete);

// A streaming conversion between an encoding and UTF-8. Convert appends the
// converted text of `in` to `out`; a sequence cut at the end of `in` is kept
// for the next call, or (with `last`) converted as invalid.
//   Decoding: a byte sequence that is not text in the encoding becomes the
//   byte 0xFF, which is never UTF-8, so the row that holds it is reported as
//   not being text, and shown with U+FFFD.
//   Encoding: a character the encoding has no code for becomes "?".
class Converter {
public:
    virtual ~Converter() = default;
    virtual void Convert(std::string_view in, std::string& out, bool last) = 0;
};

// nullptr when the system has no converter for the encoding. For UTF-8 the
// converters pass the bytes through.
std::unique_ptr<Converter> OpenDecoder(Encoding from);
std::unique_ptr<Converter> OpenEncoder(Encoding to);

// The byte-order mark of `encoding` ("" when there is none to write).
std::string_view BomBytes(Encoding encoding);

}  // namespace densimo::cli
