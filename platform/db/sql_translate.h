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

struct TranslatedQuery {
    std::string sql;
    std::vector<Value> params;
};

// Throws Error(kErrSyntax) for text outside the supported dialect or a malformed pattern.
TranslatedQuery translateSelect(std::string_view jetSql);

// The exclusive upper bound of the keys that start with a folded prefix ("" when there
// is none): the prefix with its last character raised to the next character that is its
// own folded form.
std::string prefixUpperBound(std::string_view foldedPrefix);

}  // namespace wm::db
