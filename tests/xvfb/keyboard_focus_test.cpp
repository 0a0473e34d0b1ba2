// The keyboard under a window manager (openbox), with keys and clicks sent through the window
// system as a user's: after a box closes, a wait ends or a window comes back, the window the
// user works in is Qt's focus window and the program's active form, its focus is in one of its
// controls, and what is typed lands in the box that was clicked. A box shown while the program
// is the active application comes up active and takes Enter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_mstmnt.h"
#include "dictionary_admin/frm_processing.h"
#include "main_window/frm_about.h"
#include "main_window/frm_find.h"
#include "platform/ui/form.h"
#include "platform/ui/input_router.h"
#include "platform/ui/message_box.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using wm::testing::waitMs;
using wm::testing::waitUntil;
namespace x11 = wm::testing::x11;
namespace keysym = wm::testing::x11::keysym;

namespace {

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
    // and whatever `state` then tells.
    void run(const std::function<std::string()>& state)
    {
        std::size_t next = 0;
        QElapsedTimer since;
        since.start();
        bool failed = false;
        bool acting = false;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (acting || failed || next >= steps_.size())
                return;
            Step& s = steps_[next];
            if (!s.ready()) {
                if (since.elapsed() > s.waitMs) {
                    failed = true;
                    ADD_FAILURE() << "step " << next + 1 << " never came: " << s.what << "\n" << state();
                    closeEverything();
                }
                return;
            }
            acting = true;
            ++next;
            s.act();
            since.restart();
            acting = false;
        });
        timer.start();
        waitUntil([&] { return failed || next >= steps_.size(); }, 600000);
        timer.stop();
        steps_.clear();
    }

    // Ends every box and modal window, so that a failed run leaves no loop running.
    static void closeEverything()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
        for (ui::Form* form : ui::loadedForms())
            if (form->isModal() && form->visible())
                form->hide();
    }

private:
    std::vector<Step> steps_;
};

template <class D>
D* shownBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<D*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

bool noBoxUp()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible())
            return false;
    return true;
}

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

// Where the keyboard is, as Qt, the program and the window manager see it.
std::string keyboardState()
{
    std::ostringstream out;
    const QWindow* fw = QGuiApplication::focusWindow();
    out << "Qt's focus window: " << (fw ? "\"" + fw->title().toStdString() + "\"" + (fw->isVisible() ? "" : " (hidden)") : "none")
        << "; active form: " << (ui::activeForm() ? ui::activeForm()->name() : "none")
        << "; focus widget: " << describe(QApplication::focusWidget());
    x11::Connection x;
    const x11::WindowId active = x.activeWindow();
    std::string activeTitle = "none";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && static_cast<x11::WindowId>(w->winId()) == active)
            activeTitle = "\"" + w->windowTitle().toStdString() + "\"";
    out << "; the window manager's active window: " << activeTitle;
    return out.str();
}

QPoint centreOf(const QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

// A point inside a text box, right of its text: a click there puts the caret at the end. Two
// clicks in a row go to points apart, so that they never make a double click (which selects).
QPoint endOf(const QWidget* w)
{
    static bool shifted = false;
    shifted = !shifted;
    return w->mapToGlobal(QPoint(w->width() - (shifted ? 40 : 8), w->height() / 2));
}

// Counts the mouse presses a widget receives: a test sends its next key once the click it
// sent has arrived (the window manager may hold a click a moment, as it looks at it first).
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget* w) { w->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

// The text is the one before with the character typed into it (wherever the caret was).
bool typedInto(const std::string& text, const std::string& before, char typed)
{
    return text.size() == before.size() + 1 &&
           std::count(text.begin(), text.end(), typed) == std::count(before.begin(), before.end(), typed) + 1;
}

// The form holds the keyboard: Qt's focus window, the program's active form, and a control of
// its own with the focus.
bool holdsTheKeyboard(ui::Form& f)
{
    const QWidget* focus = QApplication::focusWidget();
    return QGuiApplication::focusWindow() == f.window()->windowHandle() && ui::activeForm() == &f && focus &&
           focus->window() == f.window();
}

class KeyboardFocusTest : public wm::testing::RealHostTest {
protected:
    void SetUp() override { ASSERT_EQ(x11::Connection().windowManagerName(), "Openbox") << "these tests need openbox"; }

    ui::Form* shownForm(const std::string& name)
    {
        for (ui::Form* f : ui::loadedForms())
            if (f->name() == name && f->visible())
                return f;
        return nullptr;
    }

    // The entry editor, shown and active.
    class frmMstmnt& openEditor(class frmFind& f)
    {
        f.mnuOpen->action()->trigger();
        EXPECT_TRUE(waitUntil([&] { return shownForm("frmMstmnt") != nullptr; }, 3000));
        auto& editor = static_cast<class frmMstmnt&>(*shownForm("frmMstmnt"));
        x11::Connection x;
        const auto id = static_cast<x11::WindowId>(editor.window()->winId());
        EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == id && holdsTheKeyboard(editor); }, 3000))
            << "the editor never became active: " << keyboardState();
        return editor;
    }

    x11::Connection x;
};

