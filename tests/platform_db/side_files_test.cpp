// Files beside a dictionary under the names of SQLite's journal and log that cannot be its
// own: another database's log beside a dictionary in rollback mode, and what is no regular
// file. The dictionary is refused before SQLite opens it (it would roll the log into the
// file, or wait for good on a FIFO), with the file named; nothing there changes. A new
// dictionary is not made beside what is no regular file (SQLite would delete it). The
// dictionary's own log is read as before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/kept_connections.h"
#include "platform/db/side_files.h"
#include "tests/platform_db/side_file_texts.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/fixture_db.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::Standing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char* kOtherLog = wm::testing::kOtherLogWhy;
constexpr const char* kNoFile = wm::testing::kNoFileWhy;

// The error `step` raises ("" and number 0 when it raises none).
struct Raised {
    std::int32_t number = 0;
    std::string description;
};
Raised raisedBy(const std::function<void()>& step)
{
    try {
        step();
    } catch (const db::Error& e) {
        return {e.number(), e.description()};
    }
    return {};
}

class ForeignSideFilesTest : public ::testing::Test {
protected:
    ForeignSideFilesTest()
    {
        wm::testing::makeDictionary(dict, wm::testing::numberedEntries("own", 100));
        keys = wm::testing::keysInOrder(dict);
        db::CloseAllKeptConnections();
    }
    ~ForeignSideFilesTest() override { db::CloseAllKeptConnections(); }

    // Another database in write-ahead-log mode whose writer was killed with 300 rows in its
    // log; the log's path.
    std::string anotherDatabasesLog()
    {
        const std::string other = dir.file("other.mdb");
        wm::testing::makeDictionary(other, wm::testing::numberedEntries("other", 10));
        db::CloseAllKeptConnections();
        EXPECT_TRUE(wm::testing::commitInWalAndGetKilled(other, 300, "theirs-"));
        return other + "-wal";
    }

    wm::testing::TempDir dir, elsewhere;
    std::string dict = dir.file("dict.mdb");
    std::vector<std::pair<std::string, std::int64_t>> keys;
};

}  // namespace

TEST_F(ForeignSideFilesTest, AnotherDatabasesLogBesideADictionaryInRollbackModeRefusesItAndChangesNothing)
{
    // A connection kept open on the dictionary from before the log came: SQLite would roll
    // the log in at its next read. The log is moved beside the dictionary, as a user moving
    // or restoring files does.
    const std::string theirs = anotherDatabasesLog();
    { db::Connection kept(dict); }
    ASSERT_EQ(db::detail::keptCount(), 1u);
    fs::rename(theirs, dict + "-wal");
    ASSERT_FALSE(wm::testing::walHeader(dict));
    const std::string bytes = readBytes(dict), log = readBytes(dict + "-wal");
    ASSERT_FALSE(log.empty());
    const std::string refusal = wm::testing::openRefusal(dict, dict + "-wal", kOtherLog);
    struct Step {
        const char* what;
        std::function<void()> run;
    } steps[] = {
        {"a kept connection", [&] { db::Connection conn(dict); }},
        {"a connection of its own", [&] { db::Connection conn(dict, db::Connection::Reuse::Fresh); }},
        {"the row summary", [&] { db::SummarizeDictionary(dict); }},
        {"the integrity check", [&] { db::CheckIntegrity(dict); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const Raised r = raisedBy(s.run);
        EXPECT_EQ(r.number, db::kErrSideFile);
        EXPECT_EQ(r.description, refusal);
    }
    db::CloseAllKeptConnections();
    EXPECT_TRUE(readBytes(dict) == bytes) << "the dictionary was changed";
    EXPECT_TRUE(readBytes(dict + "-wal") == log) << "the log was changed";
    // Once the log is gone, the dictionary is its own again.
    fs::remove(dict + "-wal");
    EXPECT_EQ(wm::testing::keysInOrder(dict), keys);
}

TEST_F(ForeignSideFilesTest, TheDictionarysOwnLogAfterAKilledWriterIsReadWithEveryCommittedRow)
{
    // The writer adds 300 rows and deletes every one whose AutoID is a multiple of 7: of
    // AutoIDs 1 to 400, 57 go.
    ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(dict, 300, "new-"));
    ASSERT_TRUE(wm::testing::walHeader(dict));
    ASSERT_FALSE(readBytes(dict + "-wal").empty());
    EXPECT_EQ(db::ForeignSideFileOf(dict), std::nullopt);
    EXPECT_EQ(db::SummarizeDictionary(dict), (db::TableSummary{343, 400}));
    db::Connection conn(dict);
    auto rs = conn.execute("SELECT * FROM Dictionary WHERE Word = 'new-299'");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->integer("AutoID"), 400);
}

