/*
 * Writes dictionary rows through one INSERT statement that is prepared once and reused for every
 * row. It also wraps the schema helpers a load uses around the inserts: DropWordIndex before the
 * rows, BuildWordIndex after them, and HasWordIndex to ask whether the index exists. Every SQLite
 * failure is passed to Connection::raise with a short label naming the step.
 */
#include <sqlite3.h>

#include "db.h"
#include "schema.h"
#include "schema_check.h"

namespace wm::db {

namespace {

void bindText(Connection& conn, sqlite3_stmt* st, int i, std::string_view text)
{
    // The text stays alive until the statement has run, so SQLite need not copy it.
    const int rc = sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK)
        conn.raise(rc, "bind");
}

void exec(Connection& conn, const std::string& sql, const char* what)
{
    const int rc = sqlite3_exec(conn.handle(), sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        conn.raise(rc, what);
}

}  // namespace

// Prepared as persistent because it runs once per row. On failure the handle is finalized and
// cleared, so the destructor's finalize has nothing left to free.
RowInserter::RowInserter(Connection& conn) : conn_(conn)
{
    const char* sql = "INSERT INTO Dictionary (Word, Pronunciation, WordPhrase, Description, Example) VALUES (?1, ?2, ?3, ?4, ?5)";
    const int rc = sqlite3_prepare_v3(conn_.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        conn_.raise(rc, "prepare");
    }
}

RowInserter::~RowInserter()
{
    sqlite3_finalize(stmt_);
}

// The bind indexes follow ?1 to ?5 of the statement. AutoID is left out so the database numbers
// the row itself. Resetting the statement on success and on failure alike readies it for the next
// row.
void RowInserter::insert(std::string_view word, std::string_view pronunciation, int wordPhrase,
                         std::string_view description, std::string_view example)
{
    bindText(conn_, stmt_, 1, word);
    bindText(conn_, stmt_, 2, pronunciation);
    const int rcInt = sqlite3_bind_int(stmt_, 3, wordPhrase);
    if (rcInt != SQLITE_OK)
        conn_.raise(rcInt, "bind");
    bindText(conn_, stmt_, 4, description);
    bindText(conn_, stmt_, 5, example);
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_DONE) {
        // The error's text is read before the reset.
        try {
            conn_.raise(rc, "insert");
        } catch (...) {
            sqlite3_reset(stmt_);
            throw;
        }
    }
    sqlite3_reset(stmt_);
}

// The count is 1 only when an index named WordID exists on Dictionary. The statement is finalized
// before a failed step is raised, so it is freed either way.
bool HasWordIndex(Connection& conn)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn.handle(),
                                "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = 'WordID'"
                                " AND tbl_name = 'Dictionary'",
                                -1, &st, nullptr);
    if (rc != SQLITE_OK)
        conn.raise(rc, "prepare");
    rc = sqlite3_step(st);
    const bool found = rc == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        conn.raise(rc, "step");
    return found;
}

void DropWordIndex(Connection& conn)
{
    if (const int rc = dropWordIndexForLoad(conn.handle()); rc != SQLITE_OK)
        conn.raise(rc, "drop index");
}

void SetCacheSize(Connection& conn, int mebibytes)
{
    exec(conn, "PRAGMA cache_size = " + std::to_string(-1024 * mebibytes), "cache size");
}

void BuildWordIndex(Connection& conn)
{
    if (const int rc = rebuildWordIndex(conn.handle()); rc != SQLITE_OK)
        conn.raise(rc, "create index");
}

}  // namespace wm::db
