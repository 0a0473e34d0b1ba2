// A list box chooses one row, and the row it shows as current is the row chosen: from the
// moment the list has the focus, the arrow keys, Home and End choose the row they move to and
// report it by Click, as a click on the row does. It shows and holds chosen only what the user
// sees: a list cleared and filled again starts at its first row, wherever the user had scrolled
// it, hidden meanwhile or not; a list whose chosen row is removed has nothing chosen, and the
// removal reports no Click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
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

void fill(ListForm& form, const std::string& prefix, int rows)
{
    for (int i = 0; i < rows; ++i)
        form.list.addItem(prefix + std::to_string(i));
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

// The main window's lists hide the list, clear it, fill it and show it again; the word book and
// the favourites fill theirs while they are shown. Either way the new rows start at the top.
TEST(ListRefill, AListFilledAgainAfterAClearShowsItsFirstRowAtTheTop)
{
    t::TestHost host;
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden while refilled" : "refilled while shown");
        ListForm form;
        form.show();
        form.list.clear();
        fill(form, "old ", 100);
        t::processEvents();
        ASSERT_GT(t::wheelToTheEnd(form.list), 50) << "the wheel did not scroll the list";
        if (hidden)
            form.list.setVisible(false);
        form.list.clear();
        fill(form, "new ", 100);
        form.list.setVisible(true);
        t::processEvents();
        EXPECT_EQ(form.list.topIndex(), 0);
        EXPECT_EQ(form.list.listWidget()->verticalScrollBar()->value(), 0);
        EXPECT_EQ(form.list.itemFromPoint(1, 1), 0) << "the row drawn at the top";
        EXPECT_EQ(form.list.listIndex(), -1);
        EXPECT_TRUE(form.clicks.empty());
    }
}

// The chosen row removed leaves nothing chosen (Qt would choose its neighbour); another row
// removed keeps the chosen entry chosen where it now stands. A removal never reports a Click.
TEST(ListRemoval, RemovingTheChosenRowLeavesNothingChosen)
{
    t::TestHost host;
    struct Case {
        const char* what;
        int chosen;  // -1: nothing chosen
        bool focusFirst;  // the list took the focus (its first row current, not chosen)
        int removed;
        int chosenAfter;
    } cases[] = {
        {"the chosen first row", 0, false, 0, -1},
        {"the chosen middle row", 2, false, 2, -1},
        {"the chosen last row", 4, false, 4, -1},
        {"the chosen row of a list with the focus", 1, true, 1, -1},
        {"a row above the chosen one", 3, false, 1, 2},
        {"a row below the chosen one", 1, false, 3, 1},
        {"the current row with nothing chosen", -1, true, 0, -1},
        {"a row with nothing chosen", -1, false, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListForm form;
        form.show();
        t::processEvents();
        if (c.focusFirst)
            focusOn(form);
        if (c.chosen >= 0)
            form.list.setListIndex(c.chosen);
        const std::string chosenText = c.chosen >= 0 ? form.list.list(c.chosen) : std::string();
        form.clicks.clear();
        form.list.removeItem(c.removed);
        t::processEvents();
        EXPECT_EQ(form.list.listCount(), 4);
        EXPECT_EQ(form.list.listIndex(), c.chosenAfter);
        if (c.chosenAfter >= 0) {
            EXPECT_EQ(form.list.list(c.chosenAfter), chosenText);
            EXPECT_EQ(form.list.listWidget()->currentRow(), c.chosenAfter) << "the row shown current is the row chosen";
        } else {
            EXPECT_TRUE(form.list.listWidget()->selectedItems().isEmpty());
        }
        EXPECT_TRUE(form.clicks.empty()) << "a removal reported a Click";
    }
}

// After the chosen row went, choosing a row again reports it: by a key, by code, by a click
// (also on the row that was chosen before).
TEST(ListRemoval, TheNextChoiceAfterARemovalIsReported)
{
    t::TestHost host;
    ListForm form;
    form.show();
    t::processEvents();
    focusOn(form);
    form.list.setListIndex(0);
    form.list.removeItem(0);
    form.clicks.clear();
    t::pressKey(form.list, Qt::Key_Home);
    form.list.removeItem(0);
    form.list.setListIndex(1);
    form.list.removeItem(1);
    const int rowY = form.list.listWidget()->visualItemRect(form.list.listWidget()->item(0)).center().y();
    t::mouseClick(form.list, kLeftButton, 10, rowY);
    EXPECT_EQ(form.list.listIndex(), 0);
    EXPECT_EQ(form.clicks, (std::vector<int>{0, 1, 0}));
}
