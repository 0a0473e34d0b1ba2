// The main window's list-mode result kept in step by the entry editor: the deleted entry's
// row and records go, the paging state follows, a removal before the page shown moves the
// pages, and paging back still starts at record 1; wherever the removed entries stood,
// paging the list and the result pages on to the end and back to the start shows every
// remaining hit once, in order; a failed cache rewrite keeps the cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

    // Shows the entry with the headword in the editor, walking from the first entry.
    void goTo(class frmMstmnt& e, const std::string& word)
    {
        e.Command1.press();
        for (int i = 0; i < 10 && e.Text1.text() != word; ++i)
            e.Command3.press();
        ASSERT_EQ(e.Text1.text(), word);
    }

    // One view of the result (the list or the result page) paged on to its end and back to
    // its start with its two buttons: the pages shown must be exactly `forward`, then the end
    // message with the view unchanged, then exactly `back`, then the start message.
    void pageThrough(int next, int previous, const std::function<std::vector<std::string>()>& read,
                     const std::vector<std::vector<std::string>>& forward,
                     const std::vector<std::vector<std::string>>& back, const std::string& title,
                     const std::string& label)
    {
        auto atBound = [&](int picture, const char* text) {
            const std::vector<std::string> before = read();
            host.clearRecords();
            host.answerMessageBox(ui::mb::OK);
            main->ListPagingMouseDown(picture);
            expectBoxes({{text, title, notice::OKOnly | notice::Exclamation, notice::ExclamationBeep}});
            EXPECT_EQ(read(), before) << label;
        };
        for (std::size_t i = 0; i < forward.size(); ++i) {
            main->ListPagingMouseDown(next);
            EXPECT_EQ(read(), forward[i]) << label << ", page " << i + 1 << " forward";
        }
        atBound(next, "該当データの末尾に到達しました！");
        for (std::size_t i = 0; i < back.size(); ++i) {
            main->ListPagingMouseDown(previous);
            EXPECT_EQ(read(), back[i]) << label << ", page " << i + 1 << " back";
        }
        atBound(previous, "該当データの先頭に到達しました！");
    }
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
    // Back: the one record before the rows shown, then on again from the rows shown.
    main->ListPagingMouseDown(14);
    EXPECT_EQ(listRows(), (V{"ab"}));
    EXPECT_EQ(ListFirst, 1);
    EXPECT_EQ(ListLast, 1);
    EXPECT_EQ(ListPageNo, 1);
    EXPECT_EQ(host.boxes.size(), 1u);  // only the delete question
    main->ListPagingMouseDown(15);
    EXPECT_EQ(listRows(), (V{"ac", "ad"}));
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

// The last hit removed: the no-hit state, as after a search that finds nothing.
TEST_F(MstmntResultListTest, RemovingTheLastHitLeavesTheNoHitState)
{
    startOn({{"aa", "", 1, "1", ""}, {"b", "", 1, "2", ""}});
    prefixSearch("a");
    ASSERT_EQ(listRows(), (V{"aa"}));
    ASSERT_EQ(main->StatusBar1.text(), "1件の見出し語が見つかりました。");
    auto& e = openOnListRow(0);
    host.answerMessageBox(ui::mb::Yes);
    e.Command8.press();
    EXPECT_EQ(listRows(), V{});
    EXPECT_EQ(main->StatusBar1.text(), "該当する見出し語は見つかりませんでした。");
    EXPECT_EQ(HitCount, 0);
    EXPECT_EQ(cachedIDs(), IDs{});
    EXPECT_EQ(pageHeadwords(), V{});
    for (int n : {14, 15, 17, 18})
        EXPECT_FALSE(main->Picture(n).visible()) << n;
    e.Command9.press();
    EXPECT_EQ(listRows(), V{});
    host.expectAllAnswersUsed();
}

