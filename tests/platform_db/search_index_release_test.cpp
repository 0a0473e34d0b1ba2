// Releasing the search index of one dictionary: its build, or the verification of an index
// found on disk, is called off and waited for, no descriptor of that work stays open on the
// dictionary, and the index it had is not used again before it is verified anew. Another
// dictionary's work goes on.
#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "tests/platform_db/search_index_fixture.h"
#include "tests/support/bounded_wait.h"

using namespace wm;
using namespace wm::testing;

namespace {

using SearchIndexReleaseTest = IndexedDictionaryTest;

// How many descriptors of this process are open on the file at `path`.
int descriptorsOn(const std::string& path)
{
    const std::string real = std::filesystem::canonical(path).string();
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        char target[PATH_MAX];
        const ssize_t len = ::readlink(e.path().c_str(), target, sizeof target - 1);
        if (len > 0 && std::string(target, static_cast<std::size_t>(len)) == real)
            ++n;
    }
    return n;
}

const char* const kMiddle = "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%ea%_%' ORDER BY Word ASC";

}  // namespace

TEST_F(SearchIndexReleaseTest, EndsAHeldBuildOrVerificationAndWaitsForIt)
{
    for (const bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "verifying an index found on disk" : "building an index");
        if (onDisk) {
            db::StartSearchIndex(path);
            ASSERT_TRUE(db::WaitForSearchIndex(path));
            restart();
        }
        const std::string before = indexFileIn(cache.path());
        gate.close();
        db::StartSearchIndex(path);
        ASSERT_TRUE(gate.waitForBuild());
        db::CloseAllKeptConnections();
        // A build reads the dictionary on a connection of its own; a verification reads
        // the index only.
        EXPECT_EQ(descriptorsOn(path), onDisk ? 0 : 1);

        // The work goes on only once the release has asked it to stop.
        ASSERT_TRUE(endsWithin(std::chrono::seconds(20), "the release", [&] {
            std::thread opener([&] {
                EXPECT_TRUE(gate.waitForStopAsked());
                gate.open();
            });
            db::ReleaseSearchIndex(path);
            opener.join();
        }));

        EXPECT_EQ(descriptorsOn(path), 0);
        // Called off, not found damaged: an index on disk stays, a build leaves nothing.
        EXPECT_EQ(indexFileIn(cache.path()), before);
        EXPECT_FALSE(buildLeftoverIn(cache.path()));
        gate.close();
        EXPECT_FALSE(layerAnswer(path, kMiddle).throughIndex);
        gate.open();
        ASSERT_TRUE(db::WaitForSearchIndex(path));
        EXPECT_TRUE(layerAnswer(path, kMiddle).throughIndex);
        restart();
    }
}

TEST_F(SearchIndexReleaseTest, AReadyIndexIsVerifiedAgainBeforeItsNextUseAndOtherDictionariesKeepTheirs)
{
    const std::string other = dir.file("other.mdb");
    std::filesystem::copy_file(path, other);
    for (const std::string& p : {path, other}) {
        db::StartSearchIndex(p);
        ASSERT_TRUE(db::WaitForSearchIndex(p));
        ASSERT_TRUE(layerAnswer(p, kMiddle).throughIndex);
    }

    db::ReleaseSearchIndex(path);
    // Nothing runs for the dictionary now: releasing it again returns at once.
    db::ReleaseSearchIndex(path);

    gate.close();
    EXPECT_TRUE(layerAnswer(other, kMiddle).throughIndex);
    EXPECT_FALSE(layerAnswer(path, kMiddle).throughIndex);
    ASSERT_TRUE(gate.waitForBuild()) << "the index on disk is verified again";
    gate.open();
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    EXPECT_TRUE(layerAnswer(path, kMiddle).throughIndex);
}

// The end of the program's database work (as the program ends) calls a running build off: it
// stops at its next step without finishing, leaves no index, and no connection of the program
// stays open on the dictionary.
TEST_F(SearchIndexReleaseTest, TheEndOfTheProgramsDatabaseWorkCallsABuildOffAndClosesEveryConnection)
{
    const std::string before = indexFileIn(cache.path());
    gate.close();
    db::StartSearchIndex(path);
    ASSERT_TRUE(gate.waitForBuild());
    EXPECT_FALSE(keysInOrder(path).empty());  // a kept connection, as the main window keeps one
    EXPECT_EQ(descriptorsOn(path), 2);
    ASSERT_TRUE(endsWithin(std::chrono::seconds(20), "the end of the database work", [&] {
        std::thread opener([&] {
            EXPECT_TRUE(gate.waitForStopAsked());
            gate.open();
        });
        db::EndDatabaseWork();
        opener.join();
    }));
    EXPECT_EQ(descriptorsOn(path), 0);
    EXPECT_EQ(indexFileIn(cache.path()), before);
    EXPECT_FALSE(buildLeftoverIn(cache.path()));
}

// What the index machinery reads of a dictionary in write-ahead-log mode, which no other
// connection has open (a compacted one is read so before anything else opens it), leaves no
// -wal or -shm file beside it: the connection that reads it removes them when it closes.
TEST_F(SearchIndexReleaseTest, ALookAtADictionaryInWalModeLeavesNoLogBesideIt)
{
    makeSqliteFile(path, "PRAGMA journal_mode=WAL");
    db::CloseAllKeptConnections();
    ASSERT_FALSE(std::filesystem::exists(path + "-wal"));
    struct Case {
        const char* what;
        std::function<void()> look;
    } cases[] = {
        {"verified on opening", [&] { db::VerifySearchIndex(path); }},
        {"started", [&] { db::StartSearchIndex(path); }},
        {"waited for", [&] { EXPECT_FALSE(db::WaitForSearchIndex(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.look();
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
        db::EndDatabaseWork();
        EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        EXPECT_FALSE(std::filesystem::exists(path + "-shm"));
        EXPECT_EQ(descriptorsOn(path), 0);
    }
}
