// An entry taken out of the main window's result: the cache rewritten without its records
// (byte for byte, through ListData_TMP.dat, the old file kept when that fails), the paging
// state of the list modes, and the incremental list's arrays.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/edit/entry_handoff.h"
#include "engine/edit/result_list_removal.h"
#include "engine/errors.h"
#include "engine/lookup/incremental_lookup.h"
#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "engine/settings/list_settings.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::exists;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;

namespace {

// One 520-byte record: the headword in Shift-JIS padded with spaces to 512 bytes, then the
// eight characters of AutoIDText.
std::string rec(const std::string& word, const std::string& autoIDText)
{
    std::string r = sjis(word);
    r.resize(512, ' ');
    return r + autoIDText;
}

std::string recs(const std::vector<std::int32_t>& ids)
{
    std::string out;
    for (std::int32_t id : ids) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08d", id);
        out += rec("見出し" + std::to_string(id), digits);
    }
    return out;
}

class ResultListRemovalTest : public ::testing::Test {
protected:
    ResultListRemovalTest()
    {
        MstmntOpenMode = 1;
        SearchMode = 1;
    }
    ~ResultListRemovalTest() override
    {
        MstmntOpenMode = 0;
        SearchMode = 0;
        ListWords.clear();
        ListAutoIDs.clear();
        HitCount = ListFirst = ListLast = ContentFirst = ContentLast = 0;
    }
    std::string cache() const { return app.file("ListData.dat"); }
    std::string temp() const { return app.file("ListData_TMP.dat"); }

    wm::testing::AppFolder app;
};

}  // namespace

TEST_F(ResultListRemovalTest, TheCacheIsRewrittenWithoutTheEntrysRecords)
{
    struct Case {
        std::string file;
        std::int32_t autoID;
        std::int32_t result;
        std::string after;
    };
    const std::string nulPadded = sjis("梨") + std::string(510, '\0') + "00000002";
    const std::vector<Case> cases = {
        {recs({7}), 7, 0, ""},
        {recs({1, 2, 3, 4}), 3, 2, recs({1, 2, 4})},
        {recs({1, 2, 3}), 9, -1, recs({1, 2, 3})},
        // Several records of one entry: the position of the last.
        {recs({5, 3, 5}), 5, 2, recs({3})},
        // A nine-digit AutoID is not the entry whose AutoID is its first eight digits.
        {recs({12345678, 5}), 123456789, -1, recs({12345678, 5})},
        // Records are copied as they are, whatever their padding.
        {rec("apple", "00000001") + nulPadded, 1, 0, nulPadded},
    };
    for (const Case& c : cases) {
        writeBytes(cache(), c.file);
        writeBytes(temp(), "left by an interrupted run");
        EXPECT_EQ(DeleteRandomFileRec(c.autoID), c.result) << c.autoID;
        EXPECT_TRUE(exists(cache()));
        EXPECT_EQ(readBytes(cache()), c.after) << c.autoID;
        EXPECT_FALSE(exists(temp()));
    }
}

TEST_F(ResultListRemovalTest, AMissingCacheStaysMissing)
{
    EXPECT_EQ(DeleteRandomFileRec(1), -1);
    EXPECT_FALSE(exists(cache()));
    EXPECT_FALSE(exists(temp()));
}

TEST_F(ResultListRemovalTest, AFailedRewriteKeepsTheOldCacheAndTheState)
{
    writeBytes(cache(), recs({1, 2, 3}));
    wm::testing::blockWithFolder(temp());
    HitCount = 3;
    ListFirst = 1;
    ListLast = 3;
    EXPECT_THROW(RemoveEntryFromResult(2), AppError);
    EXPECT_EQ(readBytes(cache()), recs({1, 2, 3}));
    EXPECT_EQ(HitCount, 3);
    EXPECT_EQ(ListLast, 3);
}

