// Text comparison as a Japanese system compares texts: letter case, full-width and
// half-width forms, and the hiragana/katakana difference are ignored. The result never
// depends on the process locale. Sorted lists use the matching collation order.
#pragma once

#include <string>
#include <string_view>

namespace wm::text {

// The form in which two texts are compared: full-width ASCII as ASCII, the ideographic
// space as a space, half-width katakana as full-width katakana (a following voiced or
// semi-voiced mark joins its kana: ｶﾞ is ガ), katakana as hiragana, and every letter in
// its folded case.
std::u32string comparisonForm(std::string_view utf8);

// One character in the form in which texts are compared, on its own: as comparisonForm
// gives it, except that a half-width kana never joins a following voiced mark.
char32_t comparisonChar(char32_t c);

// Searches `needle` in `hay` by text comparison, character for character (letter case,
// full-/half-width forms and the kana type ignored in each character), from byte offset
// `from` of `hay`. Returns the byte offset in `hay` of the first match, or npos; a match
// spans as many characters as `needle`, and `matchEnd`, when given, receives the byte
// offset just after it (a full-width match is longer in bytes than an ASCII needle).
// Positions are those of `hay` itself: ｶﾞ stays two characters, so "ガ" does not match it.
// An empty needle matches at `from`.
std::size_t textFind(std::string_view hay, std::string_view needle, std::size_t from = 0,
                     std::size_t* matchEnd = nullptr);

// True when the texts are equal by text comparison.
bool textEqual(std::string_view a, std::string_view b);

// <0, 0 or >0 in the collation order: symbols, digits, Latin letters (accents second),
// Greek and Cyrillic, kana in the order of the Japanese syllabary (voiced and small kana
// second; the long-vowel mark counts as the vowel it lengthens), then kanji in the order
// of the Shift-JIS tables, then the rest. 0 exactly when textEqual.
int compareText(std::string_view a, std::string_view b);

// A strict total order for sorted lists: compareText, with texts that compare equal put in
// the order of their bytes.
bool collateLess(std::string_view a, std::string_view b);

}  // namespace wm::text
