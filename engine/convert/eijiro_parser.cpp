// The "英辞郎／和英辞郎" line: "■", the headword, then " {" (the description starts at its
// "{") or " : " (the description follows it); in the description an optional pronunciation
// mark "【発音】" (or "【発音！】") and an optional example mark " / 【用例…】".
#include "engine/convert/line_parsers.h"
#include "platform/text/text_compare.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kEntryMark = "■";
constexpr std::string_view kPronunciationMark = "【発音】";
constexpr std::string_view kPronunciationMarkVariant = "【発音！】";
constexpr std::string_view kPronunciationEnd = "、";
constexpr std::string_view kExampleMark = " / 【用例";
constexpr std::string_view kExampleLabelEnd = "】";

// The byte offset just after the character at `at`.
std::size_t afterChar(std::string_view s, std::size_t at)
{
    if (at < s.size())
        text::nextCodePoint(s, at);
    return at;
}

}  // namespace

bool ParseEijiroLine(std::string_view line, ConvEntry& out)
{
    if (line.substr(0, kEntryMark.size()) != kEntryMark)
        return false;
    const std::size_t headStart = kEntryMark.size();

    // " {" wins wherever it stands; the description then starts at its "{".
    std::size_t end = 0;
    std::size_t at = text::textFind(line, " {", 0, &end);
    std::string_view description;
    if (at != npos) {
        out.headword.assign(line.substr(headStart, at - headStart));
        description = line.substr(afterChar(line, at));
    } else {
        at = text::textFind(line, " : ", 0, &end);
        if (at == npos)
            return false;
        out.headword.assign(line.substr(headStart, at - headStart));
        description = line.substr(end);
    }

    std::string desc = description.find(kPronunciationMarkVariant) == npos
                           ? std::string(description)
                           : text::replaceAll(description, kPronunciationMarkVariant, kPronunciationMark);

    // The pronunciation runs from its mark to the first "、" or example mark, whichever comes
    // first; the text before the mark stays in the description, and so does the text after
    // the pronunciation (after its "、", or from the example mark on).
    const std::size_t mark = text::textFind(desc, kPronunciationMark, 0, &end);
    if (mark != npos) {
        const std::string_view rest = std::string_view(desc).substr(end);
        std::size_t commaEnd = 0;
        const std::size_t comma = text::textFind(rest, kPronunciationEnd, 0, &commaEnd);
        const std::size_t example = text::textFind(rest, kExampleMark);
        std::string kept(desc.substr(0, mark));
        if (comma != npos && (example == npos || comma < example)) {
            out.pronunciation.assign(rest.substr(0, comma));
            kept += rest.substr(commaEnd);
        } else if (example != npos) {
            out.pronunciation.assign(rest.substr(0, example));
            kept += rest.substr(example);
        } else {
            out.pronunciation.assign(rest);
        }
        desc = std::move(kept);
    }

    // The example follows the first "】" after the example mark, less the one character
    // after it. A mark without "】" splits nothing.
    const std::size_t example = text::textFind(desc, kExampleMark);
    if (example != npos) {
        std::size_t labelEnd = 0;
        if (text::textFind(desc, kExampleLabelEnd, example, &labelEnd) != npos) {
            out.example.assign(std::string_view(desc).substr(afterChar(desc, labelEnd)));
            desc.resize(example);
        }
    }
    out.description = std::move(desc);
    return true;
}

}  // namespace wm
