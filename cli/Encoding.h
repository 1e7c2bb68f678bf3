// Text encodings of the files that labs keep their readings in, and the one
// small interface through which the batch command converts them: Excel's
// "CSV" on Japanese Windows is CP932 (Shift_JIS as Windows writes it), its
// "Unicode text" UTF-16LE with a byte-order mark; everything else is UTF-8.
// Internally every text is UTF-8. On Linux the conversions are the C
// library's iconv (glibc's CP932 and UTF-16 modules); on Windows the system's
// code page 932 converter, one character at a time, with UTF-16 put together
// from its code units here.
#pragma once

#include <array>
#include <cstdio>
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

// Every encoding with the names it goes by: the display name (also iconv's),
// the names accepted by --encoding (case-insensitive; the first is the one
// help shows, none for an encoding only a byte-order mark selects) and its
// byte-order mark (empty when none is written).
struct EncodingInfo {
    Encoding encoding;
    std::string_view name;
    std::array<std::string_view, 4> optionNames;
    std::string_view bom;
    bool offered;  // shown in help and messages
};
// clang-format off
inline constexpr std::array<EncodingInfo, 4> kEncodings{{
    {Encoding::Utf8, "UTF-8", {"utf-8", "utf8", "", ""}, "\xEF\xBB\xBF", true},
    {Encoding::Cp932, "CP932", {"cp932", "shift_jis", "sjis", "windows-31j"}, "", true},
    // "utf-16" is little-endian unless a byte-order mark says otherwise.
    {Encoding::Utf16Le, "UTF-16LE", {"utf-16", "utf16", "utf-16le", ""}, "\xFF\xFE", true},
    {Encoding::Utf16Be, "UTF-16BE", {"utf-16be", "", "", ""}, "\xFE\xFF", false},
}};
// clang-format on

const EncodingInfo& InfoOf(Encoding encoding);

// The encoding of a name given on the command line; nothing for anything else.
std::optional<Encoding> EncodingFromName(std::string_view name);

// The names help shows, joined: "utf-8|cp932|utf-16" with "|", or
// "utf-8, cp932 or utf-16" with `lastJoin` " or ".
std::string EncodingChoices(std::string_view join, std::string_view lastJoin);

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

// The format of an input, decided from its first bytes: a byte-order mark
// decides, then `requested` (the user's --encoding; "utf-16" keeps a
// big-endian mark's order), then the bytes: UTF-8 when they are UTF-8 and
// CP932 when they are not. A regular file is looked at up to `sampleBytes`
// and, when that much was UTF-8, the rest is read too (and the file put back)
// so that CP932 further on is not taken for UTF-8; from another stream only
// its first line, up to `sampleBytes`, decides (a live pipe must not wait).
struct DetectedInput {
    TextFormat format;
    std::string head;  // the bytes read, after any byte-order mark: they come first
};
// False on a read error (errno says which).
bool DetectTextFormat(std::FILE* in, bool regular, std::optional<Encoding> requested,
                      std::size_t sampleBytes, DetectedInput* detected);

}  // namespace densimo::cli
