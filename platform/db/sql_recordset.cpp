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
    // A substring search reads its rows through the search index when there is a fresh one.
    indexed_ = detail::IndexedRows::open(conn_, q.shape);
    if (indexed_) {
        eof_ = !indexed_->next();
        return;
    }
    Stmt st(conn_, q.sql);
    for (std::size_t i = 0; i < q.params.size(); ++i)
        st.bind(static_cast<int>(i + 1), q.params[i]);
    stmt_ = st.release();
    step();
}

SqlRecordset::~SqlRecordset()
{
    sqlite3_finalize(stmt_);
}

void SqlRecordset::step()
{
    if (indexed_) {
        eof_ = !indexed_->next();
        return;
    }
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
