/*
 * Implements the encoding table's lookups, the detection of an input's encoding from its first
 * bytes, and streaming converters between each encoding and UTF-8. DetectTextFormat reads a head,
 * lets a byte-order mark or --encoding decide, and otherwise guesses from the bytes; for a regular
 * file RestIsUtf8 scans the remainder and seeks back. OpenDecoder and OpenEncoder return a
 * pass-through for UTF-8, and otherwise iconv off Windows or the system converter on Windows. Each
 * converter holds an unfinished trailing sequence in `m_carry` between Convert calls, so the
 * caller's final call must pass `last` to flush it.
 */
#include "Encoding.h"

#include "Io.h"
#include "Report.h"
#include "Utf8.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace densimo::cli {
namespace {

bool SameWord(std::string_view a, std::string_view b)
{
    // Only `a` is lowered, and only in A–Z, so `b` must already be lowercase, as every option name
    // in kEncodings is: "UTF-8" matches "utf-8", and sizes must be equal.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

// Bytes in a UTF-8 sequence that starts with `lead` (1 for anything else).
std::size_t Utf8Length(unsigned char lead)
{
    // A continuation byte (0x80–0xBF) counts as 1, so a stray one is skipped on its own; 0xE3, for
    // example, gives 3.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// CP932 lead and trail byte ranges (Microsoft's code page 932 table).
[[maybe_unused]] bool IsCp932LeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

[[maybe_unused]] bool IsCp932TrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// UTF-8 to UTF-8 needs no work: nothing is carried, and `last` does not matter.
class PassThrough : public Converter {
public:
    void Convert(std::string_view in, std::string& out, bool /*last*/) override { out.append(in); }
};

#ifndef _WIN32
// iconv between `encoding` and UTF-8.
class IconvConverter : public Converter {
public:
    // The converter owns `cd` and closes it in its destructor; copying is deleted so that it is
    // closed only once.
    IconvConverter(iconv_t cd, bool decoding, std::size_t unit)
        : m_cd(cd), m_decoding(decoding), m_unit(unit)
    {
    }
    ~IconvConverter() override { iconv_close(m_cd); }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    void Convert(std::string_view in, std::string& out, bool last) override
    {
        std::string_view input = in;
        // A tail carried from the last call goes in front of the new bytes.
        if (!m_carry.empty()) {
            m_carry.append(in);
            input = m_carry;
        }
        std::string pending;  // what is left over for the next call
        // POSIX iconv takes its input as `char**`, hence the const_cast.
        char* from = const_cast<char*>(input.data());
        std::size_t fromLeft = input.size();
        char buffer[16384];
        while (fromLeft > 0) {
            char* to = buffer;
            std::size_t toLeft = sizeof buffer;
            // iconv advances `from` and `to` as it converts, and what it wrote before any error is
            // appended before the error is looked at.
            const std::size_t done = iconv(m_cd, &from, &fromLeft, &to, &toLeft);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (done != static_cast<std::size_t>(-1)) {
                break;
            }
            // E2BIG only means the buffer filled; the loop goes round again with an empty buffer.
            if (errno == E2BIG) {
                continue;
            }
            // EINVAL is an incomplete sequence at the end of the input; it waits for the next call
            // unless this is the last piece.
            if (errno == EINVAL && !last) {
                pending.assign(from, fromLeft);  // cut by the end of this piece
                break;
            }
            // Not text in the source encoding (or cut at the very end). An
            // unassigned CP932 double-byte code is one bad character, as the
            // Windows converter counts it.
            std::size_t unit = m_unit;
            // Such a pair counts as two bytes when decoding CP932: an unassigned lead byte
            // followed by a trail byte yields one 0xFF rather than two.
            if (m_unit == 1 && fromLeft >= 2 &&
                IsCp932LeadByte(static_cast<unsigned char>(from[0])) &&
                IsCp932TrailByte(static_cast<unsigned char>(from[1]))) {
                unit = 2;
            }
            // Decoding skips one code unit, while encoding skips the whole UTF-8 sequence, so each
            // bad character yields one marker; min keeps the skip within the bytes left.
            const std::size_t skip =
                m_decoding ? std::min(unit, fromLeft)
                           : std::min(Utf8Length(static_cast<unsigned char>(*from)), fromLeft);
            out.append(m_decoding ? "\xFF" : "?");
            from += skip;
            fromLeft -= skip;
        }
        // `pending` was copied out of the bytes at `from`, which may lie inside `m_carry`, before
        // `m_carry` is replaced; without a cut, the carry ends empty.
        m_carry = std::move(pending);
    }

private:
    iconv_t m_cd;
    bool m_decoding;
    std::size_t m_unit;  // bytes per code unit of the source when decoding
    std::string m_carry;
};

std::unique_ptr<Converter> OpenIconv(Encoding encoding, bool decoding)
{
    // The display names are iconv's names too (and literals, so terminated).
    const char* name = EncodingName(encoding).data();
    iconv_t cd = decoding ? iconv_open("UTF-8", name) : iconv_open(name, "UTF-8");
    // iconv_open reports failure as (iconv_t)-1, a pointer made from -1.
    if (cd == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
        return nullptr;
    }
    // CP932 is decoded one byte at a time (widened to two above for a lead and trail pair), and
    // UTF-16 two bytes at a time.
    const std::size_t unit = encoding == Encoding::Cp932 ? 1 : 2;
    return std::make_unique<IconvConverter>(cd, decoding, unit);
}
#else
// The system's converter: the code page through UTF-16 (wide characters).
class WindowsConverter : public Converter {
public:
    WindowsConverter(Encoding encoding, bool decoding) : m_encoding(encoding), m_decoding(decoding)
    {
    }

    void Convert(std::string_view in, std::string& out, bool last) override
    {
        // Everything goes into `m_carry`; Decode and Encode return how many bytes they used, and
        // the unused tail stays for the next call.
        m_carry.append(in);
        std::size_t used = m_decoding ? Decode(out, last) : Encode(out, last);
        m_carry.erase(0, used);
    }

private:
    static void AppendUtf8(std::string& out, const wchar_t* text, int length)
    {
        // The first call measures the UTF-8 size and the second writes into the space reserved for
        // it.
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data() + at, size, nullptr, nullptr);
    }

    // One character at a time, so that a bad sequence costs only itself.
    std::size_t Decode(std::string& out, bool last)
    {
        const std::string_view bytes = m_carry;
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (m_encoding == Encoding::Cp932) {
                if (b < 0x80) {
                    out.push_back(static_cast<char>(b));
                    ++i;
                    continue;
                }
                // A lead byte takes the next byte only when that is a trail
                // byte: before a line end, a comma or a quote it is one bad
                // character, as iconv counts it, and the row after it stays.
                const bool lead = IsDBCSLeadByteEx(932, b) != 0;
                // A lead byte that ends this piece waits for its trail byte, unless this is the
                // last piece.
                if (lead && i + 1 == bytes.size() && !last) {
                    break;
                }
                const std::size_t n =
                    lead && i + 1 < bytes.size() &&
                            IsCp932TrailByte(static_cast<unsigned char>(bytes[i + 1]))
                        ? 2
                        : 1;
                // For example, a lead byte before ',' gives 0xFF, and the ',' is then read as its
                // own byte on the next pass.
                if (lead && n == 1) {
                    out.push_back('\xFF');
                    ++i;
                    continue;
                }
                wchar_t wide[2];
                const int got =
                    i + n <= bytes.size()
                        ? MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                              static_cast<int>(n), wide, 2)
                        : 0;
                // A single byte of 0x80 or more that is not a lead, or a pair the code page
                // rejects, becomes 0xFF.
                if (got > 0) {
                    AppendUtf8(out, wide, got);
                } else {
                    out.push_back('\xFF');
                }
                i += std::min(n, bytes.size() - i);
                continue;
            }
            // UTF-16: pairs of bytes, surrogate pairs kept together.
            if (i + 2 > bytes.size()) {
                if (!last) {
                    break;
                }
                out.push_back('\xFF');
                ++i;
                continue;
            }
            const auto unit = [&](std::size_t k) -> wchar_t {
                const auto lo = static_cast<unsigned char>(bytes[k]);
                const auto hi = static_cast<unsigned char>(bytes[k + 1]);
                // The two bytes are joined as little-endian or big-endian according to the
                // encoding.
                return static_cast<wchar_t>(m_encoding == Encoding::Utf16Le ? lo | (hi << 8)
                                                                            : hi | (lo << 8));
            };
            wchar_t pair[2] = {unit(i), 0};
            int length = 1;
            // A high surrogate needs a low one after it, so it waits for four bytes unless this is
            // the last piece. An unpaired high or a lone low surrogate becomes one 0xFF for its
            // two bytes, and the unit after it is looked at again.
            if (pair[0] >= 0xD800 && pair[0] <= 0xDBFF) {
                if (i + 4 > bytes.size() && !last) {
                    break;
                }
                if (i + 4 <= bytes.size()) {
                    pair[1] = unit(i + 2);
                    length = pair[1] >= 0xDC00 && pair[1] <= 0xDFFF ? 2 : 0;
                } else {
                    length = 0;
                }
            } else if (pair[0] >= 0xDC00 && pair[0] <= 0xDFFF) {
                length = 0;
            }
            if (length == 0) {
                out.push_back('\xFF');
                i += 2;
            } else {
                AppendUtf8(out, pair, length);
                i += static_cast<std::size_t>(length) * 2;
            }
        }
        return i;
    }

