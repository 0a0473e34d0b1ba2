// A dictionary that another program keeps in write-ahead-log mode: rows committed into its
// -wal file by a program that was then killed are in the backup and in the compacted file,
// the compacted file keeps the mode and stays whole once every connection has closed, no
// -wal or -shm of the old file stays beside it; a program that keeps the file open stops the
// run before anything is made; a failed run puts the file back into its mode; a killed run
// loses no row.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/errors.h"
#include "engine/paths/compaction.h"
#include "platform/db/db.h"
#include "platform/db/write_lock.h"
#include "tests/engine/paths/compaction_fixture.h"
#include "tests/support/leftovers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::commitInWalAndGetKilled;
using wm::testing::integrityInOwnProcess;
using wm::testing::keysInOrder;
using wm::testing::makeOld;
using wm::testing::namesIn;
using wm::testing::readBytes;
using wm::testing::walHeader;
using Names = std::vector<std::string>;

namespace {

constexpr int kLoggedRows = 1000;

void killSelf(int = 0)
{
    ::kill(::getpid(), SIGKILL);
}

// Kills the process at its first write past `bytes` into any file.
void killAtFileSize(std::uint64_t bytes)
{
    ::signal(SIGXFSZ, killSelf);
    const rlimit limit{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

[[noreturn]] void injected()
{
    throw AppError(kErrFileAccess, "injected");
}

class CompactionWalTest : public ::testing::Test {
protected:
    ~CompactionWalTest() override
    {
        SetBeforeDatabaseReplace(nullptr);
        db::CloseAllKeptConnections();
    }
    // The thinned dictionary, switched to write-ahead-log mode by another program, with
    // rows of that program in its -wal file (`logged`) or with none left there.
    void makeWalDictionary(bool logged)
    {
        wm::testing::makeThinnedDictionary(db);
        if (logged)
            ASSERT_TRUE(commitInWalAndGetKilled(db, kLoggedRows, "logged-"));
        else
            wm::testing::makeSqliteFile(db, "PRAGMA journal_mode=WAL; INSERT INTO Dictionary (Word) VALUES ('closed')");
        ASSERT_TRUE(walHeader(db));
        ASSERT_EQ(wm::testing::exists(db + "-wal"), logged);
        // What SQLite says the database holds, read as the program reads: its own
        // connection stays open on the file.
        expected = keysInOrder(db);
        // 150 rows, 1,000 added and those with an AutoID divisible by 7 deleted (21 old, 143
        // new); or one row added.
        ASSERT_EQ(expected.size(), logged ? 986u : 151u);
    }
    // Every connection of this process closed, the file is whole and holds every row.
    void expectEveryRowIn(const std::string& path)
    {
        db::CloseAllKeptConnections();
        EXPECT_EQ(integrityInOwnProcess(path), "ok") << path;
        EXPECT_EQ(keysInOrder(path), expected) << path;
        db::CloseAllKeptConnections();
    }

    wm::testing::TempDir dir;
    std::string db = dir.file("words.mdb");
    std::string bk = dir.file("BKUP_words.mdb");
    std::vector<std::pair<std::string, std::int64_t>> expected;
};

std::string refusal(const std::string& db)
{
    return "データベース「" + db + "」の最適化を中止しました。元のファイルは変更されていません。\r\n\r\n"
           "最適化の間、ほかのプログラムによるデータベースへの書き込みを止められませんでした。\r\n"
           "データベース '" + db + "' にはほかのプログラムが書き込んでいます。";
}

}  // namespace

TEST_F(CompactionWalTest, EveryCommittedRowIsInTheBackupAndTheResultWhichKeepsItsMode)
{
    struct Case {
        const char* what;
        bool logged;
        bool backup;
    } cases[] = {
        {"rows in the log of a killed program, with a backup", true, true},
        {"rows in the log of a killed program, no backup", true, false},
        {"no log beside the file, with a backup", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::TempDir fresh;
        db = fresh.file("words.mdb");
        bk = fresh.file("BKUP_words.mdb");
        ASSERT_NO_FATAL_FAILURE(makeWalDictionary(c.logged));

        const CompactionOutcome out = CompactDictionaryDatabase(db, c.backup ? bk : "", DefaultCompactionSteps());

        ASSERT_TRUE(out.done) << out.failure.text;
        db::CloseAllKeptConnections();
        const Names made = c.backup ? Names{"BKUP_words.mdb", "words.mdb"} : Names{"words.mdb"};
        EXPECT_EQ(namesIn(fresh.path()), made);
        EXPECT_TRUE(walHeader(db));
        expectEveryRowIn(db);
        if (c.backup)
            expectEveryRowIn(bk);
        EXPECT_EQ(namesIn(fresh.path()), made);
    }
}

TEST_F(CompactionWalTest, AnotherProgramKeepingItOpenStopsTheRunBeforeAnythingIsMade)
{
    for (const bool logged : {true, false}) {
        SCOPED_TRACE(logged ? "rows in the log" : "no log");
        wm::testing::TempDir fresh;
        db = fresh.file("words.mdb");
        bk = fresh.file("BKUP_words.mdb");
        ASSERT_NO_FATAL_FAILURE(makeWalDictionary(logged));
        wm::testing::ProgramKeepingItOpen other(db);
        ASSERT_TRUE(other.ready());
        const std::string file = readBytes(db), log = readBytes(db + "-wal");

        const CompactionOutcome out = CompactDictionaryDatabase(db, bk, DefaultCompactionSteps());

        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.failure.text, refusal(db));
        EXPECT_TRUE(readBytes(db) == file) << "the file changed";
        EXPECT_TRUE(readBytes(db + "-wal") == log) << "its log changed";
        EXPECT_EQ(namesIn(fresh.path()), (Names{"words.mdb", "words.mdb-shm", "words.mdb-wal"}));
        EXPECT_EQ(other.finish(), 0);
        EXPECT_TRUE(walHeader(db));
        expectEveryRowIn(db);
    }
}

TEST_F(CompactionWalTest, AFailedRunPutsTheFileBackIntoItsModeWithEveryRow)
{
    struct Case {
        const char* what;
        std::function<void(CompactionSteps&)> inject;
    } cases[] = {
        {"compact", [](CompactionSteps& s) { s.compact = [](const std::string&, const std::string&) { injected(); }; }},
        {"verify", [](CompactionSteps& s) { s.verify = [](const std::string&, const std::string&) { injected(); }; }},
        {"backup", [](CompactionSteps& s) { s.backup = [](const db::WriteLock&, const std::string&) { injected(); }; }},
        {"replace", [](CompactionSteps& s) { s.replace = [](const std::string&, const std::string&) { injected(); }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::TempDir fresh;
        db = fresh.file("words.mdb");
        bk = fresh.file("BKUP_words.mdb");
        ASSERT_NO_FATAL_FAILURE(makeWalDictionary(true));
        CompactionSteps steps = DefaultCompactionSteps();
        c.inject(steps);

        const CompactionOutcome out = CompactDictionaryDatabase(db, bk, steps);

        EXPECT_FALSE(out.done);
        EXPECT_NE(out.failure.text.find("元のファイルは変更されていません。"), std::string::npos);
        db::CloseAllKeptConnections();
        EXPECT_TRUE(walHeader(db));
        EXPECT_EQ(namesIn(fresh.path()), (Names{"words.mdb"}));
        expectEveryRowIn(db);
    }
}

// Killed at any step, the run loses no committed row and leaves a file SQLite finds whole;
// the next runs compact it and tidy up. A run killed after it took the file out of
// write-ahead-log mode leaves it in rollback mode (every row in the file itself).
TEST_F(CompactionWalTest, AKilledRunLosesNoRowAndTheNextRunsCompactIt)
{
    struct Case {
        const char* what;
        std::function<void(CompactionSteps&)> arm;
        bool logLeft;     // the rows are still in the -wal file
        bool replaced;    // the compacted copy has taken the file's place
    } cases[] = {
        {"while the log's rows go into the file", [](CompactionSteps&) { killAtFileSize(3 * 8192); }, true, false},
        {"while the compacted copy is written", [](CompactionSteps& s) {
             s.compact = [compact = s.compact](const std::string& d, const std::string& c) {
                 killAtFileSize(2 * 8192);
                 compact(d, c);
             };
         }, false, false},
        {"while the compacted copy is open in its mode", [](CompactionSteps& s) {
             s.verify = [](const std::string&, const std::string& copy) {
                 db::Connection conn(copy, db::Connection::Reuse::Fresh);
                 conn.openTable();
                 killSelf();
             };
         }, false, false},
        {"while the backup is copied", [](CompactionSteps& s) {
             s.backup = [backup = s.backup](const db::WriteLock& d, const std::string& b) {
                 killAtFileSize(std::filesystem::file_size(d.path()) / 2);
                 backup(d, b);
             };
         }, false, false},
        {"right before the replace", [](CompactionSteps&) {
             SetBeforeDatabaseReplace([](const std::string&) { killSelf(); });
         }, false, false},
        {"right after the replace", [](CompactionSteps& s) {
             s.replace = [replace = s.replace](const std::string& c, const std::string& d) {
                 replace(c, d);
                 killSelf();
             };
         }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::TempDir fresh;
        db = fresh.file("words.mdb");
        bk = fresh.file("BKUP_words.mdb");
        ASSERT_NO_FATAL_FAILURE(makeWalDictionary(true));
        db::CloseAllKeptConnections();

        const int status = wm::testing::inChildProcess([&] {
            CompactionSteps steps = DefaultCompactionSteps();
            c.arm(steps);
            CompactDictionaryDatabase(db, bk, steps);
            return 0;
        });

        ASSERT_TRUE(wm::testing::killedBySigkill(status)) << status;
        EXPECT_EQ(wm::testing::exists(db + "-wal"), c.logLeft);
        EXPECT_EQ(walHeader(db), c.logLeft || c.replaced);
        expectEveryRowIn(db);
        // A backup is there whole or not at all.
        if (wm::testing::exists(bk))
            expectEveryRowIn(bk);

        for (const std::string& n : namesIn(fresh.path()))
            if (n.front() == '.')
                makeOld(fresh.file(n));
        const CompactionOutcome next = CompactDictionaryDatabase(db, fresh.file("BKUP2_words.mdb"), DefaultCompactionSteps());
        ASSERT_TRUE(next.done) << next.failure.text;
        db::CloseAllKeptConnections();
        expectEveryRowIn(db);
        expectEveryRowIn(fresh.file("BKUP2_words.mdb"));
        Names made = {"BKUP2_words.mdb", "words.mdb"};
        if (wm::testing::exists(bk))
            made.push_back("BKUP_words.mdb");
        std::sort(made.begin(), made.end());
        EXPECT_EQ(namesIn(fresh.path()), made);
    }
}