// The status named the list's range or the hits found: it names them as they are after a
// removal outside the rows shown too; another status stays.
TEST_F(MstmntResultListTest, TheStatusNamesTheCountsLeft)
{
    startOnFive();
    CondListCount = 2;
    prefixSearch("a");
    main->ListPagingMouseDown(15);
    ASSERT_EQ(listRows(), (V{"ac", "ad"}));
    auto& e = openOnListRow(0);
    goTo(e, "ae");  // after the rows shown
    host.answerMessageBox(ui::mb::Yes);
    e.Command8.press();
    EXPECT_EQ(listRows(), (V{"ac", "ad"}));
    EXPECT_EQ(main->StatusBar1.text(),
              "検索条件に該当する4件の見出し語中、3件目から4件目までを見出し語リストボックス内に表示中．．．");
    main->StatusBar1.setText("Ready");
    goTo(e, "aa");
    host.answerMessageBox(ui::mb::Yes);
    e.Command8.press();
    EXPECT_EQ(main->StatusBar1.text(), "Ready");
    EXPECT_EQ(listRows(), (V{"ac", "ad"}));
    e.Command9.press();
    host.expectAllAnswersUsed();
}

namespace {

// Pages of `size` hits from the first one on (the last page may hold fewer).
std::vector<V> pagesFromStart(const V& hits, int size)
{
    std::vector<V> pages;
    for (std::size_t at = 0; at < hits.size(); at += size)
        pages.emplace_back(hits.begin() + at, hits.begin() + std::min(hits.size(), at + size));
    return pages;
}

// Pages of `size` hits from the last one back, in the order paging back shows them (the page
// of the first hit may hold fewer).
std::vector<V> pagesFromEnd(const V& hits, int size)
{
    std::vector<V> pages;
    for (std::size_t end = hits.size(); end > 0; end -= std::min<std::size_t>(end, size))
        pages.emplace_back(hits.begin() + (end - std::min<std::size_t>(end, size)), hits.begin() + end);
    return pages;
}

// A view of the result when the editor opens, and the entries it then deletes.
struct RemovalCase {
    int listCount, displayCount;
    int listPages;  // list pages paged on before the editor opens
    int row;        // the row double-clicked: the result page starts there
    V removed;
};

void PrintTo(const RemovalCase& c, std::ostream* os)
{
    *os << c.listCount << "/" << c.displayCount << " list page " << c.listPages + 1 << " row " << c.row
        << ", removed";
    for (const std::string& w : c.removed)
        *os << " " << w;
}

const V kHits = {"aa", "ab", "ac", "ad", "ae", "af", "ag"};

// Every hit is removed from every view in turn: before the list page and the result page,
// inside them (first, middle, last), after them, the first and the last hit, the only hit
// of the last page and of the first; and two removals from one opening, the second emptying
// the list page.
std::vector<RemovalCase> removalCases()
{
    const std::vector<RemovalCase> views = {
        {2, 2, 0, 0, {}},  // the list and the page hold aa, ab
        {2, 2, 1, 0, {}},  // ac, ad
        {2, 2, 3, 0, {}},  // ag alone on the last page
        {3, 2, 1, 0, {}},  // the list holds ad, ae, af; the page ad, ae
        {3, 2, 1, 1, {}},  // the page ae, af
        {3, 3, 1, 0, {}},  // ad, ae, af
        {4, 2, 0, 1, {}},  // the list aa to ad; the page ab, ac
        {1, 1, 0, 0, {}},  // aa alone on the first page
    };
    std::vector<RemovalCase> cases;
    for (const RemovalCase& v : views)
        for (const std::string& h : kHits) {
            cases.push_back(v);
            cases.back().removed = {h};
        }
    const std::vector<std::pair<std::size_t, V>> twice = {
        {1, {"ac", "ad"}}, {1, {"ab", "ae"}}, {3, {"aa", "ae"}}, {5, {"ag", "ad"}}};
    for (const auto& [view, removed] : twice) {
        cases.push_back(views[view]);
        cases.back().removed = removed;
    }
    return cases;
}

class MstmntRemovalPagingTest : public MstmntResultListTest, public ::testing::WithParamInterface<RemovalCase> {};

}  // namespace