TEST_F(ResultListRemovalTest, TheListModesPagingStateFollowsTheRemovedRecords)
{
    struct Case {
        std::vector<std::int32_t> file;
        std::int32_t autoID;
        std::vector<int> rows;
        // ListFirst, ListLast, ContentFirst, ContentLast, HitCount afterwards.
        std::array<std::int32_t, 5> state;
    };
    const std::vector<std::int32_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Before each case: records 4 to 6 listed, the page from record 5 to 7, ten hits.
    const std::vector<Case> cases = {
        {ten, 2, {}, {3, 5, 4, 6, 9}},      // before the list page and the result page
        {ten, 4, {0}, {4, 5, 4, 6, 9}},     // the first listed row, before the result page
        {ten, 5, {1}, {4, 5, 5, 7, 9}},     // a listed row, the first of the result page
        {ten, 6, {2}, {4, 5, 5, 7, 9}},     // the last listed row
        {ten, 8, {}, {4, 6, 5, 7, 9}},      // after both
        {ten, 11, {}, {4, 6, 5, 7, 10}},    // not in the cache
        // Two records of one entry: records 4 and 6, rows from the highest down.
        {{1, 2, 3, 5, 9, 5, 7}, 5, {2, 0}, {4, 4, 4, 6, 5}},
    };
    for (const Case& c : cases) {
        writeBytes(cache(), recs(c.file));
        ListFirst = 4;
        ListLast = 6;
        ContentFirst = 5;
        ContentLast = 7;
        HitCount = static_cast<std::int32_t>(c.file.size());
        const ResultListRemoval r = RemoveEntryFromResult(c.autoID);
        EXPECT_EQ(r.rows, c.rows) << c.autoID;
        EXPECT_EQ(r.listChanged, c.autoID != 11) << c.autoID;
        EXPECT_EQ((std::array<std::int32_t, 5>{ListFirst, ListLast, ContentFirst, ContentLast, HitCount}), c.state)
            << c.autoID;
    }
}

