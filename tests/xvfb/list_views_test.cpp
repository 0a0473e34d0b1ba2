// What a list shows and holds chosen on the real host under a window manager (openbox), with the
// wheel, keys and clicks sent through the window system as a user's: the headword list turned to
// its end with the wheel shows the next list from its first row (typing on in incremental mode,
// the next and previous list pages in a list mode); in the word book and the favourites, the
// chosen entry deleted leaves nothing chosen, so that Enter on the still-focused 削除 and then
// 検索 or 移動 only say that nothing is chosen. Each sequence runs several times, so that a race
// between the window manager, the keys and the program cannot hide.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "main_window/frm_favorite.h"
#include "main_window/frm_find.h"
#include "main_window/frm_history.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "tests/support/fixture_db.h"
#include "tests/xvfb/keyboard_steps.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"
#include "tools/sample_dictionary.h"

using namespace wm;
using namespace wm::testing::keyboard;
using wm::testing::waitMs;
using wm::testing::waitUntil;
namespace x11 = wm::testing::x11;
namespace keysym = wm::testing::x11::keysym;

namespace {

constexpr int kRounds = 3;

class ListViewsTest : public wm::testing::RealHostTest {
protected:
    void SetUp() override { ASSERT_EQ(x.windowManagerName(), "Openbox") << "these tests need openbox"; }

    // Shows the main window on a dictionary of its own, made by `make` at the registered path.
    class frmFind& startOn(const std::function<void(const std::string&)>& make)
    {
        prepare();
        std::filesystem::remove(file("dict.mdb"));
        make(file("dict.mdb"));
        return showMainWindow();
    }

    // Turns the wheel over the middle of the list until it scrolls no farther; whether it got there.
    bool wheelToTheEnd(ui::ListBox& list)
    {
        QScrollBar* bar = list.listWidget()->verticalScrollBar();
        const QPoint at = centreOf(list.listWidget()->viewport());
        for (int turn = 0; turn < 100 && bar->value() < bar->maximum(); ++turn) {
            const int before = bar->value();
            x.turnWheel(at.x(), at.y(), 1);
            waitUntil([&] { return bar->value() != before; }, 1000);
        }
        return bar->maximum() > 0 && bar->value() == bar->maximum();
    }

    // The list shows its first row at the top: as Qt lays it out and as it is drawn there.
    static std::string topOf(ui::ListBox& list)
    {
        std::ostringstream s;
        s << "top row " << list.topIndex() << ", scroll bar at " << list.listWidget()->verticalScrollBar()->value()
          << " of " << list.listWidget()->verticalScrollBar()->maximum();
        return s.str();
    }
    static bool showsItsFirstRowAtTheTop(ui::ListBox& list)
    {
        return list.topIndex() == 0 && list.listWidget()->verticalScrollBar()->value() == 0 &&
               list.itemFromPoint(1, 1) == 0;
    }

    void click(QWidget* w)
    {
        const QPoint p = centreOf(w);
        x.click(p.x(), p.y());
    }
    void clickRow(ui::ListBox& list, int row)
    {
        QListWidget* w = list.listWidget();
        const QPoint p = w->viewport()->mapToGlobal(w->visualItemRect(w->item(row)).center());
        x.click(p.x(), p.y());
    }

    x11::Connection x;
};

// The message box of this title is up and holds the activation.
bool boxUp(const std::string& title)
{
    auto* box = shownBox<ui::MessageBoxDialog>();
    return box && box->windowTitle().toStdString() == title && boxUpAndActive<ui::MessageBoxDialog>();
}

std::string shownBoxTitle()
{
    auto* box = shownBox<ui::MessageBoxDialog>();
    return box ? "the box \"" + box->windowTitle().toStdString() + "\" is up" : "no box is up";
}

std::string rowsOf(ui::ListBox& list)
{
    std::string s;
    for (int i = 0; i < list.listCount(); ++i)
        s += (i ? "," : "") + list.list(i);
    return s;
}

std::string padded(const std::string& text, std::size_t width)
{
    std::string r = wm::testing::sjis(text);
    r.resize(width, ' ');
    return r;
}

}  // namespace

