/*
 * Helpers for keyboard tests on a real X display: a timer-driven step runner, plus checks of where
 * the keyboard focus and activation are. The checks read the focus from Qt, from the program's
 * forms, and from the X server over an x11::Connection. Steps::run polls its steps on a 10 ms
 * timer and stops at the first step that times out. After a failure, it closes every dialog and
 * modal form so that no event loop is left waiting. keyboardState builds the text that such a
 * failure reports.
 */
#include "tests/xvfb/keyboard_steps.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <sstream>

#include "platform/ui/activation.h"
#include "platform/ui/input_router.h"
#include "tests/xvfb/real_host_fixture.h"

namespace wm::testing::keyboard {

void Steps::run(const std::function<std::string()>& state)
{
    std::size_t next = 0;
    QElapsedTimer since;
    since.start();
    bool failed = false;
    bool acting = false;
    QTimer timer;
    timer.setInterval(10);
    // Because the timer keeps firing inside nested event loops, the `acting` flag stops a timeout
    // that fires during `act` from starting the next step. An `act` that enters a modal loop
    // itself therefore holds back every later step until it returns.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // After a failure, a box or window that still comes (the rest of a handler runs on) is
        // closed too: nothing may wait for a user.
        if (failed) {
            closeEverything();
            return;
        }
        if (acting || next >= steps_.size())
            return;
        Step& s = steps_[next];
        if (!s.ready()) {
            // The wait is measured from the previous step's action, or from the start for the
            // first step.
            if (since.elapsed() > s.waitMs) {
                failed = true;
                ADD_FAILURE() << "step " << next + 1 << " never came: " << s.what << "\n" << state();
                closeEverything();
            }
            return;
        }
        acting = true;
        // `next` advances before `act`, so a step is never run twice, even if `act` spins an event
        // loop.
        ++next;
        s.act();
        since.restart();
        acting = false;
    });
    timer.start();
    // This is an outer cap of ten minutes; each step's own `waitMs` normally ends the run much
    // sooner.
    waitUntil([&] { return failed || next >= steps_.size(); }, 600000);
    timer.stop();
    // Clearing the steps lets the same object be filled and run again.
    steps_.clear();
}

void Steps::closeEverything()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->done(QDialog::Rejected);  // also a question without a cancel button
    for (ui::Form* form : ui::loadedForms())
        if (form->isModal() && form->visible())
            form->hide();
}

bool noBoxUp()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible())
            return false;
    return true;
}

ui::Form* shownForm(const std::string& name)
{
    for (ui::Form* f : ui::loadedForms())
        if (f->name() == name && f->visible())
            return f;
    return nullptr;
}

std::string describe(QWidget* w)
{
    if (!w)
        return "none";
    std::ostringstream out;
    const ui::Control* c = ui::InputRouter::controlOf(w);
    out << (c ? c->name() : w->metaObject()->className()) << " of \"" << w->window()->windowTitle().toStdString()
        << "\"" << (w->window()->isVisible() ? "" : " (hidden)");
    return out.str();
}

namespace {
// Names an X window id for a failure message. Window 0, the pointer root and the root window get
// fixed words.
std::string titleOfWindow(x11::Connection& x, x11::WindowId id)
{
    if (id == 0)
        return "none";
    if (id == x11::kPointerRoot)
        return "the window under the pointer";
    if (id == x.root())
        return "the root window";
    std::ostringstream out;
    out << "a window not the program's";
    // If more than one visible top-level widget has this id, the title of the last one wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && static_cast<x11::WindowId>(w->winId()) == id) {
            out.str("");
            out << '"' << w->windowTitle().toStdString() << '"';
        }
    return out.str();
}
}  // namespace

std::string keyboardState()
{
    std::ostringstream out;
    const QWindow* fw = QGuiApplication::focusWindow();
    out << "Qt's focus window: ";
    if (fw)
        out << '"' << fw->title().toStdString() << '"' << (fw->isVisible() ? "" : " (hidden)");
    else
        out << "none";
    out << "; active form: " << (ui::activeForm() ? ui::activeForm()->name() : "none")
        << "; focus widget: " << describe(QApplication::focusWidget());
    x11::Connection x;
    // The window manager's active window is only reported when a window manager answers with a
    // name.
    if (!x.windowManagerName().empty())
        out << "; the window manager's active window: " << titleOfWindow(x, x.activeWindow());
    out << "; the X server's input focus: " << titleOfWindow(x, x.inputFocus());
    return out.str();
}

QPoint centreOf(const QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

QImage drawn(const QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    // Grabbing window 0, the root, at the widget's global position gives the pixels the X server
    // holds for that area.
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
}

bool painted(QWidget* w)
{
    const QImage onScreen = drawn(w);
    // The grab is converted to the screen grab's format so the comparison is pixel for pixel; any
    // single difference makes the result false.
    return onScreen == w->grab().toImage().convertToFormat(onScreen.format());
}

bool holdsTheKeyboard(ui::Form& f)
{
    const QWidget* focus = QApplication::focusWidget();
    return QGuiApplication::focusWindow() == f.window()->windowHandle() && ui::activeForm() == &f && focus &&
           focus->window() == f.window();
}

bool upWithTheKeyboard(const std::string& form)
{
    ui::Form* f = shownForm(form);
    return f && f->enabled() && noBoxUp() && holdsTheKeyboard(*f) &&
           x11::Connection().activeWindow() == static_cast<x11::WindowId>(f->window()->winId());
}

}  // namespace wm::testing::keyboard
