/*
 * Provides stateless helpers over paths and text: paths in the application folder, cutting padded
 * fixed-width fields, splitting file names, Shift-JIS measures and checks, digit grouping and a
 * 32-bit combine. Text is walked by code point through the UTF-8 helpers, and Shift-JIS lengths
 * and codes come from the cp932 helpers.
 */
#include "engine/settings/app_files.h"

#include <cmath>

#include "platform/sys/paths.h"
#include "platform/text/cp932.h"
#include "platform/text/utf8.h"

namespace wm {

std::string GetAppFilePath(std::string_view fileName)
{
    const std::string folder = sys::appFolder();
    // A folder that already ends in "/" gets no second one.
    if (!folder.empty() && folder.back() == '/')
        return folder + std::string(fileName);
    return folder + "/" + std::string(fileName);
}

std::string GetLastCharPos(std::string_view s)
{
    std::size_t count = 0;
    std::size_t last = 0;
    // count is counted in code points, not bytes, so "あい  " gives "2"; nextCodePoint advances i.
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = text::nextCodePoint(s, i);
        ++count;
        if (c != U' ' && c != U'\0' && c != U'\u3000')
            last = count;
    }
    return std::to_string(last);
}

std::string TrimFixedString(std::string_view s)
{
    // The position goes through its decimal text, then charLeft keeps that many characters, which
    // drops the trailing padding before the spaces at both ends are trimmed.
    const std::size_t n = std::stoul(GetLastCharPos(s));
    return text::trimSpaces(text::charLeft(s, n));
}

std::string GetDriveLetter(std::string_view path)
{
    return (!path.empty() && path.front() == '/') ? "/" : "";
}

std::string GetFileBaseName(std::string_view path, int mode)
{
    const std::string s = text::trimSpaces(path);
    const std::size_t dot = s.rfind('.');
    if (dot == std::string::npos)
        return "";
    const std::string stem = s.substr(0, dot);
    if (mode == 1)
        return stem;
    const std::size_t slash = stem.rfind('/');
    // In mode 2, "/x/y.txt" gives stem "/x/y" and then "y"; "y.txt" has no "/" and gives "".
    if (slash == std::string::npos || slash + 1 == stem.size())
        return "";
    return stem.substr(slash + 1);
}

std::string GetFileExtension(std::string_view path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return "";
    return std::string(path.substr(dot + 1));
}

std::uint64_t GetDiskSpace(std::string_view path, int kind)
{
    return sys::diskSpace(std::string(path), kind);
}

std::string GetWindowsFolder()
{
    return sys::systemFolder();
}

std::int32_t GetAnsiByteLength(std::string_view s)
{
    return static_cast<std::int32_t>(text::cp932Length(s));
}

std::uint8_t HasDoubleByteChar(std::string_view v)
{
    for (std::size_t i = 0; i < v.size();) {
        // The scan stops at the first character whose signed code is negative or above 225.
        const int code = text::cp932SignedCode(text::nextCodePoint(v, i));
        if (code < 0 || code > 225)
            return 1;
    }
    return 0;
}

std::string GroupedNumber(std::uint64_t n)
{
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits left from it: in
        // "1234567", i=1 leaves 6 and i=4 leaves 3, so the result is "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::int32_t MakeLong(std::int16_t lo, std::int16_t hi)
{
    // lo is sign-extended before the OR, so a negative lo fills the high half: lo -1 with hi 1
    // gives 65536 | -1 = -1.
    const auto high = static_cast<std::int32_t>(std::lround(static_cast<double>(hi) * 65536.0));
    return high | static_cast<std::int32_t>(lo);
}

}  // namespace wm
