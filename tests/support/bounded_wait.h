// Waits of a test for a thread, bounded: a test whose work does not end fails by itself
// with its name instead of holding the whole run until the time limit of the test runner.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>

namespace wm::testing {

// Runs `work` on a thread of its own and waits `limit` for it. When it has not ended then,
// `nudge` (may be empty) is called every 10 ms for as long again, to let go of what may hold
// it (a writer opening a FIFO that a reader waits on); the result tells whether the work ended
// within `limit`. When it has not ended after the nudges either, the test fails there with
// `what`, and the program ends at once: the thread cannot be taken back, and the objects it
// works on belong to the test.
inline bool endsWithin(std::chrono::milliseconds limit, const std::string& what, const std::function<void()>& work,
                       const std::function<void()>& nudge = {})
{
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    std::thread thread([&] {
        work();
        done.set_value();
    });
    const bool inTime = ended.wait_for(limit) == std::future_status::ready;
    for (auto until = std::chrono::steady_clock::now() + limit;
         !inTime && ended.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready;) {
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << what << ": did not end within " << 2 * limit.count() << " ms";
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(1);
        }
        if (nudge)
            nudge();
    }
    thread.join();
    return inTime;
}

}  // namespace wm::testing
