/*
 * Turns one parsed source entry into the row written to the Dictionary table. The headword and the
 * pronunciation lose their outer ASCII and ideographic spaces, and each text is cut to its
 * column's character limit.
 */
#include "engine/convert/conv_entry.h"

#include "platform/text/utf8.h"

namespace wm {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000

// The first `n` characters of `s`.
std::string_view leftChars(std::string_view s, std::size_t n)
{
    // byteOffsetOfChar converts a count of characters into a byte offset, so limits count
    // characters rather than bytes.
    return s.substr(0, text::byteOffsetOfChar(s, n));
}

}  // namespace

std::string_view TrimHeadword(std::string_view s)
{
    while (true) {
        if (!s.empty() && s.front() == ' ')
            s.remove_prefix(1);
        else if (s.substr(0, 3) == kIdeographicSpace)
            s.remove_prefix(3);
        else
            break;
    }
    while (true) {
        if (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        else if (s.size() >= 3 && s.substr(s.size() - 3) == kIdeographicSpace)
            s.remove_suffix(3);
        else
            break;
    }
    return s;
}

void MakeConvRow(const ConvEntry& entry, ConvRow& row)
{
    const std::string_view word = TrimHeadword(entry.headword);
    // WordPhrase is judged on the whole trimmed headword before the 255-character cut. A space
    // beyond the cut still makes it 2.
    row.wordPhrase = word.find(' ') != std::string_view::npos ? 2 : 1;
    row.word.assign(leftChars(word, kWordChars));
    row.pronunciation.assign(leftChars(TrimHeadword(entry.pronunciation), kPronunciationChars));
    row.description.assign(leftChars(entry.description, kDescriptionChars));
    row.example.assign(leftChars(entry.example, kExampleChars));
}

}  // namespace wm
