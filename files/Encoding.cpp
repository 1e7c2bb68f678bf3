#include "Encoding.h"

#include "Io.h"
#include "Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace densimo::files {
namespace {

bool SameWord(std::string_view a, std::string_view b)
{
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
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// CP932 lead and trail byte ranges (Microsoft's code page 932 table).
bool IsCp932LeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

[[maybe_unused]] bool IsCp932TrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

class PassThrough : public Converter {
public:
    void Convert(std::string_view in, std::string& out, bool /*last*/) override { out.append(in); }
};

#ifndef _WIN32
// Bytes of UTF-8 text `text` (`size` bytes) to convert at once: up to 256,
// ending where a character ends (or all of a shorter rest).
std::size_t Utf8Slice(const char* text, std::size_t size, std::size_t slice)
{
    if (size <= slice) {
        return size;
    }
    std::size_t end = slice;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;  // text[end] continues a character: cut before its lead
    }
    return end > 0 ? end : slice;
}

// iconv between `encoding` and UTF-8.
class IconvConverter : public Converter {
public:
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
        if (!m_carry.empty()) {
            m_carry.append(in);
            input = m_carry;
        }
        std::string pending;  // what is left over for the next call
        char* from = const_cast<char*>(input.data());
        std::size_t fromLeft = input.size();
        char buffer[16384];
        while (fromLeft > 0) {
            char* to = buffer;
            std::size_t toLeft = sizeof buffer;
            // glibc encodes through an internal form and, after a character
            // the target cannot hold, converts everything after it to that
            // form again: in slices ending on a character's end, a row of
            // such characters costs a slice each, not the rest of the text;
            // short slices just after one, longer ones as the text goes well.
            std::size_t sliceLeft = m_decoding ? fromLeft : Utf8Slice(from, fromLeft, m_slice);
            const std::size_t sliced = sliceLeft;
            const std::size_t done = iconv(m_cd, &from, &sliceLeft, &to, &toLeft);
            fromLeft -= sliced - sliceLeft;
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (done != static_cast<std::size_t>(-1)) {
                if (fromLeft == 0) {
                    break;
                }
                m_slice = std::min(m_slice * 2, kLongSlice);
                continue;  // the next slice
            }
            if (errno == E2BIG) {
                continue;
            }
            if (errno == EINVAL && !last) {
                pending.assign(from, fromLeft);  // cut by the end of this piece
                break;
            }
            // Not text in the source encoding (or cut at the very end). An
            // unassigned CP932 double-byte code is one bad character, as the
            // Windows converter counts it.
            std::size_t unit = m_unit;
            if (m_unit == 1 && fromLeft >= 2 &&
                IsCp932LeadByte(static_cast<unsigned char>(from[0])) &&
                IsCp932TrailByte(static_cast<unsigned char>(from[1]))) {
                unit = 2;
            }
            const std::size_t skip =
                m_decoding ? std::min(unit, fromLeft)
                           : std::min(Utf8Length(static_cast<unsigned char>(*from)), fromLeft);
            out.append(m_decoding ? "\xFF" : "?");
            from += skip;
            fromLeft -= skip;
            m_slice = kShortSlice;
        }
        m_carry = std::move(pending);
    }

private:
    iconv_t m_cd;
    bool m_decoding;
    std::size_t m_unit;  // bytes per code unit of the source when decoding
    std::string m_carry;
    static constexpr std::size_t kShortSlice = 16;  // bytes encoded at a time after a '?'
    static constexpr std::size_t kLongSlice = 256;  // ... and at most
    std::size_t m_slice = kLongSlice;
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
        m_carry.append(in);
        std::size_t used = m_decoding ? Decode(out, last) : Encode(out, last);
        m_carry.erase(0, used);
    }

