// Holds the builds of search indexes at their first step while closed (tests show with it
// that nothing waits for a build, and that searches meanwhile read the table).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/db/search_indexes.h"

namespace wm::testing {

class BuildGate {
public:
    BuildGate()
    {
        db::SetSearchIndexBuildPause([this] {
            std::unique_lock lock(mutex_);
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
};

}  // namespace wm::testing
