// The list-mode search: the search text cut into its parts, the query on the current
// dictionary, the result cache `ListData.dat` (520-byte records) and the paging state.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace wm {

inline constexpr std::size_t kListDataRecLength = 520;
inline constexpr std::size_t kListDataWordWidth = 512;
inline constexpr const char* kListDataFileName = "ListData.dat";

struct ListDataRec {
    std::string Word;          // the headword, trimmed
    std::int32_t AutoID = 0;   // stored as eight decimal digits
};
std::string encodeListDataRec(const ListDataRec& r);
// The key of a record: Word cut after its last character and trimmed, AutoIDText as a number.
ListDataRec decodeListDataRec(const std::string& bytes);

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
// True while SearchHeadwords copies its hits: one search at a time.
extern bool SearchRunning;

// The headword part, the "/T:" translation part and the "/E:" example part of a search
// text (markers in either letter case). Markers in the wrong order are reported and give
// three empty parts.
std::array<std::string, 3> SplitCompoundCondition(const std::string& text);

// The query text of the last SearchHeadwords (for tests and for reports).
extern std::string ConditionSearchQuery;

// Runs the list-mode search on the search box's text. Returns 1 when the current
// dictionary's database file does not exist, else 0.
int SearchHeadwords(int filter);

// The warning shown when the hits reached the list limit.
void ShowListLimitMessage(int limit);

// Records in the result cache now (0 when it is missing).
std::int32_t ListDataRecordCount();

}  // namespace wm
