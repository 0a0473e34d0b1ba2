// The files SQLite keeps beside a database under its name: the rollback journal ("-journal"),
// which a writer fills while it changes the file and which rolls the file back after a writer
// was killed, and the write-ahead log ("-wal"), which holds the committed rows of a file in
// write-ahead-log mode until they are copied into it. SQLite names them after the path it
// works on (absolute, every link resolved) and takes whatever stands there for the database's
// own: a log it finds is rolled into the file and copied into it at the close, a journal it
// finds is read (an open that waits for good on a FIFO), and one beside an empty file is
// deleted. A file in write-ahead-log mode also has the log's index ("-shm"), which SQLite
// opens and maps beside the log. So a database is opened, or made, only where none of them can
// be another's, and its name leaves room for the longest of them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/sys/file_system.h"

struct sqlite3_file;

namespace wm::db {

inline constexpr const char* kJournalEnding = "-journal";
inline constexpr const char* kLogEnding = "-wal";
inline constexpr const char* kLogIndexEnding = "-shm";

// The path SQLite works on for the database at `path`: absolute, with ".", ".." and every
// link resolved as far as the file system has them (its side files are named after it);
// nullopt when SQLite cannot make it (a loop of links).
std::optional<std::string> SqlitePathOf(const std::string& path);

// A database the program makes or writes needs room for its journal beside it: its name
// NAME_MAX less the 8 bytes of "-journal", its whole path, as SQLite makes it, SQLite's path
// limit (the default file system layer's, 512 bytes on this system) less those 8 bytes.
// The first name or the whole path that leaves no room, with that limit; nullopt when the
// database fits. Reading needs no journal: an existing database too long for one is still read.
std::optional<sys::TooLongName> DatabasePathTooLong(const std::string& path);

// A file beside a database that SQLite would take for one of the database's side files and
// that cannot be its own.
struct ForeignSideFile {
    enum class Kind {
        OtherLog,  // a -wal that holds anything, beside a file whose header does not say
                   // write-ahead-log mode: SQLite removes a file's log when the file leaves that
                   // mode, so this is another database's (an empty one SQLite takes for none)
        NoFile,    // a -journal or -wal that is no regular file (a folder, a FIFO, a device, a
                   // link that leads nowhere or to one of them); a -shm that is none, beside a
                   // file whose header says write-ahead-log mode
        Leftover,  // a -journal or -wal that holds anything, beside a database still to be made:
                   // another database's (SQLite deletes it when it first reads the new, empty
                   // file), and it may hold the only copy of that database's rows
    };
    std::string path;  // the side file, as SQLite names it
    Kind kind = Kind::NoFile;
    bool operator==(const ForeignSideFile&) const = default;
};

// The first foreign side file of the database at `path` (the journal, the log, then the log's
// index), or nullopt. Beside a database still to be made (`existing` false) any -journal or
// -wal that holds anything, or is no regular file, is foreign (an empty one SQLite takes for
// none); its -shm does not count (a new database is made in rollback mode). Nothing beside the
// database is opened, so nothing waits: the side files are only looked at (links followed),
// and the database's own header read without waiting. A hot -journal that is a regular file,
// and a -wal beside a file in write-ahead-log mode, are the database's as far as anything can
// tell.
std::optional<ForeignSideFile> ForeignSideFileOf(const std::string& path, bool existing = true);

namespace detail {

// What one look beside a database found.
struct SideFileLook {
    std::optional<ForeignSideFile> foreign;
    // Nothing at all stands under the names of the journal and the log (not even a link).
    bool nothingThere = false;
};

// The look of ForeignSideFileOf at the database whose path, as SQLite names it, is `base`.
// `inLogMode` tells whether the database's header says write-ahead-log mode (a header that
// cannot be read counts as saying so); it is asked only when a side file makes it matter.
SideFileLook LookBeside(const std::string& base, bool existing, const std::function<bool()>& inLogMode);

// Whether the header of the database open in SQLite's `file` says write-ahead-log mode; a
// header that cannot be read counts as saying so, one too short (an empty file) as not.
bool HeaderSaysLogMode(sqlite3_file* file);

}  // namespace detail

// The description of the error that refuses the database at `path` (`lead` says what could
// not be done with it) for the foreign side file.
std::string ForeignSideFileText(const std::string& lead, const ForeignSideFile& foreign);

}  // namespace wm::db
