#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "record_file.h"

namespace wm::text {

namespace {

// Writes all of `bytes` to `fd`, going on after interrupted and short writes; false with
// errno set when a write fails.
bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes all of `bytes` to `fd`, flushes them to the disk and closes `fd` (also on a
// failure); false with errno of the step that failed.
bool writeSyncAndClose(int fd, std::string_view bytes)
{
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    return ::close(fd) == 0;
}

// The errno of something that is no regular file: a folder says so in its own words.
int notRegularError(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : kNotRegularFile;
}

// The system's own limit on links followed in one path.
constexpr int kMaxLinks = 40;

std::optional<std::string> linkText(const std::string& link)
{
    std::vector<char> buf(256);
    while (true) {
        const ssize_t n = ::readlink(link.c_str(), buf.data(), buf.size());
        if (n < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(n) < buf.size())
            return std::string(buf.data(), static_cast<std::size_t>(n));
        buf.resize(buf.size() * 2);
    }
}

// The folder part of a path: everything before its last "/" ("/" at the root, "." for a
// bare name).
std::string folderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Opens a path that must hold a regular file (links followed), never blocking: what stands
// there is looked at before it is opened, so nothing else is ever opened (opening a device
// may do something of its own), and the opened file is looked at again (it may have been
// swapped meanwhile). With O_CREAT a missing file is created (where a link leads nowhere,
// at its target). -1 with errno on failure.
int openRegular(const std::string& path, int flags)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0) {
        if (!S_ISREG(before.st_mode)) {
            errno = notRegularError(before.st_mode);
            return -1;
        }
    } else if (errno != ENOENT) {
        return -1;
    }
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat after {};
    int e = 0;
    if (::fstat(fd, &after) != 0)
        e = errno;
    else if (!S_ISREG(after.st_mode))
        e = notRegularError(after.st_mode);
    if (e != 0) {
        ::close(fd);
        errno = e;
        return -1;
    }
    // Non-blocking means nothing for a regular file; the flag goes all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Where a rewrite of `path` goes: the file its links lead to. nullopt, with errno, when the
// path holds no regular file or cannot be resolved.
std::optional<std::string> writeTarget(const std::string& path)
{
    FileTarget t = resolveFile(path);
    if (t.kind == FileKind::Missing || t.kind == FileKind::Regular)
        return std::move(t.path);
    errno = t.error;
    return std::nullopt;
}

// True when two folders are one (by device and inode).
bool sameFolder(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace

bool isNotRegularFileError(int error)
{
    return error == kNotRegularFile || error == EISDIR;
}

std::string errorText(int error)
{
    if (error == kNotRegularFile)
        return "Not a regular file";
    return std::strerror(error);
}

FileTarget resolveFile(const std::string& path)
{
    std::string p = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return {FileKind::Missing, p, 0};
            return {FileKind::Error, p, errno};
        }
        if (S_ISREG(st.st_mode))
            return {FileKind::Regular, p, 0};
        if (!S_ISLNK(st.st_mode))
            return {FileKind::NotRegular, p, notRegularError(st.st_mode)};
        if (links == kMaxLinks)
            return {FileKind::Error, path, ELOOP};
        const std::optional<std::string> to = linkText(p);
        if (!to)
            return {FileKind::Error, p, errno};
        if (to->empty())
            return {FileKind::Error, p, ENOENT};
        // A relative link is read from the folder that holds it.
        p = (*to)[0] == '/' ? *to : folderPart(p) + "/" + *to;
    }
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool fileMissing(const std::string& path)
{
    return resolveFile(path).kind == FileKind::Missing;
}

AppendFile::~AppendFile()
{
    close();
}

bool AppendFile::create(const std::string& path)
{
    close();
    fd_ = openRegular(path, O_WRONLY | O_CREAT | O_APPEND);
    if (fd_ >= 0 && ::ftruncate(fd_, 0) != 0) {
        const int e = errno;
        close();
        errno = e;
    }
    return fd_ >= 0;
}

bool AppendFile::openForAppend(const std::string& path)
{
    close();
    fd_ = openRegular(path, O_WRONLY | O_CREAT | O_APPEND);
    return fd_ >= 0;
}

bool AppendFile::append(std::string_view bytes)
{
    if (fd_ < 0) {
        errno = EBADF;
        return false;
    }
    return writeAll(fd_, bytes);
}

bool AppendFile::close()
{
    if (fd_ < 0)
        return true;
    const bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
}

bool overwriteFile(const std::string& path, std::string_view bytes)
{
    const int fd = openRegular(path, O_WRONLY | O_CREAT);
    if (fd < 0)
        return false;
    if (!writeAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    return ::close(fd) == 0;
}

std::optional<std::uint64_t> fileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::string> readFile(const std::string& path, std::string* error)
{
    BoundedRead r = readFileUpTo(path, std::numeric_limits<std::uint64_t>::max(), true);
    if (!r.bytes && error)
        *error = r.error;
    return std::move(r.bytes);
}

BoundedRead readFileUpTo(const std::string& path, std::uint64_t maxBytes, bool regularOnly)
{
    BoundedRead out;
    auto fail = [&](int fd) {
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        out.error = path + ": " + errorText(e);
        out.notRegular = regularOnly && isNotRegularFileError(e);
        errno = e;  // callers may still report by errno
        return out;
    };
    const int fd = regularOnly ? openRegular(path, O_RDONLY) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(-1);
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) <= maxBytes)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    while (true) {
        // Never more than one byte past the limit: that byte alone says the file is larger.
        const std::uint64_t room = maxBytes - std::min<std::uint64_t>(maxBytes, bytes.size());
        const std::size_t want = room < sizeof buf ? static_cast<std::size_t>(room) + 1 : sizeof buf;
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(fd);
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) {
            ::close(fd);
            out.tooLarge = true;
            return out;
        }
    }
    ::close(fd);
    out.bytes = std::move(bytes);
    return out;
}

