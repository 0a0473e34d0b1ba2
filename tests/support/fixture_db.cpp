/*
 * Makes and reads small dictionary files for tests in two ways: through the database layer's
 * `Connection` and recordsets (`makeDictionary`, `keysInOrder`, `layerAnswer`), or straight
 * through SQLite (`makeSqliteFile`, `plainQueryAutoIds`). `plainQueryAutoIds` and `layerAnswer`
 * take the same Jet query text, so a test can set the plain LIKE result beside the layer's, which
 * may come through a search index and may restart from the table.
 */
#include "tests/support/fixture_db.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/db.h"
#include "platform/db/sql_translate.h"

namespace wm::testing {

std::vector<std::int64_t> makeDictionary(const std::string& path, const std::vector<Entry>& entries)
{
    db::CreateDictionaryDatabase(path);
    db::Connection conn(path);
    auto rs = conn.openTable();
    std::vector<std::int64_t> ids;
    // One transaction holds all the inserts, and each row's AutoID is read right after its
    // `update()`, so the returned ids follow the order of `entries`.
    conn.beginTrans();
    for (const Entry& e : entries) {
        rs->addNew();
        rs->set("Word", e.word);
        rs->set("Pronunciation", e.pronunciation);
        rs->set("WordPhrase", e.wordPhrase);
        rs->set("Description", e.description);
        rs->set("Example", e.example);
        rs->update();
        ids.push_back(rs->integer("AutoID"));
    }
    conn.commitTrans();
    return ids;
}

void makeSqliteFile(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        ADD_FAILURE() << "cannot create " << path;
        // Closing even on a failed open, because `sqlite3_open` can still hand back a handle that
        // needs freeing.
        sqlite3_close(db);
        return;
    }
    // Registered before running `sql`, so statements that use the dictionary's collation or LIKE
    // can be prepared at all.
    db::registerFunctions(db);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << "\n" << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

std::vector<std::pair<std::string, std::int64_t>> keysInOrder(const std::string& path)
{
    db::Connection conn(path);
    auto rs = conn.openTable();
    std::vector<std::pair<std::string, std::int64_t>> out;
    while (!rs->eof()) {
        out.emplace_back(rs->text("Word"), rs->integer("AutoID"));
        rs->moveNext();
    }
    return out;
}

std::vector<std::int64_t> plainQueryAutoIds(const std::string& path, const std::string& jetSql)
{
    const db::TranslatedQuery q = db::translateSelect(jetSql);
    sqlite3* raw = nullptr;
    // A read-only connection of its own, apart from the layer, so the answer comes from the
    // translated SQL alone.
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db::registerFunctions(raw);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(raw, q.sql.c_str(), -1, &st, nullptr), SQLITE_OK) << q.sql;
    // SQLite numbers parameters from 1, so `params[0]` binds to 1. Text is bound with
    // `SQLITE_TRANSIENT`, so SQLite takes its own copy of the string.
    for (std::size_t i = 0; i < q.params.size(); ++i) {
        const db::Value& v = q.params[i];
        if (v.isInteger())
            sqlite3_bind_int64(st, static_cast<int>(i + 1), v.toInt());
        else
            sqlite3_bind_text(st, static_cast<int>(i + 1), v.text().c_str(), -1, SQLITE_TRANSIENT);
    }
    std::vector<std::int64_t> ids;
    while (sqlite3_step(st) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(st, 5));
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return ids;
}

LayerAnswer layerAnswer(const std::string& path, const std::string& jetSql)
{
    db::Connection conn(path);
    auto rs = conn.execute(jetSql);
    LayerAnswer a;
    // `throughIndex` is read once, before any rows are walked.
    a.throughIndex = rs->throughSearchIndex();
    while (!rs->eof()) {
        a.ids.push_back(rs->integer("AutoID"));
        rs->moveNext();
        // The rows start again from the table: the ones read before are withdrawn.
        if (rs->startedAgain()) {
            // For example, if rows 4 and 7 were read and the rows then restart, `ids` becomes
            // empty and `startsAgain` becomes 1. The rows read after that are the answer.
            a.ids.clear();
            ++a.startsAgain;
        }
    }
    return a;
}

}  // namespace wm::testing
