/*
 * Keeps one copy of the program per user and installation by holding a non-blocking exclusive
 * flock on a lock file. The lock lasts as long as the descriptor in g_fd stays open, and
 * releaseInstanceLock gives it up by closing that descriptor.
 */
#include "platform/sys/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "platform/sys/paths.h"

namespace wm::sys {

namespace {
int g_fd = -1;
std::string g_path;
}  // namespace

std::string instanceLockPath()
{
    if (!g_path.empty())
        return g_path;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = (runtime && *runtime) ? runtime : tempFolder();
    // Hashing the application folder gives each installation its own file name.
    const std::size_t key = std::hash<std::string>{}(appFolder());
    return folder + "/wordmoor-" + std::to_string(::getuid()) + "-" + std::to_string(key) + ".lock";
}

void setInstanceLockPath(const std::string& path)
{
    g_path = path;
}

bool acquireInstanceLock()
{
    // No second descriptor is opened, because a flock on a second open description would clash
    // with the one this process already holds.
    if (g_fd >= 0)
        return true;
    const int fd = ::open(instanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;  // no place for a lock: do not keep the user from working
    // LOCK_NB makes the call fail at once instead of waiting while another process holds the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    g_fd = fd;
    return true;
}

void releaseInstanceLock()
{
    if (g_fd >= 0) {
        ::close(g_fd);
        g_fd = -1;
    }
}

}  // namespace wm::sys
