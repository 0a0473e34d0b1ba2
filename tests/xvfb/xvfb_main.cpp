// The tests of what only a real display shows run on the xcb platform, never offscreen. The
// tests of what a window manager does run under openbox, which is started on the display when
// none runs there. Tests that cannot run report a skip (exit code 77, which CTest shows as
// skipped, never as passed); where the environment says CI, a test that cannot run fails.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/app.h"
#include "tests/xvfb/x_window_system.h"

namespace {

constexpr int kSkipped = 77;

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