    std::size_t Encode(std::string& out, bool last)
    {
        const std::string_view text = m_carry;
        std::size_t i = 0;
        while (i < text.size()) {
            // The lead byte decides how many bytes to take; an unfinished sequence waits unless
            // `last` is set, and an invalid one becomes a single '?' that uses up all the bytes it
            // took.
            const std::size_t n = Utf8Length(static_cast<unsigned char>(text[i]));
            if (i + n > text.size() && !last) {
                break;
            }
            const std::size_t take = std::min(n, text.size() - i);
            wchar_t wide[2];
            const int got = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data() + i,
                                                static_cast<int>(take), wide, 2);
            i += take;
            if (got <= 0) {
                out.push_back('?');
                continue;
            }
            if (m_encoding == Encoding::Cp932) {
                char bytes[8];
                BOOL lost = FALSE;
                // WC_NO_BEST_FIT_CHARS together with `lost` means a character without an exact
                // CP932 code becomes '?' instead of a look-alike.
                const int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, got, bytes,
                                                     sizeof bytes, nullptr, &lost);
                if (size <= 0 || lost) {
                    out.push_back('?');
                } else {
                    out.append(bytes, static_cast<std::size_t>(size));
                }
                continue;
            }
            // Each wide unit, so both halves of a surrogate pair, is written as two bytes in the
            // encoding's order.
            for (int k = 0; k < got; ++k) {
                const auto u = static_cast<unsigned>(wide[k]);
                const char lo = static_cast<char>(u & 0xFF);
                const char hi = static_cast<char>(u >> 8);
                if (m_encoding == Encoding::Utf16Le) {
                    out.push_back(lo);
                    out.push_back(hi);
                } else {
                    out.push_back(hi);
                    out.push_back(lo);
                }
            }
        }
        return i;
    }

    Encoding m_encoding;
    bool m_decoding;
    std::string m_carry;
};
#endif

}  // namespace

