// The menu bar's keyboard mode, with keys given through the window as the window system gives
// them: a tapped Alt leaves the bar holding the keyboard with its first title chosen, and Esc
// in a menu opened from the bar leaves that menu's title chosen. The chosen title is drawn
// highlighted for as long as the mode lasts; the titles' access keys open their menus, Left,
// Right and Tab move along the titles, Down, Up, Enter and Space open the chosen menu, any
// other key beeps and goes nowhere, and Esc or Alt gives the keyboard back to the box that had
// it, also once a menu was opened or a command chosen in the mode.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/menu_bar_look.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

class MenuForm : public Form {
public:
    MenuForm() : Form("frmMenus")
    {
        setClientSize(7000, 2000);
        text.move(100, 100, 3000, 300);
        ok.move(3500, 100, 1200, 400);
        ok.setCaption("OK");
        ok.setDefault(true);
        ok.Click = [this] { chosen.push_back("OK"); };
        for (const auto& [name, caption, item] : {std::tuple{"mnuFile", "ファイル(&F)", "終了(&X)"},
                                                  std::tuple{"mnuEdit", "編集(&E)", "コピー(&C)"},
                                                  std::tuple{"mnuHelp", "ヘルプ(&H)", "バージョン情報(&A)"}}) {
            auto* menu = new MenuItem(name, caption, &menuBar());
            auto* entry = new MenuItem(std::string(name) + "Item", item, menu);
            entry->Click = [this, entry] { chosen.push_back(entry->name()); };
        }
    }
    TextBox text{this, "Text1"};
    CommandButton ok{this, "Command1"};
    std::vector<std::string> chosen;
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// A key as a user gives it: to the window, which hands it to its focus widget, or to the open
// menu (and Qt's shortcuts and the bar's Alt watch see it on the way).
void give(QWidget* window, Key k)
{
    QTest::keyClick(window->windowHandle(), k.key, k.modifiers);
    t::processEvents();
}

class MenuModeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        t::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.window()));
        bar = form.window()->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(form.text.setFocus());
        t::processEvents();
        plain = image();
        host.clearRecords();
    }
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    void key(Key k) { give(form.window(), k); }
    // The pointer moved to a point of the bar, through the window.
    void pointTo(QPoint onBar)
    {
        QTest::mouseMove(form.window()->windowHandle(), bar->mapTo(form.window(), onBar));
        t::processEvents();
    }
    void tapAlt() { key({Qt::Key_Alt}); }
    QImage image() const { return t::drawnMenuBar(bar); }
    QRect titleRect(int i) const { return t::titlePixels(bar, i, plain); }
    std::string highlightedTitles() const { return t::highlightedTitles(bar, image()); }
    // The title of the open menu, "" when none is open.
    std::string openMenu() const
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu ? menu->title().toStdString() : "";
    }
    // The keyboard is back in the box: what is typed lands there.
    void expectTypingInTheBox(const std::string& before)
    {
        EXPECT_TRUE(form.text.hasFocus()) << "the box does not have the focus";
        key({Qt::Key_C});
        key({Qt::Key_D});
        EXPECT_EQ(form.text.text(), before + "cd");
    }
    t::TestHost host;
    MenuForm form;
    QMenuBar* bar = nullptr;
    QImage plain;  // the bar without the mode
};

const std::string kFile = "ファイル(&F)", kEdit = "編集(&E)", kHelp = "ヘルプ(&H)";

}  // namespace

// The bar drawn while the mode lasts: the chosen title in the highlight colour, the other
// titles as they are without the mode; once the mode ends the bar is as before.
TEST_F(MenuModeTest, TheChosenTitleIsDrawnWhileTheModeHoldsTheKeyboard)
{
    ASSERT_EQ(highlightedTitles(), "");
    tapAlt();
    ASSERT_TRUE(bar->hasFocus()) << "a tapped Alt did not give the bar the keyboard";
    const QImage first = image();
    EXPECT_EQ(highlightedTitles(), kFile);
    EXPECT_NE(first.copy(titleRect(0)), plain.copy(titleRect(0)));
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(first.copy(titleRect(i)), plain.copy(titleRect(i))) << "title " << i;

    key({Qt::Key_Right});
    const QImage second = image();
    EXPECT_EQ(highlightedTitles(), kEdit);
    EXPECT_EQ(second.copy(titleRect(0)), plain.copy(titleRect(0)));
    EXPECT_NE(second.copy(titleRect(1)), plain.copy(titleRect(1)));

    key({Qt::Key_Escape});
    EXPECT_EQ(image(), plain);
    EXPECT_EQ(highlightedTitles(), "");
    EXPECT_EQ(host.beeps, std::vector<int>{});
    expectTypingInTheBox("");
}

