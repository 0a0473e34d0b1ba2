// Moving the focus with Tab as the program's windows expect: a group of option buttons is one
// stop that lands on its selected button, Tab in a multi-line box moves on instead of typing,
// and Tab keystrokes queued for a window reach it once it is shown.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

class TabForm : public Form {
public:
    TabForm() : Form("frmTabs")
    {
        setClientSize(6000, 4000);
        first.move(100, 100, 2000, 300);
        group.move(100, 500, 3000, 600);
        option1.move(100, 200, 1000, 255);
        option2.move(1500, 200, 1000, 255);
        multi.move(100, 1300, 3000, 1000);
        button.move(100, 2500, 1000, 400);
    }
    TextBox first{this, "Text1"};
    Frame group{this, "Frame1"};
    OptionButton option1{this, "Option1", &group};
    OptionButton option2{this, "Option2", &group};
    TextBox multi{this, "Text2", nullptr, true};
    CommandButton button{this, "Command1"};
};

std::string focused(Form& f)
{
    Control* c = f.activeControl();
    return c ? c->name() : "";
}

// Tab (or Shift+Tab) pressed in the control that has the focus.
void tab(Form& f, bool back = false)
{
    QWidget* w = QApplication::focusWidget();
    ASSERT_TRUE(w);
    Control* c = f.activeControl();
    ASSERT_TRUE(c);
    t::pressKey(*c, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
}

}  // namespace

TEST(TabOrder, AnOptionGroupIsOneStopOnItsSelectedButton)
{
    t::TestHost host;
    TabForm f;
    f.show();
    t::processEvents();
    struct Case {
        int selected;  // 0 none
        std::string lands;
    };
    for (const Case& c : {Case{0, "Option1"}, Case{2, "Option2"}, Case{1, "Option1"}}) {
        if (c.selected)
            (c.selected == 1 ? f.option1 : f.option2).setValue(true);
        ASSERT_TRUE(f.first.setFocus());
        tab(f);
        EXPECT_EQ(focused(f), c.lands) << c.selected;
        tab(f);
        EXPECT_EQ(focused(f), "Text2") << c.selected;
        tab(f, true);
        EXPECT_EQ(focused(f), c.lands) << c.selected;
    }
}

TEST(TabOrder, TabInAMultiLineBoxMovesOnAndTypesNothing)
{
    t::TestHost host;
    TabForm f;
    f.show();
    t::processEvents();
    f.multi.setText("a");
    ASSERT_TRUE(f.multi.setFocus());
    tab(f);
    EXPECT_EQ(focused(f), "Command1");
    EXPECT_EQ(f.multi.text(), "a");
}

TEST(TabOrder, QueuedTabKeysMoveTheFocusOnceControlIsBackInTheEventLoop)
{
    t::TestHost host;
    TabForm f;
    f.option2.setValue(true);
    f.sendTabKeys(2);
    f.show();
    ASSERT_TRUE(f.first.setFocus());
    EXPECT_EQ(focused(f), "Text1");
    t::processEvents();
    EXPECT_EQ(focused(f), "Text2");
    f.sendTabKeys(1);
    t::processEvents();
    EXPECT_EQ(focused(f), "Command1");
}
