// What the files of the database layer share to run statements on a connection: a statement
// that raises the connection's errors, a column read as a Value, and the texts of the
// errors more than one of them raises.
#pragma once

#include <sqlite3.h>

#include <string>

#include "db.h"

namespace wm::db::detail {

// Descriptions are Japanese like the rest of the program; a text SQLite gives follows this lead.
inline const std::string kEngineLead = "データベース エンジンのエラー: ";
// The start of the description of a pattern the LIKE function cannot compile.
inline constexpr const char* kBadPattern = "パターン文字列が正しくありません";

class Stmt {
public:
    Stmt(const Connection& c, const std::string& sql) : conn_(c)
    {
        const int rc = sqlite3_prepare_v2(c.handle(), sql.c_str(), static_cast<int>(sql.size()), &st_, nullptr);
        if (rc != SQLITE_OK)
            c.raise(rc, "prepare");
    }
    // Borrows a statement prepared earlier; it is reset, not finalized, when done.
    Stmt(const Connection& c, sqlite3_stmt* prepared) : conn_(c), st_(prepared), borrowed_(true) {}
    ~Stmt()
    {
        if (!st_)
            return;
        if (borrowed_) {
            // Every use binds all of the statement's parameters, so they need no clearing.
            sqlite3_reset(st_);
        } else {
            sqlite3_finalize(st_);
        }
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return st_; }
    sqlite3_stmt* release()
    {
        sqlite3_stmt* s = st_;
        st_ = nullptr;
        return s;
    }
    void bind(int i, const Value& v)
    {
        int rc;
        if (v.isNull())
            rc = sqlite3_bind_null(st_, i);
        else if (v.isInteger())
            rc = sqlite3_bind_int64(st_, i, v.toInt());
        else {
            const std::string t = v.text();
            rc = sqlite3_bind_text(st_, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            conn_.raise(rc, "bind");
    }
    // Steps once: true on a row, false at the end.
    bool step()
    {
        const int rc = sqlite3_step(st_);
        conn_.checkMapping();
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        conn_.raise(rc, "step");
    }

private:
    const Connection& conn_;
    sqlite3_stmt* st_ = nullptr;
    bool borrowed_ = false;
};

inline Value columnValue(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return Value::null();
    case SQLITE_INTEGER:
        return Value(static_cast<std::int64_t>(sqlite3_column_int64(st, i)));
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        return Value(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, i))));
    }
    }
}

// Runs a journal_mode pragma (asking or setting the mode) and puts the mode SQLite answers
// into `mode`; the result code (SQLITE_OK when it answered).
inline int journalModePragma(sqlite3* db, const char* sql, std::string& mode)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            mode = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

[[noreturn]] inline void noCurrentRow()
{
    throw Error(kErrNoCurrentRow,
                "BOF と EOF のいずれかが True になっているか、または現在のレコードが削除されています。"
                "要求された操作には、現在のレコードが必要です。");
}

}  // namespace wm::db::detail
