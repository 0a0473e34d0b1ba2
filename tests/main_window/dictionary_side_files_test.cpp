// The main window with a dictionary beside a file that SQLite would take for its log or
// journal and that cannot be its own: the start and a switch to it change nothing and wait
// for nothing; a lookup reports the file, and the dictionary and that file stay as they were.
// A dictionary whose name leaves no room for the journal is read as before.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/messages.h"
#include "main_window/frm_find.h"
#include "platform/db/db.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/special_files.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using wm::testing::readBytes;
using V = std::vector<std::string>;

namespace {

class DictionarySideFilesTest : public wm::testing::MainWindowTest {
protected:
    DictionarySideFilesTest()
    {
        writeHelpFile();
        wm::testing::makeDictionary(dict, {{"apple", "", 1, "りんご", ""}, {"apricot", "", 1, "あんず", ""}});
        wm::testing::makeDictionary(other, {{"cat", "", 1, "ねこ", ""}});
        db::CloseAllKeptConnections();
    }

    // The log of another database's writer that was killed, moved beside the dictionary.
    void moveAnotherDatabasesLogBeside()
    {
        const std::string theirs = file("theirs.mdb");
        wm::testing::makeDictionary(theirs, {{"zebra", "", 1, "しまうま", ""}});
        db::CloseAllKeptConnections();
        ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(theirs, 300, "theirs-"));
        std::filesystem::rename(theirs + "-wal", dict + "-wal");
        ASSERT_FALSE(readBytes(dict + "-wal").empty());
    }

    // A lookup in the dictionary: the box that names the file beside it.
    void expectLookupRefused(const std::string& side, const std::string& why)
    {
        host.clearRecords();
        host.answerMessageBox(ui::mb::OK);
        f->txtFind.setText("ap");
        expectBoxes({UnexpectedErrorNotice(
            {db::kErrSideFile, db::kErrorSource,
             "データベース ファイル '" + dict + "' を開けません。そばにある '" + side +
                 "' はこの辞書のファイルではありません（" + why +
                 "）。このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。"})});
        EXPECT_EQ(listRows(), V{});
        host.expectAllAnswersUsed();
    }

    std::string dict = file("dict.mdb");
    std::string other = file("other.mdb");
    class frmFind* f = nullptr;
};

constexpr const char* kOtherLog = "この辞書は WAL モードではないため、ほかのデータベースが残したログです";

}  // namespace

TEST_F(DictionarySideFilesTest, AnotherDatabasesLogLeavesTheDictionaryAsItWasAtTheStart)
{
    registerDictionaries({{"英和", dict}, {"動物", other}});
    moveAnotherDatabasesLogBeside();
    const std::string bytes = readBytes(dict), log = readBytes(dict + "-wal");
    f = &start();
    EXPECT_TRUE(readBytes(dict) == bytes);
    expectLookupRefused(dict + "-wal", kOtherLog);
    db::EndDatabaseWork();
    EXPECT_TRUE(readBytes(dict) == bytes) << "the dictionary was changed";
    EXPECT_TRUE(readBytes(dict + "-wal") == log) << "the log was changed";
}

TEST_F(DictionarySideFilesTest, AnotherDatabasesLogLeavesTheDictionaryAsItWasOnASwitchToIt)
{
    registerDictionaries({{"動物", other}, {"英和", dict}});
    f = &start();
    f->txtFind.setText("c");
    EXPECT_EQ(listRows(), V{"cat"});
    moveAnotherDatabasesLogBeside();
    const std::string bytes = readBytes(dict), log = readBytes(dict + "-wal");
    f->Combo1.setText("英和");
    f->Combo1_Click();
    EXPECT_TRUE(readBytes(dict) == bytes);
    expectLookupRefused(dict + "-wal", kOtherLog);
    db::EndDatabaseWork();
    EXPECT_TRUE(readBytes(dict) == bytes) << "the dictionary was changed";
    EXPECT_TRUE(readBytes(dict + "-wal") == log) << "the log was changed";
    // Once the log is gone the dictionary is looked up as before.
    std::filesystem::remove(dict + "-wal");
    f->txtFind.setText("");
    f->txtFind.setText("ap");
    EXPECT_EQ(listRows(), (V{"apple", "apricot"}));
}

// A FIFO as the journal of the current dictionary: the start does not wait on it.
TEST_F(DictionarySideFilesTest, AFifoAsTheJournalHoldsNeitherTheStartNorALookup)
{
    registerDictionaries({{"英和", dict}});
    ASSERT_EQ(::mkfifo((dict + "-journal").c_str(), 0600), 0);
    const std::string bytes = readBytes(dict);
    wm::testing::FifoWatchdog watchdog({dict + "-journal"});
    f = &start();
    expectLookupRefused(dict + "-journal", "通常のファイルではありません");
    EXPECT_FALSE(watchdog.stop()) << "a step waited on the FIFO";
    EXPECT_TRUE(wm::testing::stillStanding(wm::testing::Standing::Fifo, dict + "-journal", ""));
    EXPECT_TRUE(readBytes(dict) == bytes);
}

// A dictionary whose name leaves no room for SQLite's journal beside it is not written by the
// program, but it is read as before.
TEST_F(DictionarySideFilesTest, ADictionaryWhoseNameLeavesNoRoomForTheJournalIsLookedUpAsBefore)
{
    const std::string name = wm::testing::nameOfLength(wm::testing::databaseNameLimit(app.path()) + 1);
    std::filesystem::rename(dict, file(name));
    registerDictionaries({{"英和", file(name)}});
    f = &start();
    f->txtFind.setText("apr");
    EXPECT_EQ(listRows(), (V{"apricot"}));
    EXPECT_EQ(pageHeadwords(), (V{"apricot"}));
    EXPECT_TRUE(host.boxes.empty());
}