// After the removal: a status that named the counts names them as they are now; rows shown
// that are all gone give the page before them (or the first page again) with the list's
// status; no hit left gives the no-hit status.
TEST_F(ResultListRemovalTest, TheListAndTheStatusAfterARemoval)
{
    const int listCount = CondListCount;
    CondListCount = 3;
    const std::string range = "検索条件に該当する9件の見出し語中、";
    const std::string shown = "件目までを見出し語リストボックス内に表示中．．．";
    struct Case {
        const char* what;
        std::vector<std::int32_t> file;
        std::int32_t listFirst, listLast;
        std::string status;  // shown before
        std::int32_t autoID;
        ResultListView view;
        std::optional<std::string> statusText;
        std::int32_t listFirstAfter, listLastAfter;
    };
    const std::vector<std::int32_t> ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::vector<Case> cases = {
        {"the hits found", ten, 4, 6, "10件の見出し語が見つかりました。", 8, ResultListView::Kept,
         "9件の見出し語が見つかりました。", 4, 6},
        {"the hits of a stopped search", ten, 4, 6,
         "該当するすべての見出し語を抽出する前に処理の中断を選択しました。表示可能な見出し語は10件です。", 2,
         ResultListView::Kept, "該当するすべての見出し語を抽出する前に処理の中断を選択しました。表示可能な見出し語は9件です。", 3, 5},
        {"the list's range", ten, 4, 6,
         "検索条件に該当する10件の見出し語中、4件目から6" + shown, 5, ResultListView::Kept, range + "4件目から5" + shown, 4, 5},
        {"another status", ten, 4, 6, "Ready", 5, ResultListView::Kept, std::nullopt, 4, 5},
        {"not in the cache", ten, 4, 6, "10件の見出し語が見つかりました。", 11, ResultListView::Kept, std::nullopt, 4, 6},
        {"the only row of the last page", ten, 10, 10, "検索条件に該当する10件の見出し語中、10件目から10" + shown, 10,
         ResultListView::ListPage, range + "7件目から9" + shown, 7, 9},
        {"the only row of the first page", ten, 1, 1, "Ready", 1, ResultListView::ListPage, range + "1件目から3" + shown, 1, 3},
        {"the last hit", {7}, 1, 1, "1件の見出し語が見つかりました。", 7, ResultListView::NoHitsLeft,
         "該当する見出し語は見つかりませんでした。", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(cache(), recs(c.file));
        ListFirst = c.listFirst;
        ListLast = c.listLast;
        ContentFirst = c.listFirst;
        ContentLast = c.listLast;
        HitCount = static_cast<std::int32_t>(c.file.size());
        const ResultListRemoval r = RemoveEntryFromResult(c.autoID, c.status);
        EXPECT_EQ(r.view, c.view);
        EXPECT_EQ(r.statusText, c.statusText);
        EXPECT_EQ(ListFirst, c.listFirstAfter);
        EXPECT_EQ(ListLast, c.listLastAfter);
    }
    CondListCount = listCount;
}

TEST_F(ResultListRemovalTest, IncrementalModeTakesTheFirstMatchingElementOutOfBothArrays)
{
    SearchMode = 0;
    writeBytes(cache(), recs({20}));
    ListWords = {"apple", "banana", "cherry", "", ""};
    ListAutoIDs = {10, 20, 30, 0, 0};
    ResultListRemoval r = RemoveEntryFromResult(20);
    EXPECT_EQ(r.rows, (std::vector<int>{1}));
    EXPECT_TRUE(r.listChanged);
    EXPECT_EQ(ListWords, (std::vector<std::string>{"apple", "cherry", "", ""}));
    EXPECT_EQ(ListAutoIDs, (std::vector<std::int32_t>{10, 30, 0, 0}));
    // An entry the list does not hold, and the next row after the first removal.
    r = RemoveEntryFromResult(99);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_FALSE(r.listChanged);
    r = RemoveEntryFromResult(30);
    EXPECT_EQ(r.rows, (std::vector<int>{1}));
    EXPECT_EQ(ListAutoIDs, (std::vector<std::int32_t>{10, 0, 0}));
    // The cache belongs to the list modes.
    EXPECT_EQ(readBytes(cache()), recs({20}));
}

TEST_F(ResultListRemovalTest, AnEditorOpenedFromTheMenuLeavesTheResultAlone)
{
    MstmntOpenMode = 0;
    writeBytes(cache(), recs({1, 2}));
    ListFirst = 1;
    ListLast = HitCount = 2;
    const ResultListRemoval r = RemoveEntryFromResult(2);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_FALSE(r.listChanged);
    EXPECT_EQ(readBytes(cache()), recs({1, 2}));
    EXPECT_EQ(HitCount, 2);
    SearchMode = 0;
    ListAutoIDs = {2};
    EXPECT_FALSE(RemoveEntryFromResult(2).listChanged);
    EXPECT_EQ(ListAutoIDs, (std::vector<std::int32_t>{2}));
}

TEST_F(ResultListRemovalTest, ACacheKeptElsewhereIsRewrittenThereAndWhatIsNoFileIsLeftAlone)
{
    wm::testing::TempDir elsewhere;
    const std::string linkedCache = wm::testing::linkedFile(cache(), elsewhere.path());
    for (const wm::testing::Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(std::string("the temporary file as ") + wm::testing::standingName(s));
        // The cache behind a link; its temporary file as the case puts it.
        wm::testing::putAt(wm::testing::Standing::LinkToFile, cache(), elsewhere.path(), recs({1, 2, 3}));
        wm::testing::putAt(s, temp(), elsewhere.path(), "left over");
        wm::testing::FifoWatchdog watchdog({temp()});
        if (wm::testing::isNoFile(s)) {
            try {
                DeleteRandomFileRec(2);
                ADD_FAILURE() << "the cache was rewritten";
            } catch (const AppError& e) {
                EXPECT_EQ(e.description().rfind("検索結果を保存できません '" + cache() + "': ", 0), 0u) << e.description();
            }
            EXPECT_EQ(readBytes(linkedCache), recs({1, 2, 3}));
        } else {
            EXPECT_EQ(DeleteRandomFileRec(2), 1);
            EXPECT_EQ(readBytes(linkedCache), recs({1, 3}));
        }
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(wm::testing::stillStanding(wm::testing::Standing::LinkToFile, cache(), elsewhere.path()));
        EXPECT_TRUE(wm::testing::stillStanding(s, temp(), elsewhere.path()));
        // No temporary file is left beside either: a linked one was renamed over the cache.
        EXPECT_EQ(wm::testing::folderEntries(app.path()), (std::vector<std::string>{"ListData.dat", "ListData_TMP.dat"}));
        EXPECT_EQ(wm::testing::folderEntries(elsewhere.path()),
                  (std::vector<std::string>{"ListData.dat", "hop-ListData.dat", "hop-ListData_TMP.dat"}));
    }
}
