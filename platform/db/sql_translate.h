// Turns the program's query text (Jet dialect: "SELECT TOP n * FROM Dictionary WHERE
// ... Like '...' ORDER BY ...") into SQLite SQL. Every literal becomes a bound parameter,
// so no text of the user's ever becomes SQL. LIKE goes through the dictionary's own
// matcher; a literal prefix of a pattern on `Word` adds a key range so the index is used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db.h"

namespace wm::db {

// What a query asks for, when its condition is a plain conjunction the search index can
// answer: LIKE patterns on `Word`, `Description` and `Example` and an equality on
// `WordPhrase`, joined by AND.
struct QueryShape {
    bool conjunction = false;  // the condition has only the terms below, joined by AND
    long long top = -1;        // TOP n; -1 without
    enum class Order { None, ByKey, Other } order = Order::None;  // ByKey: Word, AutoID ascending
    bool hasWordPhrase = false;
    std::int64_t wordPhrase = 0;
    struct Like {
        int column;  // index in kColumns
        std::string pattern;
    };
    std::vector<Like> likes;
};

struct TranslatedQuery {
    std::string sql;
    std::vector<Value> params;
    QueryShape shape;
};

// Throws Error(kErrSyntax) for text outside the supported dialect or a malformed pattern.
TranslatedQuery translateSelect(std::string_view jetSql);

// The exclusive upper bound of the keys that start with a folded prefix ("" when there
// is none): the prefix with its last character raised to the next character that is its
// own folded form.
std::string prefixUpperBound(std::string_view foldedPrefix);

}  // namespace wm::db