// Every key in the mode, after a tapped Alt in the box: what it opens, which title stays
// drawn, whether it beeps; then the mode is left (Esc, closing a menu first) and typing lands
// in the box again, nothing typed meanwhile.
TEST_F(MenuModeTest, EveryKeyInTheModeActsOrBeeps)
{
    struct Row {
        std::string what;
        std::vector<Key> keys;
        std::string open;    // the menu open afterwards
        std::string drawn;   // the title drawn highlighted afterwards ("" the mode ended)
        std::size_t beeps;
    };
    const std::vector<Row> rows = {
        {"a letter no title has", {{Qt::Key_Q}}, "", kFile, 1},
        {"letters no title has", {{Qt::Key_W}, {Qt::Key_C}, {Qt::Key_D}}, "", kFile, 3},
        {"a digit", {{Qt::Key_5}}, "", kFile, 1},
        {"a letter no title has, with Alt", {{Qt::Key_Q, Qt::AltModifier}}, "", kFile, 1},
        {"Ctrl+A", {{Qt::Key_A, Qt::ControlModifier}}, "", kFile, 1},
        {"Ctrl+C", {{Qt::Key_C, Qt::ControlModifier}}, "", kFile, 1},
        {"Backspace", {{Qt::Key_Backspace}}, "", kFile, 1},
        {"Delete", {{Qt::Key_Delete}}, "", kFile, 1},
        {"Home", {{Qt::Key_Home}}, "", kFile, 1},
        {"Shift alone", {{Qt::Key_Shift}}, "", kFile, 0},
        {"Ctrl alone", {{Qt::Key_Control}}, "", kFile, 0},
        {"Right", {{Qt::Key_Right}}, "", kEdit, 0},
        {"Tab", {{Qt::Key_Tab}}, "", kEdit, 0},
        {"Right Right Left", {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Left}}, "", kEdit, 0},
        {"Left from the first title", {{Qt::Key_Left}}, "", kHelp, 0},
        {"Down", {{Qt::Key_Down}}, kFile, kFile, 0},
        {"Up", {{Qt::Key_Up}}, kFile, kFile, 0},
        {"Space", {{Qt::Key_Space}}, kFile, kFile, 0},
        {"Enter", {{Qt::Key_Return}}, kFile, kFile, 0},
        {"Enter of the keypad", {{Qt::Key_Enter, Qt::KeypadModifier}}, kFile, kFile, 0},
        {"Right, Enter", {{Qt::Key_Right}, {Qt::Key_Return}}, kEdit, kEdit, 0},
        {"an access key", {{Qt::Key_E}}, kEdit, kEdit, 0},
        {"an access key with Shift", {{Qt::Key_H, Qt::ShiftModifier}}, kHelp, kHelp, 0},
        {"an access key with Alt", {{Qt::Key_H, Qt::AltModifier}}, kHelp, kHelp, 0},
        {"Esc", {{Qt::Key_Escape}}, "", "", 0},
        {"Alt", {{Qt::Key_Alt}}, "", "", 0},
        {"a letter, then Esc", {{Qt::Key_Q}, {Qt::Key_Escape}}, "", "", 1},
        {"Down, then Alt in the menu", {{Qt::Key_Down}, {Qt::Key_Alt}}, "", "", 0},
        {"an access key with Alt, then Alt in the menu", {{Qt::Key_H, Qt::AltModifier}, {Qt::Key_Alt}}, "", "", 0},
    };
    std::string typed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host.clearRecords();
        tapAlt();
        ASSERT_TRUE(bar->hasFocus()) << "a tapped Alt did not give the bar the keyboard";
        for (const Key& k : row.keys)
            key(k);
        EXPECT_EQ(openMenu(), row.open);
        EXPECT_EQ(highlightedTitles(), row.drawn);
        EXPECT_EQ(host.beeps, std::vector<int>(row.beeps, beep::Default));
        EXPECT_EQ(form.text.text(), typed) << "a key in the mode reached the box";
        EXPECT_EQ(form.chosen, std::vector<std::string>{}) << "a key in the mode chose a command or pressed OK";
        // Esc closes the open menu, its title staying chosen; Esc again ends the mode.
        if (!row.open.empty()) {
            key({Qt::Key_Escape});
            EXPECT_EQ(openMenu(), "");
            EXPECT_EQ(highlightedTitles(), row.open);
        }
        if (!row.drawn.empty())
            key({Qt::Key_Escape});
        EXPECT_EQ(highlightedTitles(), "");
        EXPECT_EQ(host.beeps, std::vector<int>(row.beeps, beep::Default));
        expectTypingInTheBox(typed);
        typed += "cd";
    }
}

