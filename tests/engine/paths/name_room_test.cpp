// Room for SQLite's journal beside a database the program makes or writes, before anything is
// made: the new database's name and path, the compaction's backup and the compacted copy it
// writes in a work folder beside the database, each at the limit and a byte over it. The box
// gives the length and the limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths/compact_checks.h"
#include "engine/paths/compaction.h"
#include "engine/paths/new_database.h"
#include "engine/paths/path_rules.h"
#include "platform/db/db.h"
#include "tests/engine/paths/scripted_prompt.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/leftovers.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::databaseNameLimit;
using wm::testing::databasePathLimit;
using wm::testing::nameOfLength;
using wm::testing::ScriptedPrompt;
namespace fs = std::filesystem;

namespace {

class NameRoomTest : public ::testing::Test {
protected:
    ~NameRoomTest() override { db::CloseAllKeptConnections(); }
    wm::testing::TempDir dir, elsewhere;
    std::size_t nameLimit = databaseNameLimit(dir.path());
    std::size_t pathLimit = databasePathLimit();
};

}  // namespace

TEST_F(NameRoomTest, ANewDatabaseNamedAtTheLimitIsMadeAndOneAByteLongerIsRefused)
{
    const std::string atLimit = nameOfLength(nameLimit), over = nameOfLength(nameLimit + 1);
    std::string path = dir.file(over);
    ScriptedPrompt refused;
    EXPECT_EQ(CheckNewDatabasePath(path, refused), 1);
    EXPECT_EQ(refused.shown, (std::vector<Notice>{TooLongNameNotice("新規のWordmoor辞書ファイル",
                                                                    {false, true, over, nameLimit + 1, nameLimit})}));
    EXPECT_EQ(wm::testing::namesIn(dir.path()), std::vector<std::string>{});

    path = dir.file(atLimit);
    ScriptedPrompt accepted;
    EXPECT_EQ(CheckNewDatabasePath(path, accepted), 0);
    EXPECT_TRUE(accepted.shown.empty());
    EXPECT_EQ(CreateNewDatabase(path), std::nullopt);
    EXPECT_EQ(db::SummarizeDictionary(path), (db::TableSummary{0, 0}));
}

// The whole path is the one SQLite works on: a short path through a link into a deep folder
// is counted as the deep one.
TEST_F(NameRoomTest, ANewDatabaseWhosePathThroughALinkLeavesNoRoomIsRefused)
{
    const std::string deep = wm::testing::folderOfLength(dir.path(), pathLimit - 6);
    fs::create_directories(deep);
    fs::create_symlink(deep, elsewhere.file("short"));
    std::string path = elsewhere.file("short/a.mdb");  // deep + "/a.mdb": at the limit
    ScriptedPrompt accepted;
    EXPECT_EQ(CheckNewDatabasePath(path, accepted), 0);
    EXPECT_TRUE(accepted.shown.empty());
    EXPECT_EQ(CreateNewDatabase(path), std::nullopt);

    path = elsewhere.file("short/ab.mdb");
    ScriptedPrompt refused;
    EXPECT_EQ(CheckNewDatabasePath(path, refused), 1);
    EXPECT_EQ(refused.shown, (std::vector<Notice>{TooLongNameNotice(
                                 "新規のWordmoor辞書ファイル", {true, false, deep + "/ab.mdb", pathLimit + 1, pathLimit})}));
    EXPECT_EQ(wm::testing::namesIn(deep), std::vector<std::string>{"a.mdb"});
}

