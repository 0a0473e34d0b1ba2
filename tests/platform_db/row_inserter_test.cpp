/*
 * Tests of the dictionary database layer: rows appended through RowInserter, the WordID index
 * dropped and built again, the connection's commit guard and cache size, and how opening treats a
 * file left without its index. Each test makes its file in a temporary folder and writes through a
 * Connection, with inserts between beginTrans and commitTrans. Results are then read back through
 * rowsByAutoID, wm::testing::keysInOrder or a second sqlite3 handle opened by scalar, so the
 * checks see what reached the file.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/db/db.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm::db;

namespace {

using Row = std::tuple<std::string, std::string, int, std::string, std::string>;

// Returns every Dictionary row, in AutoID order, as a Row tuple. AutoID order is insertion order,
// so it can be compared with the order of the insert calls. WordPhrase is narrowed to int to match
// the tuple.
std::vector<Row> rowsByAutoID(Connection& conn)
{
    std::vector<Row> out;
    for (auto rs = conn.execute("SELECT * FROM Dictionary ORDER BY AutoID"); !rs->eof(); rs->moveNext())
        out.push_back({rs->text("Word"), rs->text("Pronunciation"), static_cast<int>(rs->integer("WordPhrase")),
                       rs->text("Description"), rs->text("Example")});
    return out;
}

// The first column of the first row of a query run on the file directly.
std::string scalar(const std::string& path, const char* sql)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &st, nullptr);
    // A query that returns no row gives "", and so does a SQL NULL in the first column. Callers
    // that need a real value check for "" first, as the index-SQL check does.
    std::string out = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)
                          ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                          : "";
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return out;
}

}  // namespace

TEST(RowInserter, AppendsRowsAsGivenWithRisingAutoIDs)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("d.mdb");
    // The file starts with one row, AutoID 1, so the three inserts below must come out as AutoIDs
    // 2, 3 and 4.
    wm::testing::makeDictionary(path, {{"old", "", 1, "古い", ""}});
    {
        Connection conn(path);
        RowInserter ins(conn);
        conn.beginTrans();
        ins.insert("apple", "ǽpl", 1, "りんご", "an apple a day");
        ins.insert("", "", 1, "", "");  // empty texts are stored as empty texts
        ins.insert("Apple", "", 2, "林檎", "");
        conn.commitTrans();
    }
    Connection conn(path);
    EXPECT_EQ(rowsByAutoID(conn), (std::vector<Row>{{"old", "", 1, "古い", ""},
                                                      {"apple", "ǽpl", 1, "りんご", "an apple a day"},
                                                      {"", "", 1, "", ""},
                                                      {"Apple", "", 2, "林檎", ""}}));
    // Index order folds case and breaks ties by AutoID. "apple" (2) comes before "Apple" (4), and
    // the empty word (3) sorts first.
    EXPECT_EQ(wm::testing::keysInOrder(path),
              (std::vector<std::pair<std::string, std::int64_t>>{{"", 3}, {"apple", 2}, {"Apple", 4}, {"old", 1}}));
    // Empty pronunciations and examples must be stored as '' rather than NULL, so this count is 0.
    EXPECT_EQ(scalar(path, "SELECT count(*) FROM Dictionary WHERE Pronunciation IS NULL OR Example IS NULL"), "0");
}

TEST(RowInserter, ARefusedRowStoresNothingAndTheNextOneGoesOn)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("d.mdb");
    CreateDictionaryDatabase(path);
    Connection conn(path);
    RowInserter ins(conn);
    conn.beginTrans();
    ins.insert("a", "", 1, "", "");
    try {
        // A 256-character Word is refused with kErrFieldTooLong.
        ins.insert(std::string(256, 'w'), "", 1, "", "");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrFieldTooLong);
    }
    // A 65-character Pronunciation is refused as well.
    EXPECT_THROW(ins.insert("b", std::string(65, 'p'), 1, "", ""), Error);
    ins.insert("c", "", 1, "", "");
    // A refused row does not end the transaction the rows around it belong to.
    EXPECT_TRUE(conn.inTransaction());
    conn.commitTrans();
    // Neither refused row is stored, so "c" follows "a" as AutoID 2.
    EXPECT_EQ(wm::testing::keysInOrder(path), (std::vector<std::pair<std::string, std::int64_t>>{{"a", 1}, {"c", 2}}));
}

TEST(RowInserter, ATableOfAnotherShapeIsRefusedBeforeAnyRow)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("other.mdb");
    // A database with a table of that name but other columns.
    CreateDictionaryDatabase(path);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // Keeps the table name Dictionary but gives it other columns, so only its shape differs.
    sqlite3_exec(raw, "DROP TABLE Dictionary; CREATE TABLE Dictionary (Word TEXT, Meaning TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    // The bytes are read now and compared after the failed open, to show that the refusal wrote
    // nothing.
    const std::string before = wm::testing::readBytes(path);
    // Opening refuses the file already; no inserter is ever made on it.
    EXPECT_THROW(
        {
            Connection conn(path);
            RowInserter ins(conn);
        },
        Error);
    EXPECT_EQ(wm::testing::readBytes(path), before);
}

TEST(WordIndex, DroppedAndBuiltAgainGivesTheSameOrder)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("d.mdb");
    CreateDictionaryDatabase(path);
    Connection conn(path);
    EXPECT_TRUE(HasWordIndex(conn));
    DropWordIndex(conn);
    EXPECT_FALSE(HasWordIndex(conn));
    DropWordIndex(conn);  // dropping a missing index is no error
    {
        RowInserter ins(conn);
        conn.beginTrans();
        // The full-width "ｂ" sorts after "b": the expected order is A(2), a(3), b(1), ｂ(4).
        for (const char* w : {"b", "A", "a", "ｂ"})
            ins.insert(w, "", 1, "", "");
        conn.commitTrans();
    }
    BuildWordIndex(conn);
    BuildWordIndex(conn);  // building it twice is no error
    EXPECT_TRUE(HasWordIndex(conn));
    EXPECT_EQ(wm::testing::keysInOrder(path),
              (std::vector<std::pair<std::string, std::int64_t>>{{"A", 2}, {"a", 3}, {"b", 1}, {"ｂ", 4}}));
    // The index is the one a new dictionary has, so the table reads as a table made here.
    wm::testing::TempDir other;
    CreateDictionaryDatabase(other.file("fresh.mdb"));
    const char* indexSql = "SELECT sql FROM sqlite_schema WHERE name = 'WordID'";
    EXPECT_NE(scalar(path, indexSql), "");
    // The rebuilt index's CREATE statement must match the one in a newly created dictionary, text
    // for text.
    EXPECT_EQ(scalar(path, indexSql), scalar(other.file("fresh.mdb"), indexSql));
}

TEST(Connection, ACommitTheGuardRefusesFailsAndRollsBack)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("d.mdb");
    CreateDictionaryDatabase(path);
    Connection conn(path);
    int commits = 0;
    // ++commits yields 1, 2, 3, so only the second commit, for "two", is refused.
    conn.setCommitGuard([&] { return ++commits != 2; });
    RowInserter ins(conn);
    for (const char* w : {"one", "two", "three"}) {
        conn.beginTrans();
        ins.insert(w, "", 1, "", "");
        if (std::string(w) == "two") {
            // A refused commit throws and rolls back, leaving no transaction open for the next
            // beginTrans.
            EXPECT_THROW(conn.commitTrans(), Error);
            EXPECT_FALSE(conn.inTransaction());
        } else {
            conn.commitTrans();
        }
    }
    // Clears the guard so that no later commit on this connection is checked.
    conn.setCommitGuard(nullptr);
    // "three" takes AutoID 2, the number the rolled-back "two" would have had.
    EXPECT_EQ(wm::testing::keysInOrder(path), (std::vector<std::pair<std::string, std::int64_t>>{{"one", 1}, {"three", 2}}));
    EXPECT_FALSE(conn.readOnly());
}

TEST(Connection, TheCacheSizeCanBeRaised)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("d.mdb");
    CreateDictionaryDatabase(path);
    Connection conn(path);
    auto cacheSize = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(conn.handle(), "PRAGMA cache_size", -1, &st, nullptr);
        const int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_finalize(st);
        return v;
    };
    // A negative SQLite cache_size counts KiB: -32768 is 32 MiB after opening. SetCacheSize(conn,
    // 256) gives -262144, which is 256 MiB.
    EXPECT_EQ(cacheSize(), -32768);
    SetCacheSize(conn, 256);
    EXPECT_EQ(cacheSize(), -262144);
}

TEST(WordIndex, ALoadKilledWithTheIndexDroppedIsRepairedWhenOpened)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("d.mdb");
    CreateDictionaryDatabase(path);
    {
        Connection conn(path);
        DropWordIndex(conn);
        RowInserter ins(conn);
        conn.beginTrans();
        for (const char* w : {"b", "a"})
            ins.insert(w, "", 1, "", "");
        conn.commitTrans();
        // The load ends here without building the index again, as a killed one does.
    }
    // Read-only, the file cannot be repaired: it is refused like any file without the index.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // When the process can still write the file despite mode 0444, the refusal check is skipped.
    if (::access(path.c_str(), W_OK) != 0) {  // root writes anyway
        EXPECT_THROW(Connection conn(path), Error);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // Opened writable, the file is repaired: its index is built again, putting a(2) before b(1).
    Connection conn(path);
    EXPECT_TRUE(HasWordIndex(conn));
    EXPECT_EQ(wm::testing::keysInOrder(path), (std::vector<std::pair<std::string, std::int64_t>>{{"a", 2}, {"b", 1}}));
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn.handle(), "PRAGMA user_version", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // user_version reads 0 after the repair.
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
}

TEST(WordIndex, AFileWithoutTheIndexAndWithoutTheLoadMarkIsNotTouched)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("d.mdb");
    CreateDictionaryDatabase(path);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The index is dropped through a plain sqlite3 handle instead of DropWordIndex. This leaves a
    // file without the index that the library's own drop would produce.
    ASSERT_EQ(sqlite3_exec(raw, "DROP INDEX WordID", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    const std::string before = wm::testing::readBytes(path);
    EXPECT_THROW(Connection conn(path), Error);
    // The refused open must leave every byte of the file as it was.
    EXPECT_EQ(wm::testing::readBytes(path), before);
}
