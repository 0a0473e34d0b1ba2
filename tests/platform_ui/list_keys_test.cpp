// A list box chooses one row, and the row it shows as current is the row chosen: from the
// moment the list has the focus, the arrow keys, Home and End choose the row they move to and
// report it by Click, as a click on the row does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

class ListForm : public Form {
public:
    ListForm() : Form("frmList")
    {
        setClientSize(4000, 3000);
        list.move(100, 100, 2500, 2500);
        other.move(2800, 100, 1000, 300);
        for (const char* s : {"apple", "banana", "cherry", "damson", "elder"})
            list.addItem(s);
        list.Click = [this] { clicks.push_back(list.listIndex()); };
    }
    ListBox list{this, "List1"};
    TextBox other{this, "Text1"};
    std::vector<int> clicks;  // the row chosen at each Click
};

// The list takes the focus as a user's Tab gives it; keys then reach its list.
QListWidget* focusOn(ListForm& form)
{
    form.other.setFocus();
    EXPECT_TRUE(form.list.setFocus());
    t::processEvents();
    return form.list.listWidget();
}

}  // namespace

TEST(ListKeys, TheFocusAloneChoosesNothing)
{
    t::TestHost host;
    ListForm form;
    form.show();
    t::processEvents();
    focusOn(form);
    EXPECT_TRUE(form.list.hasFocus());
    EXPECT_EQ(form.list.listIndex(), -1);
    EXPECT_TRUE(form.clicks.empty()) << "a Click with no row chosen";
}

TEST(ListKeys, EveryMoveKeyChoosesTheRowItMovesTo)
{
    t::TestHost host;
    struct Case {
        const char* what;
        int chosenBefore;  // -1: a fresh list, nothing chosen yet
        Qt::Key key;
        int chosen;
    } cases[] = {
        {"Home on a fresh list", -1, Qt::Key_Home, 0},
        {"End on a fresh list", -1, Qt::Key_End, 4},
        {"Down on a fresh list", -1, Qt::Key_Down, 0},
        {"Up on a fresh list", -1, Qt::Key_Up, 0},
        {"Page Down on a fresh list", -1, Qt::Key_PageDown, 0},
        {"Space on a fresh list", -1, Qt::Key_Space, 0},  // chooses the current row without moving
        {"Down from a chosen row", 2, Qt::Key_Down, 3},
        {"Up from a chosen row", 2, Qt::Key_Up, 1},
        {"Home from a chosen row", 2, Qt::Key_Home, 0},
        {"End from a chosen row", 2, Qt::Key_End, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListForm form;
        form.show();
        t::processEvents();
        if (c.chosenBefore >= 0)
            form.list.setListIndex(c.chosenBefore);
        QListWidget* list = focusOn(form);
        form.clicks.clear();
        QTest::keyClick(list, c.key);
        EXPECT_EQ(form.list.listIndex(), c.chosen);
        EXPECT_EQ(list->currentRow(), c.chosen) << "the current row is the row chosen";
        EXPECT_EQ(form.clicks, std::vector<int>{c.chosen});
    }
}

// Once nothing is chosen again (code cleared the choice), the keys choose as on a fresh list;
// a key that moves nowhere reports nothing.
TEST(ListKeys, AKeyAfterTheChoiceWasClearedChoosesAgain)
{
    t::TestHost host;
    ListForm form;
    form.show();
    t::processEvents();
    form.list.setListIndex(3);
    form.list.setListIndex(-1);
    QListWidget* list = focusOn(form);
    form.clicks.clear();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Home);  // already there
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(form.list.listIndex(), 1);
    EXPECT_EQ(form.clicks, (std::vector<int>{0, 1}));
}
