// The texts a parse takes from one entry of a source, and the row of `Dictionary` they become.
#pragma once

#include <string>
#include <string_view>

namespace wm {

// What a format's parse yields for a good line (a format without a pronunciation or an
// example leaves them empty).
struct ConvEntry {
    std::string headword;
    std::string pronunciation;
    std::string description;
    std::string example;
    void clear()
    {
        headword.clear();
        pronunciation.clear();
        description.clear();
        example.clear();
    }
};

// The five columns written for a good line.
struct ConvRow {
    std::string word;
    std::string pronunciation;
    int wordPhrase = 1;
    std::string description;
    std::string example;
};

inline constexpr std::size_t kWordChars = 255;
inline constexpr std::size_t kPronunciationChars = 64;
inline constexpr std::size_t kDescriptionChars = 1024;
inline constexpr std::size_t kExampleChars = 1024;

// Removes spaces and ideographic spaces (U+3000) at both ends: a headword's padding, which
// the fixed-length fields of the result cache would drop anyway (so a headword kept with
// it could never be found again).
std::string_view TrimHeadword(std::string_view s);

// The row of an entry: `Word` the headword trimmed (TrimHeadword), cut to 255 characters;
// `WordPhrase` 2 when that trimmed headword holds an ASCII space before the cut, else 1;
// `Pronunciation` trimmed the same way, cut to 64; `Description` and `Example` as given,
// cut to 1024. Lengths count characters, never bytes.
void MakeConvRow(const ConvEntry& entry, ConvRow& row);

}  // namespace wm
