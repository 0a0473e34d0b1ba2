// Files and folders of the program's own that exist only while a piece of work runs: a
// compaction's work folder, a copy written under a temporary name, a search index being
// built. Each is held with an flock for as long as its work uses it, on a descriptor that
// stays open that long (an flock belongs to the open file description, apart from the
// POSIX locks SQLite takes). One that no process holds any more was left by a run that was
// killed, and the next run that works in the same folder removes it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace wm::sys {

// Holds the open file or folder `fd` with an flock for as long as it stays open. False when
// another open description holds it, or when the file system cannot lock (ENOLCK on some
// network file systems: the work goes on unheld, and nothing there is ever removed).
bool holdOpenFile(int fd);

// A new folder inside `parent` that only this user may enter, named `prefix` and six random
// characters, held while the object lives. Removing the object removes the folder's files
// and then the folder (a folder that holds a subfolder stays), and lets go of it.
class WorkFolder {
public:
    static std::optional<WorkFolder> create(const std::string& parent, const std::string& prefix,
                                            std::string* error = nullptr);
    WorkFolder(WorkFolder&& other) noexcept;
    WorkFolder& operator=(WorkFolder&&) = delete;
    WorkFolder(const WorkFolder&) = delete;
    ~WorkFolder();
    const std::string& path() const { return path_; }

private:
    WorkFolder(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::string path_;
    int fd_ = -1;
};

// What a leftover is: a folder or a regular file.
enum class LeftoverKind { Folder, File };

// Entries younger than this (by their modification time) are never removed: a folder exists
// a moment before its maker holds it.
inline constexpr int kLeftoverMinimumAgeSeconds = 60;

// Removes from `folder` the leftovers whose names match `pattern` (an fnmatch pattern such as
// ".wordmoor-compact-??????"): entries of the given kind (never a link), of this user, last
// modified at least a minute ago, that no process holds. Each is held by the cleaner while it
// is removed; one whose hold cannot be taken is left alone. A folder is removed only when it
// holds nothing but regular files named in `folderFiles` (the files its work makes): those
// go, then the folder. A folder that holds anything else (another file, a folder, a link) is
// not ours to judge, and nothing in it is touched. Returns how many were removed.
std::size_t removeLeftovers(const std::string& folder, const std::string& pattern, LeftoverKind kind,
                            const std::vector<std::string>& folderFiles = {});

}  // namespace wm::sys
