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

}  // namespace

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

AppendFile::~AppendFile()
{
    close();
}

bool AppendFile::create(const std::string& path)
{
    close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
    return fd_ >= 0;
}

bool AppendFile::openForAppend(const std::string& path)
{
    close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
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
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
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
    BoundedRead r = readFileUpTo(path, std::numeric_limits<std::uint64_t>::max());
    if (!r.bytes && error)
        *error = r.error;
    return std::move(r.bytes);
}

BoundedRead readFileUpTo(const std::string& path, std::uint64_t maxBytes)
{
    BoundedRead out;
    auto fail = [&](int fd) {
        const int e = errno;
        if (fd >= 0)
            ::close(fd);
        out.error = path + ": " + std::strerror(e);
        errno = e;  // callers may still report by errno
        return out;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

// Replaces a file through a temporary file in the same folder: `fill` writes the new
// content into the temporary file, which is then flushed to disk and renamed over `path`.
// On failure `path` is untouched and the temporary file removed.
template <typename Fill>
bool replaceThroughTemp(const std::string& path, Fill fill, std::string* error)
{
    auto fail = [&](const std::string& what, const std::string& tmp) {
        const int e = errno;
        if (!tmp.empty())
            ::unlink(tmp.c_str());
        if (error)
            *error = what + ": " + std::strerror(e);
        return false;
    };
    std::string tmp = path + ".tmp-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return fail(path, "");
    tmp.assign(name.data());
    // Keep the permissions of the file being replaced, or the usual ones for a new file.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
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
        return fail(path, tmp);
    }
    if (!writeSyncAndClose(fd, {}))
        return fail(path, tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        return fail(path, tmp);
    return true;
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
    return replaceThroughTemp(path, [&](int fd) { return writeAll(fd, bytes); }, error);
}

bool replaceFileStart(const std::string& path, std::string_view head, std::string* error)
{
    // Only a regular file has a rest to keep (whatever else stands there, the rename meets).
    int old = -1;
    if (fileExists(path)) {
        old = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (old < 0) {
            if (error)
                *error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    const bool ok = replaceThroughTemp(
        path,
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
    bool created = false;
    auto fail = [&](const std::string& what) {
        const int e = errno;
        if (created)
            ::unlink(tempPath.c_str());
        if (error)
            *error = what + ": " + std::strerror(e);
        errno = e;
        return false;
    };
    if (::unlink(tempPath.c_str()) != 0 && errno != ENOENT)
        return fail(tempPath);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(tempPath);
    created = true;
    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    if (!writeSyncAndClose(fd, bytes))
        return fail(tempPath);
    if (::rename(tempPath.c_str(), path.c_str()) != 0)
        return fail(path);
    return true;
}

bool removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) == 0)
        return true;
    return errno == ENOENT;
}

RecordFile::~RecordFile()
{
    close();
}

bool RecordFile::open(const std::string& path, std::size_t recordLength)
{
    close();
    recordLength_ = recordLength;
    file_ = std::fopen(path.c_str(), "r+b");
    if (!file_ && errno == ENOENT)
        file_ = std::fopen(path.c_str(), "w+b");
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
