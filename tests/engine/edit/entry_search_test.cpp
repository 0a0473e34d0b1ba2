// The editor's search by headword: the query texts, the exact row before the prefix, letter
// case, and typed "%", "_", "[" and "'" matched literally; the existing-headword test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/edit/entry_search.h"
#include "engine/settings/lexicon_list.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::Entry;
using wm::testing::makeDictionary;

namespace {

// Twelve entries with AutoIDs 1 to 12, among them headwords differing only in letter case,
// prefixes of one another, and headwords holding "%", "_", "[" and "'".
class EntrySearchTest : public ::testing::Test {
protected:
    EntrySearchTest()
    {
        CurrentDicPath = app.file("dict.mdb");
        // AutoIDs 1, 2, ... in this order.
        makeDictionary(CurrentDicPath, {
                                           {"apple pie", "", 2, "アップルパイ", ""},
                                           {"apple", "", 1, "りんご", ""},
                                           {"Apple", "", 1, "アップル社", ""},
                                           {"applesauce", "", 1, "りんごソース", ""},
                                           {"x-ray", "", 1, "エックス線", ""},
                                           {"xay", "", 1, "?", ""},
                                           {"qa", "", 1, "?", ""},
                                           {"ab", "", 1, "?", ""},
                                           {"100%", "", 1, "百パーセント", ""},
                                           {"a_b", "", 1, "?", ""},
                                           {"[x]", "", 1, "?", ""},
                                           {"rock'n'roll", "", 1, "ロックンロール", ""},
                                       });
    }
    ~EntrySearchTest() override { CurrentDicPath.clear(); }
    wm::testing::AppFolder app;
};

}  // namespace

TEST(EntrySearchQueryTest, TheQueryTexts)
{
    // A single quote in the headword is doubled inside the quoted literal.
    EXPECT_EQ(ExactHeadwordQuery("rock'n'roll"), "SELECT TOP 1 * FROM Dictionary WHERE Word = 'rock''n''roll'");
    EXPECT_EQ(ExactHeadwordQuery(""), "SELECT TOP 1 * FROM Dictionary WHERE Word = ''");
    // "%", "_" and "[" are each wrapped in brackets and "'" is doubled before the trailing "%" is
    // added; the escaped text is longer than one character, so ORDER BY is added.
    const std::vector<std::pair<std::string, std::string>> prefix = {
        // One character of pattern text: no order asked for.
        {"a", "SELECT TOP 1 * FROM Dictionary WHERE Word like 'a%'"},
        {"あ", "SELECT TOP 1 * FROM Dictionary WHERE Word like 'あ%'"},
        // Longer texts, and the escaped characters, which are no longer one character.
        {"ab", "SELECT TOP 1 * FROM Dictionary WHERE Word like 'ab%' ORDER BY Word ASC"},
        {"%", "SELECT TOP 1 * FROM Dictionary WHERE Word like '[%]%' ORDER BY Word ASC"},
        {"_", "SELECT TOP 1 * FROM Dictionary WHERE Word like '[_]%' ORDER BY Word ASC"},
        {"'", "SELECT TOP 1 * FROM Dictionary WHERE Word like '''%' ORDER BY Word ASC"},
        {"[", "SELECT TOP 1 * FROM Dictionary WHERE Word like '[[]%' ORDER BY Word ASC"},
        {"a[b]_c%'d", "SELECT TOP 1 * FROM Dictionary WHERE Word like 'a[[]b][_]c[%]''d%' ORDER BY Word ASC"},
        {"", "SELECT TOP 1 * FROM Dictionary WHERE Word like '%' ORDER BY Word ASC"},
    };
    for (const auto& [text, query] : prefix)
        EXPECT_EQ(PrefixHeadwordQuery(text), query) << text;
}

// The exact query runs on the trimmed text before the prefix query. "APPLE" finds apple(2), not
// Apple(3) or the longer headwords; "apple p" has no exact row, so the prefix gives apple pie(1).
// "rock'n" finds rock'n'roll by prefix.
TEST_F(EntrySearchTest, TheExactHeadwordComesBeforeLongerOnesInAnyLetterCase)
{
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"apple", 2},      {"APPLE", 2},  {"  apple  ", 2}, {"apple p", 1}, {"appleS", 4},
        {"rock'n'roll", 12}, {"rock'n", 12}, {"100%", 9},     {"a_b", 10},    {"[x]", 11},
    };
    for (const auto& [typed, autoID] : cases) {
        const auto found = FindEntryByHeadword(typed);
        ASSERT_TRUE(found) << typed;
        EXPECT_EQ(found->AutoID, autoID) << typed;
    }
    // Blanks only: the empty text begins every headword, so the first entry comes.
    const auto found = FindEntryByHeadword("   ");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, *FirstEntry());
}

TEST_F(EntrySearchTest, PatternCharactersInTheTypedTextMatchOnlyThemselves)
{
    // As wildcards they would find xay, qa and ab.
    for (const std::string typed : {"x%y", "q_", "[a]", "10%0", "rock'x"})
        EXPECT_FALSE(FindEntryByHeadword(typed)) << typed;
}

TEST_F(EntrySearchTest, AHeadwordExistsOnlyWhenAnEntryHasExactlyIt)
{
    // Letter case does not matter ("APPLE PIE" finds apple pie), but a prefix ("appl") does not
    // count, and "%" in "1%" is not a wildcard for "100%".
    const std::vector<std::pair<std::string, bool>> cases = {
        {"apple", true}, {"APPLE PIE", true}, {"appl", false}, {"rock'n'roll", true}, {"100%", true}, {"1%", false},
    };
    for (const auto& [word, exists] : cases)
        EXPECT_EQ(HeadwordExists(word), exists) << word;
}

TEST(EntrySearchEmptyTest, AnEmptyTableFindsNothing)
{
    wm::testing::AppFolder app;
    CurrentDicPath = app.file("dict.mdb");
    makeDictionary(CurrentDicPath, {});
    EXPECT_FALSE(FindEntryByHeadword("a"));
    EXPECT_FALSE(FindEntryByHeadword("  "));
    // Even the empty headword is not found in an empty table.
    EXPECT_FALSE(HeadwordExists(""));
    CurrentDicPath.clear();
}
