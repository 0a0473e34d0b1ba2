/*
 * Wraps POSIX calls into the file-system answers and careful operations of the database tools.
 * Most queries follow links through stat, while entryExists and newFileRefusal use lstat, so a
 * dangling link counts as something there. writeRefusal and tooLongName test ahead of writing
 * without changing anything. copyFileExclusive writes through a NewFile, so its target appears
 * only when publish succeeds. fail builds its message while keeping errno for the caller.
 */
#include "platform/sys/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/sys/new_file.h"
#include "platform/text/file_io.h"

namespace wm::sys {

namespace {

bool fail(std::string* error, const std::string& what)
{
    // errno is saved first because strerror and the string building may change it, and restored
    // afterwards so the caller still sees the failing call's errno.
    const int e = errno;
    if (error)
        *error = what + ": " + std::strerror(e);
    errno = e;
    return false;
}

}  // namespace

PathStatus pathStatus(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A link that leads nowhere is nothing there, as is a missing entry.
        if (errno == ENOENT)
            return {PathKind::Missing, 0};
        return {PathKind::Error, errno};
    }
    if (S_ISREG(st.st_mode))
        return {PathKind::File, 0};
    if (S_ISDIR(st.st_mode))
        return {PathKind::Folder, 0};
    return {PathKind::Other, 0};
}

FileProbe probeFile(const std::string& path)
{
    const PathStatus s = pathStatus(path);
    switch (s.kind) {
    case PathKind::File: return {FileState::File, 0};
    case PathKind::Error: return {FileState::Error, s.error};
    // Missing, Folder and Other all read as NoFile for a database file.
    default: return {FileState::NoFile, 0};
    }
}

bool entryExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> realPath(const std::string& path)
{
    // With a null buffer, realpath allocates the result with malloc, so it is freed after copying.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return std::nullopt;
    std::string out(resolved);
    std::free(resolved);
    return out;
}

std::string folderOf(const std::string& path)
{
    // Examples: "/a/b" gives "/a", "/b" gives "/", and "b" gives "."; "/a/" gives "/a".
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::optional<unsigned> fileMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return static_cast<unsigned>(st.st_mode & 07777);
}

bool setFileMode(const std::string& path, unsigned mode, std::string* error)
{
    if (::chmod(path.c_str(), static_cast<mode_t>(mode)) != 0)
        return fail(error, path);
    return true;
}

void copyOwner(const std::string& from, const std::string& to)
{
    struct stat st {};
    if (::stat(from.c_str(), &st) == 0)
        (void)::chown(to.c_str(), st.st_uid, st.st_gid);
}

bool canWriteFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if ((st.st_mode & 0222) == 0)
        return false;
    return ::access(path.c_str(), W_OK) == 0;
}