// One search of the editor, typed as the user types it, and what is shown after it.
struct EditorSearch {
    std::string typed;  // into the input box ("" answers with an empty text)
    bool found;         // else the not-found box comes up and is answered with Enter
};

TEST_F(KeyboardFocusTest, AfterEachSearchOfTheEditorTypedTextLandsInTheBoxThatWasClicked)
{
    class frmFind& f = start();
    class frmMstmnt& editor = openEditor(f);
    host.realDialogs = true;
    const std::vector<EditorSearch> searches = {
        {"banana", true}, {"ap", true}, {"", true}, {"zzz", false}, {" ", true}, {"grape", true},
    };
    // From at once to well after the window is back: a race that loses one time in three cannot
    // pass thirty rounds.
    const std::vector<int> pauses = {0, 20, 60, 150, 400};
    PressCounter presses(editor.Text1.widget());
    constexpr int kRounds = 30;
    Steps steps;
    for (int i = 0; i < kRounds; ++i) {
        const EditorSearch& s = searches[static_cast<std::size_t>(i) % searches.size()];
        const int pause = pauses[static_cast<std::size_t>(i) % pauses.size()];
        const std::string round = "round " + std::to_string(i + 1) + " (\"" + s.typed + "\", " + std::to_string(pause) + " ms)";
        auto before = std::make_shared<std::string>();
        auto clicks = std::make_shared<int>();
        auto back = std::make_shared<QElapsedTimer>();
        steps.add(round + ": the editor is usable", [&] { return editor.enabled() && noBoxUp() && holdsTheKeyboard(editor); },
                  [&] { x.click(centreOf(editor.Command10.widget()).x(), centreOf(editor.Command10.widget()).y()); });
        steps.add(round + ": the input box comes up active", boxUpAndActive<QInputDialog>, [&, s] {
            if (!s.typed.empty())
                x.type(s.typed);
            x.key(keysym::Return);
        });
        if (!s.found)
            steps.add(round + ": the not-found box comes up active", boxUpAndActive<ui::MessageBoxDialog>,
                      [&] { x.key(keysym::Return); });
        steps.add(round + ": the editor is back", [&] { return editor.enabled() && noBoxUp() && !shownForm("frmProcessing"); },
                  [back] { back->start(); });
        steps.add(round + ": a click into the headword box", [back, pause] { return back->elapsed() >= pause; },
                  [&, before, clicks] {
                      *before = editor.Text1.text();
                      *clicks = presses.presses;
                      const QPoint p = endOf(editor.Text1.widget());
                      x.click(p.x(), p.y());
                  });
        steps.add(round + ": the click puts the caret into the headword box", [&, clicks] {
            return presses.presses > *clicks && QApplication::focusWidget() == editor.Text1.widget();
        }, [&] { x.key('x'); }, 3000);
        steps.add(round + ": the typed x lands in the headword box",
                  [&, before] { return typedInto(editor.Text1.text(), *before, 'x'); },
                  [&, round] {
                      EXPECT_TRUE(holdsTheKeyboard(editor)) << round << ": " << keyboardState();
                      EXPECT_EQ(QApplication::focusWidget(), editor.Text1.widget()) << round;
                      x.key(keysym::BackSpace);
                  },
                  3000);
        steps.add(round + ": the backspace lands too", [&, before] { return editor.Text1.text() == *before; }, [] {}, 3000);
    }
    steps.run([&] { return keyboardState() + "; the headword box holds \"" + editor.Text1.text() + "\""; });
}

