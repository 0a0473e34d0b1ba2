/*
 * Converts between CP932 bytes and UTF-8 through lookup tables that are built once, on first use,
 * from iconv's CP932 converters. tables() holds the single Tables object, and every function here
 * reads its byte table, its pair table and its encode table. Decoders walk the bytes and pair a
 * lead byte with the next byte only when that byte can be a trail byte. Encoders walk code points
 * with nextCodePoint and look each one up with codeOf. A character with no code becomes "?", an
 * HTML reference, or is left as it is, depending on the function. A double-byte code is stored as
 * lead × 256 + trail throughout.
 */
#include "cp932.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "utf8.h"

namespace wm::text {
namespace {

// Marks entries of `single` and `dbl` that decode to nothing. `dbl` starts filled with it, so
// pairs never looked up also read as none.
constexpr char16_t kNone = 0xFFFF;  // no character / no code

bool isLeadByte(unsigned char b)
{
    // Bytes 0xA0–0xDF lie between the two ranges and are read as single-byte characters.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isTrailByte(unsigned char b)
{
    // 0x5C is a valid trail byte, so a backslash byte that follows a lead byte belongs to that
    // character.
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

struct Tables {
    std::array<char16_t, 256> single{};                // byte -> UTF-16 (kNone: lead byte or invalid)
    std::vector<char16_t> dbl = std::vector<char16_t>(65536, kNone);   // code -> UTF-16
    // 0 can mean "no code" because U+0000 is the only character that encodes as 0, and codeOf
    // answers for it before reading this table.
    std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(65536, 0);  // BMP -> code (0: none)
    bool nulEncodable = true;

    Tables()
    {
        iconv_t dec = iconv_open("UTF-16LE", "CP932");
        iconv_t enc = iconv_open("CP932", "UTF-16LE");
        if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv has no CP932 converter");

        // Accepts a result only when iconv consumes every input byte and writes exactly one UTF-16
        // unit. A failure, a partial read or a surrogate pair (four bytes) gives kNone.
        auto decodeBytes = [&](const char* in, std::size_t n) -> char16_t {
            char inBuf[2];
            std::memcpy(inBuf, in, n);
            char outBuf[8];
            char* ip = inBuf;
            char* op = outBuf;
            std::size_t il = n, ol = sizeof outBuf;
            // Resets the converter's state so that a failed lookup cannot affect the next one.
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            if (iconv(dec, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || op - outBuf != 2)
                return kNone;
            return static_cast<char16_t>(static_cast<unsigned char>(outBuf[0]) |
                                         (static_cast<unsigned char>(outBuf[1]) << 8));
        };

        single.fill(kNone);
        for (unsigned b = 0; b < 256; ++b) {
            if (isLeadByte(static_cast<unsigned char>(b)))
                continue;
            const char c = static_cast<char>(b);
            // Byte 0 is set directly to U+0000 and is not looked up.
            single[b] = b == 0 ? u'\0' : decodeBytes(&c, 1);
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrailByte(static_cast<unsigned char>(trail)))
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                // The index is the code itself: bytes 0x88 0x9F go to entry 0x889F.
                dbl[lead * 256 + trail] = decodeBytes(pair, 2);
            }
        }
        // Encoding follows iconv's own choice where CP932 has two codes for one character.
        for (unsigned cp = 1; cp < 0x10000; ++cp) {
            // Lone surrogates are not valid UTF-16 input, so they get no code.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            char inBuf[2] = {static_cast<char>(cp & 0xFF), static_cast<char>(cp >> 8)};
            char outBuf[8];
            char* ip = inBuf;
            char* op = outBuf;
            std::size_t il = 2, ol = sizeof outBuf;
            iconv(enc, nullptr, nullptr, nullptr, nullptr);
            if (iconv(enc, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1))
                continue;
            const std::size_t n = static_cast<std::size_t>(op - outBuf);
            // A two-byte result is stored lead-first, the same form as a `dbl` index. That is why
            // a code above 0xFF always means a double-byte character.
            if (n == 1)
                encode[cp] = static_cast<unsigned char>(outBuf[0]);
            else if (n == 2)
                encode[cp] = static_cast<std::uint16_t>((static_cast<unsigned char>(outBuf[0]) << 8) |
                                                        static_cast<unsigned char>(outBuf[1]));
        }
        iconv_close(dec);
        iconv_close(enc);
    }

    // CP932 code of a code point, or -1 when it has none (U+0000 encodes as 0).
    int codeOf(char32_t cp) const
    {
        if (cp == 0)
            return 0;
        if (cp >= 0x10000)
            return -1;
        const std::uint16_t c = encode[cp];
        return c == 0 ? -1 : c;
    }
};

const Tables& tables()
{
    // Built on the first call; if the constructor throws, the exception reaches the caller and the
    // next call tries again.
    static const Tables t;
    return t;
}

void appendCode(std::string& out, int code)
{
    // A double-byte code writes its lead byte first: 0x889F gives 0x88, then 0x9F.
    if (code > 0xFF)
        out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

}  // namespace

std::string fromCp932(std::string_view bytes)
{
    const Tables& t = tables();
    // A byte becomes at most three bytes of UTF-8 (a half-width katakana), a pair at most three.
    std::string out(bytes.size() * 3, '\0');
    char* o = out.data();
    auto put = [&o](char16_t u) {
        // The tables hold only BMP values, so three UTF-8 bytes are always enough.
        if (u >= 0xD800 && u <= 0xDFFF)
            u = 0xFFFD;  // never in the tables; as appendUtf8 writes it
        if (u < 0x80) {
            *o++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *o++ = static_cast<char>(0xC0 | (u >> 6));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *o++ = static_cast<char>(0xE0 | (u >> 12));
            *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            *o++ = static_cast<char>(b);
            ++i;
            continue;
        }
        if (isLeadByte(b)) {
            // A lead byte at the end of the input, or one not followed by a trail byte, becomes a
            // single "?". The byte after it is then read on its own.
            if (i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
                const char16_t u = t.dbl[b * 256 + static_cast<unsigned char>(bytes[i + 1])];
                // The pair has the right shape, but iconv decoded nothing for it.
                put(u == kNone ? u'?' : u);
                i += 2;
            } else {
                *o++ = '?';
                ++i;
            }
            continue;
        }
        const char16_t u = t.single[b];
        put(u == kNone ? u'?' : u);
        ++i;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::string fromCp932Field(std::string_view bytes)
{
    // Walk the characters as fromCp932 reads them: a lead byte takes the next byte as its
    // trail only when that is one.
    std::size_t i = 0;
    // The loop stops with `i` either at the end or on the last byte, which was not consumed by a
    // pair. Example: 0x82 0x82 0x82 pairs the first two bytes, stops at i = 2, and that lone lead
    // byte is removed.
    while (i + 1 < bytes.size()) {
        const bool pair = isLeadByte(static_cast<unsigned char>(bytes[i])) &&
                          isTrailByte(static_cast<unsigned char>(bytes[i + 1]));
        i += pair ? 2 : 1;
    }
    if (i + 1 == bytes.size() && isLeadByte(static_cast<unsigned char>(bytes[i])))
        bytes.remove_suffix(1);
    return fromCp932(bytes);
}

std::string toCp932(std::string_view utf8, std::size_t* unmappable)
{
    const Tables& t = tables();
    std::string out;
    out.reserve(utf8.size());
    std::size_t missing = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // ASCII bytes are copied as they are and never go through the table.
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // nextCodePoint advances `i` past the whole character.
        const int code = t.codeOf(nextCodePoint(utf8, i));
        if (code < 0) {
            out.push_back('?');
            ++missing;
        } else {
            appendCode(out, code);
        }
    }
    if (unmappable)
        *unmappable = missing;
    return out;
}

std::string toCp932Html(std::string_view utf8)
{
    const Tables& t = tables();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const char32_t cp = nextCodePoint(utf8, i);
        const int code = t.codeOf(cp);
        if (code < 0) {
            // The decimal code point of the character is written.
            out += "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
        } else {
            appendCode(out, code);
        }
    }
    return out;
}

bool isCp932Encodable(std::string_view utf8)
{
    std::size_t missing = 0;
    // Encodes the whole text only to get the count of replaced characters.
    toCp932(utf8, &missing);
    return missing == 0;
}

std::string firstNonCp932Character(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        // Each character's own bytes are tested alone, and those same bytes are returned.
        nextCodePoint(utf8, i);
        const std::string_view one = utf8.substr(start, i - start);
        if (!isCp932Encodable(one))
            return std::string(one);
    }
    return "";
}

std::size_t cp932Length(std::string_view utf8)
{
    const Tables& t = tables();
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            ++n;
            ++i;
            continue;
        }
        const int code = t.codeOf(nextCodePoint(utf8, i));
        // A character with no code gets -1 from codeOf, so it counts as one byte, the size of its
        // "?".
        n += code > 0xFF ? 2 : 1;
    }
    return n;
}