namespace {

// Replaces a file through a temporary file in its folder: `fill` writes the new content
// into the temporary file, which is then flushed to disk and renamed over `target` (a path
// that is no link: writeTarget's answer). On failure `target` is untouched and the
// temporary file removed.
template <typename Fill>
bool replaceThroughTemp(const std::string& target, Fill fill, std::string* error)
{
    auto fail = [&](const std::string& what, const std::string& tmp) {
        const int e = errno;
        if (!tmp.empty())
            ::unlink(tmp.c_str());
        if (error)
            *error = what + ": " + errorText(e);
        errno = e;
        return false;
    };
    std::string tmp = target + ".tmp-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return fail(target, "");
    tmp.assign(name.data());
    // Keep the permissions of the file being replaced, or the usual ones for a new file.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (!fill(fd)) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return fail(target, tmp);
    }
    if (!writeSyncAndClose(fd, {}))
        return fail(target, tmp);
    if (::rename(tmp.c_str(), target.c_str()) != 0)
        return fail(target, tmp);
    return true;
}

// The failure of a write refused before anything was written: the path and errno's reason.
bool refused(const std::string& path, std::string* error)
{
    const int e = errno;
    if (error)
        *error = path + ": " + errorText(e);
    errno = e;
    return false;
}

// Copies what `from` holds from its current offset to its end onto `to`.
bool copyRest(int from, int to)
{
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        if (!writeAll(to, std::string_view(buf, static_cast<std::size_t>(n))))
            return false;
    }
}

}  // namespace

bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error)
{
    const std::optional<std::string> target = writeTarget(path);
    if (!target)
        return refused(path, error);
    return replaceThroughTemp(*target, [&](int fd) { return writeAll(fd, bytes); }, error);
}