private:
    static void AppendUtf8(std::string& out, const wchar_t* text, int length)
    {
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
                // 0x80, 0xA0 and 0xFD-0xFF are no characters of Shift_JIS:
                // the system maps them to U+0080 and private-use characters,
                // iconv refuses them; both builds refuse them alike.
                const bool lead = IsCp932LeadByte(b);
                if (!lead && (b < 0xA1 || b > 0xDF)) {
                    out.push_back('\xFF');
                    ++i;
                    continue;
                }
                if (lead && i + 1 == bytes.size() && !last) {
                    break;
                }
                const std::size_t n =
                    lead && i + 1 < bytes.size() &&
                            IsCp932TrailByte(static_cast<unsigned char>(bytes[i + 1]))
                        ? 2
                        : 1;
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
                return static_cast<wchar_t>(m_encoding == Encoding::Utf16Le ? lo | (hi << 8)
                                                                            : hi | (lo << 8));
            };
            wchar_t pair[2] = {unit(i), 0};
            int length = 1;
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
                const int size = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, got, bytes,
                                                     sizeof bytes, nullptr, &lost);
                if (size <= 0 || lost) {
                    out.push_back('?');
                } else {
                    out.append(bytes, static_cast<std::size_t>(size));
                }
                continue;
            }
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
            if (!word.empty() && SameWord(name, word)) {
                return info.encoding;
            }
        }
    }
    return std::nullopt;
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
    for (Encoding e : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Utf16Be}) {
        const std::string_view bom = BomBytes(e);
        if (head.substr(0, bom.size()) == bom) {
            *length = bom.size();
            return TextFormat{e, true};
        }
    }
    return std::nullopt;
}

void ByteEvidence::Add(std::string_view bytes, bool last)
{
    m_carry.append(bytes);
    const std::string_view text = m_carry;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t valid = Utf8PrefixLength(text.substr(i));
        const char* begin = text.data() + i;
        m_sequences += std::count_if(begin, begin + valid,
                                     [](char c) { return static_cast<unsigned char>(c) >= 0xC0; });
        if (m_bad == 0) {
            m_lines +=
                std::count(begin, begin + valid, '\n');  // only the first bad byte's line is said
        }
        i += valid;
        if (i == text.size()) {
            break;
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        if (!last && text.size() - i < 4 && Utf8Length(lead) > text.size() - i) {
            break;  // cut by the end of this piece
        }
        if (m_bad++ == 0) {
            m_firstBadOffset = m_offset + static_cast<long long>(i);
            m_firstBadLine = m_lines;
        }
        ++i;
    }
    // EUC-JP: A1-FE A1-FE, 8E A1-DF (half-width kana), 8F A1-FE A1-FE; the
    // first mebibyte tells.
    const std::size_t eucEnd = m_offset < (1 << 20) ? i : 0;
    for (std::size_t k = 0; k < eucEnd && m_eucFits; ++k) {
        const auto b = static_cast<unsigned char>(text[k]);
        if (m_eucPending > 0) {
            m_eucFits = b >= 0xA1 && b <= 0xFE;
            --m_eucPending;
            m_eucPairs += m_eucPending == 0 ? 1 : 0;
        } else if (b >= 0x80) {
            m_eucFits = b == 0x8E || b == 0x8F || (b >= 0xA1 && b <= 0xFE);
            m_eucPending = b == 0x8F ? 2 : 1;
        }
    }
    m_offset += static_cast<long long>(i);
    m_carry.erase(0, i);
}

Encoding ByteEvidence::Choice() const
{
    return m_bad == 0 || m_sequences >= 4 * m_bad ? Encoding::Utf8 : Encoding::Cp932;
}

bool ByteEvidence::Unclear() const
{
    return m_bad > 0 && m_sequences > 0 && 4 * m_sequences >= m_bad && m_sequences < 16 * m_bad;
}

bool ByteEvidence::LooksLikeEucJp() const
{
    return m_bad > 0 && m_eucFits && m_eucPairs > 0 && m_eucPending == 0;
}

