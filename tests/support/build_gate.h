// Holds the builds and verifications of search indexes at their first step while closed
// (tests show with it that nothing waits for a build, and that searches meanwhile read the
// table, or wait for a verification).
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/db/search_indexes.h"

namespace wm::testing {

class BuildGate {
public:
    BuildGate()
    {
        db::SetSearchIndexBuildPause([this] {
            std::unique_lock lock(mutex_);
            if (const auto when = holdWhen_; when) {
                lock.unlock();
                if (!when())
                    return;
                lock.lock();
            }
            entered_ = true;
            cv_.notify_all();
            // A build held for a minute means something waited for it: the test says so.
            if (!cv_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; }))
                heldTooLong_ = true;
        });
    }
    ~BuildGate()
    {
        open();
        db::SetSearchIndexBuildPause(nullptr);
    }
    void close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        entered_ = false;
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    // From now on the gate holds a job only while `when` (asked on the job's thread) answers
    // true; empty: always.
    void holdOnlyWhen(std::function<bool()> when)
    {
        std::lock_guard lock(mutex_);
        holdWhen_ = std::move(when);
    }
    // Waits until a build stands at the closed gate; false when none came.
    bool waitForBuild()
    {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(60), [this] { return entered_; });
    }
    bool heldTooLong() const
    {
        std::lock_guard lock(mutex_);
        return heldTooLong_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = true;
    bool entered_ = false;
    bool heldTooLong_ = false;
    std::function<bool()> holdWhen_;
};

}  // namespace wm::testing
