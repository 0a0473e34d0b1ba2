// A list box under a window manager (openbox), with keys and clicks sent through the window
// system as a user's: the dictionary settings open with the focus in their list and no name
// chosen; Home chooses the first name at once, so that 削除 asks about it; End and Up then
// choose the rows they move to. Each opening is tried several times, so that a race between
// the window manager's activation and the keys cannot hide.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary_admin/frm_dic_list.h"
#include "main_window/frm_find.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using wm::testing::waitUntil;
namespace x11 = wm::testing::x11;

namespace {

// Keysyms of the keys that move in a list (X11/keysymdef.h).
constexpr std::uint32_t kHome = 0xff50, kUp = 0xff52, kDown = 0xff54, kEnd = 0xff57;

constexpr int kOpenings = 5;

class frmDicList* shownDicList()
{
    for (ui::Form* f : ui::loadedForms())
        if (f->name() == "frmDicList" && f->visible())
            return static_cast<class frmDicList*>(f);
    return nullptr;
}

class ListKeysTest : public wm::testing::RealHostTest {
protected:
    void SetUp() override { ASSERT_EQ(x.windowManagerName(), "Openbox") << "these tests need openbox"; }

    // What the list shows and has chosen, for a failure's message.
    static std::string state(class frmDicList& d)
    {
        std::ostringstream out;
        out << "chosen row " << d.DicList.listIndex() << ", current row " << d.DicList.listWidget()->currentRow()
            << ", the entry loaded \"" << d.EditOrgName << "\", the list "
            << (d.DicList.hasFocus() ? "has" : "has not") << " the focus";
        return out.str();
    }

    // Sends the key and waits until the row is chosen and its Click has loaded its name.
    bool keyChooses(class frmDicList& d, std::uint32_t key, int row)
    {
        x.key(key);
        return waitUntil([&] { return d.DicList.listIndex() == row && d.EditOrgName == d.DicList.list(row); }, 3000);
    }

    x11::Connection x;
};

}  // namespace

TEST_F(ListKeysTest, TheKeysChooseInTheDictionarySettingsListFromTheMomentItHasTheFocus)
{
    class frmFind& f = start();
    for (int opening = 1; opening <= kOpenings; ++opening) {
        SCOPED_TRACE("opening " + std::to_string(opening));
        host.answer("削除確認", ui::mb::No);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            class frmDicList* d = nullptr;
            const bool up = waitUntil([&] {
                d = shownDicList();
                return d && d->DicList.hasFocus() && QApplication::activeWindow() == d->window() &&
                       x.activeWindow() == static_cast<x11::WindowId>(d->window()->winId());
            }, 5000);
            if (!up) {
                ADD_FAILURE() << "the dictionary settings never came up active with the focus in their list"
                              << (d ? ": " + state(*d) : std::string());
                if (d)
                    d->window()->close();
                return;
            }
            ran = true;
            // Names of the list only (no registration behind them), after テスト in its order,
            // which stays the current row as the list took the focus, with no name chosen.
            d->DicList.addItem("和英");
            d->DicList.addItem("英和");
            EXPECT_EQ(d->DicList.list(0), "テスト");
            EXPECT_EQ(d->DicList.listWidget()->currentRow(), 0) << state(*d);
            EXPECT_EQ(d->DicList.listIndex(), -1) << "a name is chosen before any key";
            EXPECT_TRUE(keyChooses(*d, kHome, 0)) << "Home: " << state(*d);
            const QPoint del = d->ButtonDelete.widget()->mapToGlobal(d->ButtonDelete.widget()->rect().center());
            x.click(del.x(), del.y());
            EXPECT_TRUE(waitUntil([&] { return !host.shown.empty(); }, 3000)) << "削除 showed no box";
            EXPECT_TRUE(d->DicList.setFocus());
            EXPECT_TRUE(keyChooses(*d, kEnd, 2)) << "End: " << state(*d);
            EXPECT_TRUE(keyChooses(*d, kUp, 1)) << "Up: " << state(*d);
            EXPECT_TRUE(keyChooses(*d, kDown, 2)) << "Down: " << state(*d);
            d->window()->close();
        });
        f.mnuDicAdd->action()->trigger();  // returns once the dialog's modal loop has ended
        EXPECT_TRUE(ran);
        EXPECT_EQ(host.shown, std::vector<std::string>{"削除確認"}) << "削除 after Home asks about the first name";
        host.shown.clear();
        host.expectAllAnswersUsed();
        EXPECT_TRUE(waitUntil([] { return shownDicList() == nullptr; }, 3000));
    }
}
