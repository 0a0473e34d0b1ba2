// The look at the journal and the log through a kept connection. SQLite looks for both by
// name at every read of a dictionary in rollback mode, so whatever comes under those names
// after a use that found nothing there refuses the next use, however it came (made, moved in,
// linked, the folder replaced under the connection), at once and with nothing changed. A
// dictionary in write-ahead-log mode is read through the log its connection holds open:
// SQLite looks for no side file by name there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/kept_connections.h"
#include "tests/platform_db/side_file_texts.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/fixture_db.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using wm::testing::readBytes;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using Keys = std::vector<std::pair<std::string, std::int64_t>>;

// The words read through a connection taken on `path`, and the error that refused it
// (number 0 when none did); a step held longer than a second fails the test by name (a
// writer opening `side` lets go of a read held on a FIFO there).
struct Use {
    std::int32_t number = 0;
    std::string description;
    Keys keys;
};
Use useWithin(const std::string& path, const std::string& side)
{
    Use u;
    const bool inTime = wm::testing::endsWithin(
        1s, "a use beside " + side,
        [&] {
            try {
                db::Connection conn(path);
                for (auto rs = conn.openTable(); !rs->eof(); rs->moveNext())
                    u.keys.emplace_back(rs->text("Word"), rs->integer("AutoID"));
            } catch (const db::Error& e) {
                u.number = e.number();
                u.description = e.description();
            }
        },
        [&] {
            const int fd = ::open(side.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
    EXPECT_TRUE(inTime);
    return u;
}

constexpr const char* kOtherLog = wm::testing::kOtherLogWhy;
constexpr const char* kNoFile = wm::testing::kNoFileWhy;

class KeptSideFilesTest : public ::testing::Test {
protected:
    KeptSideFilesTest()
    {
        fs::create_directory(folder);
        wm::testing::makeDictionary(dict, wm::testing::numberedEntries("own", 50));
        db::CloseAllKeptConnections();
        keys = wm::testing::keysInOrder(dict);
        db::CloseAllKeptConnections();
    }
    ~KeptSideFilesTest() override { db::CloseAllKeptConnections(); }

    // Two uses through the kept connection that find nothing beside the dictionary.
    void useTwice()
    {
        for (int i = 0; i < 2; ++i)
            ASSERT_EQ(useWithin(dict, dict + "-journal").keys, keys);
        ASSERT_EQ(db::detail::keptCount(), 1u);
    }

    wm::testing::TempDir dir, elsewhere;
    std::string folder = dir.file("dicts");
    std::string dict = folder + "/dict.mdb";
    Keys keys;
};

}  // namespace

TEST_F(KeptSideFilesTest, WhateverComesUnderTheNamesOfTheJournalOrLogRefusesTheNextUse)
{
    ASSERT_TRUE(wm::testing::leaveKilledWritersFile(wm::testing::KilledWritersFile::Log, elsewhere.file("theirs.mdb-wal"),
                                                    elsewhere.path()));
    const std::string theirs = elsewhere.file("theirs.mdb-wal");
    const std::string theirBytes = readBytes(theirs);
    const std::string journal = dict + "-journal", log = dict + "-wal";
    const std::string other = dir.file("other");
    struct Case {
        const char* what;
        std::string side, why;
        std::function<void()> put;
        std::function<void()> before = {};
    } cases[] = {
        {"another database's log moved in", log, kOtherLog, [&] { fs::rename(theirs, log); }},
        {"another database's log linked in", log, kOtherLog, [&] { fs::create_hard_link(theirs, log); }},
        {"a log written in place", log, kOtherLog, [&] { wm::testing::writeBytes(log, theirBytes); }},
        {"a FIFO made as the journal", journal, kNoFile, [&] { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); }},
        {"a folder made as the log", log, kNoFile, [&] { fs::create_directory(log); }},
        {"a link that leads nowhere as the journal", journal, kNoFile,
         [&] { fs::create_symlink("missing/journal", journal); }},
        // The path then leads to the same file in another folder, where SQLite looks now.
        {"the folder moved away and another holding the same file put in its place, with a FIFO as the journal",
         journal, kNoFile,
         [&] {
             ASSERT_EQ(::mkfifo((other + "/dict.mdb-journal").c_str(), 0600), 0);
             fs::rename(folder, dir.file("moved"));
             fs::rename(other, folder);
         },
         [&] {
             fs::create_directory(other);
             fs::create_hard_link(dict, other + "/dict.mdb");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        useTwice();
        const std::string bytes = readBytes(dict);
        c.put();
        ASSERT_EQ(db::detail::keptCount(), 1u) << "the kept connection is still there to be taken";
        const Use u = useWithin(dict, c.side);
        EXPECT_EQ(u.number, db::kErrSideFile);
        EXPECT_EQ(u.description, wm::testing::openRefusal(dict, c.side, c.why));
        EXPECT_TRUE(readBytes(dict) == bytes) << "the dictionary was changed";
        if (c.why == kOtherLog) {
            EXPECT_TRUE(readBytes(c.side) == theirBytes) << "the log was changed";
        }
        // Once it is gone, the dictionary is read again.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(c.side)))
            fs::remove_all(c.side, ec);
        if (c.side == log && !fs::exists(theirs))
            wm::testing::writeBytes(theirs, theirBytes);
        EXPECT_EQ(useWithin(dict, c.side).keys, keys);
        fs::remove_all(dir.file("moved"), ec);
        db::CloseAllKeptConnections();
    }
}

// A kept connection on a dictionary in write-ahead-log mode reads through the log and its
// index it holds open: SQLite looks for no journal there, so what stands under that name does
// not hold the read, and refuses no use through it. A connection of its own still looks (its
// first read looks for a journal before it knows the mode).
TEST_F(KeptSideFilesTest, AKeptConnectionInWalModeReadsThroughItsOpenLog)
{
    db::SetWriteAheadLogMode(dict);
    db::CloseAllKeptConnections();
    useTwice();
    const std::string journal = dict + "-journal";
    ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
    EXPECT_EQ(useWithin(dict, journal).keys, keys);
    EXPECT_TRUE(fs::is_fifo(journal));
    db::CloseAllKeptConnections();
    const Use fresh = useWithin(dict, journal);
    EXPECT_EQ(fresh.number, db::kErrSideFile);
    EXPECT_EQ(fresh.description, wm::testing::openRefusal(dict, journal, kNoFile));
    EXPECT_TRUE(fs::is_fifo(journal));
}
