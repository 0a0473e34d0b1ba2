// Fuzzes the LIKE matcher and the query translation that carries a pattern into SQLite.
//
// Input: "<pattern>\0<text>" (without a NUL byte the whole input is the pattern and the
// text is empty). For every input:
//   - the pattern compiles or is refused; a compiled pattern is matched against the text,
//     and a plain table-driven matcher (reference_like.h) agrees on both points;
//   - the query the lookup sends for the pattern is translated; it fails exactly when the
//     pattern is malformed, and its last bound parameter is the pattern byte for byte;
//   - the translated query runs on an in-memory dictionary table (the schema of a freshly
//     created dictionary database) holding the text and the pattern as headwords, and a
//     row comes back exactly when the matcher says the headword matches.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/like_pattern.h"
#include "platform/db/sql_translate.h"
#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"
#include "reference_like.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view pattern, std::string_view text)
{
    std::fprintf(stderr, "fuzz_like: %s\n  pattern (%zu bytes): %.*s\n  text (%zu bytes): %.*s\n", what,
                 pattern.size(), static_cast<int>(pattern.size()), pattern.data(), text.size(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view pattern, std::string_view text)
{
    if (!ok)
        fail(what, pattern, text);
}

void execOrDie(sqlite3* db, const std::string& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "fuzz_like: %s\n  in: %s\n", err ? err : "?", sql.c_str());
        std::abort();
    }
}

// An in-memory database with the dictionary's schema. The schema is read back from a
// database made by CreateDictionaryDatabase, so the two never drift apart.
sqlite3* makeMemoryDictionary()
{
    char dir[] = "/tmp/wordmoor-fuzz-XXXXXX";
    if (!::mkdtemp(dir)) {
        std::perror("mkdtemp");
        std::abort();
    }
    const std::string path = std::string(dir) + "/schema.mdb";
    wm::db::CreateDictionaryDatabase(path);

    std::vector<std::string> statements;
    sqlite3* file = nullptr;
    if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        std::abort();
    wm::db::registerFunctions(file);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(file,
                           "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
                           "ESCAPE '\\' ORDER BY rowid",
                           -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    while (sqlite3_step(st) == SQLITE_ROW)
        statements.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(file);
    ::unlink(path.c_str());
    ::rmdir(dir);
    if (statements.size() < 2) {
        std::fprintf(stderr, "fuzz_like: the dictionary schema has no table and index\n");
        std::abort();
    }

    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        std::abort();
    wm::db::registerFunctions(db);
    for (const std::string& s : statements)
        execOrDie(db, s);
    return db;
}

sqlite3* memoryDb()
{
    static sqlite3* db = makeMemoryDictionary();
    return db;
}

// Inserts a headword; false when the table refuses it (longer than the column allows).
bool insertWord(sqlite3* db, std::string_view word)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO Dictionary (Word, WordPhrase) VALUES (?1, 1)", -1, &st, nullptr) !=
        SQLITE_OK)
        std::abort();
    sqlite3_bind_text(st, 1, word.data(), static_cast<int>(word.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE)
        return true;
    if ((rc & 0xFF) == SQLITE_CONSTRAINT)
        return false;
    std::fprintf(stderr, "fuzz_like: insert failed: %s\n", sqlite3_errmsg(db));
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    memoryDb();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view pattern = input.substr(0, nul);
    const std::string_view text = nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    std::string error;
    const auto compiled = wm::db::LikePattern::compile(pattern, &error);
    check(compiled || !error.empty(), "a refused pattern gives no reason", pattern, text);
    if (!compiled)
        check(!wm::fuzz::ReferenceLike::parse(pattern), "the pattern is refused but the reference reads it",
              pattern, text);
    bool textMatches = false;
    bool patternMatches = false;
    if (compiled) {
        textMatches = compiled->matches(text);
        patternMatches = compiled->matches(pattern);
        // The plain matcher agrees (when its table stays small enough to be quick).
        const auto reference = wm::fuzz::ReferenceLike::parse(pattern);
        check(reference.has_value(), "the pattern compiles but the reference refuses it", pattern, text);
        const std::size_t cells = (reference->size() + 1) * (wm::text::charCount(text) + wm::text::charCount(pattern) + 2);
        if (cells <= 400000) {
            check(reference->matches(text) == textMatches, "the matcher and the reference disagree on the text",
                  pattern, text);
            check(reference->matches(pattern) == patternMatches,
                  "the matcher and the reference disagree on the pattern as text", pattern, text);
        }
        // A match starts with the literal prefix the index range is built from.
        if (textMatches)
            check(wm::text::foldCase(text).rfind(compiled->literalPrefix(), 0) == 0,
                  "a match does not start with the literal prefix", pattern, text);
    }

    std::string sql = "SELECT TOP 5 * FROM Dictionary WHERE Word Like '";
    for (char c : pattern) {
        sql.push_back(c);
        if (c == '\'')
            sql.push_back('\'');
    }
    sql += "' ORDER BY Word ASC";

    wm::db::TranslatedQuery q;
    try {
        q = wm::db::translateSelect(sql);
    } catch (const wm::db::Error& e) {
        check(!compiled, "the query is refused although the pattern compiles", pattern, text);
        check(e.number() == wm::db::kErrSyntax, "a malformed pattern is not a syntax error", pattern, text);
        return 0;
    }
    check(compiled.has_value(), "the query is accepted although the pattern is malformed", pattern, text);
    check(!q.params.empty(), "the query binds no parameter", pattern, text);
    const wm::db::Value& last = q.params.back();
    check(!last.isNull() && !last.isInteger() && last.text() == pattern,
          "the bound pattern differs from the pattern", pattern, text);

    sqlite3* db = memoryDb();
    execOrDie(db, "DELETE FROM Dictionary");
    std::vector<std::string_view> expected;
    if (insertWord(db, text) && textMatches)
        expected.push_back(text);
    if (insertWord(db, pattern) && patternMatches)
        expected.push_back(pattern);

    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, q.sql.c_str(), static_cast<int>(q.sql.size()), &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db), pattern, text);
    for (std::size_t i = 0; i < q.params.size(); ++i) {
        const wm::db::Value& v = q.params[i];
        const int n = static_cast<int>(i + 1);
        if (v.isNull())
            sqlite3_bind_null(st, n);
        else if (v.isInteger())
            sqlite3_bind_int64(st, n, v.toInt());
        else {
            const std::string t = v.text();
            sqlite3_bind_text(st, n, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
    }
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        rows.emplace_back(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    }
    if (rc != SQLITE_DONE)
        fail(sqlite3_errmsg(db), pattern, text);
    sqlite3_finalize(st);

    check(rows.size() == expected.size(), "the query returns a different number of rows than the matcher allows",
          pattern, text);
    // Each expected headword comes back (the two may be the same text).
    std::vector<bool> used(rows.size(), false);
    for (std::string_view w : expected) {
        bool found = false;
        for (std::size_t i = 0; i < rows.size() && !found; ++i) {
            if (!used[i] && rows[i] == w) {
                used[i] = true;
                found = true;
            }
        }
        check(found, "a matching headword did not come back unchanged", pattern, text);
    }
    return 0;
}
