// Paging of a list-mode result: the headword list's page (ListFirst to ListLast) and the
// result page (from ContentFirst) move over the records of the result cache, and follow the
// records the entry editor takes out of it, so that paging on from either view shows every
// record left once, in order.
#pragma once

#include <cstdint>
#include <optional>

namespace wm {

// A new result of HitCount records: list page 1 and the result page from record 1.
void StartResultPaging();

// The result page from record r on (a click on a list row); the next result page starts
// CondDisplayCount records further on.
void SetResultPageStart(std::int32_t r);

// The next list page: up to CondListCount records after the last one listed. False, with
// nothing changed, when no record follows.
bool NextListPage();
// The previous list page: up to CondListCount records before the first one listed (fewer
// when the first record is reached). False, with nothing changed, when none comes before.
bool PreviousListPage();

// The next result page: CondDisplayCount records from ContentNext. False, with nothing
// changed, when ContentNext lies past the last record.
bool NextResultPage();
// The previous result page: up to CondDisplayCount records before ContentFirst. False, with
// nothing changed, when ContentFirst is the first record.
bool PreviousResultPage();

// Record r (from 1) has left the cache and the records after it moved up by one: HitCount
// drops, the list keeps the records it shows (a record before it lowers ListFirst and
// ListLast; a listed one lowers ListLast and its row, from 0, is returned for removal),
// and the result page keeps its place (a record before it lowers ContentFirst, ContentLast
// and ContentNext; one of its span lowers ContentNext).
std::optional<int> FollowRemovedRecord(std::int32_t r);

}  // namespace wm
