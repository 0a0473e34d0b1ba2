/*
 * Checks the SQL layer over a nine-row dictionary. It covers Access-style SELECT TOP statements
 * with LIKE patterns, the error numbers and Japanese texts for bad patterns and engine errors, the
 * query plans that must use the WordID index, and field access on a query row. run opens a
 * connection for one statement and collects Word from each row in result order.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/db.h"
#include "platform/db/sql_translate.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm::db;

namespace {

class QueryTest : public ::testing::Test {
protected:
    // The rows are written in this order; the last test expects apple pie to have AutoID 3, which
    // matches numbering in insertion order from 1.
    void SetUp() override
    {
        path = dir.file("q.mdb");
        wm::testing::makeDictionary(path, {{"apple", "", 1, "りんご", "An apple a day."},
                                           {"apples", "", 1, "りんご(複数)", ""},
                                           {"apple pie", "", 2, "アップルパイ", "I like apple pie."},
                                           {"Apple", "", 1, "アップル社", ""},
                                           {"pineapple", "", 1, "パイナップル", ""},
                                           {"50% off", "", 2, "半額", ""},
                                           {"snake_case", "", 1, "スネークケース", ""},
                                           {"it's", "", 2, "それは", ""},
                                           {"[tag]", "", 1, "タグ", ""}});
    }
    std::vector<std::string> run(const std::string& sql)
    {
        Connection conn(path);
        auto rs = conn.execute(sql);
        std::vector<std::string> out;
        while (!rs->eof()) {
            out.push_back(rs->text("Word"));
            rs->moveNext();
        }
        return out;
    }
    wm::testing::TempDir dir;
    std::string path;
};

using V = std::vector<std::string>;

}  // namespace

// The expected lists put apple before Apple and both before apple pie, so Word sorts without
// regard to letter case. 'apple%_%' leaves out apple itself because %_% needs one more character.
// '[!a-z]%' leaves out Apple because the range ignores case. The doubled quote in 'it''s%' is one
// quote in the string.
TEST_F(QueryTest, ThePatternsOfTheSearchModes)
{
    struct Case {
        std::string sql;
        V words;
    } cases[] = {
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like 'apple%_%' ORDER BY Word ASC", V{"apple pie", "apples"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like 'APPLE%' ORDER BY Word ASC",
         V{"apple", "Apple", "apple pie", "apples"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%ppl%_%' ORDER BY Word ASC",
         V{"apple", "Apple", "apple pie", "apples", "pineapple"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%apple' ORDER BY Word ASC", V{"pineapple"}},
        {"SELECT TOP 2 * FROM Dictionary WHERE Word Like 'a%' ORDER BY Word ASC", V{"apple", "Apple"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE WordPhrase = 2 AND Word Like 'apple%' ORDER BY Word ASC",
         V{"apple pie"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like '50[%]%' ORDER BY Word ASC", V{"50% off"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like '%[_]%' ORDER BY Word ASC", V{"snake_case"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like '[[]%' ORDER BY Word ASC", V{"[tag]"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like 'it''s%' ORDER BY Word ASC", V{"it's"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Description Like '%アップル%'", V{"apple pie", "Apple"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like 'apple%' AND Example Like '%APPLE%' ORDER BY Word ASC",
         V{"apple", "apple pie"}},
        {"SELECT TOP 1 * FROM Dictionary WHERE Word = 'APPLE'", V{"apple"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like '[a-b]%' ORDER BY Word ASC",
         V{"apple", "Apple", "apple pie", "apples"}},
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like '[!a-z]%' ORDER BY Word ASC", V{"50% off", "[tag]"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.sql), c.words) << c.sql;
}

// The pattern's [ is never closed. The error must be the syntax one with the pattern message, not
// the number used when a dictionary cannot be opened.
TEST_F(QueryTest, AMalformedPatternIsAnErrorNotAMissingDictionary)
{
    Connection conn(path);
    try {
        conn.execute("SELECT TOP 500 * FROM Dictionary WHERE Word Like 'ab[c%' ORDER BY Word ASC");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrSyntax);
        EXPECT_NE(e.number(), kErrCannotOpen);
        EXPECT_NE(e.number(), 5);
        EXPECT_EQ(e.description(), "パターン文字列が正しくありません（[ が閉じていません）");
    }
}

// The statements are prepared and stepped on the raw handle; conn.raise then turns the failing
// result code into an Error, keeping the engine's own text after the Japanese lead for SQLite
// errors.
TEST_F(QueryTest, EngineErrorsKeepTheirNumbersAndReadInJapanese)
{
    // What the engine itself reports: the dictionary's LIKE given a malformed pattern, and a
    // statement SQLite refuses (its own text follows a Japanese lead).
    struct Case {
        const char* sql;
        std::int32_t number;
        const char* description;
    } cases[] = {
        {"SELECT jet_like('ab[c%', Word) FROM Dictionary", kErrSyntax,
         "パターン文字列が正しくありません（[ が閉じていません）"},
        {"SELECT jet_like('[z-a]', Word) FROM Dictionary", kErrSyntax,
         "パターン文字列が正しくありません（範囲の終わりが始まりより前にあります）"},
        {"SELECT Secret FROM Dictionary", kErrEngine, "データベース エンジンのエラー: no such column: Secret"},
    };
    Connection conn(path);
    for (const auto& c : cases) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(conn.handle(), c.sql, -1, &st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(st);
        EXPECT_NE(rc, SQLITE_ROW) << c.sql;
        try {
            conn.raise(rc, "step");
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.sql;
            EXPECT_EQ(e.description(), c.description) << c.sql;
        }
        sqlite3_finalize(st);
    }
}

// translateSelect turns the literal prefix 'ab' into a range on Word; column 3 of each EXPLAIN
// QUERY PLAN row is its detail text. The absence of TEMP B-TREE shows ORDER BY Word is served by
// the index, with no separate sort.
TEST_F(QueryTest, ALiteralPrefixUsesTheIndex)
{
    Connection conn(path);
    const auto q = translateSelect("SELECT TOP 500 * FROM Dictionary WHERE Word Like 'ab%_%' ORDER BY Word ASC");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(conn.handle(), ("EXPLAIN QUERY PLAN " + q.sql).c_str(), -1, &st, nullptr), SQLITE_OK);
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW)
        plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
    sqlite3_finalize(st);
    EXPECT_NE(plan.find("USING INDEX WordID (Word>? AND Word<?)"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

// These are the two statements of a table walk: the next row after a (Word, AutoID) position, and
// the row at or before it, read backwards with LIMIT 1. Both must walk WordID without a sort.
TEST_F(QueryTest, TheTableWalkUsesTheIndex)
{
    Connection conn(path);
    for (const char* sql :
         {"SELECT * FROM Dictionary WHERE (Word, AutoID) > (?1, ?2) ORDER BY Word, AutoID",
          "SELECT * FROM Dictionary WHERE (Word, AutoID) <= (?1, ?2) ORDER BY Word DESC, AutoID DESC LIMIT 1"}) {
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(conn.handle(), (std::string("EXPLAIN QUERY PLAN ") + sql).c_str(), -1, &st, nullptr),
                  SQLITE_OK);
        std::string plan;
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
        sqlite3_finalize(st);
        EXPECT_NE(plan.find("USING INDEX WordID"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
    }
}

// Field names are looked up without regard to case ("word"). After the last row, eof is true and
// reading a field throws Error.
TEST_F(QueryTest, FieldsOfAQueryRow)
{
    Connection conn(path);
    auto rs = conn.execute("SELECT TOP 1 * FROM Dictionary WHERE Word = 'apple pie'");
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->text("word"), "apple pie");
    EXPECT_EQ(rs->integer("WordPhrase"), 2);
    EXPECT_EQ(rs->integer("AutoID"), 3);
    EXPECT_EQ(rs->text("Example"), "I like apple pie.");
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    EXPECT_THROW(rs->text("Word"), Error);
}
