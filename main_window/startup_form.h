// The start-up window: refuses a second running copy, shows the splash for three seconds
// with the hourglass, then opens the main window.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class StartupForm : public ui::Form {
public:
    StartupForm();
    ui::PictureBox Image1{this, "Image1"};
    bool DuplicateStart = false;

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
};

class StartupForm& StartupForm();
void resetStartupForm();

// How long the splash stays (tests shorten nothing: the host's sleep is scripted).
inline constexpr int kSplashMilliseconds = 3000;

}  // namespace wm
