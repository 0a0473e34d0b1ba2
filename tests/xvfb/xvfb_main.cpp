// The tests of what only a real display shows run on the xcb platform, never offscreen. The
// tests of what a window manager does run under openbox, which is started on the display when
// none runs there. Tests that cannot run report a skip (exit code 77, which CTest shows as
// skipped, never as passed); where the environment says CI, a test that cannot run fails.
#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ui/app.h"
#include "tests/xvfb/x_window_system.h"

namespace {

constexpr int kSkipped = 77;

// The time limit the test runner gives the whole program (WORDMOOR_TEST_TIME_LIMIT, in
// seconds): the waits of all its tests together can outlast it where a fault makes many of
// them wait their longest. Shortly before it is spent, the program ends itself as a failure
// that names the test it was in, instead of being killed as a timeout without a word.
class ProgramTimeLimit {
public:
    ProgramTimeLimit()
    {
        const char* limit = std::getenv("WORDMOOR_TEST_TIME_LIMIT");
        const int seconds = limit ? std::atoi(limit) : 0;
        if (seconds <= 0)
            return;
        // A tenth of the limit, at least five seconds, is left for the runner to see the end.
        const auto until = std::chrono::seconds(seconds - std::max(5, seconds / 10));
        watcher_ = std::thread([this, until, seconds] {
            std::unique_lock lock(mutex_);
            if (ended_.wait_for(lock, until, [this] { return done_; }))
                return;
            const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::fprintf(stderr, "\n%s%s%s: the program's time limit of %d s is nearly spent; it ends here\n",
                         test ? test->test_suite_name() : "", test ? "." : "", test ? test->name() : "between tests",
                         seconds);
            std::fflush(stdout);
            std::fflush(stderr);
#ifdef WORDMOOR_TESTS_NEED_WINDOW_MANAGER
            wm::testing::x11::stopOpenbox();
#endif
            std::_Exit(1);
        });
    }
    ~ProgramTimeLimit()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        if (watcher_.joinable())
            watcher_.join();
    }
    ProgramTimeLimit(const ProgramTimeLimit&) = delete;
    ProgramTimeLimit& operator=(const ProgramTimeLimit&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watcher_;
};

int cannotRun(const std::string& why)
{
    if (std::getenv("CI")) {
        std::fprintf(stderr, "%s, and CI needs these tests to run\n", why.c_str());
        return 1;
    }
    std::printf("skipped: %s\n", why.c_str());
    return kSkipped;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return cannotRun("no X server (DISPLAY is not set)");
    // Held for the whole run: an X server resets when its last client leaves, and refuses
    // connections while it does.
    const wm::testing::x11::Connection server;
    if (!server.ok())
        return cannotRun(std::string("no X server answers at DISPLAY ") + display);
#ifdef WORDMOOR_TESTS_NEED_WINDOW_MANAGER
    // The window manager comes first: the program's windows are managed from their first showing.
    if (const std::string why = wm::testing::x11::startOpenbox(); !why.empty())
        return cannotRun(why);
#endif
    int result = 0;
    {
        const ProgramTimeLimit limit;
        qputenv("QT_QPA_PLATFORM", "xcb");
        QApplication qapp(argc, argv);
        wm::ui::initialise();
        result = RUN_ALL_TESTS();
    }
#ifdef WORDMOOR_TESTS_NEED_WINDOW_MANAGER
    wm::testing::x11::stopOpenbox();
#endif
    return result;
}
