#include "search_indexes.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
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
    std::shared_ptr<const SearchIndex> index;  // the last one verified; may be stale
    // A job: verifying an index found on disk, or building one (and verifying it).
    std::thread thread;
    bool working = false;
    int verifications = 0;  // jobs started on an index found on disk, so far
    // The job is verifying an index found on disk that belongs to the dictionary in state
    // `verifyingFor`; `awaited` when the program started it (or asked for it) on opening the
    // dictionary: a substring search in that state then waits for it. A verification a
    // search started is not waited for by the searches after it (they read the table).
    bool verifying = false;
    bool awaited = false;
    DatabaseState verifyingFor;
    std::shared_ptr<std::atomic<bool>> stop;
    // The dictionary was opened again, in state `againFor`, while its job was called off
    // and had not ended yet: the job verifies the index on disk again when it ends, and
    // searches wait for that as for any verification on opening.
    bool again = false;
    DatabaseState againFor;
    // A build that could not be made is not tried again while the dictionary stays so.
    bool refused = false;
    DatabaseState refusedFor;
    // Indexes of this dictionary found damaged in this run; at kMostDamaged none is built
    // again and searches read the table.
    int damaged = 0;
};

constexpr int kMostDamaged = 2;

// A search waiting for a verification asks its progress handler this often.
constexpr auto kVerificationPoll = std::chrono::milliseconds(10);

struct Registry {
    std::mutex mutex;
    std::condition_variable jobEnded;
    std::map<std::string, Slot> slots;  // by the dictionary's real path
    std::string folder;
    std::function<void()> pause;
    std::function<void()> stopNotice;
    // Queries look at the index file's size and times before they read through it.
    bool fileCheck = true;

