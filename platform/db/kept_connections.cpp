#include "kept_connections.h"

#include "map_guard.h"
#include "schema_check.h"
#include "side_files.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <mutex>
#include <set>

namespace wm::db::detail {

namespace {

// Dictionaries the program reads in turn; more idle connections than this are closed,
// the one used longest ago first.
constexpr std::size_t kMaxKept = 4;

struct Pool {
    std::mutex mutex;
    std::list<std::unique_ptr<Handle>> idle;  // most recently used first
    std::set<Handle*> inUse;
};

Pool& pool()
{
    static Pool p;
    return p;
}

std::int64_t nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

FileIdentity identityOfStat(const struct stat& st)
{
    FileIdentity id;
    id.dev = static_cast<std::uint64_t>(st.st_dev);
    id.ino = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.mtimeNs = nanoseconds(st.st_mtim);
    id.ctimeNs = nanoseconds(st.st_ctim);
    return id;
}

int openForReading(const std::string& path, sqlite3** db)
{
    *db = nullptr;
    if (ForeignSideFileOf(path))
        return SQLITE_CANTOPEN;
    int rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(*db);
        *db = nullptr;
        rc = sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READONLY, nullptr);
    }
    return rc;
}

namespace {

// True when SQLite reads the file through the log it holds open (write-ahead-log mode): the
// connection's journal file, open between uses, is then the log. (The program's connections
// keep no rollback journal open between uses.)
bool readsThroughOpenLog(sqlite3* db)
{
    sqlite3_file* journal = nullptr;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal &&
           journal->pMethods;
}

// True when the header of the open file says write-ahead-log mode, read through the
// connection's own file (opening the file anew and closing it would drop the locks SQLite
// holds on it); a header that cannot be read counts as saying so.
bool headerSaysLogMode(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK)
        return true;
    return HeaderSaysLogMode(file);
}

}  // namespace

std::optional<ForeignSideFile> ForeignSideFileOfKept(Handle& h)
{
    if (readsThroughOpenLog(h.db))
        return std::nullopt;
    if (h.sqliteName.empty())
        return ForeignSideFileOf(h.path);
    if (!h.sideFileWatch)
        h.sideFileWatch = std::make_unique<SideFileWatch>(h.sqliteName);
    else if (h.sideFileWatch->stillNothing())
        return std::nullopt;
    const std::uint64_t mark = h.sideFileWatch->beforeLook();
    const SideFileLook look = LookBeside(h.sqliteName, true, [&] { return headerSaysLogMode(h.db); });
    if (look.nothingThere)
        h.sideFileWatch->nothingFound(mark);
    return look.foreign;
}

std::optional<FileIdentity> identityOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return identityOfStat(st);
}

std::optional<FileIdentity> identityOfOpen(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return identityOfStat(st);
}

Handle::~Handle()
{
    for (sqlite3_stmt* st : tableStatements)
        sqlite3_finalize(st);
    if (db)
        sqlite3_close_v2(db);
    if (mapped)
        unregisterMappedFile(identity.dev, identity.ino);
}

std::unique_ptr<Handle> takeKept(const std::string& path, const FileIdentity& now)
{
    std::unique_ptr<Handle> found;
    {
        Pool& p = pool();
        std::lock_guard lock(p.mutex);
        for (auto it = p.idle.begin(); it != p.idle.end(); ++it) {
            if ((*it)->path != path)
                continue;
            found = std::move(*it);
            p.idle.erase(it);
            break;
        }
        if (found && found->identity == now)
            p.inUse.insert(found.get());
    }
    if (found && !(found->identity == now))
        found.reset();  // the file changed under it (or is another file now): closed here
    return found;
}

void giveBack(std::unique_ptr<Handle> handle)
{
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        p.inUse.erase(handle.get());
    }
    // A connection whose map lost pages under it is never used again.
    if (!handle->keepable || handle->mappingFaults() != handle->faultsAtTake)
        return;
    // A connection that only read is kept as it is: whether anybody changed, replaced or
    // removed the file meanwhile is seen when the next user takes it, by the identity the
    // connection took it with.
    if (sqlite3_total_changes64(handle->db) != handle->changesAtTake || handle->schemaTouched) {
        const std::optional<FileIdentity> now = identityOf(handle->path);
        if (!now || !now->sameFile(handle->identity))
            return;  // deleted, replaced or moved meanwhile
        // Changed by this connection (and maybe by others too): the file as it is now.
        handle->identity = *now;
    }
    // A connection that changed the schema is kept only while the file is still a dictionary
    // (the index dropped for a load and not built again is not).
    if (handle->schemaTouched && !dictionarySchemaFault(handle->db).empty())
        return;
    handle->schemaTouched = false;
    // A kept connection keeps no page cache: pages are read from the file's map again,
    // and the private memory of a connection that wrote or read much goes back at once.
    sqlite3_db_release_memory(handle->db);
    std::lock_guard lock(p.mutex);
    // One idle connection per path: an older one on the same path goes.
    p.idle.remove_if([&](const std::unique_ptr<Handle>& h) { return h->path == handle->path; });
    p.idle.push_front(std::move(handle));
    while (p.idle.size() > kMaxKept)
        p.idle.pop_back();
}

void closeKept(const std::string& path)
{
    const std::optional<FileIdentity> id = identityOf(path);
    auto matches = [&](const Handle& h) { return h.path == path || (id && id->sameFile(h.identity)); };
    std::list<std::unique_ptr<Handle>> closing;
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    for (auto it = p.idle.begin(); it != p.idle.end();) {
        if (matches(**it)) {
            closing.push_back(std::move(*it));
            it = p.idle.erase(it);
        } else {
            ++it;
        }
    }
    for (Handle* h : p.inUse)
        if (matches(*h))
            h->keepable = false;
}

void closeAllKept()
{
    std::list<std::unique_ptr<Handle>> closing;
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    closing.swap(p.idle);
    for (Handle* h : p.inUse)
        h->keepable = false;
}

std::size_t keptCount()
{
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    return p.idle.size();
}

}  // namespace wm::db::detail
