/*
 * Moves two windows of a list-mode result over the cache records, numbered 1 to HitCount. One is
 * the headword list page, ListFirst to ListLast, of at most CondListCount records. The other is
 * the result page from ContentFirst, with ContentNext where the next one begins. All state lives
 * in the globals of condition_search.h, so StartResultPaging must run after HitCount is set.
 */
#include "engine/search/result_paging.h"

#include <algorithm>

#include "engine/search/condition_search.h"
#include "engine/settings/list_settings.h"

namespace wm {

void StartResultPaging()
{
    ListPageNo = 1;
    ListFirst = 1;
    // With 0 hits ListLast is 0, so NextListPage fails at once.
    ListLast = std::min(CondListCount, HitCount);
    SetResultPageStart(1);
}

void SetResultPageStart(std::int32_t r)
{
    ContentFirst = r;
    ContentNext = r + CondDisplayCount;
}

bool NextListPage()
{
    if (ListLast + 1 > HitCount)
        return false;
    ++ListPageNo;
    ListFirst = ListLast + 1;
    // With CondListCount 100 and HitCount 250, list pages run 1-100, 101-200, 201-250.
    ListLast = std::min(ListFirst + CondListCount - 1, HitCount);
    return true;
}

bool PreviousListPage()
{
    if (ListFirst <= 1)
        return false;
    ListPageNo = std::max(1, ListPageNo - 1);
    ListLast = ListFirst - 1;
    ListFirst = std::max<std::int32_t>(1, ListLast - CondListCount + 1);
    return true;
}

bool NextResultPage()
{
    if (ContentNext > HitCount)
        return false;
    ContentFirst = ContentNext;
    ContentLast = std::min(ContentFirst + CondDisplayCount - 1, HitCount);
    ContentNext = ContentFirst + CondDisplayCount;
    return true;
}

bool PreviousResultPage()
{
    if (ContentFirst <= 1)
        return false;
    ContentLast = ContentFirst - 1;
    ContentFirst = std::max<std::int32_t>(1, ContentLast - CondDisplayCount + 1);
    ContentNext = ContentFirst + CondDisplayCount;
    return true;
}

std::optional<int> FollowRemovedRecord(std::int32_t r)
{
    std::optional<int> row;
    if (r < ListFirst) {
        --ListFirst;
        --ListLast;
    } else if (r <= ListLast) {
        row = static_cast<int>(r - ListFirst);
        --ListLast;
    }
    // Only records before the page shift its start; HitCount always drops by one.
    if (r < ContentFirst) {
        --ContentFirst;
        --ContentLast;
    }
    if (r < ContentNext)
        --ContentNext;
    --HitCount;
    return row;
}

}  // namespace wm
