// The result pages and the headword rows of the list-mode searches, read from the cache:
// the entry lines with the matched text highlighted as the mode and the search texts ask.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wm {

// The entry line of a result page: the plain entry line with the headword, translation and
// example spans highlighted as the search mode and the search texts ask.
std::string HighlightedEntryLine(const std::string& word, const std::string& pronunciation,
                                 const std::string& description, const std::string& example);

// Writes `home.html`: the page head, the highlighted entries of the cache records first to
// first + min(last - first, CondDisplayCount - 1), and the closing tags. The head is written
// first, so an error leaves a page with the head only. Throws the database's or the file's
// error; an entry that is gone is the no-current-row error.
void WriteCachedResultPage(std::int32_t first, std::int32_t last);

// The headwords of the cache records first to last (as far as the cache reaches).
std::vector<std::string> CachedHeadwords(std::int32_t first, std::int32_t last);

// The text of the list-page status line.
std::string ListRangeStatusText();

}  // namespace wm
