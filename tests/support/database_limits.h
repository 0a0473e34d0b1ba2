// The room a database's name and path leave for SQLite's journal beside it ("-journal", 8
// bytes), as the program's checks reckon it: the file system's name limit and SQLite's path
// limit (its default file system layer's), each less those 8 bytes.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace wm::testing {

inline constexpr std::size_t kJournalEndingBytes = 8;

// The most bytes of a database's file name in `folder`.
inline std::size_t databaseNameLimit(const std::string& folder)
{
    return static_cast<std::size_t>(::pathconf(folder.c_str(), _PC_NAME_MAX)) - kJournalEndingBytes;
}

// The most bytes of a database's whole path, as SQLite makes it (absolute, links resolved).
inline std::size_t databasePathLimit()
{
    sqlite3_initialize();
    return static_cast<std::size_t>(sqlite3_vfs_find(nullptr)->mxPathname) - kJournalEndingBytes;
}

}  // namespace wm::testing
