/*
 * Exercises the TableRecordset that Connection::openTable returns over the Dictionary table. It
 * walks rows in dictionary order, by Word regardless of case and then by AutoID, seeks by word and
 * AutoID, reads fields, and edits through addNew, set, update, cancelUpdate and deleteCurrent. The
 * fixture stores six rows whose AutoIDs 1 to 6 follow insertion order, and the at helper names
 * each position as Word#AutoID. Moving past either end leaves the cursor at EOF or BOF, where a
 * further move that way, or a field read, throws Error. beginTrans and rollbackTrans undo writes,
 * and a recordset closed with an addNew still pending drops it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/db.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm::db;
using wm::testing::Entry;

namespace {

// Each test gets a fresh temporary folder and dictionary file, so edits made in one test never
// show in another.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.file("d.mdb");
        // AutoIDs 1..6 in this order; dictionary order is apple(1) Apple(4) apple(6) banana(2) cherry(3) date(5).
        wm::testing::makeDictionary(path, {{"apple", "", 1, "りんご", ""},
                                           {"banana", "", 1, "バナナ", ""},
                                           {"cherry", "", 1, "さくらんぼ", ""},
                                           {"Apple", "", 1, "林檎", ""},
                                           {"date", "", 1, "なつめやし", ""},
                                           {"apple", "", 1, "りんご2", ""}});
    }
    wm::testing::TempDir dir;
    std::string path;
};

// Turns EOF, BOF or the current row into one comparable string. EOF is tested first, so EOF is
// reported when both flags are set.
std::string at(const TableRecordset& rs)
{
    if (rs.eof())
        return "EOF";
    if (rs.bof())
        return "BOF";
    return rs.text("Word") + "#" + rs.text("AutoID");
}

}  // namespace

TEST_F(TableTest, OpensOnTheFirstRowAndWalksInDictionaryOrder)
{
    Connection conn(path);
    auto rs = conn.openTable();
    std::vector<std::string> seen;
    // openTable stands on the first row, so the loop can read at once.
    while (!rs->eof()) {
        seen.push_back(at(*rs));
        rs->moveNext();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"apple#1", "Apple#4", "apple#6", "banana#2", "cherry#3", "date#5"}));
    // Moving on from EOF throws, while movePrevious from EOF lands on the last row.
    EXPECT_THROW(rs->moveNext(), Error);
    rs->movePrevious();  // from EOF to the last row
    EXPECT_EQ(at(*rs), "date#5");
    rs->moveFirst();
    // movePrevious from the first row goes to BOF. A further step back throws, and moveNext from
    // BOF returns to the first row.
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_THROW(rs->movePrevious(), Error);
    rs->moveNext();
    EXPECT_EQ(at(*rs), "apple#1");
    rs->moveLast();
    EXPECT_EQ(at(*rs), "date#5");
}

TEST_F(TableTest, SeekRules)
{
    // Each case seeks with a word, an AutoID and an option, then names where the cursor stands.
    // FirstEQ needs the word, compared regardless of case, and the AutoID to match, or it gives
    // EOF. BeforeEQ takes the last key not above (word, id), or EOF if there is none. After takes
    // the next key above, AfterEQ the first key not below, and Before the last key below.
    struct Case {
        const char* word;
        std::int64_t id;
        SeekOption option;
        const char* expect;
    } cases[] = {
        {"apple", 4, SeekOption::FirstEQ, "Apple#4"},
        {"APPLE", 6, SeekOption::FirstEQ, "apple#6"},   // equality ignores case
        {"apple", 2, SeekOption::FirstEQ, "EOF"},
        {"apples", 0, SeekOption::FirstEQ, "EOF"},
        {"banana", 2, SeekOption::BeforeEQ, "banana#2"},
        {"b", 0, SeekOption::BeforeEQ, "apple#6"},
        {"apple", 0, SeekOption::BeforeEQ, "EOF"},       // before the first row: EOF, not the first row
        {"a", 0, SeekOption::BeforeEQ, "EOF"},
        {"apple", 5, SeekOption::BeforeEQ, "Apple#4"},
        {"zebra", 0, SeekOption::BeforeEQ, "date#5"},     // after the last row: the last row
        {"", 0, SeekOption::BeforeEQ, "EOF"},
        {"apple", 4, SeekOption::After, "apple#6"},
        {"date", 5, SeekOption::After, "EOF"},
        {"b", 0, SeekOption::AfterEQ, "banana#2"},
        {"banana", 2, SeekOption::Before, "apple#6"},
    };
    Connection conn(path);
    auto rs = conn.openTable();
    for (const auto& c : cases) {
        // All cases share one cursor, so each seek must set the position regardless of where the
        // previous case left it.
        rs->seek(c.word, c.id, c.option);
        EXPECT_EQ(at(*rs), c.expect) << c.word << "," << c.id << " option " << static_cast<int>(c.option);
    }
}

TEST_F(TableTest, WalkContinuesFromASeek)
{
    Connection conn(path);
    auto rs = conn.openTable();
    // The walk continues from the row the seek found, apple#6, so the next rows are banana and
    // cherry, and two steps back return to apple#6.
    rs->seek("b", 0, SeekOption::BeforeEQ);
    rs->moveNext();
    EXPECT_EQ(at(*rs), "banana#2");
    rs->moveNext();
    EXPECT_EQ(at(*rs), "cherry#3");
    rs->movePrevious();
    rs->movePrevious();
    EXPECT_EQ(at(*rs), "apple#6");
    rs->moveNext();
    EXPECT_EQ(at(*rs), "banana#2");
}

TEST_F(TableTest, FieldsOfTheCurrentRowStayReadableAcrossMovesAndEdits)
{
    Connection conn(path);
    auto rs = conn.openTable();
    EXPECT_EQ(rs->text("Description"), "りんご");
    rs->moveNext();
    EXPECT_EQ(at(*rs), "Apple#4");
    EXPECT_EQ(rs->text("Description"), "林檎");
    EXPECT_EQ(rs->integer("WordPhrase"), 1);
    rs->set("Description", "changed");           // pending values show over the row
    EXPECT_EQ(rs->text("Description"), "changed");
    EXPECT_EQ(rs->text("Word"), "Apple");
    // cancelUpdate drops the pending value, so the stored description shows again.
    rs->cancelUpdate();
    EXPECT_EQ(rs->text("Description"), "林檎");
    rs->moveNext();
    rs->set("Example", "an example");
    rs->update();                                // the walked row, changed and read back
    EXPECT_EQ(at(*rs), "apple#6");
    EXPECT_EQ(rs->text("Example"), "an example");
    EXPECT_EQ(rs->text("Description"), "りんご2");
    rs->moveNext();
    EXPECT_EQ(at(*rs), "banana#2");
    rs->movePrevious();
    EXPECT_EQ(rs->text("Description"), "りんご2");
    rs->moveNext();
    rs->moveNext();
    EXPECT_EQ(at(*rs), "cherry#3");
    rs->seek("zebra", 0, SeekOption::FirstEQ);   // a seek that finds nothing leaves the row
    EXPECT_TRUE(rs->eof());
    rs->moveFirst();
    rs->moveNext();
    auto other = conn.openTable();               // a change made elsewhere during the walk
    other->seek("apple", 4, SeekOption::FirstEQ);
    other->set("Description", "elsewhere");
    other->update();
    EXPECT_EQ(rs->text("Description"), "林檎");   // the row as it was read
    rs->moveNext();
    rs->movePrevious();
    // Leaving the row and coming back reads it afresh, now with the change made through the other
    // cursor.
    EXPECT_EQ(rs->text("Description"), "elsewhere");
}

TEST_F(TableTest, AWalkedRowKeepsWhatItHeldWhenReachedThroughARollback)
{
    Connection conn(path);
    conn.beginTrans();
    auto writer = conn.openTable();
    writer->seek("apple", 4, SeekOption::FirstEQ);
    writer->set("Description", "in the transaction");
    writer->update();
    auto rs = conn.openTable();
    rs->moveNext();  // walked onto the row; its fields are not read yet
    EXPECT_EQ(at(*rs), "Apple#4");
    // The row's fields were taken when the cursor reached it inside the transaction, so the
    // rollback does not change what this cursor shows.
    conn.rollbackTrans();
    EXPECT_EQ(rs->text("Description"), "in the transaction");
    EXPECT_EQ(rs->integer("WordPhrase"), 1);
}

TEST_F(TableTest, ReadingAtTheEndIsTheNoCurrentRowError)
{
    Connection conn(path);
    auto rs = conn.openTable();
    // A FirstEQ seek for a key that does not exist leaves the cursor at EOF, and a read there
    // throws kErrNoCurrentRow with kErrorSource as its source.
    rs->seek("zz", 0, SeekOption::FirstEQ);
    try {
        rs->text("Word");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrNoCurrentRow);
        EXPECT_EQ(e.source(), kErrorSource);
    }
}

TEST_F(TableTest, AddUpdateDelete)
{
    Connection conn(path);
    auto rs = conn.openTable();
    // The new row gets AutoID 7, after the fixture's 1 to 6, and after update the cursor stands on
    // it.
    rs->addNew();
    rs->set("Word", "apple");
    rs->set("Pronunciation", "");
    rs->set("WordPhrase", 1);
    rs->set("Description", "new");
    rs->set("Example", "");
    rs->update();
    EXPECT_EQ(at(*rs), "apple#7");  // rising and never reused
    EXPECT_EQ(rs->text("Pronunciation"), "");

    rs->seek("banana", 2, SeekOption::FirstEQ);
    // Changing Word moves the row in key order, and the cursor follows it, so it still stands on
    // AutoID 2.
    rs->set("Word", "blueberry");
    rs->update();
    EXPECT_EQ(at(*rs), "blueberry#2");

    rs->seek("cherry", 3, SeekOption::FirstEQ);
    // After deleteCurrent no row is current and a read throws, yet the next move goes on from
    // where the deleted row stood.
    rs->deleteCurrent();
    EXPECT_THROW(rs->text("Word"), Error);
    rs->moveNext();  // the cursor kept its place
    EXPECT_EQ(at(*rs), "date#5");

    rs->seek("date", 5, SeekOption::FirstEQ);
    rs->deleteCurrent();
    rs->addNew();
    rs->set("Word", "fig");
    rs->update();
    EXPECT_EQ(at(*rs), "fig#8");  // AutoID 5 and 7 are not given again

    // keysInOrder reads the file separately from the cursor to confirm the stored order: blueberry
    // sorts after every apple, and cherry and date are gone.
    const auto keys = wm::testing::keysInOrder(path);
    std::vector<std::string> words;
    for (const auto& [w, id] : keys)
        words.push_back(w + "#" + std::to_string(id));
    EXPECT_EQ(words, (std::vector<std::string>{"apple#1", "Apple#4", "apple#6", "apple#7", "blueberry#2", "fig#8"}));
}

TEST_F(TableTest, NullFieldsReadAsEmptyText)
{
    Connection conn(path);
    auto rs = conn.openTable();
    rs->addNew();
    // Columns that were never set are stored empty of a value; text reads them as empty text and
    // integer reads them as 0.
    rs->set("Word", "zed");
    rs->update();
    EXPECT_EQ(rs->text("Example"), "");
    EXPECT_EQ(rs->text("Pronunciation"), "");
    EXPECT_EQ(rs->integer("WordPhrase"), 0);
}

TEST_F(TableTest, AnAddedRowReadsAsItWasStored)
{
    Connection conn(path);
    auto rs = conn.openTable();
    rs->addNew();
    rs->set("Word", "Kiwi");
    rs->set("WordPhrase", "2");  // a number column takes the number of a text
    rs->set("Description", "キウイ");
    rs->set("Pronunciation", 42);  // a text column takes the text of a number
    rs->update();
    auto fresh = conn.openTable();
    // A second cursor reads the row back from the file, and each field must agree with the first
    // cursor in being null, in being an integer, and in its text.
    fresh->seek("kiwi", rs->integer("AutoID"), SeekOption::FirstEQ);
    ASSERT_FALSE(fresh->eof());
    for (const char* f : {"Word", "Pronunciation", "WordPhrase", "Description", "Example", "AutoID"}) {
        const Value mine = rs->field(f), stored = fresh->field(f);
        EXPECT_EQ(mine.isNull(), stored.isNull()) << f;
        EXPECT_EQ(mine.isInteger(), stored.isInteger()) << f;
        EXPECT_EQ(mine.text(), stored.text()) << f;
    }
}

TEST_F(TableTest, AnAddedRowShowsTheDefaultsOfAForeignTable)
{
    // A table made elsewhere may fill columns itself; the new row shows what it stored.
    const std::string other = dir.file("other.mdb");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    registerFunctions(db);
    // This table declares defaults for Pronunciation and WordPhrase, and after update the new row
    // must show those stored defaults.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE Dictionary (Word TEXT NOT NULL COLLATE WORDFOLD, Pronunciation TEXT DEFAULT 'none',"
                           " WordPhrase INTEGER DEFAULT 1, Description TEXT, Example TEXT,"
                           " AutoID INTEGER PRIMARY KEY AUTOINCREMENT);"
                           "CREATE UNIQUE INDEX WordID ON Dictionary (Word COLLATE WORDFOLD, AutoID);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    Connection conn(other);
    auto rs = conn.openTable();
    rs->addNew();
    rs->set("Word", "lime");
    rs->update();
    EXPECT_EQ(rs->text("Pronunciation"), "none");
    EXPECT_EQ(rs->integer("WordPhrase"), 1);
    // Example has no default, so field reports it as null, where text would have given empty text.
    EXPECT_TRUE(rs->field("Example").isNull());
}

TEST_F(TableTest, LengthLimitsAreEnforced)
{
    Connection conn(path);
    auto rs = conn.openTable();
    // Limits are counted in characters, not bytes: Word takes 255 characters, including 255 copies
    // of the three-byte 語, but not 256; Pronunciation takes 64 but not 65; a 100000-character
    // Description is accepted.
    struct Case {
        const char* column;
        std::string value;
        bool ok;
    } cases[] = {
        {"Word", std::string(255, 'w'), true},
        {"Word", std::string(256, 'w'), false},
        {"Word", [] { std::string s; for (int i = 0; i < 255; ++i) s += "語"; return s; }(), true},
        {"Pronunciation", std::string(64, 'p'), true},
        {"Pronunciation", std::string(65, 'p'), false},
        {"Description", std::string(100000, 'd'), true},
    };
    for (const auto& c : cases) {
        rs->addNew();
        rs->set("Word", "x");
        rs->set(c.column, c.value);
        if (c.ok) {
            // A refused update throws kErrFieldTooLong, and cancelUpdate then clears the pending
            // row before the next case calls addNew.
            EXPECT_NO_THROW(rs->update()) << c.column << " " << c.value.size();
        } else {
            try {
                rs->update();
                ADD_FAILURE() << c.column;
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), kErrFieldTooLong);
            }
            rs->cancelUpdate();
        }
    }
}

TEST_F(TableTest, EmptyTableStandsAtTheEnd)
{
    const std::string empty = dir.file("empty.mdb");
    CreateDictionaryDatabase(empty);
    Connection conn(empty);
    auto rs = conn.openTable();
    // An empty table opens at EOF; a read throws, and even a BeforeEQ seek stays at EOF.
    EXPECT_TRUE(rs->eof());
    EXPECT_THROW(rs->text("Word"), Error);
    rs->seek("a", 0, SeekOption::BeforeEQ);
    EXPECT_TRUE(rs->eof());
}

TEST_F(TableTest, PendingNewRowIsDroppedWhenTheRecordsetCloses)
{
    {
        Connection conn(path);
        auto rs = conn.openTable();
        // update is never called, so closing the recordset and the connection at the brace leaves
        // the file with the fixture's 6 keys.
        rs->addNew();
        rs->set("Word", "ghost");
    }
    EXPECT_EQ(wm::testing::keysInOrder(path).size(), 6u);
}

TEST_F(TableTest, TransactionsRollBack)
{
    Connection conn(path);
    auto rs = conn.openTable();
    conn.beginTrans();
    rs->seek("date", 5, SeekOption::FirstEQ);
    rs->deleteCurrent();
    // rollbackTrans restores the deleted row, and a fresh seek finds it again.
    conn.rollbackTrans();
    rs->seek("date", 5, SeekOption::FirstEQ);
    EXPECT_EQ(at(*rs), "date#5");
}