const EncodingInfo& InfoOf(Encoding encoding)
{
    // Every Encoding value has an entry in kEncodings, so the fallback to the first entry is not
    // reached for any of them.
    for (const EncodingInfo& info : kEncodings) {
        if (info.encoding == encoding) {
            return info;
        }
    }
    return kEncodings[0];
}

std::optional<Encoding> EncodingFromName(std::string_view name)
{
    for (const EncodingInfo& info : kEncodings) {
        for (std::string_view word : info.optionNames) {
            // Empty name slots are skipped, and the first match in table order wins.
            if (!word.empty() && SameWord(name, word)) {
                return info.encoding;
            }
        }
    }
    return std::nullopt;
}

std::string EncodingChoices(std::string_view join, std::string_view lastJoin)
{
    std::vector<std::string_view> names;
    for (const EncodingInfo& info : kEncodings) {
        // Only offered encodings appear, each under its first option name, so UTF-16BE is left
        // out.
        if (info.offered) {
            names.push_back(info.optionNames[0]);
        }
    }
    return JoinWords(names, join, lastJoin);
}

std::string_view EncodingName(Encoding encoding)
{
    return InfoOf(encoding).name;
}

std::string_view BomBytes(Encoding encoding)
{
    return InfoOf(encoding).bom;
}

std::optional<TextFormat> FormatFromBom(std::string_view head, std::size_t* length)
{
    // On a match `*length` is set to the mark's size, and the format records that a mark was
    // present; otherwise `*length` is not touched.
    for (Encoding e : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be}) {
        const std::string_view bom = BomBytes(e);
        if (head.substr(0, bom.size()) == bom) {
            *length = bom.size();
            return TextFormat{e, true};
        }
    }
    return std::nullopt;
}

Encoding GuessEncoding(std::string_view sample, bool complete)
{
    // NUL is excluded by `c > 0`, and the cast also rules out bytes of 0x80 or more where char is
    // signed; "a\0b\0" gives UTF-16LE.
    const auto ascii = [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; };
    if (sample.size() >= 4) {
        if (ascii(sample[0]) && sample[1] == '\0' && ascii(sample[2]) && sample[3] == '\0') {
            return Encoding::Utf16Le;
        }
        if (sample[0] == '\0' && ascii(sample[1]) && sample[2] == '\0' && ascii(sample[3])) {
            return Encoding::Utf16Be;
        }
    }
    const std::size_t valid = Utf8PrefixLength(sample);
    // An empty sample is valid throughout and gives UTF-8.
    if (valid == sample.size()) {
        return Encoding::Utf8;
    }
    // A sequence cut by the end of a sample that is not the whole input.
    if (!complete && sample.size() - valid < 4 &&
        Utf8Length(static_cast<unsigned char>(sample[valid])) > sample.size() - valid) {
        return Encoding::Utf8;
    }
    return Encoding::Cp932;
}