TEST_F(KeyboardFocusTest, AWindowHiddenBeforeItAppearedNeverKeepsTheKeyboard)
{
    class frmFind& f = start();
    class frmMstmnt& editor = openEditor(f);
    PressCounter presses(editor.Text1.widget());
    // The waiting window comes and goes before the window system has shown it (as a quick
    // search does); its activation, asked for on showing, must not be carried out later.
    for (int i = 0; i < 5; ++i) {
        editor.setEnabled(false);
        ui::Form& waiting = frmProcessing();
        waiting.show(editor);
        waiting.unload();
        editor.setEnabled(true);
        editor.show();
        waitMs(300);
        EXPECT_TRUE(holdsTheKeyboard(editor)) << "time " << i + 1 << ": " << keyboardState();
        const std::string before = editor.Text1.text();
        const int clicks = presses.presses;
        const QPoint p = endOf(editor.Text1.widget());
        x.click(p.x(), p.y());
        EXPECT_TRUE(waitUntil(
            [&] { return presses.presses > clicks && QApplication::focusWidget() == editor.Text1.widget(); }, 2000))
            << "time " << i + 1 << ": the click put no caret into the headword box; " << keyboardState()
            << "; at the point: " << describe(QApplication::widgetAt(p));
        x.key('y');
        EXPECT_TRUE(waitUntil([&] { return typedInto(editor.Text1.text(), before, 'y'); }, 2000))
            << "time " << i + 1 << ": the key never reached the headword box (\"" << editor.Text1.text() << "\"); "
            << keyboardState();
        x.key(keysym::BackSpace);
        waitUntil([&] { return editor.Text1.text() == before; }, 2000);
    }
}

TEST_F(KeyboardFocusTest, TheCompactionReportComesUpActiveAndTheWindowComesBackWithTheKeyboard)
{
    class frmFind& f = start();
    host.realDialogs = true;
    Steps steps;
    class frmDBCompress* w = nullptr;
    steps.add("the compaction window is up", [&] {
        ui::Form* d = shownForm("frmDBCompress");
        return d && holdsTheKeyboard(*d);
    }, [&] {
        w = static_cast<class frmDBCompress*>(shownForm("frmDBCompress"));
        w->Combo1.setListIndex(0);
        w->Check1.setValue(1);  // no backup: the same run can be made again
    });
    for (int i = 0; i < 3; ++i) {
        const std::string round = "round " + std::to_string(i + 1);
        steps.add(round + ": the window is usable", [&] { return w->enabled() && noBoxUp() && holdsTheKeyboard(*w); },
                  [&] { x.click(centreOf(w->Command2.widget()).x(), centreOf(w->Command2.widget()).y()); });
        steps.add(round + ": the no-backup question comes up active", boxUpAndActive<ui::MessageBoxDialog>,
                  [&] { x.key(keysym::Return); });
        steps.add(round + ": the report comes up active", [&] {
            const auto* box = shownBox<ui::MessageBoxDialog>();
            return box && box->windowTitle() == "最適化完了" && boxUpAndActive<ui::MessageBoxDialog>();
        }, [&] { x.key(keysym::Return); });
        steps.add(round + ": the window is back with the keyboard", [&] {
            return w->visible() && w->enabled() && noBoxUp() && holdsTheKeyboard(*w) &&
                   x.activeWindow() == static_cast<x11::WindowId>(w->window()->winId());
        }, [] {});
    }
    steps.add("the window closes", [] { return true; }, [&] { w->window()->close(); });
    QTimer::singleShot(0, [&] { steps.run(keyboardState); });
    f.mnuCompress->action()->trigger();  // modal: returns once the window has closed
    waitUntil([&] { return !shownForm("frmDBCompress"); }, 5000);
}

TEST_F(KeyboardFocusTest, TheAboutBoxTakesEnterAfterTheMainWindowWasMinimisedAndRestored)
{
    class frmFind& f = start();
    Steps steps;
    steps.add("the about box is up and active", [&] {
        ui::Form* a = shownForm("frmAbout");
        return a && holdsTheKeyboard(*a) && x.activeWindow() == static_cast<x11::WindowId>(a->window()->winId());
    }, [&] { x.iconify(static_cast<x11::WindowId>(f.window()->winId())); });
    QElapsedTimer gone;
    steps.add("both windows are gone from the screen", [&] {
        ui::Form* a = shownForm("frmAbout");
        return a && !a->window()->windowHandle()->isExposed() && !f.window()->windowHandle()->isExposed();
    }, [&] {
        gone.start();
        x.press(keysym::Alt_L);
        x.key(keysym::Tab);
    });
    steps.add("Alt is let go", [&] { return gone.elapsed() > 300; }, [&] { x.release(keysym::Alt_L); });
    steps.add("the about box is back and active", [&] {
        ui::Form* a = shownForm("frmAbout");
        return a && a->window()->windowHandle()->isExposed() && holdsTheKeyboard(*a);
    }, [&] { x.key(keysym::Return); });
    steps.add("Enter closed the about box", [&] { return !shownForm("frmAbout"); }, [] {});
    QTimer::singleShot(0, [&] { steps.run(keyboardState); });
    f.mnuAbout->action()->trigger();  // modal
    waitUntil([&] { return !shownForm("frmAbout"); }, 5000);
    if (shownForm("frmAbout"))
        shownForm("frmAbout")->window()->close();
}

}  // namespace
