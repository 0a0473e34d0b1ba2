// The connections the database layer keeps open between uses: at most one idle connection
// per dictionary file, handed to the next Connection on the same path when the file is
// still the one it was opened on (same device, inode, size, modification and change time).
// A file that was deleted, replaced, moved or changed by someone else meanwhile gets a new
// connection, which gives the same messages as a first open. Internal to platform/db.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/side_file_watch.h"
#include "platform/db/side_files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wm::db::detail {

// What the file system says about a path, as far as a kept connection cares.
struct FileIdentity {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    bool sameFile(const FileIdentity& o) const { return dev == o.dev && ino == o.ino; }
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file at `path` (links followed); nullopt when there is none.
std::optional<FileIdentity> identityOf(const std::string& path);
// The identity of the open file `fd` (one fstat); nullopt when it cannot be read.
std::optional<FileIdentity> identityOfOpen(int fd);
// The identity of a file as stat or fstat gave it.
FileIdentity identityOfStat(const struct stat& st);

// One open SQLite connection on a dictionary file.
struct Handle {
    Handle() = default;
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* db = nullptr;
    std::string path;
    // The file's path as SQLite named it when it opened the file: its side files are named
    // after it for as long as the connection lasts.
    std::string sqliteName;
    // Whether anything came under the names of its journal and log since the last look (made
    // at the first look of a kept connection).
    std::unique_ptr<SideFileWatch> sideFileWatch;
    // The file as it was when the connection was last known to be in step with it.
    FileIdentity identity;
    // The statements of a table recordset, prepared once per connection and lent to one
    // recordset at a time.
    std::vector<sqlite3_stmt*> tableStatements;
    bool tableStatementsLent = false;
    // Rows changed through this connection when its current user took it.
    std::int64_t changesAtTake = 0;
    // The schema was changed through this connection (the index dropped or built).
    bool schemaTouched = false;
    // False when the connection must be closed after its current use.
    bool keepable = true;
    // Faults absorbed in maps of the file when the current user took it.
    std::uint32_t faultsAtTake = 0;
    // The file is read through a memory map, guarded against being truncated meanwhile;
    // `faults` counts the faults absorbed in maps of it.
    bool mapped = false;
    const std::atomic<std::uint32_t>* faults = nullptr;
    std::uint32_t mappingFaults() const { return faults ? faults->load(std::memory_order_relaxed) : 0; }
};

// Opens a SQLite connection on a dictionary file that only reads it: for writing when the file
// may be written (nothing is written through it), else read-only. On a file in write-ahead-log
// mode a connection makes the -wal and -shm files, and only one that may write removes them
// again when it is the last to close. The open's result code; `db` is the caller's to close.
// Beside a foreign side file (ForeignSideFileOf) nothing is opened: SQLITE_CANTOPEN, `db` null.
int openForReading(const std::string& path, sqlite3** db);

// The first foreign side file (ForeignSideFileOf) that SQLite could meet at its next read
// through the kept connection `h`, or nullopt. Where SQLite reads through the log it holds
// open (write-ahead-log mode), it looks for no side file by name. Otherwise it looks for the
// journal and the log at every read, and so does this, under the names the connection uses,
// unless nothing has come under them since a look found nothing there (SideFileWatch).
std::optional<ForeignSideFile> ForeignSideFileOfKept(Handle& h);

// The idle kept connection on `path`, when the file at the path is still `now`'s file in
// the state the connection last saw; nullptr otherwise (a kept connection on a file that
// changed under it is closed).
std::unique_ptr<Handle> takeKept(const std::string& path, const FileIdentity& now);

// Hands a connection back after use. It is kept for the next user when it may be: one that
// changed the file while the file is still the one it was opened on, one that only read as it
// is (the next user's take compares the file with the one it was taken with); otherwise it
// is closed.
void giveBack(std::unique_ptr<Handle> handle);

// Closes the idle connections on the file at `path` (by path, or by the file's identity)
// and marks those in use to be closed after their use.
void closeKept(const std::string& path);
void closeAllKept();

// Idle kept connections now (tests).
std::size_t keptCount();

}  // namespace wm::db::detail
