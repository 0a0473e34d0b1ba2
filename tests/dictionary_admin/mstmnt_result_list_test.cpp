// The main window's list-mode result kept in step by the entry editor: the deleted entry's
// row and records go, the paging state follows, a removal before the page shown moves the
// pages, and paging back still starts at record 1; a failed cache rewrite keeps the cache.
#include <gtest/gtest.h>


#include "engine/edit/entry_handoff.h"
#include "engine/search/condition_search.h"
#include "engine/search/result_cache.h"
#include "engine/settings/list_settings.h"
#include "tests/dictionary_admin/mstmnt_fixture.h"

using namespace wm;
using wm::testing::readBytes;
namespace ui_t = wm::ui::testing;

namespace {

class MstmntResultListTest : public wm::testing::MstmntTest {
protected:
    // aa, ab, ac, ad, ae (AutoID 1 to 5) and one that no prefix search for "a" finds.
    void startOnFive()
    {
        startOn({{"aa", "", 1, "1", ""},
                 {"ab", "", 1, "2", ""},
                 {"ac", "", 1, "3", ""},
                 {"ad", "", 1, "4", ""},
                 {"ae", "", 1, "5", ""},
                 {"b", "", 1, "6", ""}});
    }
    // A prefix search typed into the box and started with Enter.
    void prefixSearch(const std::string& text)
    {
        main->ListModeCommand(1);
        main->txtFind.setText(text);
        ui_t::pressKey(main->txtFind, Qt::Key_Return);
    }
    // The AutoIDs of the records of ListData.dat.
    std::vector<std::int32_t> cachedIDs() const
    {
        const std::string bytes = readBytes(file("ListData.dat"));
        std::vector<std::int32_t> out;
        for (std::size_t at = 0; at + kListDataRecLength <= bytes.size(); at += kListDataRecLength)
            out.push_back(decodeListDataRec(bytes.substr(at, kListDataRecLength)).AutoID);
        return out;
    }
    std::array<std::int32_t, 5> paging() const { return {ListFirst, ListLast, ContentFirst, ContentLast, HitCount}; }
};

using V = std::vector<std::string>;
using IDs = std::vector<std::int32_t>;
using Paging = std::array<std::int32_t, 5>;

}  // namespace

TEST_F(MstmntResultListTest, ADeletedEntryLeavesTheListAndTheCache)
{
    startOnFive();
    prefixSearch("a");
    ASSERT_EQ(listRows(), (V{"aa", "ab", "ac", "ad", "ae"}));
    ContentLast = 5;
    auto& e = openOnListRow(2);
    EXPECT_EQ(e.Text1.text(), "ac");
    host.answerMessageBox(ui::mb::Yes);
    e.Command8.press();
    EXPECT_EQ(listRows(), (V{"aa", "ab", "ad", "ae"}));
    EXPECT_EQ(cachedIDs(), (IDs{1, 2, 4, 5}));
    EXPECT_EQ(paging(), (Paging{1, 4, 3, 5, 4}));  // the click of the double click moved the page
    EXPECT_FALSE(wm::testing::exists(file("ListData_TMP.dat")));
    // A changed headword takes its old row out too (its new row is listed nowhere).
    EXPECT_EQ(e.Text1.text(), "ad");
    e.Text1.setText("azalea");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    EXPECT_EQ(listRows(), (V{"aa", "ab", "ae"}));
    EXPECT_EQ(cachedIDs(), (IDs{1, 2, 5}));
    EXPECT_EQ(HitCount, 3);
    // Closing reruns nothing in a list mode.
    const std::string box = main->txtFind.text();
    e.Command9.press();
    EXPECT_EQ(main->txtFind.text(), box);
    EXPECT_EQ(listRows(), (V{"aa", "ab", "ae"}));
    EXPECT_TRUE(main->enabled());
}

TEST_F(MstmntResultListTest, ARemovalBeforeTheListPageMovesThePagesAndPagingBackStartsAtRecordOne)
{
    startOnFive();
    CondListCount = 2;
    prefixSearch("a");
    main->ListPagingMouseDown(15);
    ASSERT_EQ(listRows(), (V{"ac", "ad"}));
    auto& e = openOnListRow(0);  // ac; the click shows the page from record 3
    ContentLast = 4;
    ASSERT_EQ(paging(), (Paging{3, 4, 3, 4, 5}));
    e.Command1.press();          // aa, on the first list page
    host.answerMessageBox(ui::mb::Yes);
    e.Command8.press();
    // The rows shown stay; they are records 2 and 3 now.
    EXPECT_EQ(listRows(), (V{"ac", "ad"}));
    EXPECT_EQ(cachedIDs(), (IDs{2, 3, 4, 5}));
    EXPECT_EQ(paging(), (Paging{2, 3, 2, 3, 4}));
    e.Command9.press();
    // A row still names its record: the click shows "ad" first.
    main->List1.setListIndex(1);
    EXPECT_EQ(pageHeadwords().front(), "ad");
    main->ListPagingMouseDown(14);
    EXPECT_EQ(listRows(), (V{"ab", "ac"}));
    EXPECT_EQ(ListFirst, 1);
    EXPECT_EQ(ListLast, 2);
    EXPECT_EQ(ListPageNo, 1);
    EXPECT_EQ(host.boxes.size(), 1u);  // only the delete question
    main->ListPagingMouseDown(15);
    EXPECT_EQ(listRows(), (V{"ad", "ae"}));
}

TEST_F(MstmntResultListTest, AFailedCacheRewriteIsReportedAndKeepsTheCacheAndTheList)
{
    startOnFive();
    prefixSearch("a");
    const std::string cache = readBytes(file("ListData.dat"));
    auto& e = openOnListRow(1);  // ab
    wm::testing::blockWithFolder(file("ListData_TMP.dat"));
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::OK);
    e.Command8.press();
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].title, "エラー");
    // The entry is deleted; the cache and the list are as they were, and the editor goes on.
    EXPECT_EQ(stored().size(), 5u);
    EXPECT_EQ(readBytes(file("ListData.dat")), cache);
    EXPECT_EQ(listRows(), (V{"aa", "ab", "ac", "ad", "ae"}));
    EXPECT_EQ(HitCount, 5);
    EXPECT_EQ(e.Text1.text(), "ac");
    EXPECT_TRUE(e.enabled());
}
