// The "ＣＳＶ（カンマ区切り）" line (trimmed by the run before): four fields in double quotes
// joined by the separator quote, comma, quote: headword, pronunciation, translation, example.
// The separator is found by text comparison (its full-width form counts too); the quotes
// that open and close the line and the count of quotes are exact. Nothing is unescaped.
#include <algorithm>

#include "engine/convert/line_parsers.h"
#include "platform/text/text_compare.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {
constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kSeparator = "\",\"";
}  // namespace

bool ParseCSVLine(std::string_view line, ConvEntry& out)
{
    // Fewer than two characters: no opening and closing quote (rejected, not an error).
    std::size_t second = 0;
    if (line.empty() || (text::nextCodePoint(line, second), second == line.size()))
        return false;
    if (line.front() != '"' || line.back() != '"')
        return false;
    if (std::count(line.begin(), line.end(), '"') < 8)
        return false;
    std::size_t end1 = 0, end2 = 0, end3 = 0;
    const std::size_t p1 = text::textFind(line, kSeparator, 0, &end1);
    // A line that begins with the separator has no room for a headword.
    if (p1 == npos || p1 == 0)
        return false;
    const std::size_t p2 = text::textFind(line, kSeparator, end1, &end2);
    if (p2 == npos)
        return false;
    const std::size_t p3 = text::textFind(line, kSeparator, end2, &end3);
    // A third separator that ends with the closing quote leaves no room for an example.
    if (p3 == npos || end3 > line.size() - 1)
        return false;
    out.headword.assign(line.substr(1, p1 - 1));
    out.pronunciation.assign(line.substr(end1, p2 - end1));
    out.description.assign(line.substr(end2, p3 - end2));
    out.example.assign(line.substr(end3, line.size() - 1 - end3));
    return true;
}

}  // namespace wm
