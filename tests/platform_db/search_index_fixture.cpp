/*
 * Generates a seeded dictionary of 600 entries from syllables and meanings in several scripts,
 * with phrases, repeated headwords and some examples, and lists the substring queries to run
 * against it. The fixture writes that dictionary and points the search index at its own cache
 * folder. Teardown opens the gate, stops the indexes, clears the folder and closes kept
 * connections. expectPlainRows compares each query's rows through the layer with the plain
 * evaluation.
 */
#include "tests/platform_db/search_index_fixture.h"

#include <filesystem>

#include "tests/support/seeded_draw.h"

namespace wm::testing {

namespace {

// Draw state shared by word() and indexFixtureEntries(), which resets it before each run of draws.
std::uint64_t g_state;
std::uint64_t draw(std::uint64_t bound)
{
    return wm::testing::seededDraw(g_state, bound);
}

const char* const kSyllables[] = {"ea", "an", "ri", "ple", "flim", "st", "o", "Ka", "ne", "ß", "İ", "ſ", "𠮷", "ー"};
const char* const kMeanings[] = {"水", "の", "木", "りんご", "赤い", "言葉", "意味", "海", "ａ", "Σ"};

std::string word()
{
    std::string w;
    // The syllable count is 1 plus a draw, so a word is never built from zero syllables by this
    // loop.
    for (std::uint64_t k = 1 + draw(4); k > 0; --k)
        w += kSyllables[draw(std::size(kSyllables))];
    return w;
}

}  // namespace

std::vector<Entry> indexFixtureEntries()
{
    // Resetting the state here makes every call start its draws from the same point, so each
    // fixture builds the same entries.
    g_state = 26;
    std::vector<Entry> out;
    for (int i = 0; i < 600; ++i) {
        Entry e;
        e.word = word();
        // Phrase entries, marked 2, get a second word joined by a space.
        e.wordPhrase = draw(4) == 0 ? 2 : 1;
        if (e.wordPhrase == 2)
            e.word += " " + word();
        // Some headwords come again, as a word of several senses does.
        if (!out.empty() && draw(8) == 0)
            e.word = out[draw(out.size())].word;
        for (std::uint64_t k = 1 + draw(4); k > 0; --k)
            e.description += kMeanings[draw(std::size(kMeanings))];
        if (draw(3) == 0)
            e.example = "An example of " + e.word + ".";
        out.push_back(e);
    }
    return out;
}

const std::vector<std::string>& indexedQueries()
{
    // Built once on first call; the returned reference stays valid for the whole run.
    static const std::vector<std::string> queries = {
        "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%ea%_%' AND Description Like '%水%' ORDER BY Word ASC",
        "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%an%_%' ORDER BY Word ASC",
        "SELECT TOP 7 * FROM Dictionary WHERE Word Like '%_%ne' ORDER BY Word ASC",
        "SELECT TOP 500 * FROM Dictionary WHERE WordPhrase = 2 AND Word Like '%_%ri%_%' ORDER BY Word ASC",
        "SELECT TOP 500 * FROM Dictionary WHERE WordPhrase = 1 AND Word Like '%_%o%_%' ORDER BY Word ASC",
        "SELECT TOP 500 * FROM Dictionary WHERE Word Like '_a%n%' ORDER BY Word ASC",
        "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%ss%_%' ORDER BY Word ASC",
        "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%水%'",
        "SELECT TOP 9 * FROM Dictionary WHERE WordPhrase = 1 AND Description Like '%の%'",
        "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%りんご%'",
        "SELECT TOP 500 * FROM Dictionary WHERE Example Like '%flim%'",
    };
    return queries;
}

bool buildLeftoverIn(const std::string& folder)
{
    // With the error_code overload a folder that cannot be opened yields an end iterator, so the
    // result is false rather than an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().filename().string().find(".building-") != std::string::npos)
            return true;
    return false;
}

IndexedDictionaryTest::IndexedDictionaryTest()
{
    // path is ready here because dir is declared before it and members are built before this body
    // runs.
    makeDictionary(path, indexFixtureEntries());
    db::SetSearchIndexFolder(cache.path());
}

IndexedDictionaryTest::~IndexedDictionaryTest()
{
    // The gate opens before the indexes stop, so a build held at it is let go first.
    gate.open();
    db::StopSearchIndexes();
    db::SetSearchIndexFolder("");
    db::CloseAllKeptConnections();
}

void IndexedDictionaryTest::restart()
{
    // Unlike teardown, the cache folder setting is kept, so the next verification or build uses
    // the same folder.
    db::StopSearchIndexes();
    db::CloseAllKeptConnections();
}

void IndexedDictionaryTest::expectPlainRows(bool viaIndex)
{
    for (const std::string& q : indexedQueries()) {
        SCOPED_TRACE(q);
        const LayerAnswer a = layerAnswer(path, q);
        // The row ids must equal the plain evaluation's, in the same order.
        EXPECT_EQ(a.ids, plainQueryAutoIds(path, q));
        EXPECT_EQ(a.throughIndex, viaIndex);
    }
}

}  // namespace wm::testing
