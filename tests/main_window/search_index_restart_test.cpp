// A list-mode search whose search index is found damaged after the damage had passed over
// some of the rows shows exactly what a search of the table shows: the hits copied before
// are withdrawn and the search starts again from the table's first row, so the headword
// list, the result cache ListData.dat byte for byte, the status text with its count, the
// paging and the first page are those of the table.
#include <gtest/gtest.h>

#include "engine/lookup/incremental_lookup.h"
#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "engine/settings/list_settings.h"
#include "main_window/frm_find.h"
#include "platform/db/db.h"
#include "platform/db/search_indexes.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/build_gate.h"
#include "tests/support/fixture_db.h"
#include "tests/support/index_files.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::Entry;
using wm::testing::readBytes;
namespace ui_t = wm::ui::testing;

namespace {

// AutoIDs in the order given.
const std::vector<Entry> kEntries = {
    {"banana", "", 1, "水の実", ""},      // 1
    {"cantata", "", 1, "水", ""},          // 2
    {"fancy", "", 1, "水と木", ""},        // 3
    {"mango", "", 1, "木", ""},            // 4
    {"pants", "", 2, "水", ""},            // 5
    {"candle", "", 1, "水", ""},           // 6
    {"tan", "", 1, "水", ""},              // 7
    {"and so on", "", 2, "水など", ""},    // 8
    {"handy", "", 1, "海", ""},            // 9
    {"planet", "", 1, "水の星", ""},       // 10
    {"Ganges", "", 1, "川の水", ""},       // 11
    {"vanish", "", 1, "水", ""},           // 12
};

// What the window shows and keeps after a search.
struct Shown {
    std::vector<std::string> list;
    std::string cache;
    std::string status;
    std::int32_t hits = 0;
    bool listPaging = false, pagePaging = false;
    std::vector<std::string> page;
};

class SearchIndexRestartTest : public wm::testing::MainWindowTest {
protected:
    // The builds end while the gate that may hold them is still there.
    ~SearchIndexRestartTest() override
    {
        gate.open();
        db::StopSearchIndexes();
    }
    Shown search(int mode, const std::string& text)
    {
        auto& f = frmFind();
        f.ListModeCommand(mode);
        f.txtFind.setText(text);
        ui_t::pressKey(f.txtFind, Qt::Key_Return);
        return {listRows(), readBytes(file("ListData.dat")), f.StatusBar1.text(), HitCount,
                f.Picture(15).visible(), f.Picture(17).visible(), pageHeadwords()};
    }
    wm::testing::BuildGate gate;
};

}  // namespace

TEST_F(SearchIndexRestartTest, DamageFoundAfterRowsWerePassedOverShowsTheTableSearch)
{
    const std::string dbPath = useDictionary(kEntries, "テスト");
    start();
    CondListCount = 4;  // the list and the page are paged
    CondDisplayCount = 3;
    const struct {
        const char* what;
        int mode;
        std::string text;
        Entry lastRow;  // matches last in the other dictionary, which this one lacks
    } cases[] = {
        {"translation", 4, "水", {"zz", "", 1, "水", ""}},
        {"middle", 2, "an", {"zzanzz", "", 1, "x", ""}},
        {"middle with a translation", 2, "an/T:水", {"zzanzz", "", 1, "水", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table's search.
        db::StopSearchIndexes();
        db::SetSearchIndexFolder("");
        const Shown table = search(c.mode, c.text);
        const std::vector<std::int64_t> rows = wm::testing::plainQueryAutoIds(dbPath, ConditionSearchQuery);
        ASSERT_GE(rows.size(), 5u);

        // The index of a dictionary that is this one but for the search's first two rows,
        // which it does not find there, and one more row, under this dictionary's state.
        db::SetSearchIndexFolder(file("index"));
        db::StartSearchIndex(dbPath);
        ASSERT_TRUE(db::WaitForSearchIndex(dbPath));
        std::vector<Entry> entries = kEntries;
        for (const std::int64_t id : {rows[0], rows[1]})
            entries[static_cast<std::size_t>(id - 1)] = {"qq", "", 1, "q", ""};
        entries.push_back(c.lastRow);
        const std::string other = file("other" + std::to_string(&c - cases) + ".mdb");
        wm::testing::makeDictionary(other, entries);
        const std::string index = wm::testing::indexFileIn(file("index"));
        db::StopSearchIndexes();
        wm::testing::putForeignIndex(index, other);
        ASSERT_TRUE(db::WaitForSearchIndex(dbPath));

        gate.close();  // the index is built again only after the search
        const long before = db::SearchIndexAnswers();
        const Shown shown = search(c.mode, c.text);
        EXPECT_EQ(db::SearchIndexAnswers(), before + 1) << "the search began through the index";
        EXPECT_EQ(wm::testing::indexFileIn(file("index")), "") << "the index was found damaged";
        EXPECT_EQ(shown.list, table.list);
        EXPECT_EQ(shown.cache, table.cache);
        EXPECT_EQ(shown.status, table.status);
        EXPECT_EQ(shown.hits, table.hits);
        EXPECT_EQ(shown.listPaging, table.listPaging);
        EXPECT_EQ(shown.pagePaging, table.pagePaging);
        EXPECT_EQ(shown.page, table.page);
        gate.open();
    }
}

TEST_F(SearchIndexRestartTest, TheFilteredIncrementalLookupWithDamageFoundAfterRowsWereGivenListsTheTableRowsOnce)
{
    // The words-only lookup from an empty start: a typed start is found through the index
    // WordID, an empty one reads every word of the scope through the search index.
    const std::string dbPath = useDictionary(kEntries, "テスト");
    auto& f = start();
    SearchScope = 1;
    IncListCount = 50;
    db::StopSearchIndexes();
    db::SetSearchIndexFolder("");
    f.ListWordsDescriptions2("", 0);
    const std::vector<std::string> table = listRows();
    const std::vector<std::int32_t> tableIds = ListAutoIDs;
    ASSERT_EQ(table, (std::vector<std::string>{"banana", "candle", "cantata", "fancy", "Ganges", "handy", "mango",
                                               "planet", "tan", "vanish"}));

    // The index of a dictionary that is this one but for the first two words, phrases there,
    // and one more word that comes last, under this dictionary's state: the damage shows at
    // that word, after the index gave every other word.
    db::SetSearchIndexFolder(file("index"));
    db::StartSearchIndex(dbPath);
    ASSERT_TRUE(db::WaitForSearchIndex(dbPath));
    std::vector<Entry> entries = kEntries;
    entries[0].wordPhrase = 2;  // banana
    entries[5].wordPhrase = 2;  // candle
    entries.push_back({"zebra", "", 1, "しまうま", ""});
    const std::string other = file("other.mdb");
    wm::testing::makeDictionary(other, entries);
    const std::string index = wm::testing::indexFileIn(file("index"));
    db::StopSearchIndexes();
    wm::testing::putForeignIndex(index, other);
    ASSERT_TRUE(db::WaitForSearchIndex(dbPath));

    gate.close();  // the index is built again only after the lookup
    const long before = db::SearchIndexAnswers();
    f.ListWordsDescriptions2("", 0);
    EXPECT_EQ(db::SearchIndexAnswers(), before + 1) << "the lookup began through the index";
    EXPECT_EQ(wm::testing::indexFileIn(file("index")), "") << "the index was found damaged";
    EXPECT_EQ(listRows(), table);
    EXPECT_EQ(ListAutoIDs, tableIds);
    gate.open();
}