    ~Registry()
    {
        for (auto& [path, slot] : slots) {
            if (slot.stop)
                *slot.stop = true;
            slot.again = false;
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

// Removes the index file when it is still the file `index` was opened from (never what a
// link at the path leads to).
void removeIndexFile(const std::string& file, const SearchIndex& index)
{
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_dev) == index.fileDev() && static_cast<std::uint64_t>(st.st_ino) == index.fileIno())
        ::unlink(file.c_str());
}

// Counts a damaged index of the slot and removes its file; true when another may be built.
bool noteDamaged(Slot& slot, const std::string& file, const SearchIndex& index)
{
    removeIndexFile(file, index);
    return ++slot.damaged < kMostDamaged;
}

// One job of a slot: verifying `found` (an index on disk of the dictionary in state `now`)
// when given, and building a new index when there is none or it was damaged.
struct Job {
    DatabaseState now;
    std::shared_ptr<const SearchIndex> found;
    std::shared_ptr<std::atomic<bool>> stop;
    std::string file;    // the index file
    std::string folder;  // the folder of the index files
    std::function<void()> pause;
};

// Marks the slot of the dictionary at `real` as running a job and gives that job (the
// registry's lock held).
Job beginJob(Registry& r, Slot& slot, const std::string& real, const DatabaseState& now,
             std::shared_ptr<const SearchIndex> found)
{
    slot.working = true;
    slot.verifying = found != nullptr;
    slot.awaited = false;
    slot.again = false;
    if (found) {
        ++slot.verifications;
        slot.verifyingFor = now;
    }
    slot.stop = std::make_shared<std::atomic<bool>>(false);
    return {now, std::move(found), slot.stop, indexFileFor(r.folder, real), r.folder, r.pause};
}

// The slot's index, when it belongs to the dictionary in state `now` and its file was not
// written since it was verified (the registry's lock held).
bool usable(const Registry& r, const Slot& slot, const DatabaseState& now)
{
    return slot.index && slot.index->state() == now && (!r.fileCheck || slot.index->fileUnchanged());
}

// Begins the verification of the index on disk of the dictionary at `real`, which the
// program has opened in state `now`: when the file there belongs to that state, no usable
// index is at hand and the dictionary's indexes were not given up as damaged. Searches in
// that state wait for it. The registry's lock held.
std::optional<Job> beginVerificationOnOpening(Registry& r, Slot& slot, const std::string& real,
                                              const DatabaseState& now)
{
    if (slot.damaged >= kMostDamaged || usable(r, slot, now))
        return std::nullopt;
    // Only an index found on disk for the dictionary as it is now: a missing or stale one is
    // built when a substring search first asks for it.
    std::shared_ptr<const SearchIndex> made = SearchIndex::open(indexFileFor(r.folder, real));
    if (!made || made->state() != now)
        return std::nullopt;
    slot.index.reset();
    Job job = beginJob(r, slot, real, now, std::move(made));
    slot.awaited = true;
    return job;
}

// Calls off the slot's job and a verification asked again after it (the registry's lock
// held); true when a job was running and had not been called off yet.
bool callOff(Slot& slot)
{
    slot.again = false;
    if (!slot.working || !slot.stop || *slot.stop)
        return false;
    *slot.stop = true;
    return true;
}

// Tells the test hook that a job was called off; the registry's lock is let go meanwhile.
void noticeStop(Registry& r, std::unique_lock<std::mutex>& lock)
{
    std::function<void()> notice = r.stopNotice;
    if (!notice)
        return;
    lock.unlock();
    notice();
    lock.lock();
}

// Runs the jobs of the slot of the dictionary at `real` on its thread: `job`, and the
// verification asked again while it was being called off.
void runJobs(Registry& r, const std::string& real, Job job)
{
    for (;;) {
        const auto& stop = job.stop;
        auto stopped = [&] {
            if (job.pause)
                job.pause();
            return stop->load();
        };
        // The slot of this job, unless the job was called off and forgotten meanwhile (the
        // registry's lock held).
        auto ownSlot = [&]() -> Slot* {
            auto it = r.slots.find(real);
            return it != r.slots.end() && it->second.stop == stop ? &it->second : nullptr;
        };
        // True when the index may be used; a damaged one is counted and removed.
        auto verified = [&](const SearchIndex& index) {
            if (index.verify(stopped))
                return true;
            std::lock_guard lock(r.mutex);
            if (Slot* s = ownSlot(); s && !stop->load())
                noteDamaged(*s, job.file, index);
            return false;
        };
        std::shared_ptr<const SearchIndex> ready;
        bool build = true;
        if (job.found) {
            if (verified(*job.found)) {
                ready = job.found;
                build = false;
            } else {
                // Damaged: a search waiting for it reads the table while a new one is built.
                std::lock_guard lock(r.mutex);
                Slot* s = ownSlot();
                build = s && !stop->load() && s->damaged < kMostDamaged;
                if (s)
                    s->verifying = s->awaited = false;
                r.jobEnded.notify_all();
            }
        }
        BuildOutcome outcome = BuildOutcome::Stopped;
        if (build) {
            std::string why;
            outcome = makeFolders(job.folder) ? BuildSearchIndex(real, job.file, stopped, &why) : BuildOutcome::Failed;
            if (outcome == BuildOutcome::Built) {
                std::shared_ptr<const SearchIndex> built = SearchIndex::open(job.file);
                if (built && verified(*built))
                    ready = built;
            }
        }
        std::lock_guard lock(r.mutex);
        r.jobEnded.notify_all();
        Slot* s = ownSlot();
        if (!s)
            return;
        s->working = false;
        s->verifying = s->awaited = false;
        if (ready && !stop->load())
            s->index = ready;
        if (outcome == BuildOutcome::Unsuitable || outcome == BuildOutcome::Failed) {
            s->refused = true;
            s->refusedFor = job.now;
        }
        if (!s->again)
            return;
        // The dictionary was opened again while this job was being called off.
        const DatabaseState againFor = s->againFor;
        s->again = false;
        std::optional<Job> next = beginVerificationOnOpening(r, *s, real, againFor);
        if (!next)
            return;
        job = std::move(*next);
    }
}

// Starts a job for the dictionary at `real` in state `now`: verifies `found` (an index on
// disk) when given, and builds a new index when there is none or it was damaged. The
// registry's lock held.
void launch(Slot& slot, Registry& r, const std::string& real, Job job)
{
    if (slot.thread.joinable())
        slot.thread.join();  // a job that has ended
    slot.thread = std::thread([&r, real, job = std::move(job)]() mutable { runJobs(r, real, std::move(job)); });
}

void startJob(Registry& r, Slot& slot, const std::string& real, const DatabaseState& now,
              std::shared_ptr<const SearchIndex> found)
{
    launch(slot, r, real, beginJob(r, slot, real, now, std::move(found)));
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
    if (usable(r, slot, now))
        return slot.index;
    // An index whose file was written since it was verified is not read: the file on disk
    // is verified again (and built again when it is found damaged).
    if (slot.working || slot.damaged >= kMostDamaged)
        return nullptr;
    slot.index.reset();
    // One made before, by this program or an earlier run: its sections are verified on a
    // thread of its own before it is used.
    if (auto made = SearchIndex::open(indexFileFor(r.folder, real)); made && made->state() == now)
        startJob(r, slot, real, now, std::move(made));
    else if (!(slot.refused && slot.refusedFor == now))
        startJob(r, slot, real, now, nullptr);
    return nullptr;
}

void searchIndexDamaged(const std::string& path, const std::shared_ptr<const SearchIndex>& index)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.slots.find(realPath(path));
    // Another query found it first: it is gone already.
    if (it == r.slots.end() || it->second.index != index)
        return;
    Slot& slot = it->second;
    slot.index.reset();
    if (noteDamaged(slot, indexFileFor(r.folder, it->first), *index) && !slot.working)
        startJob(r, slot, it->first, index->state(), nullptr);
}