// Incremental mode on the sample dictionary: `a` lists a … , the wheel turns the list to its
// end, `p` lists apple … from its first row.
TEST_F(ListViewsTest, TypingOnAfterTheWheelShowsTheNewHeadwordsFromTheTop)
{
    class frmFind& f = startOn([](const std::string& db) {
        sample::buildSampleDatabase(sample::readSampleDictionary(WORDMOOR_SAMPLE_FILE), db);
    });
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        f.txtFind.setText("");
        ASSERT_TRUE(f.txtFind.setFocus());
        ASSERT_TRUE(waitUntil([&] { return holdsTheKeyboard(f); }, 3000)) << keyboardState();
        x.type("a");
        ASSERT_TRUE(waitUntil([&] { return f.txtFind.text() == "a" && f.List1.list(0) == "a"; }, 3000))
            << "the box holds \"" << f.txtFind.text() << "\"";
        ASSERT_TRUE(wheelToTheEnd(f.List1)) << topOf(f.List1);
        EXPECT_GT(f.List1.topIndex(), 20) << topOf(f.List1);
        x.type("p");
        ASSERT_TRUE(waitUntil([&] { return f.txtFind.text() == "ap" && f.List1.list(0) == "apple"; }, 3000))
            << "the box holds \"" << f.txtFind.text() << "\"";
        waitMs(100);
        EXPECT_TRUE(showsItsFirstRowAtTheTop(f.List1)) << topOf(f.List1);
    }
}

// Middle match `00` with 120 hits, 50 a list page: the wheel turns the list to its end, 次の50件
// shows rows 51 to 100 from the first, 前の50件 rows 1 to 50 from the first.
TEST_F(ListViewsTest, TheListPagesAfterTheWheelShowFromTheirFirstRow)
{
    class frmFind& f = startOn([](const std::string& db) {
        std::vector<wm::testing::Entry> entries;
        for (int i = 0; i < 120; ++i) {
            char word[16];
            std::snprintf(word, sizeof word, "k00%03d", i);
            entries.push_back({word, "", 1, "訳", ""});
        }
        wm::testing::makeDictionary(db, entries);
    });
    f.mnuMidSrch->choose();
    ASSERT_TRUE(f.txtFind.setFocus());
    ASSERT_TRUE(waitUntil([&] { return holdsTheKeyboard(f); }, 3000)) << keyboardState();
    x.type("00");
    x.key(keysym::Return);
    ASSERT_TRUE(waitUntil([&] { return f.List1.listCount() == 50; }, 5000)) << f.StatusBar1.text();
    const std::string status = "検索条件に該当する120件の見出し語中、";
    const std::string shown = "件目までを見出し語リストボックス内に表示中．．．";
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const bool next : {true, false}) {
            SCOPED_TRACE(next ? "次の50件" : "前の50件");
            ASSERT_TRUE(wheelToTheEnd(f.List1)) << topOf(f.List1);
            const std::string first = next ? "k00050" : "k00000";
            click(f.Picture(next ? 15 : 14).widget());
            ASSERT_TRUE(waitUntil([&] { return f.List1.list(0) == first && f.List1.visible(); }, 3000))
                << "the list starts with " << f.List1.list(0);
            EXPECT_EQ(f.StatusBar1.text(), status + (next ? "51件目から100" : "1件目から50") + shown);
            waitMs(100);
            EXPECT_TRUE(showsItsFirstRowAtTheTop(f.List1)) << topOf(f.List1);
        }
    }
}

