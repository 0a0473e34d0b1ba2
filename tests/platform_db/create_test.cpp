/*
 * Tests for making, opening and compacting dictionary databases, each on files in a temporary
 * folder, with raw sqlite3 calls and support helpers used to build files and read them back.
 * CreateDictionaryDatabase is expected to lay down the Dictionary table with six columns in a
 * fixed order, to refuse a path that already holds a file without touching its bytes, and to leave
 * no folders behind when it fails. Connection is expected never to create a file and to refuse
 * missing files, files that are not SQLite, and SQLite files whose table or WordID index differ
 * from a dictionary's. Each refusal carries kErrCannotOpen and a description naming the path and a
 * reason, and leaves the file as it was. CompactDatabase copies the rows left after a delete into
 * a new file and keeps the AutoID counter going.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/db.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm::db;

namespace {
// Reads the Dictionary table's columns straight from SQLite, so the check does not go through
// Connection; the result is each column as "name:type" followed by one space, which is why the
// expected strings end with a space.
std::string columnsOf(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info('Dictionary') ORDER BY cid", -1, &st, nullptr);
    std::string out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
               reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + " ";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}
}  // namespace

TEST(CreateDictionaryDatabase, MakesTheTableWithItsColumnsAndKey)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("new.mdb");
    CreateDictionaryDatabase(path);
    EXPECT_EQ(columnsOf(path), "Word:TEXT Pronunciation:TEXT WordPhrase:INTEGER Description:TEXT Example:TEXT AutoID:INTEGER ");
    Connection conn(path);
    auto rs = conn.openTable();
    // A freshly made file has no rows, so the table is at its end as soon as it is opened.
    EXPECT_TRUE(rs->eof());
    // Two rows with the same headword are added on purpose: the key is the pair of Word and
    // AutoID, so duplicates of Word are kept, told apart by AutoIDs 1 and 2, given in the order
    // the rows were added.
    for (int i = 0; i < 2; ++i) {
        rs->addNew();
        rs->set("Word", "same");
        rs->update();
    }
    EXPECT_EQ(wm::testing::keysInOrder(path),
              (std::vector<std::pair<std::string, std::int64_t>>{{"same", 1}, {"same", 2}}));
    // Once the writes are done, no rollback journal may be left beside the database.
    EXPECT_FALSE(wm::testing::exists(path + "-journal"));
}

TEST(CreateDictionaryDatabase, AnExistingFileIsLeftByteForByte)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("keep.mdb");
    // The file holds a few bytes that are not a database; the test expects kErrFileExists and the
    // same bytes afterwards, so creation must check for the file before it writes anything.
    wm::testing::writeBytes(path, "not yours");
    try {
        CreateDictionaryDatabase(path);
        // Reached only if no Error was thrown.
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrFileExists);
    }
    EXPECT_EQ(wm::testing::readBytes(path), "not yours");
}

TEST(CreateDictionaryDatabase, AFailureLeavesNothingBehind)
{
    wm::testing::TempDir dir;
    // None of the parent folders exist; the call must throw and must not create "missing" on its
    // way.
    EXPECT_THROW(CreateDictionaryDatabase(dir.file("missing/folder/x.mdb")), Error);
    EXPECT_FALSE(wm::testing::exists(dir.file("missing")));
}

TEST(Connection, NeverCreatesAFileAndRefusesForeignFiles)
{
    wm::testing::TempDir dir;
    struct Case {
        std::string path;
        // For other.mdb the contents field is only a marker: that file is made as a real SQLite
        // database by the block below instead.
        std::string contents;  // "" = leave missing
    } cases[] = {
        {dir.file("missing.mdb"), ""},
        {dir.file("text.mdb"), "this is a text file, not a database, and it is long enough......"},
        {dir.file("other.mdb"), "sqlite-other"},
    };
    {
        // Builds a genuine SQLite file whose only table is Other, before the loop, so it is a
        // well-formed database that is still no dictionary.
        sqlite3* db = nullptr;
        sqlite3_open(dir.file("other.mdb").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE Other(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    for (const auto& c : cases) {
        // The missing file gets nothing written, and the marker case is skipped so that the SQLite
        // file made above is not overwritten with text.
        if (!c.contents.empty() && c.contents != "sqlite-other")
            wm::testing::writeBytes(c.path, c.contents);
        try {
            Connection conn(c.path);
            ADD_FAILURE() << c.path;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrCannotOpen) << c.path;
        }
    }
    // A failed open of a missing path must not create an empty file there.
    EXPECT_FALSE(wm::testing::exists(dir.file("missing.mdb")));
}

TEST(Connection, ASqliteFileOfAnotherMakeIsNoDictionary)
{
    // The table and index as a dictionary has them, and ways in which a file of another
    // program (or one made by hand) differs. Each is refused at the open with the number of
    // a missing dictionary, and the file is left as it was.
    const std::string table =
        "CREATE TABLE Dictionary (Word TEXT COLLATE WORDFOLD, Pronunciation TEXT, WordPhrase INTEGER,"
        " Description TEXT, Example TEXT, AutoID INTEGER PRIMARY KEY AUTOINCREMENT);";
    const std::string index = "CREATE UNIQUE INDEX WordID ON Dictionary (Word COLLATE WORDFOLD, AutoID);";
    // Returns the table statement with one column definition removed, together with its comma and
    // the following space. Removing "Example TEXT" erases "Example TEXT, ". For the last column,
    // the end found is ")", so nothing past the name is erased and ", );" is left; the replace
    // turns that into ");".
    auto without = [&](const std::string& column) {
        std::string t = table;
        const std::size_t at = t.find(column);
        const std::size_t end = t.find_first_of(",)", at);
        t.erase(at, end - at + (t[end] == ',' ? 2 : 0));
        if (t.find(", )") != std::string::npos)
            t.replace(t.find(", )"), 3, ")");
        return t;
    };
    struct Case {
        const char* what;
        std::string sql;
        std::string reason;
    } cases[] = {
        {"another table only", "CREATE TABLE Other(x);", "テーブル 'Dictionary' がありません。"},
        {"a view named Dictionary",
         "CREATE TABLE T (Word TEXT COLLATE WORDFOLD, Pronunciation TEXT, WordPhrase INTEGER, Description TEXT,"
         " Example TEXT, AutoID INTEGER PRIMARY KEY AUTOINCREMENT);"
         "CREATE UNIQUE INDEX WordID ON T (Word COLLATE WORDFOLD, AutoID);"
         "CREATE VIEW Dictionary AS SELECT * FROM T;",
         "テーブル 'Dictionary' がありません。"},
        {"columns of another program", "CREATE TABLE Dictionary (id INTEGER PRIMARY KEY, term TEXT, meaning TEXT);",
         "テーブル 'Dictionary' に列 'Word' がありません。"},
        {"no Example", without("Example TEXT") + "CREATE INDEX WordID ON Dictionary (Word, AutoID);",
         "テーブル 'Dictionary' に列 'Example' がありません。"},
        {"no AutoID", without("AutoID INTEGER PRIMARY KEY AUTOINCREMENT") + "CREATE INDEX WordID ON Dictionary (Word);",
         "テーブル 'Dictionary' に列 'AutoID' がありません。"},
        {"headwords compared by their bytes",
         "CREATE TABLE Dictionary (Word TEXT, Pronunciation TEXT, WordPhrase INTEGER, Description TEXT, Example TEXT,"
         " AutoID INTEGER PRIMARY KEY AUTOINCREMENT);" + index,
         "列 'Word' が辞書の定義と異なります。"},
        {"an AutoID the database does not assign",
         "CREATE TABLE Dictionary (Word TEXT COLLATE WORDFOLD, Pronunciation TEXT, WordPhrase INTEGER,"
         " Description TEXT, Example TEXT, AutoID INTEGER);" + index,
         "列 'AutoID' が辞書の定義と異なります。"},
        {"no index", table, "インデックス 'WordID' がありません。"},
        {"the index on another table", table + "CREATE TABLE Other(Word, AutoID);"
                                                "CREATE INDEX WordID ON Other (Word, AutoID);",
         "インデックス 'WordID' がありません。"},
        {"an index by another name", table + "CREATE INDEX Words ON Dictionary (Word COLLATE WORDFOLD, AutoID);",
         "インデックス 'WordID' がありません。"},
        {"the index on Word alone", table + "CREATE INDEX WordID ON Dictionary (Word COLLATE WORDFOLD);",
         "インデックス 'WordID' が辞書の定義と異なります。"},
        {"the index in the other order", table + "CREATE INDEX WordID ON Dictionary (AutoID, Word COLLATE WORDFOLD);",
         "インデックス 'WordID' が辞書の定義と異なります。"},
        {"the index by bytes", table + "CREATE INDEX WordID ON Dictionary (Word COLLATE BINARY, AutoID);",
         "インデックス 'WordID' が辞書の定義と異なります。"},
        {"the index over some rows", table + "CREATE INDEX WordID ON Dictionary (Word, AutoID) WHERE WordPhrase = 1;",
         "インデックス 'WordID' が辞書の定義と異なります。"},
        {"the index with a third column", table + "CREATE INDEX WordID ON Dictionary (Word, AutoID, Example);",
         "インデックス 'WordID' が辞書の定義と異なります。"},
    };
    // Each case gets a file of its own (foreign1.mdb, foreign2.mdb, ...) so no case sees what an
    // earlier one left.
    wm::testing::TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("foreign" + std::to_string(++n) + ".mdb");
        wm::testing::makeSqliteFile(path, c.sql);
        // The bytes are read before the open so that the check below can show a refused open
        // changed nothing in the file.
        const std::string before = wm::testing::readBytes(path);
        try {
            Connection conn(path);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrCannotOpen);
            // The description is always the same sentence with the path, followed by the case's
            // own reason.
            EXPECT_EQ(e.description(), "データベース ファイル '" + path + "' を開けません。" + c.reason);
        }
        EXPECT_EQ(wm::testing::readBytes(path), before);
    }
    // The same table and index, also with names in other letter case, is a dictionary.
    wm::testing::makeSqliteFile(dir.file("own.mdb"), table + index);
    // A file built from the same statements as a dictionary must open.
    EXPECT_NO_THROW(Connection conn(dir.file("own.mdb")));
    // Lower-case names are accepted. The index here gives no collation, and SQLite then takes the
    // column's own WORDFOLD. That is why this file passes while "the index by bytes", which names
    // BINARY outright, is refused.
    wm::testing::makeSqliteFile(
        dir.file("case.mdb"),
        "CREATE TABLE dictionary (word TEXT COLLATE wordfold, pronunciation TEXT, wordphrase INTEGER,"
        " description TEXT, example TEXT, autoid INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE INDEX wordid ON dictionary (word, autoid);");
    EXPECT_NO_THROW(Connection conn(dir.file("case.mdb")));
}

TEST(Connection, FilesThatAreNoDatabaseSaySo)
{
    wm::testing::TempDir dir;
    // 4096 bytes of 'x' are no SQLite header, so this file must get the reason for "no dictionary
    // database", while the missing path gets the reason for a file not found.
    wm::testing::writeBytes(dir.file("text.mdb"), std::string(4096, 'x'));
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.file("missing.mdb"), "ファイルが見つかりません。"},
        {dir.file("text.mdb"), "辞書データベースではありません。"},
    };
    for (const auto& c : cases) {
        try {
            Connection conn(c.path);
            ADD_FAILURE() << c.path;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrCannotOpen);
            EXPECT_EQ(e.description(), "データベース ファイル '" + c.path + "' を開けません。" + c.reason);
        }
    }
}

TEST(Connection, OpensAReadOnlyFileForReading)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("ro.mdb");
    wm::testing::makeDictionary(path, {{"word", "", 1, "語", ""}});
    ::chmod(path.c_str(), 0444);
    Connection conn(path);
    auto rs = conn.openTable();
    EXPECT_EQ(rs->text("Word"), "word");
    // The superuser is not held back by permission bits, so the refused write is only checked for
    // other users.
    if (::geteuid() != 0) {
        rs->set("Word", "changed");
        try {
            rs->update();
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrReadOnly);
        }
    }
}

TEST(CompactDatabase, CopiesEveryRowIntoANewFile)
{
    wm::testing::TempDir dir;
    const std::string src = dir.file("src.mdb");
    wm::testing::makeDictionary(src, {{"b", "", 1, "", ""}, {"a", "", 2, "", ""}, {"c", "", 1, "", ""}});
    {
        Connection conn(src);
        auto rs = conn.openTable();
        // The rows were added as b, a, c, so "c" holds AutoID 3; seeking on the full key finds
        // exactly that row to delete.
        rs->seek("c", 3, SeekOption::FirstEQ);
        rs->deleteCurrent();
    }
    CompactDatabase(src, dir.file("dst.mdb"));
    // The copy holds only the surviving rows, listed in headword order, and each keeps its AutoID.
    EXPECT_EQ(wm::testing::keysInOrder(dir.file("dst.mdb")),
              (std::vector<std::pair<std::string, std::int64_t>>{{"a", 2}, {"b", 1}}));
    // The counter survives: a new row after compaction does not reuse a number.
    Connection conn(dir.file("dst.mdb"));
    auto rs = conn.openTable();
    rs->addNew();
    rs->set("Word", "d");
    rs->update();
    // The highest number ever handed out was 3, which belonged to the deleted "c", so the next row
    // gets 4 rather than 3.
    EXPECT_EQ(rs->integer("AutoID"), 4);
}

TEST(CompactDatabase, RefusesAnExistingTargetAndAMissingSource)
{
    wm::testing::TempDir dir;
    const std::string src = dir.file("src.mdb");
    wm::testing::makeDictionary(src, {{"a", "", 1, "", ""}});
    wm::testing::writeBytes(dir.file("dst.mdb"), "x");
    // The target exists, so compaction must throw and leave its single byte as it was.
    EXPECT_THROW(CompactDatabase(src, dir.file("dst.mdb")), Error);
    EXPECT_EQ(wm::testing::readBytes(dir.file("dst.mdb")), "x");
    // A missing source must throw before any target file is made.
    EXPECT_THROW(CompactDatabase(dir.file("nope.mdb"), dir.file("dst2.mdb")), Error);
    EXPECT_FALSE(wm::testing::exists(dir.file("dst2.mdb")));
}
