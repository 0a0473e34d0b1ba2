#include <gtest/gtest.h>

#include "engine/settings/list_tooltip.h"

using namespace wm;

TEST(ListTooltip, AnEntryWiderThanTheListsRoomShowsItsText)
{
    // The word book's list: 6135 × 3300 twips, rows of 13 pixels (195 twips): 16 visible rows.
    auto input = [](int button, int hit, bool outside, int count, double textWidth) {
        ListTooltipInput in;
        in.button = button;
        in.hitIndex = hit;
        in.outside = outside;
        in.entryCount = count;
        in.itemHeightPixels = 13;
        in.twipsPerPixelY = 15;
        in.listHeight = 3300;
        in.listWidth = 6135;
        in.entryTextWidth = textWidth;
        in.entryText = "a long entry";
        return in;
    };
    struct Case {
        ListTooltipInput in;
        const char* tooltip;  // nullptr: left as it is
    } cases[] = {
        {input(0, 2, false, 16, 6076), "a long entry"},  // room 6075 without a scroll bar
        {input(0, 2, false, 16, 6075), ""},
        {input(0, 2, false, 17, 5826), "a long entry"},  // 17 rows: scroll bar, room 5825
        {input(0, 2, false, 17, 5825), ""},
        {input(0, 2, false, 17, 100), ""},
        {input(0, -1, false, 17, 9000), ""},               // no entry under the pointer
        {input(0, 17, false, 17, 9000), ""},
        {input(0, 3, true, 17, 9000), ""},                 // outside the client area
        {input(1, 2, false, 17, 9000), nullptr},           // a button held: nothing changes
        {input(2, -1, false, 17, 9000), nullptr},
    };
    for (const auto& c : cases) {
        const auto t = ListEntryTooltip(c.in);
        if (!c.tooltip)
            EXPECT_FALSE(t) << c.in.button;
        else
            EXPECT_EQ(t.value_or("<unchanged>"), c.tooltip) << c.in.hitIndex << " " << c.in.entryTextWidth;
    }
}

TEST(ListTooltip, TheFavouritesListUsesTheSameRule)
{
    // 4935 × 4560 twips, rows of 1.8 × 13 = 23 pixels (345 twips): 13 visible rows.
    ListTooltipInput in;
    in.hitIndex = 0;
    in.itemHeightPixels = 23;
    in.listHeight = 4560;
    in.listWidth = 4935;
    in.entryText = "name";
    in.entryTextWidth = 4700;
    in.entryCount = 13;
    EXPECT_EQ(ListEntryTooltip(in), "");      // room 4875
    in.entryCount = 14;
    EXPECT_EQ(ListEntryTooltip(in), "name");  // room 4625
}
