// The rows of the program's SQL text, read forward: through the dictionary's search index
// when it can answer the query, else through the translated query.
#include <sqlite3.h>

#include "db.h"
#include "indexed_query.h"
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

// The search index was found damaged. Each row it gave was read from the dictionary and
// matched there, in key order, but the damage may have passed over rows before the point
// where it showed: the rows must be the table's from its first row on. The table's query
// starts while the index's read lock is still held, so it reads the dictionary as the
// index's rows were read. When the rows given are the table's first rows, the table's rows
// carry on after them; otherwise (or when a stop request cut the reading short) the rows
// start again from the table's first row, and the reader drops what it made of the rows
// before (startedAgain()).
void SqlRecordset::readOnFromTable()
{
    const std::vector<std::uint32_t>& given = indexed_->givenAutoIds();
    openPlain();
    std::size_t same = 0;
    for (stepPlain(); same < given.size() && !eof_; stepPlain()) {
        if (sqlite3_column_int64(stmt_, kColumnCount - 1) != given[same])
            break;
        ++same;
    }
    if (same < given.size()) {
        sqlite3_reset(stmt_);
        stepPlain();
        startedAgain_ = true;
    }
    indexed_.reset();
}

void SqlRecordset::moveNext()
{
    if (eof_)
        noCurrentRow();
    startedAgain_ = false;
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
