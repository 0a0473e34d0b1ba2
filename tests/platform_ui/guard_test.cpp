// An exception that escapes one of the program's handlers where Qt called it is reported, the
// mouse pointer goes back to the default and the program goes on; an event raised by code
// that writes a control hands its exception back to that code.
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

// Provides one control of each kind a test case wires to a failing handler. The list and combo get
// two items each, so a row click or a Down key has something to choose.
class GuardForm : public Form {
public:
    GuardForm() : Form("frmGuard")
    {
        setClientSize(6000, 4000);
        box.move(100, 100, 2000, 300);
        list.move(100, 600, 2000, 1500);
        button.move(2500, 100, 1200, 400);
        pic.move(2500, 600, 290, 255);
        label.move(2500, 1000, 1200, 300);
        label.setCaption("label");
        combo.move(2500, 1500, 2000, 300);
        check.move(2500, 2000, 2000, 300);
        option.move(2500, 2400, 2000, 300);
        list.addItem("one");
        list.addItem("two");
        combo.addItem("first");
        combo.addItem("second");
    }
    // Forwards cancel to the test's callback and ignores the unload mode.
    void Form_QueryUnload(int& cancel, int unloadMode) override
    {
        if (QueryUnload)
            QueryUnload(cancel);
    }
    std::function<void(int&)> QueryUnload;
    TextBox box{this, "Text1"};
    ListBox list{this, "List1"};
    CommandButton button{this, "Command1"};
    PictureBox pic{this, "Picture1"};
    Label label{this, "Label1"};
    ComboBox combo{this, "Combo1"};
    CheckBox check{this, "Check1"};
    OptionButton option{this, "Option1"};
};

// Installs a reporter that records each message and the pointer at the moment of reporting, then
// shows the form. The destructor removes the reporter and resets the pointer, so neither carries
// into later tests.
class GuardTest : public ::testing::Test {
protected:
    GuardTest()
    {
        setEscapedErrorReporter([this](const std::exception& e) {
            reported.push_back(e.what());
            // Each case expects Default here, which shows the pointer is reset before the reporter
            // runs, not after.
            pointerWhenReported.push_back(mousePointer());
        });
        form.show();
        t::processEvents();
    }
    ~GuardTest() override
    {
        setEscapedErrorReporter(nullptr);
        setMousePointer(MousePointer::Default);
    }
    // A handler that fails halfway, with the hourglass showing.
    static void failing(const char* what)
    {
        // The hourglass is set before the throw, so the tests can see the guard put the pointer
        // back.
        setMousePointer(MousePointer::Hourglass);
        throw std::runtime_error(what);
    }

    t::TestHost host;
    GuardForm form;
    std::vector<std::string> reported;
    std::vector<MousePointer> pointerWhenReported;
};

}  // namespace