bool replaceFileStart(const std::string& path, std::string_view head, std::string* error)
{
    const std::optional<std::string> target = writeTarget(path);
    if (!target)
        return refused(path, error);
    // Only a file that is there has a rest to keep.
    int old = openRegular(*target, O_RDONLY);
    if (old < 0 && errno != ENOENT)
        return refused(*target, error);
    const bool ok = replaceThroughTemp(
        *target,
        [&](int fd) {
            if (!writeAll(fd, head))
                return false;
            if (old < 0)
                return true;
            // An old file no longer than the head has nothing beyond it: the seek lands at
            // or past its end and the copy reads nothing.
            return ::lseek(old, static_cast<off_t>(head.size()), SEEK_SET) >= 0 && copyRest(old, fd);
        },
        error);
    if (old >= 0)
        ::close(old);
    return ok;
}

bool writeFileThrough(const std::string& path, const std::string& tempPath, std::string_view bytes,
                      std::string* error)
{
    const std::optional<std::string> target = writeTarget(path);
    if (!target)
        return refused(path, error);
    const std::optional<std::string> temp = writeTarget(tempPath);
    if (!temp)
        return refused(tempPath, error);
    // The rename works within one folder: a target elsewhere gets a temporary file beside it.
    if (!sameFolder(folderPart(*target), folderPart(*temp)))
        return replaceThroughTemp(*target, [&](int fd) { return writeAll(fd, bytes); }, error);
    bool created = false;
    auto fail = [&](const std::string& what) {
        const int e = errno;
        if (created)
            ::unlink(temp->c_str());
        if (error)
            *error = what + ": " + errorText(e);
        errno = e;
        return false;
    };
    if (::unlink(temp->c_str()) != 0 && errno != ENOENT)
        return fail(tempPath);
    const int fd = ::open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(tempPath);
    created = true;
    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(target->c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    if (!writeSyncAndClose(fd, bytes))
        return fail(tempPath);
    if (::rename(temp->c_str(), target->c_str()) != 0)
        return fail(path);
    return true;
}

bool removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) == 0)
        return true;
    return errno == ENOENT;
}

bool removeRegularFile(const std::string& path)
{
    const FileTarget t = resolveFile(path);
    switch (t.kind) {
    case FileKind::Missing: return true;
    case FileKind::Regular: return removeFile(t.path);
    case FileKind::NotRegular:
    case FileKind::Error: break;
    }
    errno = t.error;
    return false;
}

RecordFile::~RecordFile()
{
    close();
}

bool RecordFile::open(const std::string& path, std::size_t recordLength)
{
    close();
    recordLength_ = recordLength;
    int fd = openRegular(path, O_RDWR);
    if (fd < 0 && errno == ENOENT)
        fd = openRegular(path, O_RDWR | O_CREAT);
    if (fd < 0)
        return false;
    file_ = ::fdopen(fd, "r+b");
    if (!file_) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return file_ != nullptr;
}

bool RecordFile::close()
{
    if (!file_)
        return true;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

std::uint64_t RecordFile::count()
{
    if (!file_ || std::fseek(file_, 0, SEEK_END) != 0)
        return 0;
    const long len = std::ftell(file_);
    return len < 0 ? 0 : recordCount(static_cast<std::uint64_t>(len), recordLength_);
}

std::string RecordFile::read(std::uint64_t n)
{
    std::string out(recordLength_, '\0');
    if (!file_ || n == 0)
        return out;
    if (std::fseek(file_, static_cast<long>((n - 1) * recordLength_), SEEK_SET) != 0)
        return out;
    const std::size_t got = std::fread(out.data(), 1, recordLength_, file_);
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), '\0');
    std::clearerr(file_);
    return out;
}

bool RecordFile::write(std::uint64_t n, std::string_view bytes)
{
    if (!file_ || n == 0)
        return false;
    std::string rec(bytes.substr(0, recordLength_));
    rec.resize(recordLength_, '\0');
    if (std::fseek(file_, static_cast<long>((n - 1) * recordLength_), SEEK_SET) != 0)
        return false;
    return std::fwrite(rec.data(), 1, rec.size(), file_) == rec.size();
}

}  // namespace wm::text
