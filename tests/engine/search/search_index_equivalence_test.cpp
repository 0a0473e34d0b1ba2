// The list-mode searches through the search index give exactly the rows, in exactly the
// order, that the plain LIKE evaluation of the same query gives: every search mode and
// scope, a table of search texts (wildcards, case variants, full-width letters, kana,
// phrases, texts that find nothing), the compound conditions, the row limit; also after
// entries are added, changed and deleted by the program's writers and by another
// connection, when the index is stale until it is built again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/edit/entry_records.h"
#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "platform/db/db.h"
#include "platform/db/like_pattern.h"
#include "platform/db/search_indexes.h"
#include "tests/support/build_gate.h"
#include "tests/support/fixture_db.h"
#include "tests/support/seeded_draw.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::Entry;

namespace {

// ---------------------------------------------------------------- the fixture

std::uint64_t g_state;
std::uint64_t draw(std::uint64_t bound)
{
    return wm::testing::seededDraw(g_state, bound);
}
template <std::size_t N>
const char* pick(const char* const (&items)[N])
{
    return items[draw(N)];
}

const char* const kStems[] = {
    "apple", "Apple", "APPLE", "pineapple", "apply", "ample", "maple", "ｐｌｅ", "ＡＰＰＬＥ", "ａｐｐｌｅ", "café", "CAFÉ",
    "Ωmega", "ωmega", "σίσυφος", "ΣΊΣΥΦΟΣ", "Москва", "МОСКВА", "りんご", "リンゴ", "林檎", "ringo", "50%", "snake_case",
    "[tag]", "it's", "a", "b", "ab", "ba", "abc", "x", "ing", "string", "running", "sing", "zebra", "Zebra", "ァ", "ー",
    "き", "きき", "ききき", "na", "ana", "banana"};
const char* const kSyllables[] = {"ka", "ri", "ple", "ing", "ab", "o", "ZE", "ｎａ", "ん", "ア", "ー", "'", "_", "%"};
const char* const kMeanings[] = {"りんご", "林檎", "の", "木", "実", "赤い", "果物", "アップル", "ｱｯﾌﾟﾙ", "APPLE社",
                                 "apple", "Σ", "σ", "ς", "％", "100%", "_", "'", "辞書", "言葉", "意味", "ー", "き",
                                 "ききき", "Café", "[注]", "きのこ", "のの"};

std::string headword()
{
    std::string w = pick(kStems);
    const auto shape = draw(10);
    if (shape < 3)
        w += pick(kSyllables);
    else if (shape < 5)
        w = std::string(pick(kSyllables)) + w;
    return w;
}

std::vector<Entry> fixtureEntries()
{
    g_state = 0x574D;
    std::vector<Entry> out;
    for (int i = 0; i < 3000; ++i) {
        Entry e;
        if (draw(4) == 0) {
            e.word = headword() + " " + headword();
            if (draw(3) == 0)
                e.word += " " + headword();
            e.wordPhrase = 2;
        } else {
            e.word = draw(12) == 0 && !out.empty() ? out[draw(out.size())].word : headword();  // shared headwords
            e.wordPhrase = draw(20) == 0 ? 3 : 1;
        }
        const auto parts = 1 + draw(6);
        for (std::uint64_t k = 0; k < parts; ++k)
            e.description += std::string(k ? "、" : "") + pick(kMeanings);
        if (draw(3) == 0)
            e.example = "An example of " + e.word + ".◆" + pick(kMeanings) + "の例。";
        out.push_back(e);
    }
    return out;
}

// ---------------------------------------------------------------- the searches

const char* const kTexts[] = {"a", "ap", "APPLE", "Apple", "ｐｌｅ", "ＰＬＥ", "ple", "りんご", "リ", "ん", "林", "の",
                              "ing", "e p", "%", "_", "[", "'", "50%", "σ", "Σ", "ς", "é", "É", "zzz", "ー", "ab[c",
                              "果物", "アップル", " ", "МОСКВА", "き", "きき", "ana", "a b"};
const char* const kWildcards[] = {"a%", "%e", "%pp%", "_pple", "[a-c]%", "[!a-z]%", "%[xyz]", "a_b%", "%", "_",
                                  "%りん%", "[[]%", "%'%", "ＡＰ%", "%σ%", "%_%", "___", "%[%]%", "%ing", "s%g",
                                  "%a%e%", "[ab][ab]", "%[!a-z]", "ap%le", "%Ｌ%", "%き_き%", "%[き]%", "%z"};
const char* const kCompound[] = {"ap /T:りんご", "a /T:の /E:a", "ple /T:果物", "le /T:ア /E:◆", "e /E:zzz",
                                 "in /t:の", "x /E:example", "ｐ /T:ＡＰＰＬＥ社", "na /T:き /E:の例"};
const char* const kWildCompound[] = {"%e /T:の", "a% /T:林檎", "%pp% /E:of", "_% /T:ききき", "%[!a]% /T:'"};

struct Search {
    int mode, scope, limit;
    std::string text;
};

std::vector<Search> allSearches()
{
    std::vector<Search> out;
    for (int limit : {7, 30000})
        for (int scope = 0; scope <= 2; ++scope)
            for (int mode = 1; mode <= 6; ++mode) {
                if (mode == 6) {
                    for (const char* t : kWildcards)
                        out.push_back({mode, scope, limit, t});
                    for (const char* t : kWildCompound)
                        out.push_back({mode, scope, limit, t});
                } else {
                    for (const char* t : kTexts)
                        out.push_back({mode, scope, limit, t});
                    for (const char* t : kCompound)
                        out.push_back({mode, scope, limit, t});
                }
            }
    return out;
}

// The query the program runs for the search.
std::string queryOf(const Search& s)
{
    SearchMode = s.mode;
    SearchScope = s.scope;
    CondMaxListCount = s.limit;
    const auto parts = SplitCompoundParts(s.text);
    EXPECT_TRUE(parts.has_value());
    CondFlags = CondFlagsOf(*parts);
    SetSearchPatterns(*parts);
    return ConditionQueryText(s.scope);
}

std::vector<std::int64_t> plainRows(const std::string& path, const std::string& query)
{
    return wm::testing::plainQueryAutoIds(path, query);
}

using Answer = wm::testing::LayerAnswer;

Answer layerRows(const std::string& path, const std::string& query)
{
    return wm::testing::layerAnswer(path, query);
}

// A query the index can answer: a substring of headwords without a literal start, or any
// condition on translations or examples.
bool indexable(const Search& s)
{
    const auto parts = SplitCompoundParts(s.text);
    if (s.mode == 4 || s.mode == 5)
        return true;
    if (CondFlagsOf(*parts) != 0)
        return true;
    if (s.mode == 2 || s.mode == 3)
        return true;
    // A pattern with a literal start ("a%", "[[]%") is read through the index WordID.
    return s.mode == 6 && db::LikePattern::compile((*parts)[0])->literalPrefix().empty();
}

class SearchIndexEquivalenceTest : public ::testing::Test {
protected:
    SearchIndexEquivalenceTest()
    {
        wm::testing::makeDictionary(path, fixtureEntries());
        // Absent translations and examples, which no pattern matches.
        wm::testing::makeSqliteFile(path, "UPDATE Dictionary SET Description = NULL WHERE AutoID % 97 = 0;"
                                          "UPDATE Dictionary SET Example = NULL WHERE AutoID % 89 = 0;");
        CurrentDicPath = path;
        db::SetSearchIndexFolder(cache.path());
    }
    ~SearchIndexEquivalenceTest() override
    {
        gate.open();
        db::StopSearchIndexes();
        db::SetSearchIndexFolder("");
        db::CloseAllKeptConnections();
        CurrentDicPath.clear();
        SearchMode = 0;
        SearchScope = 0;
        ApplyListSettings(ListSettings{}, true);
    }