void countIndexAnswer()
{
    ++g_answers;
}

namespace {

// The slot of the dictionary at `real` when it runs an awaited verification of an index of
// state `now` (any state when null) that was not called off (the registry's lock held).
const Slot* verifyingSlot(Registry& r, const std::string& real, const DatabaseState* now)
{
    auto it = r.slots.find(real);
    if (it == r.slots.end())
        return nullptr;
    const Slot& slot = it->second;
    const bool verifying = (slot.verifying && slot.awaited && (!now || slot.verifyingFor == *now) &&
                            !(slot.stop && *slot.stop)) ||
                           (slot.again && (!now || slot.againFor == *now));
    return verifying ? &slot : nullptr;
}

}  // namespace

bool searchIndexVerifying(const std::string& path, const DatabaseState& now)
{
    Registry& r = registry();
    const std::string real = realPath(path);
    std::lock_guard lock(r.mutex);
    return verifyingSlot(r, real, &now) != nullptr;
}

bool awaitSearchIndexVerification(const std::string& path, const DatabaseState& now,
                                  const std::function<bool()>& stop)
{
    Registry& r = registry();
    const std::string real = realPath(path);
    std::unique_lock lock(r.mutex);
    auto ended = [&] { return verifyingSlot(r, real, &now) == nullptr; };
    while (!r.jobEnded.wait_for(lock, kVerificationPoll, ended)) {
        // Never under the registry's lock: the handler lets the window handle its events.
        lock.unlock();
        const bool stopped = stop && stop();
        lock.lock();
        if (stopped)
            return false;
    }
    return true;
}