namespace {

// The first bytes of `in`: up to `limit`, or from a stream that is not a
// regular file only until a line has ended (a live pipe must not wait for
// more). `complete` when that was all of the input; false on a read error.
bool ReadHead(std::FILE* in, std::size_t limit, bool regular, std::string* head, bool* complete)
{
    // Room for `limit` bytes is made first, then cut back to what was read.
    head->assign(limit, '\0');
    std::size_t got = 0;
    *complete = false;
    while (got < limit) {
        const long n = ReadSome(in, head->data() + got, limit - got);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            *complete = true;
            break;
        }
        const std::string_view fresh(head->data() + got, static_cast<std::size_t>(n));
        got += static_cast<std::size_t>(n);
        // Only the newly read bytes are searched for a line end, so nothing earlier is searched
        // twice.
        if (!regular && fresh.find_first_of("\r\n") != std::string_view::npos) {
            break;
        }
    }
    head->resize(got);
    return true;
}

// True when the rest of a regular file is UTF-8 too (it is read once and the
// file put back where it was). `cutOff` is the head's unfinished sequence.
bool RestIsUtf8(std::FILE* in, std::string_view cutOff)
{
    const int fd = FileNumber(in);
    // Without a known position the file cannot be put back, so the scan is skipped.
    const long long at = Tell(fd);
    if (at < 0) {
        return true;  // cannot look ahead: the head decides
    }
    std::string carry(cutOff);
    std::vector<char> chunk(1 << 16);
    bool valid = true;
    for (;;) {
        const long n = ReadSome(in, chunk.data(), chunk.size());
        if (n <= 0) {
            // At the end of the input the rest is UTF-8 only when no unfinished sequence is left
            // over.
            valid = carry.empty();
            break;
        }
        carry.append(chunk.data(), static_cast<std::size_t>(n));
        const std::size_t length = Utf8PrefixLength(carry);
        // Four or more bytes left after the valid prefix cannot be one unfinished sequence, so the
        // rest is not UTF-8; a shorter tail is carried into the next chunk.
        if (carry.size() - length >= 4) {
            valid = false;
            break;
        }
        carry.erase(0, length);
    }
    // The read position goes back to where the head ended, so reading the rest afterwards starts
    // just after the head.
    SeekTo(fd, at);
    return valid;
}

}  // namespace

bool DetectTextFormat(std::FILE* in, bool regular, std::optional<Encoding> requested,
                      std::size_t sampleBytes, DetectedInput* detected)
{
    bool complete = false;
    std::string& head = detected->head;
    if (!ReadHead(in, sampleBytes, regular, &head, &complete)) {
        return false;
    }
    std::size_t bomLength = 0;
    TextFormat& format = detected->format;
    const std::optional<TextFormat> marked = FormatFromBom(head, &bomLength);
    // "utf-16" names the family: a big-endian mark keeps its order.
    const bool markAgrees =
        marked && requested &&
        (*requested == marked->encoding ||
         (*requested == Encoding::Utf16Le && marked->encoding == Encoding::Utf16Be));
    // A requested encoding that the mark does not agree with wins, and the mark's bytes then stay
    // in `head` to be decoded as text.
    if (requested && !markAgrees) {
        format = TextFormat{*requested, false};
        bomLength = 0;
    } else if (marked) {
        format = *marked;
    } else {
        format = TextFormat{GuessEncoding(head, complete), false};
        // Only a regular file that was not read whole is scanned further, starting from the
        // unfinished sequence at the end of the head.
        if (format.encoding == Encoding::Utf8 && !complete && regular &&
            !RestIsUtf8(in, std::string_view(head).substr(Utf8PrefixLength(head)))) {
            format.encoding = Encoding::Cp932;
        }
    }
    // The mark's bytes are dropped, so `head` holds only text.
    head.erase(0, bomLength);
    return true;
}

namespace {

std::unique_ptr<Converter> OpenConverter(Encoding encoding, bool decoding)
{
    // UTF-8 passes through in both directions; only the iconv path can return nullptr.
    if (encoding == Encoding::Utf8) {
        return std::make_unique<PassThrough>();
    }
#ifdef _WIN32
    return std::make_unique<WindowsConverter>(encoding, decoding);
#else
    return OpenIconv(encoding, decoding);
#endif
}

}  // namespace

std::unique_ptr<Converter> OpenDecoder(Encoding from)
{
    return OpenConverter(from, true);
}

std::unique_ptr<Converter> OpenEncoder(Encoding to)
{
    return OpenConverter(to, false);
}

}  // namespace densimo::cli
