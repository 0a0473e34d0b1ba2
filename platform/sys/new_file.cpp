#include "platform/sys/new_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/sys/file_system.h"
#include "platform/sys/held_files.h"

namespace wm::sys {

namespace {

int g_renameNoReplaceErrno = 0;
int g_linkErrno = 0;

bool fail(std::string* error, const std::string& what, int err)
{
    if (error)
        *error = what + ": " + std::strerror(err);
    errno = err;
    return false;
}

// Six characters of the same alphabet mkstemp uses.
std::string randomSuffix()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No entropy to be had: the clock and the process still give names that O_EXCL checks.
        timespec t {};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        unsigned long long v = static_cast<unsigned long long>(t.tv_nsec) ^ (static_cast<unsigned long long>(::getpid()) << 20);
        for (unsigned char& b : bytes) {
            b = static_cast<unsigned char>(v);
            v = v * 6364136223846793005ull + 1442695040888963407ull;
        }
    }
    std::string out;
    for (unsigned char b : bytes)
        out += kAlphabet[b % (sizeof kAlphabet - 1)];
    return out;
}

// Writes all bytes, going on after interrupted or partial writes.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Puts `from` at `to` without replacing anything there: 0, or the errno of the failure
// (EEXIST when something stands at `to`).
int placeWithoutReplacing(const std::string& from, const std::string& to)
{
    int err = g_renameNoReplaceErrno;
    if (err == 0)
        err = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (err != EINVAL && err != EOPNOTSUPP && err != ENOSYS)
        return err;
    err = g_linkErrno;
    if (err == 0)
        err = ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    if (err == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (err != EPERM && err != EINVAL && err != EOPNOTSUPP && err != ENOSYS)
        return err;
    // Neither call: the name is tested and the file renamed to it. Whatever another program
    // makes at the name between the test and the rename is replaced.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

void SetNoReplaceFailuresForTesting(int renameNoReplaceErrno, int linkErrno)
{
    g_renameNoReplaceErrno = renameNoReplaceErrno;
    g_linkErrno = linkErrno;
}

NewFile::~NewFile()
{
    abandon();
}

void NewFile::abandon()
{
    if (fd_ < 0)
        return;
    ::unlink(temp_.c_str());
    ::close(fd_);
    fd_ = -1;
}

bool NewFile::open(std::string* error)
{
    if (fd_ >= 0)
        return true;
    // Something at the path already is refused at once, before bytes are written for nothing.
    if (entryExists(path_))
        return fail(error, path_, EEXIST);
    const std::string folder = folderOf(path_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = (folder == "/" ? std::string() : folder) + "/" + kPartialFilePrefix + randomSuffix();
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ >= 0) {
            holdOpenFile(fd_);
            return true;
        }
        if (errno != EEXIST)
            return fail(error, path_, errno);
    }
    return fail(error, path_, EEXIST);
}

bool NewFile::write(const char* data, std::size_t size, std::string* error)
{
    if (fd_ < 0)
        return fail(error, path_, EBADF);
    if (!writeAll(fd_, data, size)) {
        const int err = errno;
        abandon();
        return fail(error, path_, err);
    }
    return true;
}

bool NewFile::publish(std::string* error)
{
    if (fd_ < 0)
        return fail(error, path_, EBADF);
    if (::fsync(fd_) != 0) {
        const int err = errno;
        abandon();
        return fail(error, path_, err);
    }
    if (const int err = placeWithoutReplacing(temp_, path_); err != 0) {
        abandon();
        return fail(error, path_, err);
    }
    // In place: what is left is flushing the folder, and a failure there is reported
    // though the file stays.
    const int fd = fd_;
    fd_ = -1;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    std::string why;
    if (!syncFolder(folderOf(path_), &why)) {
        if (error)
            *error = why;
        return false;
    }
    if (closed != 0)
        return fail(error, path_, closed);
    return true;
}

}  // namespace wm::sys