TEST_F(GuardTest, AFailingHandlerCalledByQtIsReportedAndTheProgramGoesOn)
{
    struct Case {
        const char* what;
        std::function<void(GuardForm&)> wire;
        std::function<void(GuardForm&)> act;
    } cases[] = {
        {"button click", [](GuardForm& f) { f.button.Click = [] { failing("button click"); }; },
         [](GuardForm& f) { t::mouseClick(f.button); }},
        {"picture press", [](GuardForm& f) { f.pic.MouseDown = [](int, int, float, float) { failing("picture press"); }; },
         [](GuardForm& f) { t::mouseClick(f.pic); }},
        {"picture click",
         [](GuardForm& f) {
             // Handlers from earlier cases stay wired on the same form. MouseDown is cleared so
             // that the press does not fail first and report "picture press".
             f.pic.MouseDown = nullptr;
             f.pic.Click = [] { failing("picture click"); };
         },
         [](GuardForm& f) { t::mouseClick(f.pic); }},
        {"label click", [](GuardForm& f) { f.label.Click = [] { failing("label click"); }; },
         [](GuardForm& f) { t::mouseClick(f.label); }},
        {"list row click", [](GuardForm& f) { f.list.Click = [] { failing("list row click"); }; },
         [](GuardForm& f) { t::mouseClick(f.list, kLeftButton, 5, 5); }},
        {"list double click", [](GuardForm& f) { f.list.DblClick = [] { failing("list double click"); }; },
         [](GuardForm& f) { t::mouseDoubleClick(f.list, 5, 5); }},
        {"key press", [](GuardForm& f) { f.list.KeyPress = [](int&) { failing("key press"); }; },
         [](GuardForm& f) { t::pressKey(f.list, Qt::Key_Escape); }},
        {"typed change", [](GuardForm& f) { f.box.Change = [] { failing("typed change"); }; },
         [](GuardForm& f) { t::typeText(f.box, "a"); }},
        {"combo pick", [](GuardForm& f) { f.combo.Click = [] { failing("combo pick"); }; },
         [](GuardForm& f) { t::pressKey(f.combo, Qt::Key_Down); }},
        {"check box click", [](GuardForm& f) { f.check.Click = [] { failing("check box click"); }; },
         [](GuardForm& f) { t::pressKey(f.check, Qt::Key_Space); }},
        {"menu command", [](GuardForm& f) {
             // The form was already shown by the fixture, so the act step shows it again to build
             // the bar with these items.
             auto* m = new MenuItem("mnuTop", "Top", &f.menuBar());
             auto* item = new MenuItem("mnuItem", "Item", m);
             item->Click = [] { failing("menu command"); };
         },
         [](GuardForm& f) {
             f.show();  // builds the menu bar
             t::processEvents();
             f.menuBar().items().front()->items().front()->action()->trigger();
         }},
        {"deferred call", [](GuardForm&) {},
         [](GuardForm&) {
             // A timer callback is not one of the form's dispatch points, so it is wrapped in
             // runGuarded explicitly; processEvents then fires the timer.
             QTimer::singleShot(0, [] { runGuarded([] { failing("deferred call"); }); });
             t::processEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case, so each case must produce exactly one report: its own.
        reported.clear();
        pointerWhenReported.clear();
        c.wire(form);
        // The exception must be caught where Qt called the handler and never reach the test.
        EXPECT_NO_THROW(c.act(form));
        t::processEvents();
        ASSERT_EQ(reported, std::vector<std::string>{c.what});
        EXPECT_EQ(pointerWhenReported[0], MousePointer::Default);
        EXPECT_EQ(mousePointer(), MousePointer::Default);
    }
    // The window still takes input afterwards.
    form.box.Change = nullptr;
    // Change is cleared first, or the typing would reach the failing handler from the typed-change
    // case.
    form.box.setText("");
    t::typeText(form.box, "ok");
    EXPECT_EQ(form.box.text(), "ok");
}

TEST_F(GuardTest, AFailingCloseIsReportedAndTheWindowStaysOpen)
{
    form.QueryUnload = [](int&) { failing("close"); };
    QCloseEvent close;
    // The event is sent directly so that its accepted state can be read afterwards.
    QCoreApplication::sendEvent(form.window(), &close);
    EXPECT_EQ(reported, std::vector<std::string>{"close"});
    // A close whose QueryUnload throws counts as refused: the event is not accepted and the window
    // stays visible.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(form.visible());
}

TEST_F(GuardTest, AnEventRaisedByWritingAControlHandsItsExceptionToTheWriter)
{
    form.box.Change = [] { throw std::runtime_error("change"); };
    // The text is stored before Change runs, so it remains written even though the call throws.
    EXPECT_THROW(form.box.setText("written"), std::runtime_error);
    EXPECT_EQ(form.box.text(), "written");
    // Writing the same text again changes nothing and raises nothing.
    EXPECT_NO_THROW(form.box.setText("written"));

    form.check.Click = [] { throw std::runtime_error("check"); };
    EXPECT_THROW(form.check.setValue(1), std::runtime_error);
    EXPECT_EQ(form.check.value(), 1);
    EXPECT_NO_THROW(form.check.setValue(1));

    form.option.Click = [] { throw std::runtime_error("option"); };
    EXPECT_THROW(form.option.setValue(true), std::runtime_error);
    EXPECT_TRUE(form.option.value());

    form.list.Click = [] { throw std::runtime_error("list"); };
    // Setting the index raises Click, and its exception reaches the caller in the same way.
    EXPECT_THROW(form.list.setListIndex(1), std::runtime_error);
    // Exceptions handed back to the writing code never go to the reporter.
    EXPECT_TRUE(reported.empty());
}

TEST_F(GuardTest, AWrittenChangeRunsOnceAndNestedWritesRunInOrder)
{
    std::vector<std::string> seen;
    form.box.Change = [&] {
        seen.push_back(form.box.text());
        if (form.box.text() == " padded")
            form.box.setText("padded");  // a handler that writes the box again
    };
    // Change runs once for the outer write and once for the nested write, in that order, and the
    // box ends with the nested value.
    form.box.setText(" padded");
    EXPECT_EQ(seen, (std::vector<std::string>{" padded", "padded"}));
    EXPECT_EQ(form.box.text(), "padded");
}

TEST(Guard, WithoutAReporterTheHandlerFailsQuietlyAndRunGuardedSaysSo)
{
    setEscapedErrorReporter(nullptr);
    // runGuarded returns false when the callable throws, even a non-std::exception such as an int,
    // and true when it returns normally.
    EXPECT_FALSE(runGuarded([] { throw 42; }));
    EXPECT_TRUE(runGuarded([] {}));
}
