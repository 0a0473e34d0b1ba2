// Single entries read and written by key: the first entry, moves and their ends, the
// in-place rewrite and its read-back, the replacement of a changed headword in one
// transaction, deletes and the entry that follows, and a key that has gone before a write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/edit/entry_records.h"
#include "engine/settings/lexicon_list.h"
#include "platform/db/db.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::Entry;
using wm::testing::keysInOrder;
using wm::testing::makeDictionary;
using wm::testing::makeSqliteFile;

namespace {

using Keys = std::vector<std::pair<std::string, std::int64_t>>;

// Each test builds a dictionary file in a temporary app folder and points the global
// CurrentDicPath at it; the destructor clears the path so no later test reads a file that is gone.
class EntryRecordsTest : public ::testing::Test {
protected:
    ~EntryRecordsTest() override { CurrentDicPath.clear(); }
    // A dictionary of the entries (AutoID 1, 2, ... in this order), made current.
    void use(const std::vector<Entry>& entries)
    {
        CurrentDicPath = app.file("dict.mdb");
        makeDictionary(CurrentDicPath, entries);
    }
    // The (headword, AutoID) pairs in the order keysInOrder reads them, used to show what a write
    // changed or left alone.
    Keys keys() const { return keysInOrder(CurrentDicPath); }

    wm::testing::AppFolder app;
};

// Stored in this order; dictionary order is banana(1), cherry(3), Cherry(4), date(2).
const std::vector<Entry> kFruit = {
    {"banana", "bəˈnɑːnə", 1, "バナナ", "a ripe banana"},
    {"date", "", 2, "ナツメヤシ", ""},
    {"cherry", "", 1, "さくらんぼ", ""},
    {"Cherry", "", 1, "サクランボ", ""},
};

}  // namespace

TEST(EntryValuesTest, TheBoxesGiveTrimmedTextsAndTheWordPhraseChoice)
{
    // Blanks are trimmed from the ends of each box's text, but the translation keeps its CRLF, and
    // a box of blanks becomes empty. The flag picks 1 when true and 2 when false.
    EXPECT_EQ(EntryValuesFromInput("  take off ", " teik ", true, " 離陸する\r\n ", "  "),
              (EntryValues{"take off", "teik", 1, "離陸する\r\n", ""}));
    EXPECT_EQ(EntryValuesFromInput("a", "", false, "", "ex"), (EntryValues{"a", "", 2, "", "ex"}));
}

TEST(EntryValuesTest, AHeadwordSavedWhileClosingIsAPhraseWhenItHoldsAHalfWidthSpace)
{
    // Only a half-width space left inside the trimmed headword makes 2: "  apple  " trims to one
    // word, a full-width space does not count, and the empty headword is 1.
    const std::vector<std::pair<std::string, int>> cases = {
        {"take off", 2}, {"apple", 1}, {"  apple  ", 1}, {"見出し　語", 1}, {"a  b", 2}, {"", 1},
    };
    for (const auto& [word, expected] : cases)
        EXPECT_EQ(WordPhraseOfHeadword(word), expected) << word;
}

TEST_F(EntryRecordsTest, TheFirstEntryIsFirstInDictionaryOrderAndNoneOnAnEmptyTable)
{
    use({});
    EXPECT_TRUE(IsDictionaryEmpty());
    EXPECT_FALSE(FirstEntry());
    // The empty file is removed so that use() can build the filled one at the same path.
    std::filesystem::remove(CurrentDicPath);
    use(kFruit);
    EXPECT_FALSE(IsDictionaryEmpty());
    EXPECT_EQ(FirstEntry(), (EntryRecord{"banana", "bəˈnɑːnə", 1, "バナナ", "a ripe banana", 1}));
    // The headword matches whatever its letter case, but the AutoID must match too, so "cherry"
    // with date's AutoID 2 finds nothing.
    EXPECT_EQ(SeekEntry("CHERRY", 4), (EntryRecord{"Cherry", "", 1, "サクランボ", "", 4}));
    EXPECT_FALSE(SeekEntry("cherry", 2));
}

TEST_F(EntryRecordsTest, MovesWalkInKeyOrderAndStopAtTheEnds)
{
    use(kFruit);
    struct Case {
        std::string word;
        std::int32_t autoID;
        EntryMove move;
        std::int32_t shown;
        bool pastEnd;
        bool startFound;
    };
    // Keys order by headword whatever its case, then by AutoID: banana(1), cherry(3), Cherry(4),
    // date(2). Moving past either end stays on the end entry and sets pastEnd. A key with no row
    // steps from where it would stand: coconut lies between Cherry and date, and cherry with
    // AutoID 5 sorts after Cherry(4).
    const std::vector<Case> cases = {
        {"cherry", 3, EntryMove::Next, 4, false, true},
        {"Cherry", 4, EntryMove::Previous, 3, false, true},
        {"cherry", 3, EntryMove::First, 1, false, true},
        {"cherry", 3, EntryMove::Last, 2, false, true},
        {"banana", 1, EntryMove::Previous, 1, true, true},
        {"date", 2, EntryMove::Next, 2, true, true},
        // The entry shown has gone: Previous and Next step from where its key stands,
        // First and Last go to the ends.
        {"coconut", 9, EntryMove::Next, 2, false, false},
        {"coconut", 9, EntryMove::Previous, 4, false, false},
        {"cherry", 5, EntryMove::Previous, 4, false, false},
        {"CHERRY", 2, EntryMove::Next, 3, false, false},
        {"elder", 9, EntryMove::Next, 2, true, false},
        {"apple", 9, EntryMove::Previous, 1, true, false},
        {"apple", 9, EntryMove::Next, 1, false, false},
        {"elder", 9, EntryMove::Previous, 2, false, false},
        {"coconut", 9, EntryMove::First, 1, false, false},
        {"coconut", 9, EntryMove::Last, 2, false, false},
    };
    for (const Case& c : cases) {
        const MovedEntry m = MoveEntry(c.word, c.autoID, c.move);
        ASSERT_TRUE(m.entry) << c.word << " " << static_cast<int>(c.move);
        EXPECT_EQ(m.entry->AutoID, c.shown) << c.word << " " << static_cast<int>(c.move);
        EXPECT_EQ(m.pastEnd, c.pastEnd) << c.word << " " << static_cast<int>(c.move);
        EXPECT_EQ(m.startFound, c.startFound) << c.word << " " << static_cast<int>(c.move);
    }
}

