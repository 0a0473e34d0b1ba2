// Holds the builds and verifications of search indexes at their first step while closed
// (tests show with it that nothing waits for a build, and that searches meanwhile read the
// table, or wait for a verification), and sees when such work is called off. Every wait of a
// gate, a job held at it as a test waiting for it, takes from one minute in all: a gate that
// has waited that long means something waited for a held job that should not, or the job it
// waits for never came. It then opens for good and waits no more, so that the test goes on
// and fails on heldTooLong() or on what it finds, with its message, well within the time
// limit of a test, however many waits it has.
#pragma once

#include <algorithm>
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
            if (!waitWithinTheBudget(lock, [this] { return open_; })) {
                heldTooLong_ = true;
                open_ = true;
                cv_.notify_all();
            }
        });
        db::SetSearchIndexStopNotice([this] {
            std::lock_guard lock(mutex_);
            stopAsked_ = true;
            cv_.notify_all();
        });
    }
    ~BuildGate()
    {
        open();
        db::SetSearchIndexBuildPause(nullptr);
        db::SetSearchIndexStopNotice(nullptr);
    }
    void close()
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        entered_ = false;
        stopAsked_ = false;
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
        return waitWithinTheBudget(lock, [this] { return entered_; });
    }
    // Waits until the work on an index was called off (its stop asked) since the gate was
    // last closed; false when it was not.
    bool waitForStopAsked()
    {
        std::unique_lock lock(mutex_);
        return waitWithinTheBudget(lock, [this] { return stopAsked_; });
    }
    bool heldTooLong() const
    {
        std::lock_guard lock(mutex_);
        return heldTooLong_;
    }

private:
    using Clock = std::chrono::steady_clock;
    // Waits until `ready` holds or the gate's time is spent (then for nothing); whether it holds.
    template <class Ready>
    bool waitWithinTheBudget(std::unique_lock<std::mutex>& lock, Ready ready)
    {
        const Clock::time_point start = Clock::now();
        const bool holds = cv_.wait_for(lock, std::max(left_, Clock::duration::zero()), ready);
        left_ -= Clock::now() - start;
        return holds;
    }
    static constexpr std::chrono::seconds kBudget{60};
    Clock::duration left_ = kBudget;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = true;
    bool entered_ = false;
    bool heldTooLong_ = false;
    bool stopAsked_ = false;
    std::function<bool()> holdWhen_;
};

}  // namespace wm::testing