std::optional<DatabaseState> currentDatabaseState(const std::string& path)
{
    const std::optional<FileIdentity> id = identityOf(path);
    if (!id)
        return std::nullopt;
    // A compacted dictionary in write-ahead-log mode is looked at here before anything else
    // opens it: this connection is the last to close it.
    sqlite3* db = nullptr;
    std::optional<DatabaseState> out;
    if (openForReading(path, &db) == SQLITE_OK) {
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

void VerifySearchIndex(const std::string& path)
{
    auto& r = detail::registry();
    // Read first, without the registry's lock: empty for a missing file, one that is no
    // database, and one in write-ahead-log mode (which is searched without an index).
    const std::optional<detail::DatabaseState> now = detail::currentDatabaseState(path);
    const std::string real = detail::realPath(path);
    std::unique_lock lock(r.mutex);
    // The verification of a dictionary the program no longer has open is of no use now.
    bool calledOff = false;
    for (auto& [other, slot] : r.slots)
        if (other != real && (slot.verifying || slot.again))
            calledOff = detail::callOff(slot) || calledOff;
    if (calledOff)
        detail::noticeStop(r, lock);
    if (r.folder.empty() || !now || real.empty())
        return;
    detail::Slot& slot = r.slots[real];
    if (slot.working) {
        if (!*slot.stop) {
            // A verification a search started: the searches from now on wait for it too.
            if (slot.verifying && slot.verifyingFor == *now)
                slot.awaited = true;
        } else if (slot.damaged < detail::kMostDamaged) {
            // Called off (another dictionary was opened meanwhile) and not ended yet: the
            // index on disk is verified again once it has ended.
            slot.again = true;
            slot.againFor = *now;
        }
        return;
    }
    if (std::optional<detail::Job> job = detail::beginVerificationOnOpening(r, slot, real, *now))
        detail::launch(slot, r, real, std::move(*job));
}

bool SearchIndexVerifying(const std::string& path)
{
    auto& r = detail::registry();
    const std::string real = detail::realPath(path);
    std::lock_guard lock(r.mutex);
    return detail::verifyingSlot(r, real, nullptr) != nullptr;
}

bool WaitForSearchIndex(const std::string& path)
{
    auto& r = detail::registry();
    const std::string real = detail::realPath(path);
    auto verifications = [&] {
        auto it = r.slots.find(real);
        return it == r.slots.end() ? 0 : it->second.verifications;
    };
    auto idle = [&] {
        auto it = r.slots.find(real);
        return it == r.slots.end() || !it->second.working;
    };
    // An index found on disk is verified before it is ready (and built again when it is
    // damaged): a verification this call starts is waited for too; a build it starts is not.
    for (int round = 0; round < 4; ++round) {
        int before;
        {
            std::unique_lock lock(r.mutex);
            r.jobEnded.wait(lock, idle);
            before = verifications();
        }
        const auto now = detail::currentDatabaseState(path);
        if (!now)
            return false;
        if (detail::freshSearchIndex(path, *now))
            return true;
        std::lock_guard lock(r.mutex);
        if (verifications() == before)
            return false;
    }
    return false;
}

void ReleaseSearchIndex(const std::string& path)
{
    auto& r = detail::registry();
    const std::string real = detail::realPath(path);
    std::thread ending;
    {
        std::unique_lock lock(r.mutex);
        auto it = r.slots.find(real.empty() ? path : real);
        if (it == r.slots.end())
            return;
        detail::Slot& slot = it->second;
        detail::callOff(slot);
        const bool running = slot.working;
        ending = std::move(slot.thread);
        slot.index.reset();
        if (running)
            detail::noticeStop(r, lock);
    }
    if (ending.joinable())
        ending.join();
}

void StopSearchIndexes()
{
    auto& r = detail::registry();
    std::map<std::string, detail::Slot> ending;
    {
        std::unique_lock lock(r.mutex);
        bool running = false;
        for (auto& [path, slot] : r.slots) {
            detail::callOff(slot);
            running = running || slot.working;
        }
        ending.swap(r.slots);
        if (running)
            detail::noticeStop(r, lock);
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

void SetSearchIndexStopNotice(std::function<void()> notice)
{
    auto& r = detail::registry();
    std::lock_guard lock(r.mutex);
    r.stopNotice = std::move(notice);
}

void SetSearchIndexFileCheck(bool on)
{
    auto& r = detail::registry();
    std::lock_guard lock(r.mutex);
    r.fileCheck = on;
}

}  // namespace wm::db
