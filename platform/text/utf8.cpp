/*
 * Decodes and encodes UTF-8 by hand, and builds character-indexed slicing, space trimming,
 * replacement and ASCII lower-casing on top of it. Every character-counting helper walks the text
 * with nextCodePoint, which moves forward by at least one byte on any input, so counts and offsets
 * agree even for malformed text.
 */
#include "utf8.h"

namespace wm::text {

// The caller must keep i below s.size(), because s[i] is read without a check. For example, C3 A9
// starts with cp = 0x03 and then becomes (0x03 << 6) | 0x29 = 0xE9.
char32_t nextCodePoint(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut short at the end yields U+FFFD for the lead byte alone, and each of its
    // remaining bytes is decoded on its own afterwards.
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The min check rejects overlong forms: C0 80 decodes to 0, which is below 0x80, so it becomes
    // U+FFFD. Surrogates and values above U+10FFFF are rejected as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t charCount(std::string_view s)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        nextCodePoint(s, i);
        ++n;
    }
    return n;
}

std::size_t byteOffsetOfChar(std::string_view s, std::size_t n)
{
    if (s.size() <= n)
        return s.size();  // no more characters than bytes
    std::size_t i = 0;
    while (n > 0 && i < s.size()) {
        nextCodePoint(s, i);
        --n;
    }
    return i;
}

std::string charSubstr(std::string_view s, std::size_t start, std::size_t count)
{
    const std::size_t b = byteOffsetOfChar(s, start);
    if (count == std::string::npos)
        return std::string(s.substr(b));
    // The second offset is counted from b within the tail, so b is added to it to get the end in
    // s.
    const std::size_t e = b + byteOffsetOfChar(s.substr(b), count);
    return std::string(s.substr(b, e - b));
}

std::string charLeft(std::string_view s, std::size_t n)
{
    return std::string(s.substr(0, byteOffsetOfChar(s, n)));
}

std::string charRight(std::string_view s, std::size_t n)
{
    const std::size_t total = charCount(s);
    // For "abcd" with n = 1, total is 4 and the slice starts at character 3, which gives "d".
    return n >= total ? std::string(s) : charSubstr(s, total - n);
}

std::string trimLeftSpaces(std::string_view s)
{
    std::size_t b = 0;
    while (b < s.size() && s[b] == ' ')
        ++b;
    return std::string(s.substr(b));
}

std::string trimRightSpaces(std::string_view s)
{
    std::size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ')
        --e;
    return std::string(s.substr(0, e));
}

std::string trimSpaces(std::string_view s)
{
    return trimRightSpaces(trimLeftSpaces(s));
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = s.find(from, pos);
        // An empty `from` returns the text unchanged. Matches never overlap: "aaa" with "aa"
        // replaced by "X" gives "Xa".
        if (hit == std::string_view::npos || from.empty()) {
            out.append(s.substr(pos));
            return out;
        }
        out.append(s.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
}

std::string asciiLower(std::string_view s)
{
    std::string out(s);
    // Every byte of a multi-byte UTF-8 sequence is 0x80 or above, so this loop leaves it as it is.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

}  // namespace wm::text
