// What the keyboard tests on the real host share: steps run from a timer, so that a test goes
// on inside the modal loops of the boxes it answers through the window system, and where the
// keyboard is, as Qt, the program, the window manager and the X server see it.
#pragma once

#include <QApplication>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "tests/xvfb/x_window_system.h"

namespace wm::testing::keyboard {

// A sequence of steps run from a timer, so that it goes on inside the modal loops of the boxes
// it answers: each step waits until it is ready (at most its time), then acts.
class Steps {
public:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
        int waitMs = 5000;
    };
    void add(Step s) { steps_.push_back(std::move(s)); }
    void add(std::string what, std::function<bool()> ready, std::function<void()> act, int waitMs = 5000)
    {
        steps_.push_back({std::move(what), std::move(ready), std::move(act), waitMs});
    }

    // Runs every step; the first that never becomes ready fails the test with its description
    // and whatever `state` then tells, and every box and modal window is closed from then on.
    void run(const std::function<std::string()>& state);

    // Ends every box and modal window, so that a failed run leaves no loop running.
    static void closeEverything();

private:
    std::vector<Step> steps_;
};

// The box of this kind that is up, or nullptr.
template <class D>
D* shownBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<D*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

bool noBoxUp();

// A box that is up and holds the activation, in Qt and in the window manager's eyes.
template <class D>
bool boxUpAndActive()
{
    D* box = shownBox<D>();
    if (!box || QApplication::activeWindow() != box)
        return false;
    x11::Connection x;
    return x.activeWindow() == static_cast<x11::WindowId>(box->winId());
}

// The loaded form of this name that is shown, or nullptr.
ui::Form* shownForm(const std::string& name);

// A control or widget as the tests name it: the control's name (else the widget's class) and
// its window's title.
std::string describe(QWidget* w);

// Where the keyboard is, as Qt, the program, the window manager and the X server see it.
std::string keyboardState();

QPoint centreOf(const QWidget* w);

// The pixels of a control as the X server has them on the screen.
QImage drawn(const QWidget* w);
// The control is on the screen as it draws itself now.
bool painted(QWidget* w);

// The form holds the keyboard: Qt's focus window, the program's active form, and a control of
// its own with the focus.
bool holdsTheKeyboard(ui::Form& f);

// The loaded form of this name is shown and enabled with no box up, holds the keyboard and is
// the window manager's active window (as a window opened from the main window is once up).
bool upWithTheKeyboard(const std::string& form);

}  // namespace wm::testing::keyboard
