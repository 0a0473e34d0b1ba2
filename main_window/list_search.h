// The list-mode search as the main window runs it: the search from the search box's text,
// its headword list and result pages read from the cache, and its messages.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wm {

// The headword part, the "/T:" translation part and the "/E:" example part of a search
// text. Markers in the wrong order are reported (beep and message) and give three empty parts.
std::array<std::string, 3> SplitCompoundCondition(const std::string& text);

// Runs the list-mode search on the search box's text. Returns 1 when the current
// dictionary's database file does not exist, else 0.
int SearchHeadwords(int filter);

// The warning shown when the hits reached the list limit.
void ShowListLimitMessage(int limit);

// Writes the page of the cache records first to first + min(last - first, CondDisplayCount - 1)
// with the matched text highlighted, shows it and clears StopFlag.
void WriteResultPage(std::int32_t first, std::int32_t last);

// Fills the headword list with the headwords of the cache records first to last.
void FillWordList(std::int32_t first, std::int32_t last);

}  // namespace wm
