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

namespace densimo::files {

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

// Display name: "UTF-8", "CP932", "UTF-16LE", "UTF-16BE".
std::string_view EncodingName(Encoding encoding);

// The byte-order mark at the start of `head`, if any, and its length.
std::optional<TextFormat> FormatFromBom(std::string_view head, std::size_t* length);

// What bytes without a byte-order mark say about their encoding, gathered
// piece by piece: well-formed multi-byte UTF-8 sequences against bytes that
// are in none (and where the first of those is), and whether every byte
// above 0x7F fits EUC-JP's pairs.
class ByteEvidence {
public:
    // The next bytes of the input; `last` when they end it (a sequence cut
    // there is then bad, otherwise kept for the next piece).
    void Add(std::string_view bytes, bool last);

    long long Utf8Sequences() const { return m_sequences; }
    long long BadBytes() const { return m_bad; }
    // UTF-8 when every multi-byte sequence is, or when bad bytes are a few
    // strays among many good sequences (at least 4 for each); CP932 else.
    Encoding Choice() const;
    // Both kinds seen without either clearly dominating (1/4 to 16 good
    // sequences a bad byte): the choice deserves a word to the user.
    bool Unclear() const;
    // Line (1-based) and byte offset (0-based, in the file) of the first bad
    // byte; -1 when there is none.
    long long FirstBadLine() const { return m_firstBadLine; }
    long long FirstBadOffset() const { return m_firstBadOffset; }
    // Every byte above 0x7F so far sits in an EUC-JP pair (or an SS2/SS3
    // form), at least one pair was seen, and the bytes are not UTF-8.
    bool LooksLikeEucJp() const;

private:
    std::string m_carry;
    long long m_offset = 0;  // of the carry's first byte in the input
    long long m_lines = 1;   // lines begun before the carry
    long long m_sequences = 0;
    long long m_bad = 0;
    long long m_firstBadLine = -1;
    long long m_firstBadOffset = -1;
    long long m_eucPairs = 0;
    bool m_eucFits = true;
    int m_eucPending = 0;  // bytes still owed to an EUC-JP pair
};

// UTF-16 without a byte-order mark: NUL bytes in every other position of
// the sample (ASCII text as UTF-16). Nothing when the sample is not so.
std::optional<Encoding> GuessUtf16(std::string_view sample);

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
// Where the bytes first spoke against the choice, when the choice is unclear.
struct UnclearChoice {
    long long line = 0;    // 1-based
    long long offset = 0;  // 0-based, in the file
};
struct DetectedInput {
    TextFormat format;
    std::string head;    // the bytes read, after any byte-order mark: they come first
    bool eucJp = false;  // the bytes look like EUC-JP, which is not read
    std::optional<UnclearChoice> unclear;  // deserves a word to the user
};
// False on a read error (errno says which).
bool DetectTextFormat(std::FILE* in, bool regular, std::optional<Encoding> requested,
                      std::size_t sampleBytes, DetectedInput* detected);

}  // namespace densimo::files