    // Runs the searches both ways; `viaIndex` says whether the index must answer the
    // searches it can answer (else none may go through it).
    void compare(const std::vector<Search>& searches, bool viaIndex)
    {
        int through = 0;
        for (const Search& s : searches) {
            const std::string query = queryOf(s);
            SCOPED_TRACE(query);
            const Answer a = layerRows(path, query);
            EXPECT_EQ(a.ids, plainRows(path, query));
            EXPECT_EQ(a.throughIndex, viaIndex && indexable(s));
            through += a.throughIndex;
        }
        if (viaIndex) {
            EXPECT_GT(through, 0);
        }
    }

    // Searches while the index is not fresh: none may go through it.
    void compareWhileStale(const std::vector<Search>& searches)
    {
        gate.close();
        compare(searches, false);
        gate.open();
    }

    wm::testing::BuildGate gate;
    wm::testing::TempDir dir;
    wm::testing::TempDir cache;
    std::string path = dir.file("dict.mdb");
};

// The inode of the one index file in the cache folder (0 when there is none).
std::uint64_t indexFileInode(const std::string& folder)
{
    std::uint64_t ino = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        struct stat st {};
        if (e.path().extension() == ".wmidx" && ::stat(e.path().c_str(), &st) == 0)
            ino = st.st_ino;
    }
    return ino;
}

