/*
 * Checks translateSelect, which turns a narrow SELECT dialect with TOP and LIKE on the Dictionary
 * table into SQLite text with ? marks plus a list of bound values, and also checks
 * prefixUpperBound and the QueryShape attached to each result. Every test feeds one statement and
 * compares the produced SQL, the bound texts in order, or the Error thrown, which carries
 * kErrSyntax and a Japanese description. A LIKE whose pattern begins with literal text becomes a
 * key range, Word >= prefix AND Word < bound, followed by a jet_like call, so it binds three
 * values.
 */
#include <gtest/gtest.h>

#include "platform/db/sql_translate.h"

using namespace wm::db;

namespace {
// Flattens the bound values to text in binding order, which is the left-to-right order of the ?
// marks, so a test can compare all of them with one vector.
std::vector<std::string> texts(const TranslatedQuery& q)
{
    std::vector<std::string> out;
    for (const auto& v : q.params)
        out.push_back(v.text());
    return out;
}
}  // namespace

TEST(SqlTranslate, PrefixQueryUsesTheKeyRangeAndBindsTheLiteral)
{
    // The prefix ends at the first wildcard, so 'apple%_%' gives "apple", and its bound "applf"
    // raises the last character by one; the whole pattern still goes to jet_like to filter inside
    // the range. The * expands to the six named columns, and AutoID ASC is added after Word so
    // that ties come out in a fixed order.
    const auto q = translateSelect("SELECT TOP 500 * FROM Dictionary WHERE Word Like 'apple%_%' ORDER BY Word ASC");
    EXPECT_EQ(q.sql,
              "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary WHERE "
              "(Word >= ? AND Word < ? AND jet_like(?, Word)) ORDER BY Word ASC, AutoID ASC LIMIT 500");
    EXPECT_EQ(texts(q), (std::vector<std::string>{"apple", "applf", "apple%_%"}));
}

TEST(SqlTranslate, FiltersConditionsAndOrders)
{
    // A doubled quote in a literal becomes one quote in the bound text, so 'it''s%' yields the
    // prefix it's, the bound it't and the pattern it's%. The WordPhrase number 2 is bound as well,
    // and it comes first because it appears first in the statement.
    const auto q = translateSelect(
        "SELECT TOP 50 * FROM Dictionary WHERE WordPhrase = 2 AND Word like 'it''s%' ORDER BY Word, AutoID ASC");
    EXPECT_EQ(q.sql,
              "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary WHERE "
              "WordPhrase = ? AND (Word >= ? AND Word < ? AND jet_like(?, Word)) ORDER BY Word ASC, AutoID ASC "
              "LIMIT 50");
    EXPECT_EQ(texts(q), (std::vector<std::string>{"2", "it's", "it't", "it's%"}));

    // Patterns that begin with a wildcard have no prefix, so no key range is emitted and each LIKE
    // becomes a bare jet_like call; with no ORDER BY in the input, none is emitted.
    const auto t = translateSelect(
        "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%x%' AND Example Like '%y%'");
    EXPECT_EQ(t.sql,
              "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary WHERE "
              "jet_like(?, Description) AND jet_like(?, Example) LIMIT 500");

    // Without TOP no LIMIT is emitted, and an equality binds the literal with its doubled quote
    // reduced to one.
    const auto e = translateSelect("SELECT * FROM Dictionary WHERE Word = 'a''b'");
    EXPECT_EQ(e.sql, "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary WHERE Word = ?");
    EXPECT_EQ(texts(e), (std::vector<std::string>{"a'b"}));
}

TEST(SqlTranslate, InjectionStaysInsideTheLiteral)
{
    // Because the quote is doubled, OR 1=1 -- stays inside the literal and is bound as data; the
    // search for 1=1 in the SQL shows it never reaches the statement text.
    const auto q = translateSelect("SELECT TOP 5 * FROM Dictionary WHERE Word Like 'x'' OR 1=1 --%'");
    EXPECT_EQ(texts(q).back(), "x' OR 1=1 --%");
    EXPECT_EQ(q.sql.find("1=1"), std::string::npos);
    // With an unquoted OR 1=1 followed by a semicolon and a second statement, the whole input must
    // be refused rather than split into parts.
    EXPECT_THROW(translateSelect("SELECT * FROM Dictionary WHERE Word = 'x' OR 1=1; DROP TABLE Dictionary"), Error);
}

