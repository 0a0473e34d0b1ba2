// The paging state of a list-mode result: the list and the result page moved by their
// counts, stopped at the ends, and kept in place when records leave the cache.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/search/condition_search.h"
#include "engine/search/result_paging.h"
#include "engine/settings/list_settings.h"

using namespace wm;

namespace {

// HitCount, ListPageNo, ListFirst, ListLast, ContentFirst, ContentLast, ContentNext.
using State = std::array<std::int32_t, 7>;

State state()
{
    return {HitCount, ListPageNo, ListFirst, ListLast, ContentFirst, ContentLast, ContentNext};
}

void set(const State& s)
{
    HitCount = s[0];
    ListPageNo = s[1];
    ListFirst = s[2];
    ListLast = s[3];
    ContentFirst = s[4];
    ContentLast = s[5];
    ContentNext = s[6];
}

struct Move {
    const char* name;
    std::function<bool()> run;
};
const Move kNextList{"next list", NextListPage};
const Move kPreviousList{"previous list", PreviousListPage};
const Move kNextPage{"next page", NextResultPage};
const Move kPreviousPage{"previous page", PreviousResultPage};

class ResultPagingTest : public ::testing::Test {
protected:
    ~ResultPagingTest() override
    {
        set({});
        ApplyListSettings(ListSettings{}, true);
    }
    struct Case {
        State before;
        Move move;
        bool moved;
        State after;
    };
    void run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            set(c.before);
            EXPECT_EQ(c.move.run(), c.moved) << c.move.name << " from case " << &c - cases.data();
            EXPECT_EQ(state(), c.after) << c.move.name << " from case " << &c - cases.data();
        }
    }
};

}  // namespace

TEST_F(ResultPagingTest, ANewResultStartsOnTheFirstListPageAndTheFirstResultPage)
{
    CondListCount = 50;
    CondDisplayCount = 15;
    HitCount = 30;
    StartResultPaging();
    EXPECT_EQ(state(), (State{30, 1, 1, 30, 1, 0, 16}));
    SetResultPageStart(7);
    EXPECT_EQ(ContentFirst, 7);
    EXPECT_EQ(ContentNext, 22);
}

TEST_F(ResultPagingTest, TheListMovesFromTheRowsShownAndStopsAtTheEnds)
{
    CondListCount = 2;
    run({
        {{5, 1, 1, 2, 0, 0, 0}, kNextList, true, {5, 2, 3, 4, 0, 0, 0}},
        {{5, 2, 3, 4, 0, 0, 0}, kNextList, true, {5, 3, 5, 5, 0, 0, 0}},
        {{5, 3, 5, 5, 0, 0, 0}, kNextList, false, {5, 3, 5, 5, 0, 0, 0}},
        {{5, 3, 5, 5, 0, 0, 0}, kPreviousList, true, {5, 2, 3, 4, 0, 0, 0}},
        {{5, 1, 1, 2, 0, 0, 0}, kPreviousList, false, {5, 1, 1, 2, 0, 0, 0}},
        // A record before the rows shown was removed: back to the one record before them,
        // and on from the rows shown.
        {{4, 2, 2, 3, 0, 0, 0}, kPreviousList, true, {4, 1, 1, 1, 0, 0, 0}},
        {{4, 1, 1, 1, 0, 0, 0}, kNextList, true, {4, 2, 2, 3, 0, 0, 0}},
        // Both records of page 1 removed: nothing comes before page 2 any more.
        {{3, 2, 1, 2, 0, 0, 0}, kPreviousList, false, {3, 2, 1, 2, 0, 0, 0}},
        // The only row of the last page removed: no next page, and the previous one ends
        // at the last record.
        {{4, 3, 5, 4, 0, 0, 0}, kNextList, false, {4, 3, 5, 4, 0, 0, 0}},
        {{4, 3, 5, 4, 0, 0, 0}, kPreviousList, true, {4, 2, 3, 4, 0, 0, 0}},
    });
}

TEST_F(ResultPagingTest, TheResultPageMovesByItsCountFromThePageOnViewAndStopsAtTheEnds)
{
    CondDisplayCount = 15;
    run({
        // A click on record 45 of list page 1 to 50: on to 60 to 74, back to 30 to 44.
        {{100, 1, 1, 50, 45, 0, 60}, kNextPage, true, {100, 1, 1, 50, 60, 74, 75}},
        {{100, 1, 1, 50, 45, 0, 60}, kPreviousPage, true, {100, 1, 1, 50, 30, 44, 45}},
        // From record 5 back to records 1 to 4; the next page is 15 on from record 1.
        {{100, 1, 1, 50, 5, 0, 20}, kPreviousPage, true, {100, 1, 1, 50, 1, 4, 16}},
        {{100, 1, 1, 50, 1, 0, 16}, kPreviousPage, false, {100, 1, 1, 50, 1, 0, 16}},
        {{20, 1, 1, 20, 16, 20, 31}, kNextPage, false, {20, 1, 1, 20, 16, 20, 31}},
        {{20, 1, 1, 20, 1, 0, 16}, kNextPage, true, {20, 1, 1, 20, 16, 20, 31}},
        // Records of the page on view removed: the next page starts after what is left.
        {{18, 1, 1, 18, 1, 0, 14}, kNextPage, true, {18, 1, 1, 18, 14, 18, 29}},
        {{19, 1, 1, 19, 16, 19, 30}, kNextPage, false, {19, 1, 1, 19, 16, 19, 30}},
        {{15, 1, 1, 15, 16, 20, 30}, kPreviousPage, true, {15, 1, 1, 15, 1, 15, 16}},
    });
}

TEST_F(ResultPagingTest, ARemovedRecordKeepsTheRowsShownAndThePageOnView)
{
    CondDisplayCount = 3;
    struct Case {
        std::int32_t removed;
        std::optional<int> row;
        State after;
    };
    // Before each case: records 4 to 6 listed, the result page from record 5 (span 5 to 7).
    const State before{10, 2, 4, 6, 5, 7, 8};
    const std::vector<Case> cases = {
        {2, std::nullopt, {9, 2, 3, 5, 4, 6, 7}},  // before both
        {4, 0, {9, 2, 4, 5, 4, 6, 7}},             // listed, before the page
        {5, 1, {9, 2, 4, 5, 5, 7, 7}},             // the first of the page
        {7, std::nullopt, {9, 2, 4, 6, 5, 7, 7}},  // the last of the page, after the list
        {8, std::nullopt, {9, 2, 4, 6, 5, 7, 8}},  // after both
    };
    for (const Case& c : cases) {
        set(before);
        EXPECT_EQ(FollowRemovedRecord(c.removed), c.row) << c.removed;
        EXPECT_EQ(state(), c.after) << c.removed;
    }
}
