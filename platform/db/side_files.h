// The files SQLite keeps beside a database under its name: the rollback journal ("-journal"),
// which a writer fills while it changes the file, and the write-ahead log ("-wal"). SQLite
// names them after the path it works on (absolute, every link resolved); a database's name
// leaves room for the longest of them.
#pragma once

#include <optional>
#include <string>

#include "platform/sys/file_system.h"

namespace wm::db {

inline constexpr const char* kJournalEnding = "-journal";
inline constexpr const char* kLogEnding = "-wal";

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

}  // namespace wm::db
