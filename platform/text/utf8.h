// UTF-8 helpers. Text is UTF-8 in memory; "characters" are Unicode code points
// (every character a Shift-JIS file can hold is a single UTF-16 unit, so a
// code point count is the character count the program's rules speak of).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wm::text {

// Decodes the code point at s[i] and advances i. Malformed bytes decode as
// U+FFFD one byte at a time, so the walk always ends.
char32_t nextCodePoint(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of cp (values above U+10FFFF or surrogates become U+FFFD).
void appendUtf8(std::string& out, char32_t cp);

// Number of characters in s.
std::size_t charCount(std::string_view s);

// Byte offset of the character with 0-based index n (s.size() when n is past the end).
std::size_t byteOffsetOfChar(std::string_view s, std::size_t n);

// The characters [start, start + count) of s, clamped to s (0-based, like std::string::substr).
std::string charSubstr(std::string_view s, std::size_t start, std::size_t count = std::string::npos);

// The first n characters / the last n characters.
std::string charLeft(std::string_view s, std::size_t n);
std::string charRight(std::string_view s, std::size_t n);

// Removes ASCII spaces (0x20 only) at both ends / at the left / at the right.
std::string trimSpaces(std::string_view s);
std::string trimLeftSpaces(std::string_view s);
std::string trimRightSpaces(std::string_view s);

// Replaces every occurrence of `from` by `to` (from must not be empty).
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);

// Byte-wise ASCII lower-casing (other bytes unchanged).
std::string asciiLower(std::string_view s);

}  // namespace wm::text