// A share of the searches, for the checks after each change.
std::vector<Search> someSearches()
{
    std::vector<Search> out;
    const std::vector<Search> all = allSearches();
    for (std::size_t i = 0; i < all.size(); i += 7)
        out.push_back(all[i]);
    return out;
}

}  // namespace

TEST_F(SearchIndexEquivalenceTest, EverySearchGivesTheRowsOfThePlainEvaluation)
{
    // Before the index is built, and while it is, the table is read.
    compareWhileStale(someSearches());
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    compare(allSearches(), true);
}

TEST_F(SearchIndexEquivalenceTest, AfterChangesByTheProgramTheIndexIsStaleUntilBuiltAgain)
{
    db::StartSearchIndex(path);
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    const std::vector<Search> searches = someSearches();
    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"entries added", [] {
             AddEntry({"grapple", "", 1, "つかみ合い、りんごの木", "to grapple with it"});
             AddEntry({"ＧＲＡＰＰＬＥ", "", 2, "の", ""});
         }},
        {"an entry changed", [] {
             const auto first = FirstEntry();
             ASSERT_TRUE(first);
             UpdateEntry(first->Word, first->AutoID, {first->Word, "", 2, "書き換えた訳語、果物", "new example"});
         }},
        {"a headword changed", [] {
             const auto first = FirstEntry();
             ASSERT_TRUE(first);
             ReplaceEntry(first->Word, first->AutoID, {"zzzapple", "", 1, "りんご", ""});
         }},
        {"an entry deleted", [] {
             const auto first = FirstEntry();
             ASSERT_TRUE(first);
             DeleteEntry(first->Word, first->AutoID);
         }},
        {"rows loaded as a conversion loads them", [this] {
             db::Connection conn(path);
             db::RowInserter insert(conn);
             conn.beginTrans();
             insert.insert("appleの", "", 1, "ききき", "");
             insert.insert("Apples", "", 2, "林檎", "An apple.");
             conn.commitTrans();
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        compareWhileStale(searches);
        ASSERT_TRUE(db::WaitForSearchIndex(path));
        compare(searches, true);
    }
}

TEST_F(SearchIndexEquivalenceTest, AfterChangesByAnotherConnectionTheIndexIsStaleUntilBuiltAgain)
{
    db::StartSearchIndex(path);
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    const std::vector<Search> searches = someSearches();
    const char* const changes[] = {
        "INSERT INTO Dictionary (Word, Pronunciation, WordPhrase, Description, Example)"
        " VALUES ('capple', '', 1, 'りんごの', ''), ('ＡＰＰ', '', 2, 'の', 'apple')",
        "UPDATE Dictionary SET Description = 'ききき、果物' WHERE AutoID % 5 = 0",
        "UPDATE Dictionary SET Word = 'pineapples' WHERE AutoID % 11 = 0",
        "UPDATE Dictionary SET WordPhrase = 2 WHERE AutoID % 13 = 0",
        "DELETE FROM Dictionary WHERE AutoID % 3 = 0",
    };
    for (const char* sql : changes) {
        SCOPED_TRACE(sql);
        wm::testing::makeSqliteFile(path, sql);
        compareWhileStale(searches);
        ASSERT_TRUE(db::WaitForSearchIndex(path));
        compare(searches, true);
    }
}

TEST_F(SearchIndexEquivalenceTest, AnIndexMadeBeforeServesTheNextRunOnlyWhileTheDictionaryIsUnchanged)
{
    db::StartSearchIndex(path);
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    const Search middle{2, 0, 500, "ppl"};
    const std::uint64_t made = indexFileInode(cache.path());
    ASSERT_NE(made, 0u);
    // The program ends and starts again: the index on disk is verified before it answers
    // (the table is read meanwhile), then answers without being built again.
    db::StopSearchIndexes();
    db::CloseAllKeptConnections();
    gate.close();
    EXPECT_FALSE(layerRows(path, queryOf(middle)).throughIndex);
    ASSERT_TRUE(gate.waitForBuild());
    gate.open();
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    EXPECT_TRUE(layerRows(path, queryOf(middle)).throughIndex);
    EXPECT_EQ(indexFileInode(cache.path()), made);
    // Changed while the program was not running: the index on disk is not used.
    db::StopSearchIndexes();
    db::CloseAllKeptConnections();
    wm::testing::makeSqliteFile(path, "INSERT INTO Dictionary (Word, WordPhrase) VALUES ('apples', 1)");
    const Answer a = layerRows(path, queryOf(middle));
    EXPECT_FALSE(a.throughIndex);
    EXPECT_EQ(a.ids, plainRows(path, queryOf(middle)));
}
