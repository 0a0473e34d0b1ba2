#include "map_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <mutex>

#include <sqlite3.h>

namespace wm::db::detail {

namespace {

// Registered files. The handler reads the slots without a lock: a slot is filled (device
// first, then inode) before the file is mapped and cleared only after it is unmapped.
constexpr int kSlots = 64;
struct Slot {
    std::atomic<std::uint64_t> dev{0};
    std::atomic<std::uint64_t> ino{0};
    std::atomic<std::uint32_t> faults{0};  // absorbed in maps of this file while registered
    int users = 0;  // under g_mutex
};
Slot g_slots[kSlots];
std::mutex g_mutex;
std::atomic<std::uint32_t> g_faults{0};
struct sigaction g_previous {};
bool g_installed = false;

// By inode alone: on some file systems (overlays) the device the maps show is not the one
// stat() gives, and a page of zeros in another shared file mapping with the same inode
// number is the lesser harm.
bool registered(std::uint64_t ino)
{
    for (const Slot& s : g_slots)
        if (ino != 0 && s.ino.load(std::memory_order_acquire) == ino)
            return true;
    return false;
}

// Counts a fault in a map of the file with the inode.
void countFault(std::uint64_t ino)
{
    g_faults.fetch_add(1, std::memory_order_relaxed);
    for (Slot& s : g_slots)
        if (s.ino.load(std::memory_order_acquire) == ino)
            s.faults.fetch_add(1, std::memory_order_relaxed);
}

// ---- parsing /proc/self/maps inside the handler: no allocation, only read(2).

struct Reader {
    int fd;
    char buf[4096];
    ssize_t len = 0, pos = 0;
    int next()
    {
        if (pos == len) {
            len = ::read(fd, buf, sizeof buf);
            pos = 0;
            if (len <= 0)
                return -1;
        }
        return static_cast<unsigned char>(buf[pos++]);
    }
};

// Reads a number in `base` up to the first character that is not a digit (returned in *stop).
std::uint64_t number(Reader& r, int base, int* stop)
{
    std::uint64_t v = 0;
    int c;
    while ((c = r.next()) >= 0) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    *stop = c;
    return v;
}

void skipLine(Reader& r, int c)
{
    while (c >= 0 && c != '\n')
        c = r.next();
}

// The inode of the registered file whose mapping `addr` lies in; 0 when none.
std::uint64_t inRegisteredFile(std::uintptr_t addr)
{
    Reader r;
    r.fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (r.fd < 0)
        return 0;
    std::uint64_t found = 0;
    for (;;) {
        int c;
        const std::uint64_t start = number(r, 16, &c);  // stops at '-'
        if (c < 0)
            break;
        const std::uint64_t end = number(r, 16, &c);  // stops at ' '
        // Permissions ("r--s": the fourth tells a shared mapping), offset, device, inode.
        char perms[4] = {};
        for (int i = 0; (c = r.next()) >= 0 && c != ' '; ++i)
            if (i < 4)
                perms[i] = static_cast<char>(c);
        number(r, 16, &c);  // offset
        number(r, 16, &c);  // device major, stops at ':'
        number(r, 16, &c);  // device minor
        const std::uint64_t inode = number(r, 10, &c);
        if (addr >= start && addr < end) {
            found = perms[3] == 's' && registered(inode) ? inode : 0;
            break;
        }
        skipLine(r, c);
    }
    ::close(r.fd);
    return found;
}

void onBusError(int sig, siginfo_t* info, void* context)
{
    const auto addr = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (info->si_code == BUS_ADRERR && addr != 0) {
        if (const std::uint64_t ino = inRegisteredFile(addr)) {
            const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
            void* at = reinterpret_cast<void*>(addr & ~(page - 1));
            if (::mmap(at, page, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED) {
                countFault(ino);
                return;  // the read is made again, from the page of zeros
            }
        }
    }
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(sig, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(sig);
        return;
    }
    // Not ours and nobody else's: the default action when the read is made again.
    ::signal(SIGBUS, SIG_DFL);
}

void install()
{
    struct sigaction sa {};
    sa.sa_sigaction = onBusError;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    if (::sigaction(SIGBUS, &sa, &g_previous) == 0)
        g_installed = true;
}

}  // namespace

bool registerMappedFile(std::uint64_t dev, std::uint64_t ino)
{
    std::lock_guard lock(g_mutex);
    if (!g_installed)
        install();
    if (!g_installed)
        return false;
    Slot* free = nullptr;
    for (Slot& s : g_slots) {
        if (s.users > 0 && s.dev.load() == dev && s.ino.load() == ino) {
            ++s.users;
            return true;
        }
        if (s.users == 0 && !free)
            free = &s;
    }
    if (!free)
        return false;
    free->faults.store(0, std::memory_order_relaxed);
    free->dev.store(dev, std::memory_order_release);
    free->ino.store(ino, std::memory_order_release);
    free->users = 1;
    return true;
}

void unregisterMappedFile(std::uint64_t dev, std::uint64_t ino)
{
    std::lock_guard lock(g_mutex);
    for (Slot& s : g_slots) {
        if (s.users > 0 && s.dev.load() == dev && s.ino.load() == ino) {
            if (--s.users == 0) {
                s.ino.store(0, std::memory_order_release);
                s.dev.store(0, std::memory_order_release);
            }
            return;
        }
    }
}

bool mapGuarded(sqlite3* db, std::uint64_t dev, std::uint64_t ino)
{
    if (!registerMappedFile(dev, ino))
        return false;
    sqlite3_exec(db, "PRAGMA mmap_size = 2147418112", nullptr, nullptr, nullptr);
    return true;
}

std::uint32_t mappingFaults()
{
    return g_faults.load(std::memory_order_relaxed);
}

const std::atomic<std::uint32_t>* mappingFaultsOf(std::uint64_t dev, std::uint64_t ino)
{
    std::lock_guard lock(g_mutex);
    for (const Slot& s : g_slots)
        if (s.users > 0 && s.dev.load() == dev && s.ino.load() == ino)
            return &s.faults;
    return nullptr;
}

}  // namespace wm::db::detail
