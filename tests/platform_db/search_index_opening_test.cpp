// An index found on disk is verified as soon as the program opens its dictionary, and only
// verified (a missing or stale index waits for a substring search to ask for it). A query
// that arrives while that verification runs waits for it, asking its progress handler
// meanwhile, and reads its rows through the index; the handler can stop the wait. Opening
// another dictionary calls the verification off. A damaged index is built again, and queries
// during that build read the table.
#include <cstdio>

#include "tests/platform_db/search_index_fixture.h"

using namespace wm;
using namespace wm::testing;

namespace {

const std::string kMiddle = "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%an%_%' ORDER BY Word ASC";
const std::string kTranslation = "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%水%'";

// The fixture's dictionary with a sound index on disk, in a new run that has not opened it.
class SearchIndexOpeningTest : public IndexedDictionaryTest {
protected:
    SearchIndexOpeningTest()
    {
        db::StartSearchIndex(path);
        EXPECT_TRUE(db::WaitForSearchIndex(path));
        file = indexFileIn(cache.path());
        restart();
    }
    // Opens the dictionary with the gate closed: its verification stands at the gate.
    void openHeld()
    {
        gate.close();
        db::VerifySearchIndex(path);
        ASSERT_TRUE(db::SearchIndexVerifying(path));
        ASSERT_TRUE(gate.waitForBuild());
    }

    std::string file;
};

// The AutoIDs of a query's rows through a connection of its own, and whether they came
// through the index.
LayerAnswer answerOf(db::Connection& conn, const std::string& q)
{
    LayerAnswer a;
    auto rs = conn.execute(q);
    a.throughIndex = rs->throughSearchIndex();
    for (; !rs->eof(); rs->moveNext())
        a.ids.push_back(rs->integer("AutoID"));
    return a;
}

}  // namespace

TEST_F(SearchIndexOpeningTest, OpeningVerifiesTheIndexOnDiskAndTheFirstQueriesReadThroughIt)
{
    openHeld();
    gate.open();
    const long before = db::SearchIndexAnswers();
    expectPlainRows(true);
    EXPECT_EQ(db::SearchIndexAnswers() - before, static_cast<long>(indexedQueries().size()));
    EXPECT_FALSE(gate.heldTooLong());
}

