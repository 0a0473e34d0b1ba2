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
#include "platform/ui/testing/menu_bar_look.h"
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

// The menu bar's mode in the main window, the keys given through the window as the user types
// them: a tapped Alt draws ファイル(&F) highlighted while the bar holds the keyboard, and q,
// Ctrl+A and Ctrl+C each beep and type nothing; after Esc "cd" lands in the search box and
// looks up. Alt+E then Esc leaves 編集(&E) drawn until a second Esc; Alt tapped twice gives the
// keyboard straight back.
TEST_F(AltKeysTest, ATappedAltIsSeenAndWhatIsTypedAfterItsEscLandsInTheSearchBox)
{
    QMenuBar* bar = f->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(f->window()->windowHandle(), k, m);
        ui_t::processEvents();
    };
    const auto drawn = [bar] { return ui_t::highlightedTitles(bar, ui_t::drawnMenuBar(bar)); };
    f->txtFind.setText("");
    ASSERT_TRUE(f->txtFind.setFocus());
    ui_t::processEvents();
    const QImage plain = ui_t::drawnMenuBar(bar);
    ASSERT_EQ(drawn(), "");
    host.clearRecords();

    struct Way {
        std::string what;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> into;  // the keys that begin the mode
        std::string title;                                            // the title drawn in it
    };
    const std::vector<Way> ways = {
        {"Alt", {{Qt::Key_Alt, Qt::NoModifier}}, f->mnufile->caption()},
        {"Alt+E, Esc", {{Qt::Key_E, Qt::AltModifier}, {Qt::Key_Escape, Qt::NoModifier}}, f->mnuEdit->caption()},
    };
    std::string typed;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        for (const auto& [k, m] : way.into)
            key(k, m);
        EXPECT_EQ(drawn(), way.title);
        key(Qt::Key_Q);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(drawn(), way.title) << "the mode ended or is no longer seen";
        EXPECT_EQ(f->txtFind.text(), typed);
        EXPECT_EQ(host.beeps, std::vector<int>(3, ui::beep::Default));
        key(Qt::Key_Escape);
        EXPECT_EQ(ui_t::drawnMenuBar(bar), plain);
        key(Qt::Key_C);
        key(Qt::Key_D);
        typed += "cd";
        EXPECT_EQ(f->txtFind.text(), typed);
        host.clearRecords();
    }
    key(Qt::Key_Alt);
    EXPECT_EQ(drawn(), f->mnufile->caption());
    key(Qt::Key_Alt);
    EXPECT_EQ(ui_t::drawnMenuBar(bar), plain);
    f->txtFind.setText("");
    key(Qt::Key_Z);
    EXPECT_EQ(f->txtFind.text(), "z");
    EXPECT_EQ(listRows().front(), "zebra");
    EXPECT_EQ(host.beeps, std::vector<int>{});
}
