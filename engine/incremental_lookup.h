// What the incremental lookup leaves for the headword list: the headword and AutoID of each
// row of the list, row i at index i.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wm {

extern std::vector<std::string> ListWords;
extern std::vector<std::int32_t> ListAutoIDs;

// The text of a LIKE pattern that matches `text` literally: "[", "%" and "_" enclosed in
// square brackets (the brackets first), then every apostrophe doubled.
std::string EscapeLikeText(const std::string& text);

// The query of the word-only (scope 1) or phrase-only (scope 2) incremental lookup.
std::string FilteredIncrementalQuery(const std::string& word, int scope, int listCount);

}  // namespace wm
