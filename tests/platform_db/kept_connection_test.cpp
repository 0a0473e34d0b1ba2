/*
 * Checks when a Connection on a dictionary path gets back a kept SQLite connection and when it
 * gets a new one. Each test builds a two-word dictionary and marks a connection with a page cache
 * size that only that connection has. It lets the connection go out of scope and then opens the
 * path again; reading the mark back shows whether the same handle was handed out. The cases cover
 * a second user at the same time, the connection's own writes, fresh connections, files changed by
 * other programs, locks, open transactions and closing by path.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/db/db.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm::db;
using wm::testing::Entry;

namespace {

// A connection is recognised by a setting only it has: the page cache size it was given.
constexpr int kMark = -1234;

// The cache size is a setting of this one SQLite handle, not of the file, so only a later
// Connection built on the same handle reads it back; a negative value is a size in KiB, and the
// result code is not checked.
void mark(Connection& conn)
{
    sqlite3_exec(conn.handle(), "PRAGMA cache_size = -1234", nullptr, nullptr, nullptr);
}

bool marked(Connection& conn)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(conn.handle(), "PRAGMA cache_size", -1, &st, nullptr);
    const bool is = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == kMark;
    sqlite3_finalize(st);
    return is;
}

// Walks the table from its first row to eof and collects Word in walk order; the tests compare
// that order, so apple comes before banana.
std::vector<std::string> words(Connection& conn)
{
    std::vector<std::string> out;
    for (auto rs = conn.openTable(); !rs->eof(); rs->moveNext())
        out.push_back(rs->text("Word"));
    return out;
}

// The constructor writes a fresh two-row dictionary for each test, and the destructor closes every
// kept connection so that none outlives the test's temporary folder.
class KeptConnectionTest : public ::testing::Test {
protected:
    KeptConnectionTest() { wm::testing::makeDictionary(path, {{"apple", "", 1, "りんご", ""}, {"banana", "", 1, "バナナ", ""}}); }
    ~KeptConnectionTest() override { CloseAllKeptConnections(); }
    wm::testing::TempDir dir;
    std::string path = dir.file("d.mdb");
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(KeptConnectionTest, TheNextUserOfAnUnchangedFileGetsTheSameConnection)
{
    {
        // Once this scope ends, the marked connection goes back to be kept for the next user of
        // the unchanged file.
        Connection first(path);
        mark(first);
        EXPECT_EQ(words(first), (V{"apple", "banana"}));
    }
    Connection second(path);
    EXPECT_TRUE(marked(second));
    // A connection in use is not handed out twice: a second user at the same time gets one
    // of its own, and both read.
    Connection third(path);
    EXPECT_FALSE(marked(third));
    auto a = second.openTable();
    auto b = third.openTable();
    EXPECT_EQ(a->text("Word"), "apple");
    EXPECT_EQ(b->text("Word"), "apple");
}

TEST_F(KeptConnectionTest, OwnWritesKeepTheConnectionAndAFreshOneIsNeverKept)
{
    {
        Connection conn(path);
        mark(conn);
        auto rs = conn.openTable();
        rs->addNew();
        rs->set("Word", "cherry");
        rs->update();
    }
    {
        Connection conn(path);
        EXPECT_TRUE(marked(conn));
        EXPECT_EQ(words(conn), (V{"apple", "banana", "cherry"}));
    }
    {
        Connection fresh(path, Connection::Reuse::Fresh);
        EXPECT_FALSE(marked(fresh));
        mark(fresh);
    }
    Connection conn(path);
    EXPECT_TRUE(marked(conn)) << "the kept connection is still the first one";
}

TEST_F(KeptConnectionTest, AFileChangedUnderTheKeptConnectionIsOpenedAnew)
{
    const std::string other = dir.file("other.mdb");
    const std::string text = dir.file("text.mdb");
    struct Case {
        const char* what;
        std::function<void()> change;
        V words;              // empty: the open fails
        std::string reason;  // the end of the cannot-open description
    } cases[] = {
        {"another program adds a row", [&] { wm::testing::makeSqliteFile(path, "INSERT INTO Dictionary (Word) VALUES ('cherry')"); },
         V{"apple", "banana", "cherry"}, ""},
        {"another dictionary renamed over it",
         [&] {
             wm::testing::makeDictionary(other, {{"zebra", "", 1, "シマウマ", ""}});
             std::filesystem::rename(other, path);
         },
         V{"zebra"}, ""},
        {"moved away and another put in its place",
         [&] {
             std::filesystem::rename(path, dir.file("moved.mdb"));
             wm::testing::makeDictionary(path, {{"yak", "", 1, "ヤク", ""}});
         },
         V{"yak"}, ""},
        {"deleted", [&] { std::filesystem::remove(path); }, V{}, "ファイルが見つかりません。"},
        {"a text file renamed over it",
         [&] {
             wm::testing::writeBytes(text, std::string(4096, 'x'));
             std::filesystem::rename(text, path);
         },
         V{}, "辞書データベースではありません。"},
    };
    // Each case rebuilds the two-word file, keeps a marked connection on it, and then changes the
    // file. The next open must then either be an unmarked handle that reads the new words, or
    // throw kErrCannotOpen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file moved aside by the previous case is removed first, so every case starts from the
        // same folder.
        std::filesystem::remove(dir.file("moved.mdb"));
        std::filesystem::remove(path);
        wm::testing::makeDictionary(path, {{"apple", "", 1, "りんご", ""}, {"banana", "", 1, "バナナ", ""}});
        {
            Connection conn(path);
            mark(conn);
            ASSERT_EQ(words(conn), (V{"apple", "banana"}));
        }
        c.change();
        // A throw is accepted only in cases whose expected words are empty, so a case expected to
        // read words fails if its open throws.
        try {
            Connection conn(path);
            EXPECT_FALSE(marked(conn));
            EXPECT_EQ(words(conn), c.words);
        } catch (const Error& e) {
            EXPECT_TRUE(c.words.empty()) << e.description();
            EXPECT_EQ(e.number(), kErrCannotOpen);
            // The description is a fixed lead that holds the path, followed by the case's reason;
            // the reason is empty for the cases that should open.
            EXPECT_EQ(e.description(), "データベース ファイル '" + path + "' を開けません。" + c.reason);
        }
    }
}

TEST_F(KeptConnectionTest, AKeptConnectionHoldsNoLockBetweenUses)
{
    // Uses that end in the middle of reads: a walk stopped half-way, a query read in part.
    {
        Connection conn(path);
        auto rs = conn.openTable();
        rs->moveNext();
        // This leaves a query with rows still unread when the connection goes back to be kept, as
        // does the table walk stopped after one step.
        auto q = conn.execute("SELECT * FROM Dictionary WHERE Word Like 'a%' ORDER BY Word ASC");
        ASSERT_FALSE(q->eof());
    }
    // A writer that does not wait gets the file at once.
    sqlite3* db = nullptr;
    // This handle sets no busy timeout, so BEGIN EXCLUSIVE fails at once if any lock from the uses
    // above were still held; success shows none was.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    registerFunctions(db);
    EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT INTO Dictionary (Word) VALUES ('cherry'); COMMIT", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The transaction is begun and a row added but never committed. When the connection goes back to
// be kept, the transaction is rolled back, so the next user is not in one and sees only the two
// original words.
TEST_F(KeptConnectionTest, ATransactionLeftOpenIsRolledBack)
{
    {
        Connection conn(path);
        conn.beginTrans();
        auto rs = conn.openTable();
        rs->addNew();
        rs->set("Word", "cherry");
        rs->update();
    }
    Connection conn(path);
    EXPECT_FALSE(conn.inTransaction());
    EXPECT_EQ(words(conn), (V{"apple", "banana"}));
}

// The symlink names the same file as path, so closing by link closes the connection kept under
// path; kept connections are matched by file, not by the spelling of the path.
TEST_F(KeptConnectionTest, ClosingByAnotherPathOfTheFileClosesIt)
{
    const std::string link = dir.file("link.mdb");
    std::filesystem::create_symlink(path, link);
    {
        Connection conn(path);
        mark(conn);
    }
    CloseKeptConnections(link);
    Connection conn(path);
    EXPECT_FALSE(marked(conn));
}

// Closing is asked for while conn is still in use, and the result is that the handle is dropped
// when conn ends instead of being kept.
TEST_F(KeptConnectionTest, AConnectionClosedWhileInUseIsNotKept)
{
    {
        Connection conn(path);
        mark(conn);
        CloseKeptConnections(path);
    }
    Connection conn(path);
    EXPECT_FALSE(marked(conn));
}
