// Creating an empty dictionary database for the new-database dialog, and its two reports.
#pragma once

#include <optional>
#include <string>

#include "engine/notice.h"

namespace wm::paths {

// Creates the empty dictionary database at the path (exclusively: an existing file, also one
// that appeared after the path was checked, is never changed). nullopt when it was created;
// otherwise the report of the failure, and nothing is left at the path (a -journal or -wal
// beside it that holds anything or is no regular file, another database's, refuses the
// creation before anything is made, and stays).
std::optional<Notice> CreateNewDatabase(const std::string& path);

// The report of a database created at the path: its file name, always with ".mdb", and the
// reminder to register it.
Notice NewDatabaseCreatedNotice(const std::string& path);

}  // namespace wm::paths
