// Keeps every other writer off a dictionary file for a while (a compaction from its copy to
// its replace): a connection of its own holds a write transaction on the file that writes
// nothing (BEGIN IMMEDIATE). Other connections of this process and of other programs still
// read it; a writer elsewhere waits, and is refused with a busy error when its wait runs
// out. While the lock is held nothing may open the file with plain file calls: closing such
// a descriptor drops every POSIX lock this process holds on the file, this one too. Its bytes
// are read through the held connection's own file handle instead.
#pragma once

#include <memory>
#include <string>

namespace wm::db {

class Connection;

class WriteLock {
public:
    // Takes the lock, waiting as long as any connection of the layer waits for a writer;
    // Error (kErrEngine) when another writer keeps the file, kErrCannotOpen as Connection.
    explicit WriteLock(const std::string& path);
    // Ends the transaction (nothing was written) and closes the connection.
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    const std::string& path() const { return path_; }

    // Copies the file byte for byte into a new file at `target` that appears there only
    // whole and never in the place of an existing entry; Error naming the target otherwise.
    void copyTo(const std::string& target) const;

    // Lets other writers in again (the destructor does it too).
    void release();

private:
    std::string path_;
    std::unique_ptr<Connection> conn_;
};

}  // namespace wm::db
