#include "platform/db/write_lock.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/statement.h"
#include "platform/sys/new_file.h"

namespace wm::db {

namespace {

bool busy(int rc)
{
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

}  // namespace

WriteLock::WriteLock(const std::string& path) : path_(path)
{
    conn_ = std::make_unique<Connection>(path, Connection::Reuse::Fresh);
    sqlite3* db = conn_->handle();
    // Every way out before the lock is complete leaves the file in the mode it had.
    auto fail = [&](int rc) {
        if (busy(rc)) {
            end(true);
            throw Error(kErrEngine, "データベース '" + path + "' にはほかのプログラムが書き込んでいます。");
        }
        try {
            conn_->raise(rc, "write lock");
        } catch (...) {
            end(true);
            throw;
        }
    };
    std::string mode;
    int rc = detail::journalModePragma(db, "PRAGMA journal_mode", mode);
    if (rc != SQLITE_OK)
        fail(rc);
    if (mode == "wal") {
        // SQLite copies every committed row from the log into the file and removes the log
        // and its index; it refuses (busy) while another connection has the file open.
        rc = detail::journalModePragma(db, "PRAGMA journal_mode=DELETE", mode);
        if (rc == SQLITE_OK && mode != "delete")
            rc = SQLITE_BUSY;
        if (rc != SQLITE_OK)
            fail(rc);
        leftWal_ = true;
    }
    rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    // Another program may have put the file into write-ahead-log mode before the transaction
    // began; under it, none can.
    rc = detail::journalModePragma(db, "PRAGMA journal_mode", mode);
    if (rc == SQLITE_OK && mode == "wal")
        rc = SQLITE_BUSY;
    if (rc != SQLITE_OK)
        fail(rc);
}

WriteLock::~WriteLock()
{
    release();
}

void WriteLock::release()
{
    end(true);
}

void WriteLock::releaseReplaced()
{
    end(false);
}

void WriteLock::end(bool restoreMode)
{
    if (!conn_)
        return;
    sqlite3* db = conn_->handle();
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Best effort: when another connection has opened the file meanwhile and keeps it past
    // the busy wait, the file stays in rollback mode, every row in it.
    if (restoreMode && leftWal_)
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    conn_.reset();
}

void WriteLock::copyTo(const std::string& target) const
{
    sqlite3_file* file = nullptr;
    if (!conn_ || sqlite3_file_control(conn_->handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        throw Error(kErrEngine, "データベース '" + path_ + "' を読み取れません。");
    sqlite3_int64 size = 0;
    int rc = file->pMethods->xFileSize(file, &size);
    if (rc != SQLITE_OK)
        throw Error(kErrEngine, "データベース '" + path_ + "' を読み取れません: " + sqlite3_errstr(rc));
    sys::NewFile out(target);
    std::string error;
    if (!out.open(&error))
        throw Error(kErrEngine, error);
    std::vector<char> buf(1 << 20);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = static_cast<int>(std::min<sqlite3_int64>(size - at, static_cast<sqlite3_int64>(buf.size())));
        // The size was read under the lock, so a short read means the file is damaged.
        rc = file->pMethods->xRead(file, buf.data(), n, at);
        if (rc != SQLITE_OK)
            throw Error(kErrEngine, "データベース '" + path_ + "' を読み取れません: " + sqlite3_errstr(rc));
        if (!out.write(buf.data(), static_cast<std::size_t>(n), &error))
            throw Error(kErrEngine, error);
        at += n;
    }
    if (!out.publish(&error))
        throw Error(kErrEngine, error);
}

}  // namespace wm::db
