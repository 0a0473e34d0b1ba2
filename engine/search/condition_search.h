// The list-mode search: the search text cut into its parts, the query of the mode, scope and
// conditions, and the copy of the hits into the result cache `ListData.dat`; the search
// state of the last search and the paging state of its result. The main window's
// `SearchHeadwords` runs it and shows its result.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/notice.h"

namespace wm {

// The search state of the last list-mode search.
extern std::string SearchWord;
extern std::string MeaningText;
extern std::string ExampleText;
extern int CondFlags;  // 0 none, 1 translation, 2 example, 3 both
extern std::string WordPattern;
extern std::string MeaningPattern;
extern std::string ExamplePattern;
extern std::int32_t HitCount;
extern std::int32_t ListFirst;
extern std::int32_t ListLast;
extern int ListPageNo;
extern std::int32_t ContentFirst;
extern std::int32_t ContentLast;
// The record the next result page starts at: ContentFirst + CondDisplayCount, less the
// records the entry editor removed from that span since the page was written.
extern std::int32_t ContentNext;
// True while a search copies its hits: one search at a time.
extern bool SearchRunning;
// The query text of the last search (for tests and for reports).
extern std::string ConditionSearchQuery;

// Marks a search as running for its lifetime, so no second search and no command that
// would touch its list, page or cache can start meanwhile.
class RunningSearch {
public:
    RunningSearch() { SearchRunning = true; }
    ~RunningSearch() { SearchRunning = false; }
    RunningSearch(const RunningSearch&) = delete;
    RunningSearch& operator=(const RunningSearch&) = delete;
};

// The headword part, the "/T:" translation part and the "/E:" example part of a search
// text (markers in either letter case, removed; parts not trimmed). nullopt when "/E:"
// stands before "/T:".
std::optional<std::array<std::string, 3>> SplitCompoundParts(const std::string& text);
// The warning for markers in the wrong order (exclamation beep and icon, "順序指定の誤り").
Notice CompoundOrderNotice();

// The conditions a search of the current mode applies: 1 translation, 2 example, 3 both;
// 0 in the modes without conditions.
int CondFlagsOf(const std::array<std::string, 3>& parts);

// Sets the patterns and texts of the search (WordPattern, SearchWord, MeaningPattern,
// MeaningText, ExamplePattern, ExampleText) for the current mode from the parts; false in
// incremental mode, where nothing is searched.
bool SetSearchPatterns(const std::array<std::string, 3>& parts);

// The query of the current mode, scope filter (0 all, 1 words, 2 phrases), conditions and
// patterns, at most CondMaxListCount rows.
std::string ConditionQueryText(int filter);

// Runs the query on the dictionary and writes every hit to a new `ListData.dat`, calling
// `yield` after each hit and while a long scan finds none; stops when StopFlag is set.
// A hit whose AutoID has more than eight digits cannot be cached and is left out. When the
// rows start again from the table (a search index found damaged mid-query), the hits copied
// before are dropped and the cache is written anew from the table's first row.
// Returns the number of hits written. Throws the database's or the file's error.
std::int32_t CopySearchHits(const std::string& dictionaryPath, const std::string& query,
                            const std::function<void()>& yield);

// The warning shown when the hits reached the list limit.
Notice ListLimitNotice(int limit);

// The status texts after a search.
std::string SearchStoppedStatusText(std::int32_t hits);
extern const char* const kNoHitsStatusText;
std::string HitsStatusText(std::int32_t hits);

}  // namespace wm
