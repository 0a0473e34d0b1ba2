#include "schema_check.h"

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "db.h"
#include "schema.h"
#include "platform/text/utf8.h"

namespace wm::db {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return text::asciiLower(std::string(a)) == text::asciiLower(std::string(b));
}

std::string differs(const std::string& what)
{
    return what + " が辞書の定義と異なります。";
}

}  // namespace

std::string dictionarySchemaFault(sqlite3* db)
{
    // Asking for the table alone loads the schema: a file that is no database fails here.
    // A view of that name is no table.
    int rc = sqlite3_table_column_metadata(db, "main", "Dictionary", nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr);
    if ((rc & 0xFF) == SQLITE_NOTADB)
        return "辞書データベースではありません。";
    if (rc != SQLITE_OK)
        return "テーブル 'Dictionary' がありません。";

    for (int i = 0; i < kColumnCount; ++i) {
        const char* collation = nullptr;
        int primaryKey = 0, autoIncrement = 0;
        rc = sqlite3_table_column_metadata(db, "main", "Dictionary", kColumns[i], nullptr, &collation, nullptr,
                                           &primaryKey, &autoIncrement);
        if (rc != SQLITE_OK)
            return "テーブル 'Dictionary' に列 '" + std::string(kColumns[i]) + "' がありません。";
        const std::string column = "列 '" + std::string(kColumns[i]) + "'";
        // Headwords compare and sort ignoring letter case.
        if (i == 0 && !sameName(collation ? collation : "", "WORDFOLD"))
            return differs(column);
        // AutoID is the row's own number, which the database assigns to a new row
        // (AUTOINCREMENT is only accepted on such a column).
        if (i == kColumnCount - 1 && !(primaryKey && autoIncrement))
            return differs(column);
    }

    // The index gives dictionary order: its whole key is Word in the headword collation,
    // then AutoID, over every row (not a partial index).
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "SELECT x.name, x.coll, l.partial FROM pragma_index_list('Dictionary') AS l,"
                            " pragma_index_xinfo(l.name) AS x"
                            " WHERE l.name = 'WordID' COLLATE NOCASE AND x.key ORDER BY x.seqno",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return "インデックス 'WordID' を確認できません。";
    }
    static constexpr std::pair<const char*, const char*> kKey[] = {{"Word", "WORDFOLD"}, {"AutoID", nullptr}};
    std::size_t n = 0;
    bool matches = true;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const auto* coll = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (n >= std::size(kKey) || sqlite3_column_int(st, 2) != 0 || !sameName(name ? name : "", kKey[n].first) ||
            (kKey[n].second && !sameName(coll ? coll : "", kKey[n].second)))
            matches = false;
        ++n;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return "インデックス 'WordID' を確認できません。";
    if (n == 0)
        return "インデックス 'WordID' がありません。";
    if (!matches || n != std::size(kKey))
        return differs("インデックス 'WordID'");
    return "";
}

bool interruptedLoad(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) != SQLITE_OK)
        return false;
    const bool marked = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == kIndexDroppedForLoad;
    sqlite3_finalize(st);
    return marked;
}

namespace {
// Runs the statements in one savepoint: all of them or none. SQLite's result code.
int inOneTransaction(sqlite3* db, const std::string& statements)
{
    const int rc = sqlite3_exec(db, ("SAVEPOINT word_index; " + statements + "; RELEASE word_index").c_str(), nullptr,
                                nullptr, nullptr);
    if (rc != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK TO word_index; RELEASE word_index", nullptr, nullptr, nullptr);
    return rc;
}

bool hasIndex(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = 'WordID'", -1, &st,
                           nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}
}  // namespace

int dropWordIndexForLoad(sqlite3* db)
{
    return inOneTransaction(db, "DROP INDEX IF EXISTS WordID; PRAGMA user_version = " +
                                    std::to_string(kIndexDroppedForLoad));
}

int rebuildWordIndex(sqlite3* db)
{
    return inOneTransaction(db, std::string(hasIndex(db) ? "" : std::string(kCreateWordIndex) + "; ") +
                                    "PRAGMA user_version = 0");
}

}  // namespace wm::db
