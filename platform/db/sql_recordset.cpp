// The rows of the program's SQL text, read forward: through the dictionary's search index
// when it can answer the query, else through the translated query.
#include <sqlite3.h>

#include "db.h"
#include "indexed_query.h"
#include "platform/text/case_fold.h"
#include "sql_translate.h"
#include "statement.h"

namespace wm::db {

using detail::columnValue;
using detail::noCurrentRow;
using detail::Stmt;

SqlRecordset::SqlRecordset(Connection& conn, std::string_view sql) : conn_(conn)
{
    TranslatedQuery q = translateSelect(sql);
    plainSql_ = std::move(q.sql);
    plainParams_ = std::move(q.params);
    // A substring search reads its rows through the search index when there is a fresh one.
    bool stopped = false;
    indexed_ = detail::IndexedRows::open(conn_, q.shape, &stopped);
    // Stopped by the progress handler while it waited for the index: no rows, as a stopped
    // read of the table ends.
    if (stopped)
        return;
    if (!indexed_)
        openPlain();
    step();
}

SqlRecordset::~SqlRecordset()
{
    sqlite3_finalize(stmt_);
}

void SqlRecordset::openPlain()
{
    Stmt st(conn_, plainSql_);
    for (std::size_t i = 0; i < plainParams_.size(); ++i)
        st.bind(static_cast<int>(i + 1), plainParams_[i]);
    stmt_ = st.release();
}

void SqlRecordset::step()
{
    if (indexed_) {
        switch (indexed_->next()) {
        case detail::IndexedRows::Step::Row:
            eof_ = false;
            return;
        case detail::IndexedRows::Step::End:
            eof_ = true;
            return;
        case detail::IndexedRows::Step::Damaged:
            readOnFromTable();
            return;
        }
    }
    stepPlain();
}

void SqlRecordset::stepPlain()
{
    // The statement stands on the current row until the next step; fields are read from it.
    const int rc = sqlite3_step(stmt_);
    conn_.checkMapping();
    if (rc == SQLITE_ROW) {
        eof_ = false;
        return;
    }
    eof_ = true;
    // A query the progress handler interrupted ends as if it had no more rows.
    if (rc != SQLITE_DONE && rc != SQLITE_INTERRUPT)
        conn_.raise(rc, "step");
}

// The search index was found damaged: the rest of the rows come from the table, after the
// last row the index gave (each of those was read from the dictionary and tested there, in
// key order). The table's query starts while the index's read lock is still held, so it
// reads the dictionary as the index's rows were read.
void SqlRecordset::readOnFromTable()
{
    openPlain();
    const bool byKey = indexed_->byKey();
    const bool skip = indexed_->given() > 0;
    const std::string lastWord = indexed_->lastWord();
    const std::int64_t lastId = indexed_->lastAutoId();
    auto afterLast = [&] {
        const std::int64_t id = sqlite3_column_int64(stmt_, kColumnCount - 1);
        const int byWord = byKey ? text::compareFolded(lastWord, columnValue(stmt_, 0).text()) : 0;
        return byWord < 0 || (byWord == 0 && id > lastId);
    };
    stepPlain();
    indexed_.reset();
    while (skip && !eof_ && !afterLast())
        stepPlain();
}

void SqlRecordset::moveNext()
{
    if (eof_)
        noCurrentRow();
    step();
}

Value SqlRecordset::field(std::string_view name) const
{
    const int idx = columnIndex(name);
    if (idx < 0)
        throw Error(kErrEngine, "項目 '" + std::string(name) + "' はこのコレクションにありません。");
    if (eof_)
        noCurrentRow();
    return columnValue(indexed_ ? indexed_->row() : stmt_, idx);
}

}  // namespace wm::db
