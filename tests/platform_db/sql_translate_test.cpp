#include <gtest/gtest.h>

#include "platform/db/sql_translate.h"

using namespace wm::db;

namespace {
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
    const auto q = translateSelect("SELECT TOP 500 * FROM Dictionary WHERE Word Like 'apple%_%' ORDER BY Word ASC");
    EXPECT_EQ(q.sql,
              "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary WHERE "
              "(Word >= ? AND Word < ? AND jet_like(?, Word)) ORDER BY Word ASC, AutoID ASC LIMIT 500");
    EXPECT_EQ(texts(q), (std::vector<std::string>{"apple", "applf", "apple%_%"}));
}

TEST(SqlTranslate, FiltersConditionsAndOrders)
{
    const auto q = translateSelect(
        "SELECT TOP 50 * FROM Dictionary WHERE WordPhrase = 2 AND Word like 'it''s%' ORDER BY Word, AutoID ASC");
    EXPECT_EQ(q.sql,
              "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary WHERE "
              "WordPhrase = ? AND (Word >= ? AND Word < ? AND jet_like(?, Word)) ORDER BY Word ASC, AutoID ASC "
              "LIMIT 50");
    EXPECT_EQ(texts(q), (std::vector<std::string>{"2", "it's", "it't", "it's%"}));

    const auto t = translateSelect(
        "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%x%' AND Example Like '%y%'");
    EXPECT_EQ(t.sql,
              "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary WHERE "
              "jet_like(?, Description) AND jet_like(?, Example) LIMIT 500");

    const auto e = translateSelect("SELECT * FROM Dictionary WHERE Word = 'a''b'");
    EXPECT_EQ(e.sql, "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID FROM Dictionary WHERE Word = ?");
    EXPECT_EQ(texts(e), (std::vector<std::string>{"a'b"}));
}

TEST(SqlTranslate, InjectionStaysInsideTheLiteral)
{
    const auto q = translateSelect("SELECT TOP 5 * FROM Dictionary WHERE Word Like 'x'' OR 1=1 --%'");
    EXPECT_EQ(texts(q).back(), "x' OR 1=1 --%");
    EXPECT_EQ(q.sql.find("1=1"), std::string::npos);
    EXPECT_THROW(translateSelect("SELECT * FROM Dictionary WHERE Word = 'x' OR 1=1; DROP TABLE Dictionary"), Error);
}

TEST(SqlTranslate, RefusesWhatItDoesNotKnow)
{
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
            ADD_FAILURE() << c.sql;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrSyntax) << c.sql;
            EXPECT_NE(e.number(), kErrCannotOpen);
        }
    }
}

TEST(SqlTranslate, UpperBoundSkipsCharactersThatFoldAway)
{
    EXPECT_EQ(prefixUpperBound("ab"), "ac");
    EXPECT_EQ(prefixUpperBound("@"), "[");          // "A".."Z" fold to small letters: skip them
    EXPECT_EQ(prefixUpperBound(""), "");
    EXPECT_EQ(prefixUpperBound("a\U0010FFFF"), "b");
}
