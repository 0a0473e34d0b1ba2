// The tests of what only a real display shows run on the xcb platform, never offscreen.
// Without an X server they skip, except where the environment says CI, where a missing
// server is a failure.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "platform/ui/app.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const bool ci = std::getenv("CI") != nullptr;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (ci) {
            std::fprintf(stderr, "no X server (DISPLAY is not set), and CI needs this test to run\n");
            return 1;
        }
        GTEST_FLAG_SET(filter, "-*");
        std::printf("skipped: no X server (DISPLAY is not set)\n");
        return 0;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication qapp(argc, argv);
    wm::ui::initialise();
    return RUN_ALL_TESTS();
}
