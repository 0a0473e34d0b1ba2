// The one case fold of the dictionary: letter case is ignored for every letter that has
// case in the Latin (ASCII, Latin-1, Latin Extended), Greek, Cyrillic and full-width
// Latin blocks. Widths, kana and symbols are left alone and compare by code.
#pragma once

#include <string>
#include <string_view>

namespace wm::text {

// The folded form of one character (the character itself when it has no case).
char32_t foldCase(char32_t cp);

// The folded form of a UTF-8 text.
std::string foldCase(std::string_view utf8);

// Compares two UTF-8 texts by their folded characters in code order: <0, 0 or >0.
// Texts that differ only in letter case compare equal.
int compareFolded(std::string_view a, std::string_view b);

// The first position (byte offset in `hay`) where `needle` occurs ignoring case,
// or std::string::npos.
std::size_t findFolded(std::string_view hay, std::string_view needle);

// The text with every letter that has case in upper case (as the program's upper-casing of
// a file extension shows it); other characters stay.
std::string upperCase(std::string_view utf8);

}  // namespace wm::text