TEST_F(EntryRecordsTest, AMoveOnAnEmptyTableFindsNothing)
{
    use({});
    // With no rows there is no entry to show and no start to find.
    const MovedEntry m = MoveEntry("apple", 1, EntryMove::Next);
    EXPECT_FALSE(m.entry);
    EXPECT_FALSE(m.startFound);
}

TEST_F(EntryRecordsTest, AnAddedEntryGetsTheNextAutoIDAndKeepsEmptyTexts)
{
    use(kFruit);
    // Four rows are stored, so the new one gets AutoID 5; apple sorts before banana, so it becomes
    // the first entry.
    const EntryRecord r = AddEntry({"apple", "", 1, "りんご", ""});
    EXPECT_EQ(r, (EntryRecord{"apple", "", 1, "りんご", "", 5}));
    EXPECT_EQ(SeekEntry("apple", 5), r);
    EXPECT_EQ(FirstEntry()->AutoID, 5);
}

TEST_F(EntryRecordsTest, AnInPlaceRewriteFindsTheRowByItsOldKeyAndReadsItBackByItsNewOne)
{
    // A headword stored with blanks at its ends is stored trimmed by the rewrite.
    use({{"  plum ", "", 1, "すもも", ""}, {"pear", "", 1, "なし", ""}});
    // The row is found by its stored, untrimmed headword and AutoID 1; the record returned is read
    // back under the new headword and keeps AutoID 1.
    const auto r = UpdateEntry("  plum ", 1, {"plum", "plʌm", 2, "西洋すもも", "a plum tree"});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (EntryRecord{"plum", "plʌm", 2, "西洋すもも", "a plum tree", 1}));
    EXPECT_EQ(keys(), (Keys{{"pear", 2}, {"plum", 1}}));
}

TEST_F(EntryRecordsTest, AChangedHeadwordBecomesANewRowInPlaceOfTheOld)
{
    use(kFruit);
    // The old row with AutoID 3 is gone and the new headword takes the next AutoID, 5.
    const auto r = ReplaceEntry("cherry", 3, {"apricot", "", 1, "あんず", ""});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (EntryRecord{"apricot", "", 1, "あんず", "", 5}));
    EXPECT_EQ(keys(), (Keys{{"apricot", 5}, {"banana", 1}, {"Cherry", 4}, {"date", 2}}));
}

TEST_F(EntryRecordsTest, AFailedInsertOfAChangedHeadwordLosesNothing)
{
    use(kFruit);
    // The database refuses this headword when it is inserted.
    makeSqliteFile(CurrentDicPath, "CREATE TRIGGER refuse BEFORE INSERT ON Dictionary WHEN NEW.Word = 'boom' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const Keys before = keys();
    // The insert fails after the old row would have been removed, yet the keys and cherry's texts
    // are unchanged, so the removal is undone with the failed insert.
    EXPECT_THROW(ReplaceEntry("cherry", 3, {"boom", "", 1, "x", ""}), db::Error);
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(SeekEntry("cherry", 3), (EntryRecord{"cherry", "", 1, "さくらんぼ", "", 3}));
}

TEST_F(EntryRecordsTest, AKeyThatHasGoneWritesNothing)
{
    use(kFruit);
    const Keys before = keys();
    // cherry has AutoID 3 and nothing is stored as elder, so each key names no row: the update and
    // replace give nothing, the delete gives false, and no row changes.
    EXPECT_FALSE(UpdateEntry("cherry", 2, {"cherry", "", 1, "x", ""}));
    EXPECT_FALSE(ReplaceEntry("elder", 3, {"fig", "", 1, "x", ""}));
    EXPECT_FALSE(DeleteEntry("cherry", 2));
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(SeekEntry("cherry", 3)->Description, "さくらんぼ");
}

TEST_F(EntryRecordsTest, AfterADeleteTheNextEntryIsTheOneThatFollowedOrTheLast)
{
    use(kFruit);
    struct Case {
        std::string word;
        std::int32_t autoID;
        std::int32_t next;
    };
    // Middle, then last, then the first of the rest.
    const std::vector<Case> cases = {{"cherry", 3, 4}, {"date", 2, 4}, {"banana", 1, 4}};
    for (const Case& c : cases) {
        EXPECT_TRUE(DeleteEntry(c.word, c.autoID)) << c.word;
        const auto next = EntryAfter(c.word, c.autoID);
        ASSERT_TRUE(next) << c.word;
        EXPECT_EQ(next->AutoID, c.next) << c.word;
    }
    // The only entry.
    EXPECT_TRUE(DeleteEntry("Cherry", 4));
    EXPECT_TRUE(IsDictionaryEmpty());
    // With the table empty there is no entry to give after the delete.
    EXPECT_FALSE(EntryAfter("Cherry", 4));
}

TEST_F(EntryRecordsTest, AMissingDatabaseIsTheCannotOpenError)
{
    CurrentDicPath = app.file("gone.mdb");
    try {
        // No dictionary file exists at the path, so the first read throws.
        FirstEntry();
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::kErrCannotOpen);
    }
}
