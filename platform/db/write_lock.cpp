#include "platform/db/write_lock.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "platform/db/db.h"
#include "platform/sys/new_file.h"

namespace wm::db {

WriteLock::WriteLock(const std::string& path) : path_(path)
{
    conn_ = std::make_unique<Connection>(path, Connection::Reuse::Fresh);
    const int rc = sqlite3_exec(conn_->handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        throw Error(kErrEngine, "データベース '" + path + "' にはほかのプログラムが書き込んでいます。");
    if (rc != SQLITE_OK)
        conn_->raise(rc, "write lock");
}

WriteLock::~WriteLock()
{
    release();
}

void WriteLock::release()
{
    // The connection's destructor ends the transaction before it closes.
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