TEST(SqlTranslate, RefusesWhatItDoesNotKnow)
{
    // Each case is one form outside the dialect: another verb, a column list, another table, an
    // unknown column, an unclosed literal, an unclosed bracket inside a pattern, and an ORDER BY
    // with no column.
    struct Case {
        const char* sql;
    } cases[] = {
        {"DELETE FROM Dictionary"},
        {"SELECT Word FROM Dictionary"},
        {"SELECT * FROM Other"},
        {"SELECT * FROM Dictionary WHERE Secret = 1"},
        {"SELECT * FROM Dictionary WHERE Word Like 'abc"},
        {"SELECT * FROM Dictionary WHERE Word Like 'a[bc'"},
        {"SELECT * FROM Dictionary ORDER BY"},
    };
    for (const auto& c : cases) {
        try {
            translateSelect(c.sql);
            // This is reached only when nothing was thrown, and it prints the statement that
            // slipped through.
            ADD_FAILURE() << c.sql;
        } catch (const Error& e) {
            // Every refusal is a syntax error and never the error for a file that cannot be
            // opened.
            EXPECT_EQ(e.number(), kErrSyntax) << c.sql;
            EXPECT_NE(e.number(), kErrCannotOpen);
        }
    }
}

TEST(SqlTranslate, UpperBoundSkipsCharactersThatFoldAway)
{
    // The bound is the smallest string above every string that starts with the prefix under the
    // Word ordering, so for "ab" the last character rises by one, from b to c.
    EXPECT_EQ(prefixUpperBound("ab"), "ac");
    EXPECT_EQ(prefixUpperBound("@"), "[");          // "A".."Z" fold to small letters: skip them
    EXPECT_EQ(prefixUpperBound(""), "");
    // U+10FFFF cannot rise, so it is dropped and the character before it rises instead, turning
    // "a" into "b".
    EXPECT_EQ(prefixUpperBound("a\U0010FFFF"), "b");
}

TEST(SqlTranslate, RefusalsSayWhatIsWrongInJapanese)
{
    // Each case pairs a statement with its exact description. Pattern faults share one lead phrase
    // and all other faults share another, with the detail in brackets after it, and the source
    // must always be kErrorSource.
    struct Case {
        const char* sql;
        const char* description;
    } cases[] = {
        {"SELECT * FROM Dictionary WHERE Word Like 'a[bc'", "パターン文字列が正しくありません（[ が閉じていません）"},
        {"SELECT * FROM Dictionary WHERE Word Like '[z-a]%'",
         "パターン文字列が正しくありません（範囲の終わりが始まりより前にあります）"},
        {"SELECT * FROM Dictionary WHERE Word Like 'abc", "SQL 文の構文が正しくありません（文字列が閉じていません）"},
        {"SELECT * FROM [Dictionary", "SQL 文の構文が正しくありません（[ が閉じていません）"},
        {"SELECT * FROM Dictionary WHERE Word = 'a' ＃", "SQL 文の構文が正しくありません（文字 '＃' は使用できません）"},
        {"DELETE FROM Dictionary", "SQL 文の構文が正しくありません（SELECT がありません）"},
        {"SELECT TOP x * FROM Dictionary", "SQL 文の構文が正しくありません（TOP の後に数値がありません）"},
        {"SELECT TOP -1 * FROM Dictionary", "SQL 文の構文が正しくありません（TOP の値が負の数です）"},
        {"SELECT TOP 99999999999999999999 * FROM Dictionary", "SQL 文の構文が正しくありません（数値が範囲を超えています）"},
        {"SELECT Word FROM Dictionary", "SQL 文の構文が正しくありません（選択できるのは * だけです）"},
        {"SELECT * FROM Other", "SQL 文の構文が正しくありません（テーブル 'Other' はありません）"},
        {"SELECT * FROM Dictionary WHERE Secret = 1", "SQL 文の構文が正しくありません（列 'Secret' はありません）"},
        {"SELECT * FROM Dictionary WHERE (Word = 'a'", "SQL 文の構文が正しくありません（) がありません）"},
        {"SELECT * FROM Dictionary WHERE Word NOT = 'a'", "SQL 文の構文が正しくありません（NOT の後に LIKE がありません）"},
        {"SELECT * FROM Dictionary WHERE Word Like 1", "SQL 文の構文が正しくありません（LIKE の後に文字列がありません）"},
        {"SELECT * FROM Dictionary WHERE Word 'a'", "SQL 文の構文が正しくありません（比較演算子がありません）"},
        {"SELECT * FROM Dictionary WHERE Word = Word", "SQL 文の構文が正しくありません（比較する値がありません）"},
        {"SELECT * FROM Dictionary WHERE 'a' = Word", "SQL 文の構文が正しくありません（列名がありません）"},
        {"SELECT * FROM Dictionary ORDER BY", "SQL 文の構文が正しくありません（SQL 文が途中で終わっています）"},
        {"SELECT * FROM Dictionary ORDER Word", "SQL 文の構文が正しくありません（BY がありません）"},
        {"SELECT * FROM Dictionary x", "SQL 文の構文が正しくありません（SQL 文の後に余分な文字列があります）"},
    };
    for (const auto& c : cases) {
        try {
            translateSelect(c.sql);
            ADD_FAILURE() << c.sql;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrSyntax) << c.sql;
            EXPECT_EQ(e.description(), c.description) << c.sql;
            EXPECT_EQ(e.source(), kErrorSource);
        }
    }
}

