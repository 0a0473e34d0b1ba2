// Keeps every other writer off a dictionary file for a while (a compaction from its copy to
// its replace): a connection of its own holds a write transaction on the file that writes
// nothing (BEGIN IMMEDIATE). Other connections of this process and of other programs still
// read it; a writer elsewhere waits, and is refused with a busy error when its wait runs
// out. While the lock is held nothing may open the file with plain file calls: closing such
// a descriptor drops every POSIX lock this process holds on the file, this one too. Its bytes
// are read through the held connection's own file handle instead.
//
// A file in write-ahead-log mode keeps committed rows in its -wal file, which a byte copy of
// the file misses and which would be replayed onto any file put in its place. The lock takes
// such a file out of that mode first: every committed row goes into the file itself and the
// -wal and -shm files are removed. SQLite refuses that while any other connection has the
// file open, and the lock is then refused as it is for a writer. Until the lock ends, no
// other program can put the file back into that mode (it would need the lock the held
// transaction keeps). When the lock ends without the file having been replaced, the file is
// put back into write-ahead-log mode.
#pragma once

#include <memory>
#include <string>

namespace wm::db {

class Connection;

class WriteLock {
public:
    // Takes the lock, waiting as long as any connection of the layer waits for a writer;
    // Error (kErrEngine) when another writer keeps the file, or another connection keeps a
    // file in write-ahead-log mode open; kErrCannotOpen as Connection. The connections this
    // process keeps open on the file, and its search index's work, must have been closed
    // (CloseKeptConnections).
    explicit WriteLock(const std::string& path);
    // Ends the transaction (nothing was written), puts the file back into write-ahead-log
    // mode when the lock took it out of it, and closes the connection.
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    const std::string& path() const { return path_; }

    // True when the file was in write-ahead-log mode and the lock took it out of it.
    bool tookOutOfWriteAheadLog() const { return leftWal_; }

    // Copies the file byte for byte into a new file at `target` that appears there only
    // whole and never in the place of an existing entry; Error naming the target otherwise.
    void copyTo(const std::string& target) const;

    // Lets other writers in again (the destructor does it too), putting the file back into
    // write-ahead-log mode when the lock took it out of it.
    void release();
    // Lets other writers in again after another file has taken this one's place: the file the
    // lock held, now gone from its path, is left as it is.
    void releaseReplaced();

private:
    void end(bool restoreMode);

    std::string path_;
    std::unique_ptr<Connection> conn_;
    bool leftWal_ = false;
};

}  // namespace wm::db
