// Compaction of a dictionary database in place, so that the database is never lost: the
// compacted copy is written into a private folder beside the database (one file system, so
// the final rename is atomic), checked against the database, flushed to disk, and only then
// renamed over the database. An optional backup is a byte copy of the database as it was,
// made after the compaction; it appears under its name only whole, and never over an
// existing file. From before the copy is made until the rename, the database is held against
// every other writer, so nothing another program writes meanwhile is lost: such a writer
// waits, and is refused (busy, or read-only once the file it opened has been replaced). On
// any failure before the rename the database is untouched and every file this run made is
// removed again. The private folder and a backup being written are held while the run uses
// them; what a killed run left there is removed by the next run in the same folder.
//
// A database in write-ahead-log mode holds committed rows in its -wal file. This program's
// own connections to it are closed first; the hold then takes it out of that mode (every
// committed row goes into the file itself, the -wal and -shm files go), which SQLite refuses
// while another program has the file open: the run is refused then as it is for a writer,
// before anything is made. The backup is that file, byte for byte (in rollback mode); the
// compacted copy is put into write-ahead-log mode before it takes the database's place, so
// the database keeps its mode and no -wal or -shm of the old file stays beside the new one.
// A run that fails puts the database back into write-ahead-log mode; a run that is killed
// after the hold took it leaves it in rollback mode, with every row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/notice.h"

namespace wm::db {
class WriteLock;
}

namespace wm::paths {

// The steps of a compaction that work on files, each replaceable on its own (tests make one
// of them fail; the program uses DefaultCompactionSteps). A step reports a failure by
// throwing.
struct CompactionSteps {
    // Writes a compacted copy of the closed database into a new file.
    std::function<void(const std::string& database, const std::string& copy)> compact;
    // Throws unless the copy passes the database engine's full check, opens as a dictionary
    // and holds as many rows, with the same largest AutoID, as the database.
    std::function<void(const std::string& database, const std::string& copy)> verify;
    // Copies the database, held against other writers, byte for byte into a new file (never
    // over an existing one).
    std::function<void(const db::WriteLock& database, const std::string& backup)> backup;
    // Puts the copy in the database's place in one step.
    std::function<void(const std::string& copy, const std::string& database)> replace;
    // Bytes free for the program where a path goes.
    std::function<std::uint64_t(const std::string& path)> freeSpace;
};

CompactionSteps DefaultCompactionSteps();

// Called with the database file's path right before the compacted copy replaces it:
// whatever keeps a connection open on that database closes it there. Empty by default (the
// database layer's own kept connections are closed by the compaction itself, right before
// the replace).
void SetBeforeDatabaseReplace(std::function<void(const std::string& databasePath)> hook);

struct CompactionOutcome {
    bool done = false;  // the compacted copy has taken the database's place
    std::uint64_t sizeBefore = 0;
    std::uint64_t sizeAfter = 0;
    Notice failure;     // the report when not done
};

// The name of the compacted copy inside the private folder.
inline constexpr const char* kCompactedCopyName = "TemporaryDBBackupFile.mdb";
// The private folder's name starts with this (it is hidden in file listings) and ends with
// six random characters.
inline constexpr const char* kWorkFolderPrefix = ".wordmoor-compact-";
inline constexpr const char* kWorkFolderPattern = ".wordmoor-compact-??????";

// Compacts the database at `databasePath`; a link is followed, so the file it leads to is
// replaced (keeping its permission bits and owner) and the link stays. With a non-empty
// `backupPath` the database as it was is first copied there; beside a -wal or -journal of an
// earlier database of that name (LeftoverSideFile) the run is refused before anything is
// made, and nothing there is removed. Once the rename has been made
// the run counts as done, whatever the clean-up afterwards meets.
CompactionOutcome CompactDictionaryDatabase(const std::string& databasePath, const std::string& backupPath,
                                            const CompactionSteps& steps);

}  // namespace wm::paths