TEST_F(SearchIndexOpeningTest, OpeningStartsNothingWithoutASoundIndexOfTheDictionaryAsItIsNow)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"no index on disk", [&] { std::remove(file.c_str()); }},
        {"an index of the dictionary before a change",
         [&] { makeSqliteFile(path, "INSERT INTO Dictionary (Word, WordPhrase) VALUES ('zebra', 1)"); }},
        {"no cache folder", [&] { db::SetSearchIndexFolder(""); }},
        // Last: the dictionary stays in write-ahead-log mode.
        {"a dictionary in write-ahead-log mode", [&] { makeSqliteFile(path, "PRAGMA journal_mode=WAL"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        db::SetSearchIndexFolder(cache.path());
        db::StartSearchIndex(path);
        ASSERT_TRUE(db::WaitForSearchIndex(path));
        restart();
        c.prepare();
        gate.close();
        db::VerifySearchIndex(path);
        EXPECT_FALSE(db::SearchIndexVerifying(path));
        // Nothing runs: the wait starts the build (held at the gate) it does not wait for.
        EXPECT_FALSE(db::WaitForSearchIndex(path));
        expectPlainRows(false);
        gate.open();
    }
    EXPECT_FALSE(gate.heldTooLong());
}

TEST_F(SearchIndexOpeningTest, AQueryDuringTheVerificationWaitsForItAndReadsThroughTheIndex)
{
    for (const std::string& q : {kMiddle, kTranslation}) {
        SCOPED_TRACE(q);
        restart();
        openHeld();
        const long before = db::SearchIndexAnswers();
        db::Connection conn(path);
        int asked = 0;
        // The window's side: it handles its events while the query waits; the third time the
        // verification is let go.
        conn.setProgressHandler([&] {
            if (++asked == 3)
                gate.open();
            return false;
        });
        const LayerAnswer a = answerOf(conn, q);
        EXPECT_GE(asked, 3);
        EXPECT_TRUE(a.throughIndex);
        EXPECT_EQ(a.ids, plainQueryAutoIds(path, q));
        EXPECT_EQ(db::SearchIndexAnswers(), before + 1);
    }
    EXPECT_FALSE(gate.heldTooLong());
}

TEST_F(SearchIndexOpeningTest, TheProgressHandlerStopsTheWaitAndTheQueryGivesNoRow)
{
    openHeld();
    {
        db::Connection conn(path);
        int asked = 0;
        conn.setProgressHandler([&] { return ++asked == 2; });
        auto rs = conn.execute(kMiddle);
        EXPECT_TRUE(rs->eof());
        EXPECT_FALSE(rs->throughSearchIndex());
        EXPECT_EQ(asked, 2);
        // The verification goes on for the next search.
        EXPECT_TRUE(db::SearchIndexVerifying(path));
    }
    gate.open();
    expectPlainRows(true);
}

TEST_F(SearchIndexOpeningTest, OpeningAnotherDictionaryCallsOffTheVerification)
{
    const std::string other = dir.file("other.mdb");
    makeDictionary(other, {{"planet", "", 1, "惑星", ""}, {"banana", "", 1, "バナナ", ""}});
    db::StartSearchIndex(other);
    ASSERT_TRUE(db::WaitForSearchIndex(other));
    restart();
    openHeld();
    db::VerifySearchIndex(other);
    EXPECT_FALSE(db::SearchIndexVerifying(path));
    EXPECT_TRUE(db::SearchIndexVerifying(other));
    gate.open();
    const std::string q = "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%an%_%' ORDER BY Word ASC";
    const LayerAnswer a = layerAnswer(other, q);
    EXPECT_TRUE(a.throughIndex);
    EXPECT_EQ(a.ids, (std::vector<std::int64_t>{2, 1}));
    // The one called off was not used, nor is it waited for.
    EXPECT_FALSE(layerAnswer(path, q).throughIndex);
}

TEST_F(SearchIndexOpeningTest, OpenedAgainWhileItsCalledOffVerificationHasNotEndedItIsVerifiedAgain)
{
    const std::string other = dir.file("other.mdb");
    makeDictionary(other, {{"planet", "", 1, "惑星", ""}, {"banana", "", 1, "バナナ", ""}});
    db::StartSearchIndex(other);
    ASSERT_TRUE(db::WaitForSearchIndex(other));
    for (const int opened : {2, 3, 4}) {
        SCOPED_TRACE(std::to_string(opened) + " openings after the first");
        restart();
        openHeld();
        // The other dictionary, this one again (and so on), while the first verification of
        // this one still stands at the gate, called off.
        for (int i = 0; i < opened; ++i)
            db::VerifySearchIndex(i % 2 == 0 ? other : path);
        const bool thisOneLast = opened % 2 == 0;
        EXPECT_EQ(db::SearchIndexVerifying(path), thisOneLast);
        EXPECT_EQ(db::SearchIndexVerifying(other), !thisOneLast);
        gate.open();
        const long before = db::SearchIndexAnswers();
        if (thisOneLast) {
            expectPlainRows(true);
            EXPECT_EQ(db::SearchIndexAnswers() - before, static_cast<long>(indexedQueries().size()));
        } else {
            EXPECT_FALSE(layerAnswer(path, kMiddle).throughIndex) << "called off, and not waited for";
            EXPECT_TRUE(layerAnswer(other, kMiddle).throughIndex);
        }
    }
    EXPECT_FALSE(gate.heldTooLong());
}

TEST_F(SearchIndexOpeningTest, ADamagedIndexIsBuiltAgainAndQueriesDuringTheBuildReadTheTable)
{
    const db::detail::IndexHeader h = readIndexHeader(file);
    std::string bytes = readBytes(file);
    bytes[h.wordBytes.offset + h.wordBytes.bytes / 2] ^= 0x20;
    writeBytes(file, bytes);
    // The verification runs through; the build after it is held.
    gate.holdOnlyWhen([&] { return !db::SearchIndexVerifying(path); });
    gate.close();
    db::VerifySearchIndex(path);
    ASSERT_TRUE(gate.waitForBuild());
    EXPECT_FALSE(db::SearchIndexVerifying(path));
    expectPlainRows(false);
    gate.open();
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    expectPlainRows(true);
    EXPECT_FALSE(gate.heldTooLong());
}