TEST(SqlTranslate, TheShapeOfAQueryTellsWhatTheSearchIndexCanAnswer)
{
    using Order = QueryShape::Order;
    // Each case gives the expected shape: conjunction, top (-1 when the statement has no TOP), the
    // order kind, whether a WordPhrase equality scopes the query and with which value, and each
    // LIKE as a column index in the expanded list (Word 0, Description 3, Example 4) with its
    // unescaped pattern.
    struct Case {
        const char* sql;
        bool conjunction;
        long long top;
        Order order;
        bool scoped;
        std::int64_t wordPhrase;
        std::vector<std::pair<int, std::string>> likes;
    } cases[] = {
        {"SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%ab%_%' ORDER BY Word ASC", true, 500, Order::ByKey,
         false, 0, {{0, "%_%ab%_%"}}},
        {"SELECT TOP 7 * FROM Dictionary WHERE WordPhrase = 2 AND Description Like '%it''s%'", true, 7, Order::None,
         true, 2, {{3, "%it's%"}}},
        {"SELECT TOP 9 * FROM Dictionary WHERE WordPhrase = 1 AND Word Like 'a%' AND Description Like '%x%'"
         " AND Example Like '%y%' ORDER BY Word ASC",
         true, 9, Order::ByKey, true, 1, {{0, "a%"}, {3, "%x%"}, {4, "%y%"}}},
        {"SELECT TOP 50 * FROM Dictionary WHERE Word like 'a%' ORDER BY Word, AutoID ASC", true, 50, Order::ByKey,
         false, 0, {{0, "a%"}}},
        {"SELECT * FROM Dictionary WHERE Example Like '%y%'", true, -1, Order::None, false, 0, {{4, "%y%"}}},
        {"SELECT * FROM Dictionary WHERE Word Like '%y%' ORDER BY Word DESC", true, -1, Order::Other, false, 0,
         {{0, "%y%"}}},
        {"SELECT * FROM Dictionary WHERE Word Like '%y%' ORDER BY AutoID", true, -1, Order::Other, false, 0,
         {{0, "%y%"}}},
        {"SELECT * FROM Dictionary WHERE Word Like '%y%' OR Word Like '%z%'", false, -1, Order::None, false, 0,
         {{0, "%y%"}, {0, "%z%"}}},
        {"SELECT * FROM Dictionary WHERE Word NOT Like '%y%'", false, -1, Order::None, false, 0, {}},
        {"SELECT * FROM Dictionary WHERE (Word Like '%y%')", false, -1, Order::None, false, 0, {{0, "%y%"}}},
        {"SELECT * FROM Dictionary WHERE Pronunciation Like '%y%'", false, -1, Order::None, false, 0, {}},
        {"SELECT TOP 1 * FROM Dictionary WHERE AutoID = 5", false, 1, Order::None, false, 0, {}},
        {"SELECT * FROM Dictionary WHERE WordPhrase = 1 AND WordPhrase = 2", false, -1, Order::None, true, 1, {}},
    };
    // The cases show that only ORDER BY Word ASC, with or without AutoID after it, counts as
    // ByKey. OR, NOT, parentheses, a LIKE on Pronunciation, an AutoID equality or a repeated
    // WordPhrase each clear conjunction; in the repeated case the first value, 1, is the one kept.
    for (const Case& c : cases) {
        const QueryShape s = translateSelect(c.sql).shape;
        EXPECT_EQ(s.conjunction, c.conjunction) << c.sql;
        EXPECT_EQ(s.top, c.top) << c.sql;
        EXPECT_EQ(s.order, c.order) << c.sql;
        EXPECT_EQ(s.hasWordPhrase, c.scoped) << c.sql;
        EXPECT_EQ(s.wordPhrase, c.wordPhrase) << c.sql;
        // The LIKE terms are turned into plain pairs so that the vectors compare in a single
        // EXPECT_EQ.
        std::vector<std::pair<int, std::string>> likes;
        for (const auto& l : s.likes)
            likes.emplace_back(l.column, l.pattern);
        EXPECT_EQ(likes, c.likes) << c.sql;
    }
}
