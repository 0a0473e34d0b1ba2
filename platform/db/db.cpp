/*
 * Builds error objects, converts field values between NULL, integer and text, finds columns by
 * name, and provides the SQL collation and LIKE function that each connection gets through
 * registerFunctions. The LIKE function compiles its pattern at most once per statement when SQLite
 * keeps the compiled pattern with that statement.
 */
#include "db.h"

#include <sqlite3.h>

#include <string>

#include "like_pattern.h"
#include "platform/text/case_fold.h"
#include "statement.h"

namespace wm::db {

using detail::kBadPattern;

// ---------------------------------------------------------------- errors and values

Error::Error(std::int32_t number, std::string description, std::string source, int systemError)
    : std::runtime_error(description), number_(number), source_(std::move(source)),
      description_(std::move(description)), systemError_(systemError)
{
}

std::string Value::text() const
{
    switch (kind_) {
    case Kind::Null:
        return "";
    case Kind::Integer:
        return std::to_string(int_);
    case Kind::Text:
        return text_;
    }
    return "";
}

std::int64_t Value::toInt() const
{
    switch (kind_) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return int_;
    // Only plain spaces are skipped, then one sign, then digits up to the first non-digit: "
    // -42abc" reads as -42, "abc" as 0.
    case Kind::Text: {
        std::size_t i = 0;
        while (i < text_.size() && text_[i] == ' ')
            ++i;
        bool neg = false;
        if (i < text_.size() && (text_[i] == '-' || text_[i] == '+'))
            neg = text_[i++] == '-';
        std::int64_t v = 0;
        // Digits stop being taken once v reaches INT64_MAX / 10 - 10, so v * 10 + digit never
        // overflows; any digits after that point are ignored.
        while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9' && v < (INT64_MAX / 10 - 10))
            v = v * 10 + (text_[i++] - '0');
        return neg ? -v : v;
    }
    }
    return 0;
}

// Sizes are compared first, so only names of the same length are compared by letter: "autoid"
// gives 5, "Words" gives -1.
int columnIndex(std::string_view name)
{
    // Compared in place, ignoring ASCII case: this runs for every field read and written.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    for (int i = 0; i < kColumnCount; ++i) {
        const std::string_view col = kColumns[i];
        if (col.size() != name.size())
            continue;
        std::size_t k = 0;
        while (k < col.size() && lower(col[k]) == lower(name[k]))
            ++k;
        if (k == col.size())
            return i;
    }
    return -1;
}

namespace {

// ---------------------------------------------------------------- SQL functions

int collateFolded(void*, int la, const void* a, int lb, const void* b)
{
    // Lengths are byte counts and the texts are not NUL-terminated, so both are passed as
    // string_views of exactly those bytes.
    return text::compareFolded(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(la)),
                               std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lb)));
}

void destroyPattern(void* p)
{
    delete static_cast<LikePattern*>(p);
}

// jet_like(pattern, text): the dictionary's LIKE. The compiled pattern is kept with the
// statement, so a scan compiles it once.
void jetLike(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL pattern or text gives NULL, as SQL's LIKE does, before any compiling.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Slot 0 belongs to the pattern argument; a pattern compiled on an earlier row of the same
    // statement is found here.
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        const auto* pt = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        std::string why;
        const auto compiled =
            LikePattern::compile(std::string_view(pt, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))), &why);
        if (!compiled) {
            // Connection::raise knows this description by its start and reports it as a syntax error.
            const std::string description = std::string(kBadPattern) + "（" + why + "）";
            sqlite3_result_error(ctx, description.c_str(), static_cast<int>(description.size()));
            return;
        }
        // The copy belongs to SQLite from here on, which frees it through destroyPattern.
        pattern = new LikePattern(*compiled);
        sqlite3_set_auxdata(ctx, 0, pattern, destroyPattern);
        // The auxiliary data may be dropped at once; read it back before using it.
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pattern) {
            // The pattern already compiled once above, so compiling it again gives a valid
            // pattern, used for this row only.
            const auto again = LikePattern::compile(std::string_view(pt, static_cast<std::size_t>(sqlite3_value_bytes(argv[0]))));
            const auto* tx = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
            sqlite3_result_int(ctx, again->matches(std::string_view(tx, static_cast<std::size_t>(sqlite3_value_bytes(argv[1])))));
            return;
        }
    }
    const auto* tx = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    sqlite3_result_int(ctx, pattern->matches(std::string_view(tx, static_cast<std::size_t>(sqlite3_value_bytes(argv[1])))));
}

}  // namespace

// ---------------------------------------------------------------- connection functions

void registerFunctions(sqlite3* db)
{
    // These exist only on connections this function was called on; openHandle calls it before
    // checking the schema.
    sqlite3_create_collation_v2(db, "WORDFOLD", SQLITE_UTF8, nullptr, collateFolded, nullptr);
    sqlite3_create_function_v2(db, "jet_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               jetLike, nullptr, nullptr, nullptr);
}

}  // namespace wm::db