unsigned cp932Code(char32_t cp)
{
    const int code = tables().codeOf(cp);
    return code < 0 ? unsigned('?') : unsigned(code);
}

int cp932SignedCode(char32_t cp)
{
    // Every double-byte code has a lead byte of at least 0x81, so bit 15 is set and the value is
    // negative: 0x889F gives -30561. Codes 0–255 stay positive.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(cp932Code(cp)));
}

std::string cp932RoundTrip(std::string_view utf8)
{
    const Tables& t = tables();
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const char32_t cp = nextCodePoint(utf8, i);
        char16_t back = kNone;
        // A code above 0xFF decodes through `dbl` and a code from 0 to 255 through `single`. A
        // code of -1 leaves `back` at kNone.
        if (const int code = t.codeOf(cp); code > 0xFF)
            back = t.dbl[static_cast<std::size_t>(code)];
        else if (code >= 0)
            back = t.single[static_cast<std::size_t>(code)];
        // `back` is also kNone when the code has no decoding in the tables, and the character is
        // kept in that case too.
        appendUtf8(out, back == kNone ? cp : char32_t(back));
    }
    return out;
}

std::string cp932Field(std::string_view utf8, std::size_t width)
{
    const Tables& t = tables();
    std::string out;
    out.reserve(width);
    for (std::size_t i = 0; i < utf8.size();) {
        const int code = [&] {
            const int c = t.codeOf(nextCodePoint(utf8, i));
            // A character with no code takes one byte, as its "?".
            return c < 0 ? int('?') : c;
        }();
        const std::size_t len = code > 0xFF ? 2 : 1;
        // The cut happens at the first character that does not fit, and later shorter ones are not
        // tried. With width 2, "aあ" keeps "a" because あ needs two more bytes, and the result is "a
        // ".
        if (out.size() + len > width)
            break;
        appendCode(out, code);
    }
    // `out` never grows past `width`, so this subtraction cannot wrap around.
    out.append(width - out.size(), ' ');
    return out;
}

}  // namespace wm::text