// A FIFO, a folder, a link that leads nowhere and a link to a device, as the journal and as
// the log: an existing dictionary is refused at once (SQLite would wait for good on the
// FIFO, or write where a link leads), and no new one is made beside them (SQLite would
// delete them); what stands there stays as it was.
TEST_F(ForeignSideFilesTest, WhatIsNoRegularFileAsJournalOrLogRefusesTheDictionaryAtOnceAndStays)
{
    const std::string bytes = readBytes(dict);
    const std::string fresh = dir.file("new.mdb");
    for (const char* ending : {"-journal", "-wal"}) {
        for (const Standing s :
             {Standing::Fifo, Standing::Folder, Standing::DanglingLink, Standing::LinkToDevZero}) {
            SCOPED_TRACE(std::string(ending) + " is " + wm::testing::standingName(s));
            for (const std::string& path : {dict, fresh}) {
                const bool existing = path == dict;
                SCOPED_TRACE(existing ? "an existing dictionary" : "a new dictionary");
                const std::string side = path + ending;
                wm::testing::putAt(s, side, elsewhere.path());
                Raised r;
                // A step held by the FIFO is let go by a writer opening it, and fails here.
                const bool inTime = wm::testing::endsWithin(
                    1s, "a step beside " + side,
                    [&] {
                        r = raisedBy([&] {
                            if (existing)
                                db::Connection conn(path);
                            else
                                db::CreateDictionaryDatabase(path);
                        });
                    },
                    [&] {
                        const int fd = ::open(side.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                        if (fd >= 0)
                            ::close(fd);
                    });
                EXPECT_TRUE(inTime);
                EXPECT_EQ(r.number, db::kErrSideFile);
                EXPECT_EQ(r.description,
                          existing ? wm::testing::openRefusal(path, side, kNoFile)
                                   : "辞書データベース '" + path + "' を作成できません。そばにある '" + side +
                                         "' はこの辞書のファイルではありません（" + kNoFile +
                                         "）。このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。");
                EXPECT_TRUE(wm::testing::stillStanding(s, side, elsewhere.path()));
                EXPECT_FALSE(fs::exists(fs::symlink_status(fresh))) << "a new dictionary was made";
                EXPECT_FALSE(fs::exists(wm::testing::linkedFile(side, elsewhere.path())));
                db::CloseAllKeptConnections();
                std::error_code ec;
                fs::remove_all(side, ec);
            }
        }
    }
    EXPECT_TRUE(readBytes(dict) == bytes);
    EXPECT_EQ(wm::testing::keysInOrder(dict), keys);
}

// A link to a regular file is a regular file: as the journal it is SQLite's to roll back (an
// empty one rolls nothing), and beside a dictionary in rollback mode a log that holds
// anything is another database's, read where the link leads.
TEST_F(ForeignSideFilesTest, ALinkToAFileIsTakenAsTheFileItLeadsTo)
{
    const std::string journal = dict + "-journal", log = dict + "-wal";
    wm::testing::putAt(Standing::LinkToFile, journal, elsewhere.path(), "");
    EXPECT_EQ(db::ForeignSideFileOf(dict), std::nullopt);
    EXPECT_EQ(wm::testing::keysInOrder(dict), keys);
    wm::testing::putAt(Standing::LinkToFile, log, elsewhere.path(), "not empty");
    EXPECT_EQ(db::ForeignSideFileOf(dict), (db::ForeignSideFile{log, db::ForeignSideFile::Kind::OtherLog}));
    EXPECT_EQ(raisedBy([&] { db::Connection conn(dict); }).description, wm::testing::openRefusal(dict, log, kOtherLog));
    EXPECT_EQ(readBytes(wm::testing::linkedFile(log, elsewhere.path())), "not empty");
    // An empty log is taken by SQLite for none.
    wm::testing::putAt(Standing::LinkToFile, log, elsewhere.path(), "");
    EXPECT_EQ(db::ForeignSideFileOf(dict), std::nullopt);
}

// SQLite names the side files after the file a link leads to: those are the ones looked at.
TEST_F(ForeignSideFilesTest, TheSideFilesOfALinkedDictionaryAreThoseBesideTheFileItLeadsTo)
{
    const std::string link = elsewhere.file("linked.mdb");
    fs::create_symlink(dict, link);
    ::mkfifo((link + "-journal").c_str(), 0600);
    EXPECT_EQ(db::ForeignSideFileOf(link), std::nullopt);
    EXPECT_EQ(wm::testing::keysInOrder(link), keys);
    ::mkfifo((dict + "-journal").c_str(), 0600);
    EXPECT_EQ(db::ForeignSideFileOf(link), (db::ForeignSideFile{dict + "-journal", db::ForeignSideFile::Kind::NoFile}));
    EXPECT_EQ(raisedBy([&] { db::Connection conn(link); }).description,
              wm::testing::openRefusal(link, dict + "-journal", kNoFile));
}

// The log or the hot journal of another database's killed writer, moved beside a name where
// no database stands: SQLite would delete it when it first reads a new, empty file there, and
// it may hold the only copy of that database's rows. Neither a new dictionary nor a compacted
// copy is made there; the file stays byte for byte, and nothing is made.
TEST_F(ForeignSideFilesTest, NoDatabaseIsMadeBesideAnotherDatabasesLogOrHotJournal)
{
    const std::string fresh = dir.file("new.mdb");
    for (const auto f : {wm::testing::KilledWritersFile::Log, wm::testing::KilledWritersFile::HotJournal}) {
        SCOPED_TRACE(wm::testing::killedWritersFileName(f));
        const std::string side = fresh + wm::testing::endingOf(f);
        ASSERT_TRUE(wm::testing::leaveKilledWritersFile(f, side, elsewhere.path()));
        const std::string bytes = readBytes(side);
        ASSERT_FALSE(bytes.empty());
        const std::string why = "そばにある '" + side +
                                "' はこの辞書のファイルではありません（この名前のデータベースはまだないため、"
                                "ほかのデータベースが残したファイルです）。このファイルを別のフォルダに移動するか削除してから、"
                                "もう一度処理を行ってください。";
        EXPECT_EQ(db::ForeignSideFileOf(fresh, false), (db::ForeignSideFile{side, db::ForeignSideFile::Kind::Leftover}));
        const Raised created = raisedBy([&] { db::CreateDictionaryDatabase(fresh); });
        EXPECT_EQ(created.number, db::kErrSideFile);
        EXPECT_EQ(created.description, "辞書データベース '" + fresh + "' を作成できません。" + why);
        const Raised compacted = raisedBy([&] { db::CompactDatabase(dict, fresh); });
        EXPECT_EQ(compacted.number, db::kErrSideFile);
        EXPECT_EQ(compacted.description, "データベース '" + fresh + "' を作成できません。" + why);
        db::CloseAllKeptConnections();
        EXPECT_TRUE(readBytes(side) == bytes) << "the file was changed or removed";
        EXPECT_EQ(wm::testing::folderEntries(dir.path()),
                  (std::vector<std::string>{"dict.mdb", "new.mdb" + std::string(wm::testing::endingOf(f))}));
        fs::remove(side);
    }
    EXPECT_EQ(wm::testing::keysInOrder(dict), keys);
}

// The index of the log ("-shm") as a FIFO, a folder, a link that leads nowhere or a link to a
// device beside a dictionary in write-ahead-log mode: SQLite would wait on it or fail in the
// middle of reading the table. The dictionary is refused at once, naming it, no log is made
// beside it, and it stays; beside a dictionary in rollback mode SQLite never opens it.
TEST_F(ForeignSideFilesTest, WhatIsNoRegularFileAsTheLogsIndexRefusesADictionaryInWalModeAndLeavesNoLog)
{
    const std::string rollback = dir.file("rollback.mdb");
    wm::testing::makeDictionary(rollback, wm::testing::numberedEntries("rb", 10));
    const auto rollbackKeys = wm::testing::keysInOrder(rollback);
    db::SetWriteAheadLogMode(dict);
    db::CloseAllKeptConnections();
    ASSERT_TRUE(wm::testing::walHeader(dict));
    ASSERT_FALSE(fs::exists(dict + "-wal"));
    for (const Standing s : {Standing::Fifo, Standing::Folder, Standing::DanglingLink, Standing::LinkToDevZero}) {
        SCOPED_TRACE(std::string("-shm is ") + wm::testing::standingName(s));
        for (const std::string& path : {dict, rollback}) {
            const std::string index = path + "-shm";
            wm::testing::putAt(s, index, elsewhere.path());
            Raised r;
            std::vector<std::pair<std::string, std::int64_t>> read;
            const bool inTime = wm::testing::endsWithin(
                1s, "a connection beside " + index,
                [&] {
                    r = raisedBy([&] {
                        db::Connection conn(path);
                        read = wm::testing::keysInOrder(path);
                    });
                },
                [&] {
                    const int fd = ::open(index.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                });
            EXPECT_TRUE(inTime);
            if (path == dict) {
                EXPECT_EQ(r.number, db::kErrSideFile);
                EXPECT_EQ(r.description, wm::testing::openRefusal(dict, index, kNoFile));
                EXPECT_FALSE(fs::exists(fs::symlink_status(dict + "-wal"))) << "a log was made";
            } else {
                EXPECT_EQ(r.number, 0) << r.description;
                EXPECT_EQ(read, rollbackKeys);
            }
            db::CloseAllKeptConnections();
            EXPECT_TRUE(wm::testing::stillStanding(s, index, elsewhere.path()));
            EXPECT_FALSE(fs::exists(wm::testing::linkedFile(index, elsewhere.path())));
            std::error_code ec;
            fs::remove_all(index, ec);
        }
    }
    EXPECT_EQ(wm::testing::keysInOrder(dict), keys);
}

namespace {

// Whether a process other than this one would find a lock of this process's on the byte range
// of the file at `path` (F_GETLK reports only the locks of other processes: a child asks).
bool lockedForOthers(const std::string& path, off_t start, off_t length)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = start;
        lock.l_len = length;
        const bool held = fd >= 0 && ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        ::_exit(held ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The look at a dictionary's side files reads its header where a log holds anything, while a
// connection of this process may hold a lock on it: a writer's reserved lock, a reader's shared
// lock in write-ahead-log mode. The look keeps those locks (closing a descriptor of the file
// would drop them all, and another program could then write under the connection, or take its
// log away as the last one out).
TEST_F(ForeignSideFilesTest, TheLookAtTheSideFilesKeepsTheLocksOfThisProcesssConnections)
{
    // SQLite's lock bytes: the reserved byte and the shared range.
    constexpr off_t kPendingByte = 0x40000000;
    constexpr off_t kReservedByte = kPendingByte + 1, kSharedFirst = kPendingByte + 2, kSharedSize = 510;
    const std::string wal = dir.file("wal.mdb");
    wm::testing::makeDictionary(wal, wm::testing::numberedEntries("wal", 10));
    db::SetWriteAheadLogMode(wal);
    db::CloseAllKeptConnections();
    struct Case {
        const char* what;
        std::string path;
        const char* hold;  // what the connection runs and keeps open
        off_t start, length;
        bool refused;  // the look refuses the dictionary (another database's log beside it)
    } cases[] = {
        {"a writer in rollback mode beside another database's log", dict, "BEGIN IMMEDIATE", kReservedByte, 1, true},
        {"a reader in write-ahead-log mode beside its own log", wal,
         "CREATE TABLE extra(x); INSERT INTO extra VALUES(1); BEGIN; SELECT count(*) FROM sqlite_master;", kSharedFirst, kSharedSize, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sqlite3* conn = nullptr;
        ASSERT_EQ(sqlite3_open_v2(c.path.c_str(), &conn, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(conn, c.hold, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
        if (c.refused)
            wm::testing::writeBytes(c.path + "-wal", std::string(4096, 'x'));
        ASSERT_GT(fs::file_size(c.path + "-wal"), 0u);
        ASSERT_TRUE(lockedForOthers(c.path, c.start, c.length));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(db::ForeignSideFileOf(c.path).has_value(), c.refused);
        EXPECT_TRUE(lockedForOthers(c.path, c.start, c.length)) << "the look dropped the connection's lock";
        sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(conn);
        if (c.refused)
            fs::remove(c.path + "-wal");
    }
    EXPECT_EQ(wm::testing::keysInOrder(dict), keys);
}
