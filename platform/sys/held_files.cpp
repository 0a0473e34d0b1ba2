#include "platform/sys/held_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/sys/file_system.h"

namespace wm::sys {

bool holdOpenFile(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

std::optional<WorkFolder> WorkFolder::create(const std::string& parent, const std::string& prefix, std::string* error)
{
    const std::optional<std::string> made = makePrivateFolder(parent, prefix, error);
    if (!made)
        return std::nullopt;
    // Until it is held, the folder is young enough for every cleaner to leave it alone.
    const int fd = ::open(made->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        holdOpenFile(fd);
    return WorkFolder(*made, fd);
}

WorkFolder::WorkFolder(WorkFolder&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_)
{
    other.fd_ = -1;
    other.path_.clear();
}

WorkFolder::~WorkFolder()
{
    if (!path_.empty())
        removeFolderWithFiles(path_);
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

bool oldEnough(const struct stat& st)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec >= kLeftoverMinimumAgeSeconds;
}

// True when the folder open at `fd` holds nothing but regular files named in `names`.
bool holdsOnly(int fd, const std::vector<std::string>& names)
{
    const int listFd = ::dup(fd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return false;
    }
    bool only = true;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        if (std::find(names.begin(), names.end(), name) == names.end() ||
            ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
            only = false;
            break;
        }
    }
    ::closedir(dir);
    return only;
}

// Removes the files named in `names` from the folder open at `fd`, then the folder at `path`
// (which fails, leaving it, when anything else has appeared there meanwhile).
bool removeFolderOf(int fd, const std::string& path, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        ::unlinkat(fd, name.c_str(), 0);
    return ::rmdir(path.c_str()) == 0;
}

}  // namespace

std::size_t removeLeftovers(const std::string& folder, const std::string& pattern, LeftoverKind kind,
                            const std::vector<std::string>& folderFiles)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            if (::fnmatch(pattern.c_str(), e->d_name, 0) == 0)
                names.push_back(e->d_name);
        }
        ::closedir(dir);
    }
    std::size_t removed = 0;
    for (const std::string& name : names) {
        const std::string path = (folder == "/" ? std::string() : folder) + "/" + name;
        const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (kind == LeftoverKind::Folder ? O_DIRECTORY : 0);
        const int fd = ::open(path.c_str(), flags);
        if (fd < 0)
            continue;  // gone meanwhile, a link, or not ours to open
        struct stat st {};
        const bool ours = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
                          (kind == LeftoverKind::Folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode));
        // Held while it is removed; held by anybody else means it is in use.
        if (ours && oldEnough(st) && holdOpenFile(fd)) {
            // The name must still lead to what was held.
            struct stat now {};
            if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) {
                const bool gone = kind == LeftoverKind::Folder
                                      ? holdsOnly(fd, folderFiles) && removeFolderOf(fd, path, folderFiles)
                                      : ::unlink(path.c_str()) == 0;
                if (gone)
                    ++removed;
            }
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace wm::sys