std::optional<Encoding> GuessUtf16(std::string_view sample)
{
    // ASCII text as UTF-16: one byte of each pair NUL, the other not; a
    // few non-ASCII characters (Japanese headings) may break the pattern.
    const std::size_t pairs = std::min<std::size_t>(sample.size(), 4096) / 2;
    std::size_t le = 0;
    std::size_t be = 0;
    for (std::size_t k = 0; k < pairs; ++k) {
        const bool first = sample[2 * k] == '\0';
        const bool second = sample[2 * k + 1] == '\0';
        le += !first && second ? 1 : 0;
        be += first && !second ? 1 : 0;
    }
    if (pairs >= 2 && 4 * le >= 3 * pairs) {
        return Encoding::Utf16Le;
    }
    if (pairs >= 2 && 4 * be >= 3 * pairs) {
        return Encoding::Utf16Be;
    }
    // Japanese text has no NUL byte in most pairs, but its commas, figures
    // and line ends do: CP932 and UTF-8 text never hold NUL, so NULs on one
    // side of at least one pair in eight, and seldom on the other (一 is
    // U+4E00), are UTF-16.
    std::size_t nulFirst = 0;
    std::size_t nulSecond = 0;
    for (std::size_t k = 0; k < pairs; ++k) {
        nulFirst += sample[2 * k] == '\0' ? 1U : 0U;
        nulSecond += sample[2 * k + 1] == '\0' ? 1U : 0U;
    }
    if (pairs >= 2 && 4 * nulFirst <= nulSecond && 8 * nulSecond >= pairs) {
        return Encoding::Utf16Le;
    }
    if (pairs >= 2 && 4 * nulSecond <= nulFirst && 8 * nulFirst >= pairs) {
        return Encoding::Utf16Be;
    }
    return std::nullopt;
}

namespace {

// The first bytes of `in`: up to `limit`, or from a stream that is not a
// regular file only until a line has ended (a live pipe must not wait for
// more). `complete` when that was all of the input; false on a read error.
bool ReadHead(std::FILE* in, std::size_t limit, bool regular, std::string* head, bool* complete)
{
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
        if (!regular && fresh.find_first_of("\r\n") != std::string_view::npos) {
            break;
        }
    }
    head->resize(got);
    return true;
}

// The evidence of the rest of a regular file (it is read once and the file
// put back where it was); nothing is added when it cannot look ahead.
void AddRest(std::FILE* in, ByteEvidence* evidence)
{
    const int fd = FileNumber(in);
    const long long at = Tell(fd);
    if (at < 0) {
        return;  // the head decides
    }
    std::vector<char> chunk(1 << 16);
    for (;;) {
        const long n = ReadSome(in, chunk.data(), chunk.size());
        if (n <= 0) {
            evidence->Add({}, true);
            break;
        }
        evidence->Add({chunk.data(), static_cast<std::size_t>(n)}, false);
    }
    SeekTo(fd, at);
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
    if (requested && !markAgrees) {
        format = TextFormat{*requested, false};
        bomLength = 0;
    } else if (marked) {
        format = *marked;
    } else if (const std::optional<Encoding> wide = GuessUtf16(head)) {
        format = TextFormat{*wide, false};
    } else {
        ByteEvidence evidence;
        evidence.Add(head, complete);
        // A head that is UTF-8 throughout may still be followed by CP932;
        // a head with bad bytes in it has said enough.
        if (!complete && regular && evidence.BadBytes() == 0) {
            AddRest(in, &evidence);
        }
        format = TextFormat{evidence.Choice(), false};
        detected->eucJp = evidence.LooksLikeEucJp();
        if (evidence.Unclear()) {
            detected->unclear = UnclearChoice{evidence.FirstBadLine(), evidence.FirstBadOffset()};
        }
    }
    head.erase(0, bomLength);
    return true;
}

namespace {

std::unique_ptr<Converter> OpenConverter(Encoding encoding, bool decoding)
{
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

}  // namespace densimo::files
