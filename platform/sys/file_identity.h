// Whether two paths name one file: a hard link, a link, a path spelt another way ("./x",
// "a/../x") or two names of a file that is still to be created.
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

}  // namespace wm::sys
