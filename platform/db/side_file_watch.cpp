#include "platform/db/side_file_watch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <mutex>

#include "platform/db/side_files.h"

namespace wm::db::detail {

namespace {

// What comes to stand under a name, and what takes the folder away from its path.
constexpr std::uint32_t kNoticed = IN_CREATE | IN_MOVED_TO | IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;

// One watched folder: the names its users care for, and the last change of one of them.
struct Folder {
    std::map<std::string, int> names;  // name -> users
    int users = 0;
    std::uint64_t changed = 0;
    bool gone = false;  // moved, removed or unmounted: its path may now name another folder
};

// The notices of the process: one inotify instance, the watched folders by watch, and a
// clock that orders changes and looks.
struct Notices {
    std::mutex mutex;
    int fd = -2;  // -2: not opened yet; -1: none to be had
    std::uint64_t clock = 0;
    std::map<int, Folder> folders;
};

// Never destroyed: kept connections close at the program's end, after other statics went.
Notices& notices()
{
    static Notices* n = new Notices;
    return *n;
}

// True for the local file systems, which only this kernel changes: it notices every change
// of their folders. (A network file system's server, or the layers under an overlay, change
// a folder without a notice.)
bool noticesTellAll(const std::string& folder)
{
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

// Takes in every notice waiting (under the lock): one read when none waits.
void takeIn(Notices& n)
{
    if (n.fd < 0)
        return;
    constexpr std::size_t kLargest = sizeof(inotify_event) + NAME_MAX + 1;
    alignas(inotify_event) char buf[16 * kLargest];
    for (;;) {
        const ssize_t got = ::read(n.fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;  // none waiting
        for (const char* p = buf; p < buf + got;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            p += sizeof(inotify_event) + e->len;
            if (e->mask & IN_Q_OVERFLOW) {
                ++n.clock;
                for (auto& [wd, f] : n.folders)
                    f.changed = n.clock;
                continue;
            }
            const auto it = n.folders.find(e->wd);
            if (it == n.folders.end())
                continue;
            Folder& f = it->second;
            if (e->mask & (IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT)) {
                f.gone = true;
                f.changed = ++n.clock;
            } else if (e->len > 0 && f.names.count(e->name) != 0) {
                f.changed = ++n.clock;
            }
        }
        // Room was left for another notice: none was waiting when the read was made.
        if (static_cast<std::size_t>(got) + kLargest <= sizeof buf)
            return;
    }
}

// Watches the folder at its path now for the two names (under the lock); the watch, or -1.
int addWatch(Notices& n, const std::string& folder, const std::string& journal, const std::string& log)
{
    if (!noticesTellAll(folder))
        return -1;
    if (n.fd == -2)
        n.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (n.fd < 0)
        return -1;
    const int wd = ::inotify_add_watch(n.fd, folder.c_str(), kNoticed);
    if (wd < 0)
        return -1;
    Folder& f = n.folders[wd];
    if (f.gone) {
        // The folder at the path is the one that had gone (moved back): what its users
        // found before counts for nothing.
        f.gone = false;
        f.changed = ++n.clock;
    }
    ++f.users;
    ++f.names[journal];
    ++f.names[log];
    return wd;
}

void dropWatch(Notices& n, int wd, const std::string& journal, const std::string& log)
{
    const auto it = n.folders.find(wd);
    if (it == n.folders.end())
        return;
    Folder& f = it->second;
    for (const std::string* name : {&journal, &log})
        if (--f.names[*name] <= 0)
            f.names.erase(*name);
    if (--f.users > 0)
        return;
    ::inotify_rm_watch(n.fd, wd);  // EINVAL when the system removed it already
    n.folders.erase(it);
}

}  // namespace

SideFileWatch::SideFileWatch(const std::string& base)
{
    const std::size_t slash = base.rfind('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : base.substr(0, slash);
    const std::string name = slash == std::string::npos ? base : base.substr(slash + 1);
    journal_ = name + kJournalEnding;
    log_ = name + kLogEnding;
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    wd_ = addWatch(n, folder_, journal_, log_);
}

SideFileWatch::~SideFileWatch()
{
    if (wd_ < 0)
        return;
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    dropWatch(n, wd_, journal_, log_);
}

bool SideFileWatch::stillNothing()
{
    if (wd_ < 0 || nothingSince_ == 0)
        return false;
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    takeIn(n);
    const auto it = n.folders.find(wd_);
    return it != n.folders.end() && !it->second.gone && it->second.changed < nothingSince_;
}

std::uint64_t SideFileWatch::beforeLook()
{
    nothingSince_ = 0;
    if (wd_ < 0)
        return 0;
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    takeIn(n);
    const auto it = n.folders.find(wd_);
    if (it == n.folders.end() || it->second.gone) {
        // The folder went from its path: the names are watched where the path leads now.
        dropWatch(n, wd_, journal_, log_);
        wd_ = addWatch(n, folder_, journal_, log_);
    }
    return ++n.clock;
}

void SideFileWatch::nothingFound(std::uint64_t mark)
{
    if (wd_ >= 0)
        nothingSince_ = mark;
}

}  // namespace wm::db::detail
