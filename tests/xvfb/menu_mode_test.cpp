// The menu bar's mode on the real host, with keys sent through the window system and the bar
// read back from the screen: a tapped Alt (and Alt+E, then Esc) draws its title highlighted
// for as long as the bar holds the keyboard; a letter, Ctrl+A and Ctrl+C beep and type
// nothing; after Esc, or Alt again, what is typed lands in the search box. Under a window
// manager, the window left for another in the mode comes back with the search box holding the
// keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <string>
#include <vector>

#include "main_window/frm_find.h"
#include "platform/ui/testing/menu_bar_look.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using wm::testing::waitMs;
using wm::testing::waitUntil;
namespace x11 = wm::testing::x11;
namespace keysym = wm::testing::x11::keysym;
namespace ui_t = wm::ui::testing;

namespace {

class MenuModeTest : public wm::testing::RealHostTest {
protected:
    // The main window shown, the search box empty with the keyboard, the bar on the screen.
    void SetUp() override
    {
        ASSERT_TRUE(x.ok());
        f = &start();
        bar = f->window()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        f->txtFind.setText("");
        ASSERT_TRUE(f->txtFind.setFocus());
        ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == f->window(); }, 3000))
            << "the main window did not become active";
        waitMs(100);
        plain = onScreen();
        ASSERT_EQ(ui_t::highlightedTitles(bar, plain), "");
        host.beeps.clear();
    }
    QImage onScreen() { return ui_t::menuBarOnScreen(bar); }
    std::string drawn() { return ui_t::highlightedTitles(bar, onScreen()); }
    // Waits until the screen shows this title highlighted ("" none); what it shows then.
    std::string waitForDrawn(const std::string& title)
    {
        waitUntil([&] { return drawn() == title; }, 3000);
        return drawn();
    }
    // Waits until the bar on the screen is as it is without the mode.
    bool waitForPlain()
    {
        return waitUntil([&] { return onScreen() == plain; }, 3000);
    }
    std::string openMenu()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu ? menu->title().toStdString() : "";
    }
    // A key pressed with the keys held meanwhile; a key that beeps, waited for until it has.
    void key(std::uint32_t k, const std::vector<std::uint32_t>& held = {})
    {
        ASSERT_TRUE(x.key(k, held)) << "the keyboard has no key for a symbol";
        waitMs(50);
    }
    void keyThatBeeps(std::uint32_t k, const std::vector<std::uint32_t>& held = {})
    {
        const std::size_t before = host.beeps.size();
        key(k, held);
        EXPECT_TRUE(waitUntil([&] { return host.beeps.size() > before; }, 3000)) << "no beep";
    }
    // Typed letters, waited for until the search box holds the text expected.
    void typeIntoTheBox(const std::string& text, const std::string& expected)
    {
        ASSERT_TRUE(x.type(text));
        EXPECT_TRUE(waitUntil([&] { return f->txtFind.text() == expected; }, 3000))
            << "the search box holds \"" << f->txtFind.text() << "\"";
    }

    x11::Connection x;
    class frmFind* f = nullptr;
    QMenuBar* bar = nullptr;
    QImage plain;
};

const std::string kFile = "ファイル(&F)", kEdit = "編集(&E)";

}  // namespace

TEST_F(MenuModeTest, TheModeIsDrawnWhileItHoldsTheKeyboardAndTypingLandsInTheBoxAfterIt)
{
    // A tapped Alt.
    key(keysym::Alt_L);
    EXPECT_EQ(waitForDrawn(kFile), kFile) << "a tapped Alt is not seen on the menu bar";
    keyThatBeeps('q');
    keyThatBeeps('a', {keysym::Control_L});
    keyThatBeeps('c', {keysym::Control_L});
    EXPECT_EQ(drawn(), kFile) << "the mode is no longer seen";
    EXPECT_EQ(f->txtFind.text(), "");
    EXPECT_EQ(host.beeps, std::vector<int>(3, ui::beep::Default));
    key(keysym::Escape);
    EXPECT_TRUE(waitForPlain()) << "the bar is still drawn otherwise than without the mode";
    typeIntoTheBox("cd", "cd");

    // Alt+E, then Esc: the edit menu's title stays drawn until a second Esc.
    host.beeps.clear();
    key('e', {keysym::Alt_L});
    EXPECT_TRUE(waitUntil([&] { return openMenu() == kEdit; }, 3000)) << "Alt+E did not open the edit menu";
    key(keysym::Escape);
    EXPECT_TRUE(waitUntil([&] { return openMenu().empty(); }, 3000)) << "Esc did not close the menu";
    EXPECT_EQ(waitForDrawn(kEdit), kEdit) << "the mode after Esc in the menu is not seen";
    keyThatBeeps('w');
    EXPECT_EQ(drawn(), kEdit);
    EXPECT_EQ(f->txtFind.text(), "cd");
    key(keysym::Escape);
    EXPECT_TRUE(waitForPlain());
    typeIntoTheBox("cd", "cdcd");

    // Alt tapped twice.
    key(keysym::Alt_L);
    EXPECT_EQ(waitForDrawn(kFile), kFile);
    key(keysym::Alt_L);
    EXPECT_TRUE(waitForPlain());
    typeIntoTheBox("cd", "cdcdcd");
    EXPECT_EQ(host.beeps, std::vector<int>{ui::beep::Default});
}

#ifdef WORDMOOR_TESTS_NEED_WINDOW_MANAGER
// Alt tapped, then Alt+Tab to another window and back: the mode ended with the activation, the
// bar is as without it, and what is typed lands in the search box.
TEST_F(MenuModeTest, TheWindowLeftInTheModeComesBackWithTheSearchBoxHoldingTheKeyboard)
{
    QWidget other;
    other.setWindowTitle("other");
    other.resize(300, 200);
    other.move(700, 500);
    other.show();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &other; }, 3000)) << "the other window is not active";
    f->window()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == f->window(); }, 3000))
        << "the main window did not become active again";
    waitMs(100);
    ASSERT_TRUE(f->txtFind.hasFocus());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        key(keysym::Alt_L);
        ASSERT_EQ(waitForDrawn(kFile), kFile);
        for (QWidget* to : {static_cast<QWidget*>(&other), f->window()}) {
            // The window manager switches while Alt is still held, as a user's hand does.
            ASSERT_TRUE(x.press(keysym::Alt_L));
            const bool tab = x.key(keysym::Tab);
            waitMs(300);
            ASSERT_TRUE(x.release(keysym::Alt_L));
            ASSERT_TRUE(tab);
            ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == to; }, 3000))
                << "Alt+Tab did not activate " << to->windowTitle().toStdString();
            waitMs(100);
        }
        EXPECT_TRUE(waitForPlain()) << "the bar is drawn in a mode that ended";
        const std::string before = f->txtFind.text();
        typeIntoTheBox("cd", before + "cd");
    }
    EXPECT_EQ(host.beeps, std::vector<int>{});
}
#endif
