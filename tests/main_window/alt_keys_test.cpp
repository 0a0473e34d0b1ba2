// Keys held with Alt in the main window and the about box: the menu bar's letters open their
// menus, an enabled button's access key presses it, and any other letter types nothing into
// the search box (so no lookup runs) and gives the default beep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <string>
#include <vector>

#include "main_window/frm_about.h"
#include "main_window/frm_find.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

class AltKeysTest : public wm::testing::MainWindowTest {
protected:
    AltKeysTest()
    {
        useDictionary({{"quail", "", 1, "ウズラ", ""}, {"zebra", "", 1, "シマウマ", ""}, {"apple", "", 1, "りんご", ""}},
                      "テスト辞書");
        f = &start();
        EXPECT_TRUE(QTest::qWaitForWindowActive(f->window())) << "the main window is not the active window";
    }
    class frmFind* f = nullptr;
};

using V = std::vector<std::string>;

}  // namespace

// Alt+Q then Alt+Z in the search box, empty or holding a headword: the box, the list and the
// page stay as they were; typed without Alt the same letters look up.
TEST_F(AltKeysTest, LettersWithAltInTheSearchBoxRunNoLookup)
{
    for (const std::string& shown : {std::string(), std::string("apple")}) {
        SCOPED_TRACE("\"" + shown + "\"");
        f->txtFind.setText(shown);
        const V rows = listRows();
        const V page = pageHeadwords();
        host.clearRecords();
        for (Qt::Key key : {Qt::Key_Q, Qt::Key_Z, Qt::Key_Q})
            ui_t::pressKey(f->txtFind, key, Qt::AltModifier);
        EXPECT_EQ(f->txtFind.text(), shown);
        EXPECT_EQ(listRows(), rows);
        EXPECT_EQ(pageHeadwords(), page);
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Default, ui::beep::Default, ui::beep::Default}));
        EXPECT_TRUE(f->txtFind.hasFocus());
    }
    f->txtFind.setText("");
    ui_t::typeText(f->txtFind, "z");
    EXPECT_EQ(f->txtFind.text(), "z");
    EXPECT_EQ(listRows().front(), "zebra");
}

// The menu bar's letters from the search box open their menus and type nothing.
TEST_F(AltKeysTest, TheMenuBarsLettersOpenTheirMenus)
{
    QMenuBar* bar = f->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    struct Case {
        Qt::Key key;
        ui::MenuItem* menu;
    };
    for (const Case& c : {Case{Qt::Key_F, f->mnufile}, Case{Qt::Key_E, f->mnuEdit}, Case{Qt::Key_T, f->mnuTool}}) {
        SCOPED_TRACE(c.menu->caption());
        f->txtFind.setText("apple");
        host.clearRecords();
        ui_t::pressKey(f->txtFind, c.key, Qt::AltModifier);
        QMenu* open = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QAction* a : bar->actions())
                if (a->menu() && a->menu()->isVisible())
                    open = a->menu();
            return open != nullptr;
        }, 2000);
        ASSERT_NE(open, nullptr) << "no menu opened";
        EXPECT_EQ(open->title().toStdString(), c.menu->caption());
        open->close();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f->window())) << "the main window did not come back";
        EXPECT_EQ(f->txtFind.text(), "apple");
        EXPECT_EQ(host.beeps, std::vector<int>{});
    }
}

// The about box: Alt+S presses システム情報(&S) from the version text; Alt+Q types nothing there.
TEST_F(AltKeysTest, TheAboutBoxsAccessKeyShowsTheSystemInformation)
{
    bool shown = false;
    host.onModal("frmAbout", [&](ui::Form& form) {
        shown = true;
        auto& d = static_cast<class frmAbout&>(form);
        d.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == d.window(); }, 2000))
            << "the about box is not the active window";
        const std::string version = d.Text1.text();
        host.clearRecords();
        ui_t::pressKey(d.Text1, Qt::Key_Q, Qt::AltModifier);
        EXPECT_EQ(d.Text1.text(), version);
        EXPECT_EQ(d.Label2.caption(), "");
        EXPECT_EQ(host.beeps, std::vector<int>{ui::beep::Default});
        host.clearRecords();
        ui_t::pressKey(d.Text1, Qt::Key_S, Qt::AltModifier);
        // The button clicks once its pressed look has been shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.Label2.caption() == "システム情報:"; }, 2000))
            << "Alt+S did not press システム情報(&S)";
        EXPECT_EQ(d.Text1.text(), version);
        EXPECT_EQ(host.beeps, std::vector<int>{});
    });
    f->mnuAbout->choose();
    EXPECT_TRUE(shown);
}
