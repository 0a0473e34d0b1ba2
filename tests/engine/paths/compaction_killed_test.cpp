// A compaction killed at any point leaves the dictionary as it was and no backup that is not
// whole; what it left (its work folder, a partial backup) is removed by the next compaction
// beside the database or with its backup in that folder, once nobody holds it and it is a
// minute old, and left alone while a live run holds it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/paths/compaction.h"
#include "platform/db/db.h"
#include "tests/engine/paths/compaction_fixture.h"
#include "tests/support/leftovers.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::exists;
using wm::testing::inChildProcess;
using wm::testing::killedBySigkill;
using wm::testing::makeOld;
using wm::testing::namesIn;
using wm::testing::namesMatching;
using wm::testing::readBytes;
using Names = std::vector<std::string>;

namespace {

const char* const kWorkFolders = ".wordmoor-compact-??????";
const char* const kPartialFiles = ".wordmoor-partial-??????";

void killSelf(int = 0)
{
    ::kill(::getpid(), SIGKILL);
}

// Kills the process at the write that takes a file past `bytes`.
void killAtFileSize(std::uint64_t bytes)
{
    ::signal(SIGXFSZ, killSelf);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

Names operator+(Names a, const Names& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

class CompactionKilledTest : public ::testing::Test {
protected:
    ~CompactionKilledTest() override
    {
        SetBeforeDatabaseReplace(nullptr);
        db::CloseAllKeptConnections();
    }
};

}  // namespace

TEST_F(CompactionKilledTest, LeavesTheDictionaryAndNoBrokenBackupAndTheNextRunsTidyUp)
{
    struct Case {
        const char* what;
        // Called in the child before it compacts; arranges the kill.
        std::function<void(const std::string& database)> arm;
        bool partialBackupLeft;
    } cases[] = {
        // The compacted copy is a third of the database: the kill comes in the backup's copy.
        {"while the backup is copied",
         [](const std::string& database) { killAtFileSize(readBytes(database).size() / 2); }, true},
        {"right before the replace",
         [](const std::string&) { SetBeforeDatabaseReplace([](const std::string&) { killSelf(); }); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::TempDir dir;
        const std::string database = dir.file("words.mdb"), bk = dir.file("BKUP_words.mdb");
        wm::testing::makeThinnedDictionary(database);
        const std::string old = readBytes(database);
        db::CloseAllKeptConnections();

        const int status = inChildProcess([&] {
            c.arm(database);
            CompactDictionaryDatabase(database, bk, DefaultCompactionSteps());
            return 0;
        });

        ASSERT_TRUE(killedBySigkill(status)) << status;
        EXPECT_EQ(readBytes(database), old);
        // A backup is there whole or not at all.
        if (c.partialBackupLeft)
            EXPECT_FALSE(exists(bk)) << readBytes(bk).size() << " of " << old.size() << " bytes";
        else
            EXPECT_EQ(readBytes(bk), old);
        const Names work = namesMatching(dir.path(), kWorkFolders);
        const Names partial = namesMatching(dir.path(), kPartialFiles);
        EXPECT_EQ(work.size(), 1u);
        EXPECT_EQ(partial.size(), c.partialBackupLeft ? 1u : 0u);

        // Entries a minute young might be a run that has not held its folder yet: kept.
        ASSERT_TRUE(CompactDictionaryDatabase(database, dir.file("BKUP1_words.mdb"), DefaultCompactionSteps()).done);
        EXPECT_EQ(namesMatching(dir.path(), kWorkFolders), work);
        EXPECT_EQ(namesMatching(dir.path(), kPartialFiles), partial);

        // Older, and held by nobody: the next run beside the database removes them.
        for (const std::string& n : work + partial)
            makeOld(dir.file(n));
        ASSERT_TRUE(CompactDictionaryDatabase(database, dir.file("BKUP2_words.mdb"), DefaultCompactionSteps()).done);
        const Names backups = exists(bk) ? Names{"BKUP_words.mdb"} : Names{};
        const Names made = {"BKUP1_words.mdb", "BKUP2_words.mdb", "words.mdb"};
        EXPECT_EQ(namesIn(dir.path()), backups + made);
    }
}

TEST_F(CompactionKilledTest, APartialBackupIsRemovedByTheNextRunWithItsBackupInThatFolder)
{
    wm::testing::TempDir dir;
    const std::string database = dir.file("words.mdb");
    std::filesystem::create_directory(dir.file("backups"));
    wm::testing::makeThinnedDictionary(database);
    db::CloseAllKeptConnections();
    const int status = inChildProcess([&] {
        killAtFileSize(readBytes(database).size() / 2);
        CompactDictionaryDatabase(database, dir.file("backups/BKUP_words.mdb"), DefaultCompactionSteps());
        return 0;
    });
    ASSERT_TRUE(killedBySigkill(status)) << status;
    const Names partial = namesMatching(dir.file("backups"), kPartialFiles);
    ASSERT_EQ(partial.size(), 1u);
    makeOld(dir.file("backups/" + partial[0]));
    // A run whose backup goes elsewhere leaves that folder alone.
    ASSERT_TRUE(CompactDictionaryDatabase(database, "", DefaultCompactionSteps()).done);
    EXPECT_EQ(namesIn(dir.file("backups")), partial);
    ASSERT_TRUE(CompactDictionaryDatabase(database, dir.file("backups/BKUP_words.mdb"), DefaultCompactionSteps()).done);
    EXPECT_EQ(namesIn(dir.file("backups")), Names{"BKUP_words.mdb"});
}

TEST_F(CompactionKilledTest, AWorkFolderHeldByALiveRunIsLeftAlone)
{
    wm::testing::TempDir dir;
    const std::string words = dir.file("words.mdb"), other = dir.file("other.mdb");
    wm::testing::makeThinnedDictionary(words);
    wm::testing::makeThinnedDictionary(other);
    db::CloseAllKeptConnections();
    int paused[2], resume[2];
    ASSERT_EQ(::pipe(paused), 0);
    ASSERT_EQ(::pipe(resume), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The other run waits right before its replace, its work folder made and held.
        SetBeforeDatabaseReplace([&](const std::string&) {
            char c = 'p';
            (void)!::write(paused[1], &c, 1);
            (void)!::read(resume[0], &c, 1);
        });
        ::_exit(CompactDictionaryDatabase(words, "", DefaultCompactionSteps()).done ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    char c = 0;
    ASSERT_EQ(::read(paused[0], &c, 1), 1);
    const Names held = namesMatching(dir.path(), kWorkFolders);
    ASSERT_EQ(held.size(), 1u);
    makeOld(dir.file(held[0]));

    EXPECT_TRUE(CompactDictionaryDatabase(other, "", DefaultCompactionSteps()).done);
    EXPECT_EQ(namesMatching(dir.path(), kWorkFolders), held);

    ASSERT_EQ(::write(resume[1], &c, 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(namesIn(dir.path()), (Names{"other.mdb", "words.mdb"}));
    for (int fd : {paused[0], paused[1], resume[0], resume[1]})
        ::close(fd);
}

// A folder that only looks like a work folder by its name: three minutes old, holding files
// and a folder of the user's. The next compaction beside it leaves everything in it; a work
// folder a killed run left with its copy and the copy's SQLite side files goes.
TEST_F(CompactionKilledTest, AFolderWithAWorkFoldersNameHoldingAnythingElseIsLeftWhole)
{
    wm::testing::TempDir dir;
    const std::string database = dir.file("words.mdb");
    wm::testing::makeThinnedDictionary(database);
    db::CloseAllKeptConnections();
    const std::string mine = dir.file(".wordmoor-compact-MYDATA"), left = dir.file(".wordmoor-compact-Left01");
    std::filesystem::create_directories(mine + "/sub");
    wm::testing::writeBytes(mine + "/notes.txt", "my notes");
    std::filesystem::create_directory(left);
    for (const char* side : {"", "-journal", "-wal", "-shm"})
        wm::testing::writeBytes(left + "/TemporaryDBBackupFile.mdb" + side, "copy");
    makeOld(mine, 180);
    makeOld(left, 180);

    ASSERT_TRUE(CompactDictionaryDatabase(database, "", DefaultCompactionSteps()).done);

    EXPECT_EQ(namesIn(dir.path()), (Names{".wordmoor-compact-MYDATA", "words.mdb"}));
    EXPECT_EQ(namesIn(mine), (Names{"notes.txt", "sub"}));
    EXPECT_EQ(readBytes(mine + "/notes.txt"), "my notes");
}
