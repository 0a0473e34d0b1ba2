// The lookup in dictionary order: the incremental walk from a typed headword, the
// word-only and phrase-only prefix query, the entries of listed rows, and the pages before
// and after the page on view. Each writes `home.html` (the page head first) and returns what
// the headword list shows; the main window shows the page and fills the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wm {

// The headword and AutoID of each row of the incremental headword list, row i at index i
// (with spare blank elements after the listed rows).
extern std::vector<std::string> ListWords;
extern std::vector<std::int32_t> ListAutoIDs;

// The first entry of the page on view in dictionary order; the paging buttons page from it.
// It belongs to the dictionary it was taken in.
extern std::string PageFirstWord;
extern std::int32_t PageFirstAutoID;

// The text of a LIKE pattern that matches `text` literally: "[", "%" and "_" enclosed in
// square brackets (the brackets first), then every apostrophe doubled.
std::string EscapeLikeText(const std::string& text);

// The query of the word-only (scope 1) or phrase-only (scope 2) incremental lookup.
std::string FilteredIncrementalQuery(const std::string& word, int scope, int listCount);

// Thrown when the dictionary's table holds no entry: the missing-dictionary message says so.
struct EmptyDictionary {};

struct HeadwordRows {
    std::vector<std::string> words;  // as the walk or the query gives them
    std::vector<std::int32_t> autoIDs;
};

struct IncrementalWalk {
    // Typed past the last headword: only the page head was written; the page on view stays.
    bool pastEnd = false;
    HeadwordRows rows;  // at most listCount rows
};

// The incremental walk on the current dictionary: the index positioned at the trimmed
// `word` (at (word, autoID) when autoID is not 0; the dictionary's first headword typed
// exactly starts at its first entry), the next `listCount` headwords, and a page of the
// first `displayCount` entries. Sets PageFirstWord and PageFirstAutoID.
IncrementalWalk WalkFromHeadword(const std::string& word, std::int32_t autoID, int listCount, int displayCount);

// Writes the page head to `home.html` and runs the word-only or phrase-only prefix query
// (at most listCount rows).
HeadwordRows QueryFilteredHeadwords(const std::string& word, int scope, int listCount);

// The entry lines of the rows from to `to` of the listed keys, each sought by its key.
std::vector<std::string> EntryLinesByKey(const std::vector<std::string>& words,
                                         const std::vector<std::int32_t>& autoIDs, int from, int to);

// The pages before (direction 1) and after (direction 2) the page that starts at
// (word, autoID), `displayCount` entries each.
enum class PagingOutcome { Nothing, AtStart, AtEnd, Written };
PagingOutcome WritePageInDictionaryOrder(const std::string& word, std::int32_t autoID, int direction,
                                         int displayCount);

}  // namespace wm