// A dictionary named at the limit: the backup proposed for it ("BKUP_" and its name, 5 bytes
// longer) is refused with the same box; a backup name the user shortens to the limit is
// made, and the dictionary compacted.
TEST_F(NameRoomTest, TheProposedBackupOfADictionaryNamedAtTheLimitIsRefusedAndAShortenedOneIsMade)
{
    const std::string name = nameOfLength(nameLimit), db = dir.file(name);
    wm::testing::makeDictionary(db, {{"apple", "", 1, "りんご", ""}, {"dog", "", 1, "いぬ", ""}});
    const auto keys = wm::testing::keysInOrder(db);
    db::CloseAllKeptConnections();

    std::string dbPath = db, backup = ProposedBackupPath(db);
    ASSERT_EQ(backup, dir.file("BKUP_" + name));
    ScriptedPrompt refused;
    EXPECT_EQ(CheckCompactPaths(dbPath, backup, true, refused), 1);
    EXPECT_EQ(refused.shown, (std::vector<Notice>{TooLongNameNotice(
                                 "バックアップファイル", {false, true, "BKUP_" + name, nameLimit + 5, nameLimit})}));
    // Without a backup its name is no reason to stop.
    ScriptedPrompt noBackup;
    EXPECT_EQ(CheckCompactPaths(dbPath, backup, false, noBackup), 0);
    EXPECT_TRUE(noBackup.shown.empty());

    backup = dir.file("BKUP_" + nameOfLength(nameLimit - 5));
    ScriptedPrompt accepted;
    EXPECT_EQ(CheckCompactPaths(dbPath, backup, true, accepted), 0);
    EXPECT_TRUE(accepted.shown.empty());
    const CompactionOutcome out = CompactDictionaryDatabase(db, backup, DefaultCompactionSteps());
    EXPECT_TRUE(out.done);
    db::CloseAllKeptConnections();
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
    EXPECT_EQ(wm::testing::keysInOrder(backup), keys);
}

// The compacted copy is written in a work folder beside the file a link leads to, 51 bytes
// below its folder: a copy path at the limit is compacted into; a byte longer is refused
// before anything is made.
TEST_F(NameRoomTest, ACompactedCopyWhosePathLeavesNoRoomIsRefusedBeforeAnythingIsMade)
{
    const std::size_t below = std::string("/").size() + std::string(kWorkFolderPattern).size() + 1 +
                              std::string(kCompactedCopyName).size();
    ASSERT_EQ(below, 51u);
    for (const bool over : {false, true}) {
        SCOPED_TRACE(over ? "a byte over" : "at the limit");
        const std::string deep = wm::testing::folderOfLength(dir.file(over ? "o" : "a"), pathLimit - below + over);
        fs::create_directories(deep);
        const std::string link = elsewhere.file(over ? "over" : "at");
        fs::create_symlink(deep, link);
        const std::string db = link + "/d.mdb";
        wm::testing::makeDictionary(db, {{"apple", "", 1, "りんご", ""}});
        const auto keys = wm::testing::keysInOrder(db);
        db::CloseAllKeptConnections();
        std::string dbPath = db, backup = elsewhere.file(over ? "over.mdb" : "at.mdb");
        ScriptedPrompt prompt;
        EXPECT_EQ(CheckCompactPaths(dbPath, backup, true, prompt), over ? 1 : 0);
        if (over) {
            EXPECT_EQ(prompt.shown,
                      (std::vector<Notice>{TooLongNameNotice(
                          "最適化の作業用ファイル",
                          {true, false, deep + "/" + kWorkFolderPattern + "/" + kCompactedCopyName, pathLimit + 1,
                           pathLimit})}));
            EXPECT_EQ(wm::testing::namesIn(deep), std::vector<std::string>{"d.mdb"});
            continue;
        }
        EXPECT_TRUE(prompt.shown.empty());
        const CompactionOutcome out = CompactDictionaryDatabase(db, backup, DefaultCompactionSteps());
        EXPECT_TRUE(out.done) << out.failure.text;
        db::CloseAllKeptConnections();
        EXPECT_EQ(wm::testing::keysInOrder(db), keys);
        EXPECT_EQ(wm::testing::namesIn(deep), std::vector<std::string>{"d.mdb"});
    }
}