// A menu opened by its access key from the box and closed by Esc leaves its title chosen and
// drawn while the bar holds the keyboard: a letter beeps and types nothing, Esc gives the
// keyboard back to the box.
TEST_F(MenuModeTest, EscInAMenuOpenedByItsAccessKeyLeavesItsTitleDrawn)
{
    key({Qt::Key_E, Qt::AltModifier});
    ASSERT_EQ(openMenu(), kEdit);
    key({Qt::Key_Escape});
    EXPECT_EQ(openMenu(), "");
    EXPECT_TRUE(bar->hasFocus());
    EXPECT_EQ(highlightedTitles(), kEdit);
    key({Qt::Key_Q});
    EXPECT_EQ(highlightedTitles(), kEdit);
    EXPECT_EQ(host.beeps, std::vector<int>{beep::Default});
    key({Qt::Key_Escape});
    EXPECT_EQ(highlightedTitles(), "");
    expectTypingInTheBox("");
}

// Alt tapped twice: the mode comes and goes, and the box has the keyboard again.
TEST_F(MenuModeTest, AltTappedAgainGivesTheKeyboardBack)
{
    tapAlt();
    EXPECT_EQ(highlightedTitles(), kFile);
    tapAlt();
    EXPECT_EQ(highlightedTitles(), "");
    EXPECT_EQ(image(), plain);
    EXPECT_EQ(host.beeps, std::vector<int>{});
    expectTypingInTheBox("");
}

// The pointer moved over the bar where no title is keeps the chosen title drawn; over another
// title that title is chosen; the keys go on acting in the mode.
TEST_F(MenuModeTest, ThePointerOverTheBarLeavesATitleChosen)
{
    tapAlt();
    const QPoint bare(bar->width() - 5, bar->height() / 2);
    ASSERT_EQ(bar->actionAt(bare), nullptr) << "the bar has no room right of its titles";
    pointTo(bare);
    EXPECT_EQ(highlightedTitles(), kFile);
    pointTo(bar->actionGeometry(bar->actions().at(1)).center());
    EXPECT_EQ(highlightedTitles(), kEdit);
    pointTo(bare);
    EXPECT_EQ(highlightedTitles(), kEdit);
    key({Qt::Key_Q});
    EXPECT_EQ(host.beeps, std::vector<int>{beep::Default});
    key({Qt::Key_Escape});
    EXPECT_EQ(highlightedTitles(), "");
    expectTypingInTheBox("");
}

// A command chosen in a menu of the mode runs once, and the box has the keyboard again, also
// when the menu was opened by Alt with its letter while the mode lasted.
TEST_F(MenuModeTest, ACommandChosenInTheModeGivesTheKeyboardBack)
{
    struct Row {
        std::string what;
        std::vector<Key> keys;
        std::string command;
    };
    const std::vector<Row> rows = {
        {"Down, Enter", {{Qt::Key_Down}, {Qt::Key_Return}}, "mnuFileItem"},
        {"Alt+E, Enter", {{Qt::Key_E, Qt::AltModifier}, {Qt::Key_Return}}, "mnuEditItem"},
        {"H, its item's letter", {{Qt::Key_H}, {Qt::Key_A}}, "mnuHelpItem"},
    };
    std::string typed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        form.chosen.clear();
        tapAlt();
        for (const Key& k : row.keys)
            key(k);
        EXPECT_EQ(form.chosen, std::vector<std::string>{row.command});
        EXPECT_EQ(openMenu(), "");
        EXPECT_EQ(highlightedTitles(), "");
        EXPECT_EQ(host.beeps, std::vector<int>{});
        expectTypingInTheBox(typed);
        typed += "cd";
    }
}

// The window left in the mode for another one: the mode ends, and once the window is active
// again its box has the keyboard and nothing is drawn.
TEST_F(MenuModeTest, AWindowLeftInTheModeComesBackWithItsBoxHoldingTheKeyboard)
{
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.window()));
    t::processEvents();
    ASSERT_TRUE(form.text.hasFocus());
    for (const bool viaMenu : {false, true}) {
        SCOPED_TRACE(viaMenu ? "after Alt+E, Esc" : "after Alt");
        if (viaMenu) {
            key({Qt::Key_E, Qt::AltModifier});
            key({Qt::Key_Escape});
        } else {
            tapAlt();
        }
        ASSERT_TRUE(bar->hasFocus());
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        form.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.window()));
        t::processEvents();
        EXPECT_EQ(highlightedTitles(), "");
        expectTypingInTheBox(viaMenu ? "cd" : "");
    }
    EXPECT_EQ(host.beeps, std::vector<int>{});
}
