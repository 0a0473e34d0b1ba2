// Whether two paths name one file: a hard link, a link, a path spelt another way ("./x",
// "a/../x") or two names of a file that is still to be created. And whether a file is still
// the one it was, as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wm::sys {

// The file a path names. A file that is there is known by its device and inode (links
// followed); where nothing stands yet, by the absolute path it would be created at, with
// the links of its folders and a link that leads nowhere followed.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string path;  // where nothing stands yet

    bool sameFileAs(const FileIdentity& other) const
    {
        if (exists != other.exists)
            return false;
        return exists ? device == other.device && inode == other.inode : path == other.path;
    }
};

// nullopt when the file system cannot tell (no permission on a folder of the path, a loop
// of links, an I/O error, a name too long).
std::optional<FileIdentity> fileIdentity(const std::string& path);

// Which file a path names and how it stands: its device and inode, its size, and its times
// of modification and of change (in nanoseconds). The change time is set by the system at
// every change of the file or of its times; no writer can set it back.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
};

// The stamp of the file at `path` (links followed); nullopt when the system cannot tell
// (errno says why: the file is gone, a folder of the path cannot be searched...).
std::optional<FileStamp> fileStamp(const std::string& path);

}  // namespace wm::sys