bool canWriteFolder(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

namespace {

// Why no file could be created in the folder: 0, or the errno.
int folderRefusal(const std::string& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

}  // namespace

std::optional<TooLongName> tooLongName(const std::string& path, const NameRoom& room)
{
    // The nearest folder that exists: a new file may be meant for folders still to be made.
    std::string folder = folderOf(path);
    struct stat st {};
    // Climbs to the nearest existing folder. The loop always ends, because folderOf of "/" is "/"
    // and folderOf of "." is ".".
    while (::stat(folder.c_str(), &st) != 0 && folder != "/" && folder != ".")
        folder = folderOf(folder);
    errno = 0;
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const long pathMax = ::pathconf(folder.c_str(), _PC_PATH_MAX);
    // The most bytes left for a name or a path once the ending is added; a limit smaller than
    // the ending leaves none.
    auto less = [&](std::size_t limit) { return limit > room.ending ? limit - room.ending : 0; };
    if (nameMax > 0) {
        std::size_t start = 0;
        // Each name between slashes is checked; an empty name from a doubled or leading slash
        // fits. Only the last name loses room.ending. Example: with NAME_MAX 255 and an ending of
        // 8, the file's name may be 247 bytes and each folder name 255.
        while (start <= path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            const bool last = end == path.size();
            const std::size_t limit =
                last ? less(static_cast<std::size_t>(nameMax)) : static_cast<std::size_t>(nameMax);
            if (end - start > limit)
                return TooLongName{false, last, path.substr(start, end - start), end - start, limit};
            start = end + 1;
        }
    }
    // The terminating NUL is taken off PATH_MAX, and a smaller nonzero room.pathLimit replaces it.
    // Example: PATH_MAX 4096, pathLimit 0 and ending 8 allow a path of at most 4087 bytes.
    std::size_t wholeLimit = pathMax > 0 ? static_cast<std::size_t>(pathMax) - 1 : 0;
    if (room.pathLimit > 0 && (wholeLimit == 0 || room.pathLimit < wholeLimit))
        wholeLimit = room.pathLimit;
    if (wholeLimit > 0 && path.size() > less(wholeLimit))
        return TooLongName{true, false, path, path.size(), less(wholeLimit)};
    return std::nullopt;
}

int writeRefusal(const std::string& path)
{
    const text::FileTarget t = text::resolveFile(path);
    switch (t.kind) {
    case text::FileKind::Error:
    case text::FileKind::NotRegular:
        return t.error;
    case text::FileKind::Missing:
        // For a missing file, the folder of the resolved path is tested, so a dangling link is
        // judged by the folder of its target.
        return folderRefusal(folderOf(t.path));
    case text::FileKind::Regular:
        break;
    }
    // A regular file: opened for writing, without changing it, as the writer will open it.
    const int fd = ::open(t.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // Only the outcome of the open matters: its errno is returned, or on success the descriptor is
    // closed straight away.
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

int newFileRefusal(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? EISDIR : EEXIST;
    if (errno != ENOENT)
        return errno;
    return folderRefusal(folderOf(path));
}

std::optional<std::uint64_t> fileSystemOf(const std::string& path)
{
    // An empty path starts from ".". The walk climbs until stat succeeds and returns that entry's
    // st_dev, or nullopt if even "/" or "." fails.
    std::string p = path.empty() ? std::string(".") : path;
    struct stat st {};
    while (::stat(p.c_str(), &st) != 0) {
        if (p == "/" || p == ".")
            return std::nullopt;
        p = folderOf(p);
    }
    return static_cast<std::uint64_t>(st.st_dev);
}

std::optional<std::string> makePrivateFolder(const std::string& parent, const std::string& prefix, std::string* error)
{
    // A parent of "/" avoids a doubled slash. mkdtemp rewrites the six X's in place, so the buffer
    // must be writable and NUL-terminated.
    std::string tmpl = (parent == "/" ? std::string() : parent) + "/" + prefix + "XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 0700.
    if (!::mkdtemp(name.data())) {
        fail(error, parent);
        return std::nullopt;
    }
    return std::string(name.data());
}

bool removeFolderWithFiles(const std::string& path)
{
    if (DIR* dir = ::opendir(path.c_str())) {
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                names.push_back(n);
        }
        ::closedir(dir);
        for (const std::string& n : names) {
            const std::string entry = path + "/" + n;
            struct stat st {};
            // Only non-folders are unlinked, and failures are ignored. rmdir then fails while
            // anything remains inside; a folder that is already missing counts as removed.
            if (::lstat(entry.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
                ::unlink(entry.c_str());
        }
    }
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

bool copyFileExclusive(const std::string& from, const std::string& to, std::string* error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(error, from);
    NewFile out(to);
    bool ok = out.open(error);
    // Reads in 1 MiB pieces and retries on EINTR. A read or write error stops the loop before
    // publish.
    std::vector<char> buf(1 << 20);
    while (ok) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = fail(error, from);
        else if (n == 0)
            break;
        else
            ok = out.write(buf.data(), static_cast<std::size_t>(n), error);
    }
    ::close(in);
    return ok && out.publish(error);
}

bool renameFile(const std::string& from, const std::string& to, std::string* error)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return fail(error, from + " -> " + to);
    return true;
}

namespace {

bool syncPath(const std::string& path, int flags, std::string* error)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return fail(error, path);
    // Some file systems cannot flush a folder and say EINVAL: there is nothing to flush then.
    if (::fsync(fd) != 0 && !((flags & O_DIRECTORY) && errno == EINVAL)) {
        const bool r = fail(error, path);
        ::close(fd);
        return r;
    }
    ::close(fd);
    return true;
}

}  // namespace

bool syncFile(const std::string& path, std::string* error)
{
    return syncPath(path, O_RDONLY, error);
}

bool syncFolder(const std::string& path, std::string* error)
{
    return syncPath(path, O_RDONLY | O_DIRECTORY, error);
}

}  // namespace wm::sys
