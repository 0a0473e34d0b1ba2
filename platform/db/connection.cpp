// A connection on a dictionary file: opening (a kept connection when there is one),
// transactions, the progress handler and the commit guard, and the errors SQLite's result
// codes become.
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "db.h"
#include "kept_connections.h"
#include "map_guard.h"
#include "schema_check.h"
#include "side_files.h"
#include "statement.h"

namespace wm::db {

using detail::kBadPattern;
using detail::kEngineLead;

namespace {

// Opens the file at `path` as a dictionary database on a connection of its own.
std::unique_ptr<detail::Handle> openHandle(const std::string& path, const detail::FileIdentity& identity)
{
    auto h = std::make_unique<detail::Handle>();
    h->path = path;
    h->identity = identity;
    auto cannotOpen = [&](const std::string& why) {
        h.reset();
        throw Error(kErrCannotOpen, "データベース ファイル '" + path + "' を開けません。" + why);
    };
    int rc = sqlite3_open_v2(path.c_str(), &h->db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_READONLY || rc == SQLITE_CANTOPEN || rc == SQLITE_PERM) {
        sqlite3_close_v2(h->db);
        h->db = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &h->db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK)
        cannotOpen(kEngineLead + sqlite3_errstr(rc));
    if (const char* name = sqlite3_db_filename(h->db, "main"))
        h->sqliteName = name;
    sqlite3_extended_result_codes(h->db, 1);
    sqlite3_busy_timeout(h->db, 3000);
    registerFunctions(h->db);
    // A SQLite file of another program is no dictionary either. A dictionary whose load was
    // killed while the index was dropped is the program's own: its index is built again.
    std::string fault = dictionarySchemaFault(h->db);
    if (!fault.empty() && interruptedLoad(h->db) && sqlite3_db_readonly(h->db, "main") == 0 &&
        rebuildWordIndex(h->db) == SQLITE_OK)
        fault = dictionarySchemaFault(h->db);
    if (!fault.empty())
        cannotOpen(fault);
    sqlite3_exec(h->db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    // The file may have been swapped for another between the look at the path and the open:
    // such a connection serves this use only, and is not mapped.
    const std::optional<detail::FileIdentity> after = detail::identityOf(path);
    h->keepable = after && after->sameFile(identity);
    // Pages are read straight from the file's map instead of being copied into the page
    // cache, when a truncation of the file by another program can be survived.
    h->mapped = h->keepable && detail::mapGuarded(h->db, identity.dev, identity.ino);
    if (h->mapped)
        h->faults = detail::mappingFaultsOf(identity.dev, identity.ino);
    return h;
}

}  // namespace

Connection::Connection(const std::string& path, Reuse reuse) : path_(path)
{
    const std::optional<detail::FileIdentity> now = detail::identityOf(path);
    if (!now)
        throw Error(kErrCannotOpen, "データベース ファイル '" + path + "' を開けません。ファイルが見つかりません。");
    if (reuse == Reuse::Kept)
        handle_ = detail::takeKept(path, *now);
    // Before SQLite looks at the file: a kept connection too, through which SQLite looks for a
    // journal and a log at every read in rollback mode.
    if (const std::optional<ForeignSideFile> foreign =
            handle_ ? detail::ForeignSideFileOfKept(*handle_) : ForeignSideFileOf(path)) {
        if (handle_)
            detail::giveBack(std::move(handle_));
        throw Error(kErrSideFile, ForeignSideFileText("データベース ファイル '" + path + "' を開けません。", *foreign));
    }
    if (!handle_) {
        handle_ = openHandle(path, *now);
        if (reuse == Reuse::Fresh)
            handle_->keepable = false;
    }
    db_ = handle_->db;
    handle_->changesAtTake = sqlite3_total_changes64(db_);
    handle_->faultsAtTake = handle_->mappingFaults();
}

void Connection::checkMapping() const
{
    if (handle_->mappingFaults() != handle_->faultsAtTake)
        throw Error(kErrEngine, kEngineLead + "データベース ファイル '" + path_ +
                                    "' が読み取り中にほかのプログラムによって切り詰められました。");
}

void Connection::setCommitGuard(std::function<bool()> guard)
{
    commitGuard_ = std::move(guard);
    if (!commitGuard_) {
        sqlite3_commit_hook(db_, nullptr, nullptr);
        return;
    }
    sqlite3_commit_hook(
        db_,
        [](void* self) -> int {
            auto* conn = static_cast<Connection*>(self);
            return conn->commitGuard_ && !conn->commitGuard_() ? 1 : 0;
        },
        this);
}

bool Connection::readOnly() const
{
    return sqlite3_db_readonly(db_, "main") == 1;
}

Connection::~Connection()
{
    if (!db_)
        return;
    if (inTransaction())
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // No statement may stay in the middle of a read: a live read holds a shared lock on the
    // file, which would keep every writer waiting while the connection is kept.
    for (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr); st; st = sqlite3_next_stmt(db_, st))
        sqlite3_reset(st);
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    sqlite3_commit_hook(db_, nullptr, nullptr);
    detail::giveBack(std::move(handle_));
}

void Connection::raise(int rc, const std::string& /*what*/) const
{
    // The connection's own message, unless a statement run since (a rollback after the
    // failure) has cleared it: then the text of the result code.
    const std::string msg = db_ && sqlite3_errcode(db_) != SQLITE_OK ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
        if (msg.find("Word_length") != std::string::npos)
            throw Error::refusedRow(kErrFieldTooLong, "フィールド 'Word' に入力できる文字数 (255) を超えています。");
        if (msg.find("Pronunciation_length") != std::string::npos)
            throw Error::refusedRow(kErrFieldTooLong, "フィールド 'Pronunciation' に入力できる文字数 (64) を超えています。");
        if (msg.find("WordPhrase_range") != std::string::npos)
            throw Error::refusedRow(kErrFieldTooLong, "フィールド 'WordPhrase' の値が範囲を超えています。");
        if (msg.find("NOT NULL") != std::string::npos)
            throw Error::refusedRow(kErrEngine, "フィールド 'Word' に Null は入力できません。");
        throw Error::refusedRow(kErrDuplicateKey, "同じキーのレコードが既に存在するため、変更できませんでした。");
    case SQLITE_READONLY:
        throw Error(kErrReadOnly, "データベース '" + path_ + "' は読み取り専用のため更新できません。");
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
        throw Error(kErrCannotOpen, "データベース ファイル '" + path_ + "' を開けません。" + kEngineLead + msg);
    case SQLITE_FULL:
    case SQLITE_IOERR: {
        // The file could not be written or read: the system's reason follows SQLite's. A
        // full disk is a short write, for which SQLite keeps no errno.
        int sys = db_ ? sqlite3_system_errno(db_) : 0;
        if (sys == 0)
            sys = (rc & 0xFF) == SQLITE_FULL ? ENOSPC : EIO;
        throw Error(kErrEngine, kEngineLead + msg + " (" + std::strerror(sys) + ")", kErrorSource, sys);
    }
    case SQLITE_ERROR:
        if (msg.rfind(kBadPattern, 0) == 0)
            throw Error(kErrSyntax, msg);
        [[fallthrough]];
    default:
        throw Error(kErrEngine, kEngineLead + msg);
    }
}

void Connection::beginTrans()
{
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, "begin");
}

void Connection::commitTrans()
{
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, "commit");
}

void Connection::beforeRowsChange()
{
    for (TableRecordset* table : tables_)
        table->keepWalkRowFields();
}

void Connection::rollbackTrans()
{
    beforeRowsChange();
    const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, "rollback");
}

void Connection::setProgressHandler(std::function<bool()> handler)
{
    progress_ = std::move(handler);
    if (!progress_) {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        db_, 20000,
        [](void* self) -> int {
            auto* conn = static_cast<Connection*>(self);
            return conn->progress_ && conn->progress_() ? 1 : 0;
        },
        this);
}

bool Connection::inTransaction() const
{
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

}  // namespace wm::db
