// Dictionaries that another program keeps in write-ahead-log mode, for the tests of the
// program's writers: a program that commits rows in that mode and is killed before any
// checkpoint (its rows then live only in the -wal file), a program that keeps the file open
// having read from it, and the database engine's check of a file made by a program of its
// own, after every connection of the test's process has closed. Each is a process of its
// own (wal_program), started afresh: SQLite connections must not cross a fork.
#pragma once

#include <sys/types.h>

#include <string>

namespace wm::testing {

// True when the file's header says write-ahead-log mode (bytes 18 and 19 are 2).
bool walHeader(const std::string& path);

// Another program switches the dictionary at `path` to write-ahead-log mode, turns the
// automatic checkpoint off, commits `rows` new entries "<prefix>0", "<prefix>1", ... and
// deletes every entry whose AutoID is a multiple of 7, in one transaction, and is killed
// (SIGKILL) before it closes the file. False (with a test failure) when it did not end that
// way or left no -wal file.
bool commitInWalAndGetKilled(const std::string& path, int rows, const std::string& prefix);

// Another program adds `rows` entries to the dictionary at `path` in rollback mode, in a
// transaction that writes pages into the file before it commits, and is killed (SIGKILL):
// a hot -journal stays beside the file. False (with a test failure) when it did not end
// that way or left no -journal.
bool writeInJournalAndGetKilled(const std::string& path, int rows, const std::string& prefix);

// What another database's writer, killed in the middle of its work, leaves beside it: its
// log with committed rows (commitInWalAndGetKilled, 300 rows) or its hot journal
// (writeInJournalAndGetKilled).
enum class KilledWritersFile { Log, HotJournal };
const char* killedWritersFileName(KilledWritersFile f);
// The side file's ending: "-wal" or "-journal".
const char* endingOf(KilledWritersFile f);
// Leaves that file of a database made in `folder` (a fresh name there each time) at `side`,
// the -wal or -journal of a name where no database stands, as a user moving or restoring files
// does; the database it belonged to stays in `folder`. False (with a test failure) when the
// writer did not leave it.
bool leaveKilledWritersFile(KilledWritersFile f, const std::string& side, const std::string& folder);

// The first line of PRAGMA integrity_check on the file at `path`, run by another program
// ("" when it could not run).
std::string integrityInOwnProcess(const std::string& path);

// Another program that keeps the dictionary open: it opens it, reads every row, and keeps
// its connection until the object ends.
class ProgramKeepingItOpen {
public:
    explicit ProgramKeepingItOpen(const std::string& path);
    ~ProgramKeepingItOpen();
    ProgramKeepingItOpen(const ProgramKeepingItOpen&) = delete;
    ProgramKeepingItOpen& operator=(const ProgramKeepingItOpen&) = delete;
    // True once the program has read the table; it holds the file from then on.
    bool ready() const { return ready_; }
    // Lets the program close its connection and waits for it; its exit code (0: closed
    // cleanly).
    int finish();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    bool ready_ = false;
};

}  // namespace wm::testing
