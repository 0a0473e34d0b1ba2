// The result pages and the headword list of the list-mode searches, read from the cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wm {

// Writes the page of the cache records first to first + min(last - first, CondDisplayCount - 1)
// with the matched text highlighted, shows it and clears StopFlag.
void WriteResultPage(std::int32_t first, std::int32_t last);

// Fills the headword list with the headwords of the cache records first to last.
void FillWordList(std::int32_t first, std::int32_t last);

// The entry line of a result page: the plain entry line with the headword, translation and
// example spans highlighted as the search mode and the search texts ask.
std::string HighlightedEntryLine(const std::string& word, const std::string& pronunciation,
                                 const std::string& description, const std::string& example);

// An entry of the dictionary, as the pages need it.
struct EntryFields {
    std::string word, pronunciation, description, example;
    std::int32_t autoID = 0;
};

// The text of the list-page status line.
std::string ListRangeStatusText();

}  // namespace wm
