// Whole dictionary files: creating an empty one, a compacted copy, the row summary, the
// integrity check, and closing the connections kept on a file.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "db.h"
#include "index_registry.h"
#include "kept_connections.h"
#include "platform/text/file_io.h"
#include "schema.h"
#include "search_indexes.h"
#include "side_files.h"
#include "statement.h"

namespace wm::db {

using detail::kEngineLead;

namespace {

constexpr int kApplicationId = 0x574D4F52;  // "WMOR": a dictionary made by this program

}  // namespace

void CreateDictionaryDatabase(const std::string& path)
{
    // What SQLite would delete, or write through, beside the new file stops the creation
    // before anything is made (an existing file is refused as such below): a log or journal
    // that holds anything beside a file that is not there yet is another database's.
    struct stat there {};
    if (const std::optional<ForeignSideFile> foreign =
            ::lstat(path.c_str(), &there) == 0 ? std::nullopt : ForeignSideFileOf(path, false))
        throw Error(kErrSideFile, ForeignSideFileText("辞書データベース '" + path + "' を作成できません。", *foreign));
    // Claim the path first: an existing file is never touched.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            throw Error(kErrFileExists, "ファイル '" + path + "' は既に存在します。");
        throw Error(kErrEngine, "ファイル '" + path + "' を作成できません: " + std::strerror(errno));
    }
    ::close(fd);
    // A journal left beside the name by an earlier file is not this creation's: a failure
    // removes only the one SQLite made for it.
    const std::string journal = path + "-journal";
    struct stat earlier {};
    const bool hadJournal = ::lstat(journal.c_str(), &earlier) == 0;
    sqlite3* db = nullptr;
    auto failAndRemove = [&](const std::string& why) {
        if (db)
            sqlite3_close_v2(db);
        ::unlink(path.c_str());
        struct stat now {};
        if (::lstat(journal.c_str(), &now) == 0 &&
            !(hadJournal && now.st_dev == earlier.st_dev && now.st_ino == earlier.st_ino &&
              now.st_ctim.tv_sec == earlier.st_ctim.tv_sec && now.st_ctim.tv_nsec == earlier.st_ctim.tv_nsec))
            ::unlink(journal.c_str());
        throw Error(kErrEngine, "辞書データベース '" + path + "' を作成できません。" + kEngineLead + why);
    };
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK)
        failAndRemove(sqlite3_errstr(rc));
    registerFunctions(db);
    const std::string schema =
        // 8 KiB pages: a dictionary of two million rows is built and scanned with half the
        // page reads and writes of the 4 KiB default.
        "PRAGMA page_size = 8192;"
        "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
        "BEGIN;" +
        std::string(kCreateTable) + ";" + kCreateWordIndex + ";"
        "COMMIT;";
    char* err = nullptr;
    rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const std::string why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        failAndRemove(why);
    }
    rc = sqlite3_close(db);
    db = nullptr;
    if (rc != SQLITE_OK)
        failAndRemove(sqlite3_errstr(rc));
}

void CompactDatabase(const std::string& source, const std::string& target)
{
    if (text::fileExists(target) || ::access(target.c_str(), F_OK) == 0)
        throw Error(kErrFileExists, "ファイル '" + target + "' は既に存在します。");
    // The copy is a new database: SQLite would delete a log or journal left beside its name.
    if (const std::optional<ForeignSideFile> foreign = ForeignSideFileOf(target, false))
        throw Error(kErrSideFile, ForeignSideFileText("データベース '" + target + "' を作成できません。", *foreign));
    Connection conn(source, Connection::Reuse::Fresh);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn.handle(), "VACUUM INTO ?1", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(st, 1, target.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    const std::string msg = sqlite3_errmsg(conn.handle());
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
        ::unlink(target.c_str());
        throw Error(kErrEngine, "データベース '" + source + "' を最適化できません。" + kEngineLead + msg);
    }
}

void SetWriteAheadLogMode(const std::string& path)
{
    Connection conn(path, Connection::Reuse::Fresh);
    std::string mode;
    const int rc = detail::journalModePragma(conn.handle(), "PRAGMA journal_mode=WAL", mode);
    const std::string msg = rc == SQLITE_OK ? "journal_mode " + mode : sqlite3_errmsg(conn.handle());
    if (mode != "wal")
        throw Error(kErrEngine, "データベース '" + path + "' を WAL モードにできません。" + kEngineLead + msg);
}

TableSummary SummarizeDictionary(const std::string& path)
{
    Connection conn(path, Connection::Reuse::Fresh);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn.handle(), "SELECT count(*), coalesce(max(AutoID), 0) FROM Dictionary", -1, &st,
                                nullptr);
    TableSummary out;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            out.rows = sqlite3_column_int64(st, 0);
            out.maxAutoID = sqlite3_column_int64(st, 1);
            rc = SQLITE_OK;
        }
    }
    const std::string msg = sqlite3_errmsg(conn.handle());
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        throw Error(kErrEngine, "データベース '" + path + "' を読み取れません: " + msg);
    return out;
}

void CloseKeptConnections(const std::string& path)
{
    ReleaseSearchIndex(path);
    detail::closeKept(path);
}

void CloseAllKeptConnections()
{
    detail::closeAllKept();
}

void EndDatabaseWork()
{
    StopSearchIndexes();
    CloseAllKeptConnections();
}

void CheckIntegrity(const std::string& path)
{
    Connection conn(path, Connection::Reuse::Fresh);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(conn.handle(), "PRAGMA integrity_check", -1, &st, nullptr);
    std::string first;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            first = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        }
    }
    const std::string msg = sqlite3_errmsg(conn.handle());
    sqlite3_finalize(st);
    if (rc != SQLITE_OK)
        throw Error(kErrEngine, "データベース '" + path + "' を検査できません: " + msg);
    if (first != "ok")
        throw Error(kErrEngine, "データベース '" + path + "' が壊れています: " + first);
}

}  // namespace wm::db
