#include "search_indexes.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "index_registry.h"
#include "kept_connections.h"

namespace wm::db {

namespace detail {

namespace {

struct Slot {
    std::shared_ptr<const SearchIndex> index;  // the last one opened; may be stale
    std::thread thread;
    bool building = false;
    std::shared_ptr<std::atomic<bool>> stop;
    // A build that could not be made is not tried again while the dictionary stays so.
    bool refused = false;
    DatabaseState refusedFor;
};

struct Registry {
    std::mutex mutex;
    std::condition_variable buildEnded;
    std::map<std::string, Slot> slots;  // by the dictionary's real path
    std::string folder;
    std::function<void()> pause;

    ~Registry()
    {
        for (auto& [path, slot] : slots) {
            if (slot.stop)
                *slot.stop = true;
            if (slot.thread.joinable())
                slot.thread.join();
        }
    }
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::string realPath(const std::string& path)
{
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return "";
    std::string out = real;
    std::free(real);
    return out;
}

std::string indexFileFor(const std::string& folder, const std::string& real)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : real)
        h = (h ^ c) * 0x100000001b3ull;
    char name[40];
    std::snprintf(name, sizeof name, "/%016llx.wmidx", static_cast<unsigned long long>(h));
    return folder + name;
}

bool makeFolders(const std::string& folder)
{
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// Starts a build of the dictionary at `real`; the registry's lock is held.
void startBuild(Registry& r, Slot& slot, const std::string& real, const DatabaseState& now)
{
    if (slot.thread.joinable())
        slot.thread.join();  // a build that has ended
    slot.building = true;
    slot.stop = std::make_shared<std::atomic<bool>>(false);
    const std::string file = indexFileFor(r.folder, real);
    const std::string folder = r.folder;
    slot.thread = std::thread([&r, real, file, folder, now, stop = slot.stop, pause = r.pause] {
        std::string why;
        BuildOutcome outcome = BuildOutcome::Failed;
        if (makeFolders(folder)) {
            outcome = BuildSearchIndex(
                real, file,
                [&] {
                    if (pause)
                        pause();
                    return stop->load();
                },
                &why);
        }
        std::shared_ptr<const SearchIndex> built;
        if (outcome == BuildOutcome::Built)
            built = SearchIndex::open(file);
        std::lock_guard lock(r.mutex);
        Slot& s = r.slots[real];
        s.building = false;
        if (built)
            s.index = built;
        if (outcome == BuildOutcome::Unsuitable || outcome == BuildOutcome::Failed) {
            s.refused = true;
            s.refusedFor = now;
        }
        r.buildEnded.notify_all();
    });
}

}  // namespace

std::atomic<long> g_answers{0};

std::shared_ptr<const SearchIndex> freshSearchIndex(const std::string& path, const DatabaseState& now)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.folder.empty())
        return nullptr;
    const std::string real = realPath(path);
    if (real.empty())
        return nullptr;
    Slot& slot = r.slots[real];
    if (slot.index && slot.index->state() == now)
        return slot.index;
    if (slot.building)
        return nullptr;
    // One made before, by this program or an earlier run.
    if (auto made = SearchIndex::open(indexFileFor(r.folder, real)); made && made->state() == now) {
        slot.index = made;
        return made;
    }
    slot.index.reset();
    if (!(slot.refused && slot.refusedFor == now))
        startBuild(r, slot, real, now);
    return nullptr;
}

void countIndexAnswer()
{
    ++g_answers;
}

void stopSearchIndexBuild(const std::string& path)
{
    Registry& r = registry();
    const std::string real = realPath(path);
    std::thread ending;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.slots.find(real.empty() ? path : real);
        if (it == r.slots.end())
            return;
        if (it->second.stop)
            *it->second.stop = true;
        ending = std::move(it->second.thread);
        it->second.index.reset();
    }
    if (ending.joinable())
        ending.join();
}

std::optional<DatabaseState> currentDatabaseState(const std::string& path)
{
    const std::optional<FileIdentity> id = identityOf(path);
    if (!id)
        return std::nullopt;
    sqlite3* db = nullptr;
    std::optional<DatabaseState> out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        HeaderFacts f;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && readHeaderFacts(db, f) && !f.wal)
            out = DatabaseState::of(*id, f.changeCounter);
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    return out;
}

}  // namespace detail

void SetSearchIndexFolder(const std::string& folder)
{
    auto& r = detail::registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.folder == folder)
            return;
    }
    // The indexes of another folder are not these: builds end, open indexes are forgotten.
    StopSearchIndexes();
    std::lock_guard lock(r.mutex);
    r.folder = folder;
}

std::string SearchIndexFolder()
{
    auto& r = detail::registry();
    std::lock_guard lock(r.mutex);
    return r.folder;
}

std::string DefaultSearchIndexFolder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/')
        return std::string(cache) + "/wordmoor";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.cache/wordmoor";
    return "";
}

void StartSearchIndex(const std::string& path)
{
    if (const auto now = detail::currentDatabaseState(path))
        detail::freshSearchIndex(path, *now);
}

bool WaitForSearchIndex(const std::string& path)
{
    auto& r = detail::registry();
    const std::string real = detail::realPath(path);
    {
        std::unique_lock lock(r.mutex);
        r.buildEnded.wait(lock, [&] {
            auto it = r.slots.find(real);
            return it == r.slots.end() || !it->second.building;
        });
    }
    const auto now = detail::currentDatabaseState(path);
    return now && detail::freshSearchIndex(path, *now) != nullptr;
}

void StopSearchIndexes()
{
    auto& r = detail::registry();
    std::map<std::string, detail::Slot> ending;
    {
        std::lock_guard lock(r.mutex);
        for (auto& [path, slot] : r.slots)
            if (slot.stop)
                *slot.stop = true;
        ending.swap(r.slots);
    }
    for (auto& [path, slot] : ending)
        if (slot.thread.joinable())
            slot.thread.join();
}

long SearchIndexAnswers()
{
    return detail::g_answers.load();
}

void SetSearchIndexBuildPause(std::function<void()> pause)
{
    auto& r = detail::registry();
    std::lock_guard lock(r.mutex);
    r.pause = std::move(pause);
}

}  // namespace wm::db