TEST_P(MstmntRemovalPagingTest, PagingOnAndBackShowsEveryRemainingHitOnceInPagesOfTheSetSizes)
{
    const RemovalCase& c = GetParam();
    startOn({{"aa", "", 1, "1", ""},
             {"ab", "", 1, "2", ""},
             {"ac", "", 1, "3", ""},
             {"ad", "", 1, "4", ""},
             {"ae", "", 1, "5", ""},
             {"af", "", 1, "6", ""},
             {"ag", "", 1, "7", ""},
             {"b", "", 1, "8", ""}});
    CondListCount = c.listCount;
    CondDisplayCount = c.displayCount;
    prefixSearch("a");
    for (int i = 0; i < c.listPages; ++i)
        main->ListPagingMouseDown(15);
    const V listView = listRows();
    auto& e = openOnListRow(c.row);
    const V pageView = pageHeadwords();
    const auto first = std::find(kHits.begin(), kHits.end(), listView.at(c.row)) - kHits.begin();
    ASSERT_EQ(pageView,
              V(kHits.begin() + first, kHits.begin() + std::min<std::size_t>(kHits.size(), first + c.displayCount)));
    const std::string statusBefore = main->StatusBar1.text();
    for (const std::string& w : c.removed) {
        goTo(e, w);
        host.answerMessageBox(ui::mb::Yes);
        e.Command8.press();
    }
    e.Command9.press();
    ASSERT_EQ(stored().size(), 8 - c.removed.size());

    V remaining;
    for (const std::string& h : kHits)
        if (std::find(c.removed.begin(), c.removed.end(), h) == c.removed.end())
            remaining.push_back(h);
    // The list keeps the rows left of those it showed; when none is left, it shows the page
    // before them (the first page when there is none before).
    V shownList;
    for (const std::string& h : listView)
        if (std::find(c.removed.begin(), c.removed.end(), h) == c.removed.end())
            shownList.push_back(h);
    bool pagedBack = false;
    if (shownList.empty()) {
        V before;
        for (const std::string& h : remaining)
            if (h < listView.front())
                before.push_back(h);
        pagedBack = true;
        shownList = before.empty() ? V(remaining.begin(), remaining.begin() + std::min<std::size_t>(remaining.size(), c.listCount))
                                   : pagesFromEnd(before, c.listCount).front();
    }
    EXPECT_EQ(listRows(), shownList);
    // The status names the counts as they are now.
    const auto position = [&](const std::string& h) {
        return std::to_string(std::find(remaining.begin(), remaining.end(), h) - remaining.begin() + 1);
    };
    const std::string range = "検索条件に該当する" + std::to_string(remaining.size()) + "件の見出し語中、" +
                              position(shownList.front()) + "件目から" + position(shownList.back()) +
                              "件目までを見出し語リストボックス内に表示中．．．";
    if (pagedBack || c.listPages > 0)
        EXPECT_EQ(main->StatusBar1.text(), range);
    else
        EXPECT_EQ(main->StatusBar1.text(), std::to_string(remaining.size()) + "件の見出し語が見つかりました。");
    EXPECT_NE(main->StatusBar1.text(), statusBefore);

    // Paging on shows the hits after the view; paging back from the last page reached shows
    // every hit before that page.
    auto expectWalk = [&](const V& view, int size, int next, int previous, const std::function<V()>& read,
                          const std::string& title) {
        V after, before;
        for (const std::string& h : remaining)
            if (h > view.back())
                after.push_back(h);
        const std::vector<V> forward = pagesFromStart(after, size);
        const std::string backFrom = forward.empty() ? view.front() : forward.back().front();
        for (const std::string& h : remaining)
            if (h < backFrom)
                before.push_back(h);
        pageThrough(next, previous, read, forward, pagesFromEnd(before, size), title, title);
    };
    expectWalk(shownList, c.listCount, 15, 14, [&] { return listRows(); }, "見出し語リスト");
    expectWalk(pageView, c.displayCount, 17, 18, [&] { return pageHeadwords(); }, "見出し語内容");
    host.expectAllAnswersUsed();
}

INSTANTIATE_TEST_SUITE_P(Removals, MstmntRemovalPagingTest, ::testing::ValuesIn(removalCases()));