// The word book and the favourites with apple, bank, cold: apple chosen with a click and deleted
// with 削除 and Enter on はい; Enter on the 削除 that still has the focus then says that nothing
// is chosen, as 検索 (移動) does; bank and cold stay, and the search box stays empty.
TEST_F(ListViewsTest, EnterOnDeleteAfterADeleteSaysThatNothingIsChosen)
{
    class frmFind& f = start();
    host.realDialogs = true;
    struct Row {
        const char* name;
        const char* form;
        std::string fileName;
        std::function<std::string(const std::string&)> record;
        std::function<void()> open;
        std::function<ui::ListBox&(ui::Form&)> list;
        std::function<ui::CommandButton&(ui::Form&)> deleteButton, goButton;
        std::string noDeleteTitle, noGoTitle;
    };
    const auto wordBook = [](ui::Form& form) -> class frmHistory& { return static_cast<class frmHistory&>(form); };
    const auto favourites = [](ui::Form& form) -> class frmFavorite& { return static_cast<class frmFavorite&>(form); };
    const std::vector<Row> rows = {
        {"the word book", "frmHistory", "WordBook.dat", [](const std::string& w) { return padded(w, 255); },
         [&] { f.mnuHistory->choose(); }, [&](ui::Form& form) -> ui::ListBox& { return wordBook(form).List1; },
         [&](ui::Form& form) -> ui::CommandButton& { return wordBook(form).Command2; },
         [&](ui::Form& form) -> ui::CommandButton& { return wordBook(form).Command4; }, "削除見出し語未選択",
         "検索見出し語未選択"},
        {"the favourites", "frmFavorite", "favorite.dat",
         [](const std::string& w) { return padded(w, 128) + padded("https://" + w + "/", 255); },
         [&] { click(f.Picture(27).widget()); }, [&](ui::Form& form) -> ui::ListBox& { return favourites(form).List1; },
         [&](ui::Form& form) -> ui::CommandButton& { return favourites(form).Command2; },
         [&](ui::Form& form) -> ui::CommandButton& { return favourites(form).Command4; }, "削除項目未選択",
         "検索お気に入り項目未選択"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (std::string(row.form) == "frmFavorite") {
            f.ShowWebSiteView();
            waitMs(100);
        }
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            wm::testing::writeBytes(file(row.fileName), row.record("apple") + row.record("bank") + row.record("cold"));
            host.shown.clear();
            const std::string r = std::string(row.name) + ", round " + std::to_string(round);
            const auto form = [&] { return shownForm(row.form); };
            Steps steps;
            steps.add(r + ": the window opens", [] { return true; }, [&] { QTimer::singleShot(0, row.open); });
            steps.add(r + ": the window is up with the keyboard", [&] { return upWithTheKeyboard(row.form); },
                      [&] { clickRow(row.list(*form()), 0); });
            steps.add(r + ": apple is chosen", [&] { return row.list(*form()).listIndex() == 0; },
                      [&] { click(row.deleteButton(*form()).widget()); });
            steps.add(r + ": 削除確認 comes up", [] { return boxUp("削除確認"); }, [&] { x.key(keysym::Return); });
            steps.add(r + ": apple is gone", [&] { return upWithTheKeyboard(row.form) && row.list(*form()).listCount() == 2; },
                      [&] {
                          EXPECT_EQ(row.list(*form()).listIndex(), -1) << "an entry is chosen after the delete";
                          EXPECT_TRUE(row.deleteButton(*form()).hasFocus()) << describe(QApplication::focusWidget());
                          x.key(keysym::Return);
                      });
            steps.add(r + ": Enter on 削除 says that nothing is chosen", [&] { return boxUp(row.noDeleteTitle); },
                      [&] { x.key(keysym::Return); });
            steps.add(r + ": the window is back with the keyboard", [&] { return upWithTheKeyboard(row.form); },
                      [&] { click(row.goButton(*form()).widget()); });
            steps.add(r + ": the go button says that nothing is chosen", [&] { return boxUp(row.noGoTitle); },
                      [&] { x.key(keysym::Return); });
            steps.add(r + ": the window is back again", [&] { return upWithTheKeyboard(row.form); }, [&] {
                EXPECT_EQ(rowsOf(row.list(*form())), "bank,cold");
                EXPECT_EQ(f.txtFind.text(), "");
                form()->window()->close();
            });
            steps.add(r + ": the window is gone", [&] { return !shownForm(row.form); }, [] {});
            steps.run([] { return keyboardState() + "; " + shownBoxTitle(); });
            // A window a failed round left loaded goes, so that the next round starts afresh.
            for (ui::Form* left : ui::loadedForms())
                if (left->name() == row.form) {
                    left->unload();
                    break;
                }
            EXPECT_EQ(host.shown, (std::vector<std::string>{"削除確認", row.noDeleteTitle, row.noGoTitle}));
            EXPECT_EQ(wm::testing::readBytes(file(row.fileName)), row.record("bank") + row.record("cold"));
        }
    }
}
