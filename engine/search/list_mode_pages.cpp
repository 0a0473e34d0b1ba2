/*
 * Builds the list-mode result page and headword list from the result cache. Each cache record is
 * resolved to its dictionary entry through EntryReader. HighlightedEntryLine then wraps the
 * headword, translation and example in styled spans, marking matched text according to SearchMode
 * and the texts the last search stored (SearchWord, MeaningText, ExampleText, CondFlags). All
 * positions are counted in characters, not bytes, so multi-byte text is always cut on character
 * boundaries.
 */
#include "engine/search/list_mode_pages.h"

#include "engine/lookup/result_page.h"
#include "engine/search/condition_search.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/list_settings.h"
#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"

namespace wm {

namespace {

std::string span(int style, const std::string& plain)
{
    // The text is HTML-escaped inside the span, and the style number becomes part of the ID: style
    // 3 gives ID=sty3.
    return "<SPAN ID=sty" + std::to_string(style) + ">" + HtmlEscape(plain) + "</SPAN>";
}

// The character position (from 0) of the first occurrence of `what` in `in`, letter case
// ignored; npos when there is none.
std::size_t findChars(const std::string& in, const std::string& what)
{
    // The folded search returns a byte offset; counting the characters before it turns that into
    // the character position the char helpers take.
    const std::size_t byte = text::findFolded(in, what);
    return byte == std::string::npos ? std::string::npos : text::charCount(in.substr(0, byte));
}

// A field with the first occurrence of `t` marked in sty6: [base: prefix + before][sty6][base: after].
std::string markedField(int base, const std::string& prefix, const std::string& field, const std::string& t)
{
    // An empty search text marks nothing, so prefix and field go into one base span.
    const std::size_t p = t.empty() ? std::string::npos : findChars(field, t);
    if (p == std::string::npos)
        return span(base, prefix + field);
    // The marked slice is as many characters long as t and keeps the field's own letters: field
    // "abcde" with t "CD" gives p 2 and spans "ab", "cd" (sty6), "e".
    const std::size_t len = text::charCount(t);
    return span(base, prefix + text::charLeft(field, p)) + span(6, text::charSubstr(field, p, len)) +
           span(base, text::charSubstr(field, p + len));
}

// The headword span: the search text as typed, in sty5, where the mode says it stands;
// a headword in which it does not stand there is written plain.
std::string headwordSpans(const std::string& w)
{
    // The sty5 part is SearchWord as typed, not the headword's letters: in prefix mode, headword
    // "Apple" with search "ap" gives sty5 "ap" then sty1 "ple".
    const std::string& s = SearchWord;
    const std::size_t ws = text::charCount(w), ss = text::charCount(s);
    switch (SearchMode) {
    case 1:
        // Prefix mode; checking ss <= ws first keeps charLeft from asking for more characters than
        // the headword has.
        if (ss <= ws && text::compareFolded(text::charLeft(w, ss), s) == 0)
            return span(5, s) + span(1, text::charRight(w, ws - ss));
        break;
    case 2: {
        // Middle mode marks the first match only; an empty search text is left plain, since it
        // would match at position 0.
        const std::size_t p = findChars(w, s);
        if (p != std::string::npos && !s.empty())
            return span(1, text::charLeft(w, p)) + span(5, s) + span(1, text::charSubstr(w, p + ss));
        break;
    }
    case 3:
        // Suffix mode, with the same length check as prefix mode.
        if (ss <= ws && text::compareFolded(text::charRight(w, ss), s) == 0)
            return span(1, text::charLeft(w, ws - ss)) + span(5, s);
        break;
    default:
        break;
    }
    // Other modes, or a headword where the text does not stand where the mode says, give one plain
    // sty1 span.
    return span(1, w);
}

}  // namespace

std::string HighlightedEntryLine(const std::string& word, const std::string& pronunciation,
                                 const std::string& description, const std::string& example)
{
    // Fields are trimmed before matching, so marks are placed in the trimmed text.
    const std::string W = text::trimSpaces(word);
    const std::string D = text::trimSpaces(description);
    const std::string E = text::trimSpaces(example);
    const std::string P = text::trimSpaces(pronunciation);
    // The example label is added only when there is an example. It goes into the example's base
    // span ahead of the text and is never searched for a mark.
    const std::string X = E.empty() ? "" : "【用例】 ";
    // Condition marks apply only in modes 1, 2, 3 and 6; in modes 4 and 5 the search text itself
    // is marked in the translation or the example.
    const bool conditions = SearchMode == 1 || SearchMode == 2 || SearchMode == 3 || SearchMode == 6;
    std::string translation;
    // Mode 4 marks SearchWord in the translation; otherwise CondFlags 1 or 3 mark MeaningText.
    if (SearchMode == 4)
        translation = markedField(3, "", D, SearchWord);
    else if (conditions && (CondFlags == 1 || CondFlags == 3))
        translation = markedField(3, "", D, MeaningText);
    else
        translation = span(3, D);
    std::string exampleSpans;
    // Mode 5 marks SearchWord in the example; otherwise CondFlags 2 or 3 mark ExampleText.
    if (SearchMode == 5)
        exampleSpans = markedField(4, X, E, SearchWord);
    else if (conditions && (CondFlags == 2 || CondFlags == 3))
        exampleSpans = markedField(4, X, E, ExampleText);
    else
        exampleSpans = span(4, X + E);
    return EntryLineSpans(headwordSpans(W), P.empty() ? "" : " [" + HtmlEscape(P) + "]", translation, exampleSpans);
}

std::string ListRangeStatusText()
{
    return "検索条件に該当する" + std::to_string(HitCount) + "件の見出し語中、" + std::to_string(ListFirst) + "件目から" +
           std::to_string(ListLast) + "件目までを見出し語リストボックス内に表示中．．．";
}

void WriteCachedResultPage(std::int32_t first, std::int32_t last)
{
    // The page is replaced with the head before any entry is read, so an error below leaves a
    // head-only page.
    PageFile::replace(PageFile::headLines());
    EntryReader entries;
    CacheReader cache;
    // With first 11, last 100 and CondDisplayCount 20, span is 19 and records 11 to 30 are
    // written, or fewer when the cache ends first.
    const std::int32_t span = std::min(last - first, CondDisplayCount - 1);
    const std::int32_t end = std::min(first + span, cache.count());
    std::vector<std::string> lines;
    for (std::int32_t r = first; r <= end; ++r) {
        const auto e = entries.find(cache.read(r));
        // A record whose entry exists under neither key aborts the page.
        if (!e)
            ThrowEntryMissing();
        lines.push_back(HighlightedEntryLine(e->word, e->pronunciation, e->description, e->example));
    }
    // The entry lines and the end marker are appended in one call.
    lines.push_back(kPageEnd);
    PageFile::append(lines);
}

std::vector<std::string> CachedHeadwords(std::int32_t first, std::int32_t last)
{
    EntryReader entries;
    CacheReader cache;
    // Clamped to the cache's count, so a last beyond the cache gives fewer headwords rather than
    // an error.
    const std::int32_t end = std::min(last, cache.count());
    std::vector<std::string> words;
    for (std::int32_t r = first; r <= end; ++r) {
        const auto e = entries.find(cache.read(r));
        if (!e)
            ThrowEntryMissing();
        words.push_back(e->word);
    }
    return words;
}

}  // namespace wm
