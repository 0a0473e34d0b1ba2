#include "platform/db/side_files.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <vector>

namespace wm::db {

namespace {

sqlite3_vfs* defaultFileLayer()
{
    sqlite3_initialize();
    return sqlite3_vfs_find(nullptr);
}

}  // namespace

std::optional<std::string> SqlitePathOf(const std::string& path)
{
    sqlite3_vfs* vfs = defaultFileLayer();
    if (!vfs)
        return std::nullopt;
    // Room for any path the file system takes, so the length is told, not cut.
    std::vector<char> out(static_cast<std::size_t>(PATH_MAX) + path.size() + 2, '\0');
    const int rc = vfs->xFullPathname(vfs, path.c_str(), static_cast<int>(out.size()), out.data());
    if (rc != SQLITE_OK && rc != SQLITE_OK_SYMLINK)
        return std::nullopt;
    return std::string(out.data());
}

std::optional<sys::TooLongName> DatabasePathTooLong(const std::string& path)
{
    sqlite3_vfs* vfs = defaultFileLayer();
    sys::NameRoom room;
    room.ending = std::strlen(kJournalEnding);
    // SQLite refuses a database whose path leaves fewer than the journal's 8 bytes below its
    // limit (mxPathname).
    room.pathLimit = vfs && vfs->mxPathname > 0 ? static_cast<std::size_t>(vfs->mxPathname) : 0;
    return sys::tooLongName(SqlitePathOf(path).value_or(path), room);
}

}  // namespace wm::db
