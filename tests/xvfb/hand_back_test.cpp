// The keyboard on a bare X server, where no window manager hands the focus to the window
// below a box that closes: the program does it. Keys go through the window system as a
// user's, the pointer stays away from the program's windows (where no window has the focus,
// the X server gives keys to the window under the pointer), and each round is repeated, so
// that a race cannot hide: after each box, wait and report, the window the user works in
// holds the keyboard (Qt's focus window, the program's active form and the X server's input
// focus) with its focus in the control that had it, and the next key there acts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "conversion/frm_data_conv.h"
#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_mstmnt.h"
#include "main_window/frm_find.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "tests/support/fixture_db.h"
#include "tests/xvfb/keyboard_steps.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using wm::testing::keyboard::drawn;
using wm::testing::keyboard::keyboardState;
using wm::testing::keyboard::painted;
using wm::testing::keyboard::shownForm;
using wm::testing::keyboard::Steps;
using wm::testing::waitUntil;
using wm::testing::writeBytes;
namespace x11 = wm::testing::x11;
namespace keysym = wm::testing::x11::keysym;

namespace {

x11::WindowId idOf(const QWidget* w)
{
    return static_cast<x11::WindowId>(w->winId());
}

// The window holds the keyboard in Qt's eyes and in the X server's.
bool holdsTheKeyboard(QWidget* window)
{
    const QWidget* focus = QApplication::focusWidget();
    return window && window->isVisible() && QGuiApplication::focusWindow() == window->windowHandle() && focus &&
           focus->window() == window && x11::Connection().inputFocus() == idOf(window);
}

bool holdsTheKeyboard(ui::Form& form)
{
    return ui::activeForm() == &form && holdsTheKeyboard(form.window());
}

ui::Control* controlNamed(ui::Form& form, const std::string& name)
{
    for (ui::Control* c : form.controls())
        if (c->name() == name)
            return c;
    return nullptr;
}

// A box a round expects, and the key that answers it (after the text typed into an input box).
struct Box {
    bool input;
    std::string title;
    std::uint32_t key;
    std::string typed = {};
};

QWidget* shownBoxOf(const Box& b)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const bool kind = b.input ? qobject_cast<QInputDialog*>(w) != nullptr : dynamic_cast<ui::MessageBoxDialog*>(w) != nullptr;
        if (kind && w->isVisible() && w->windowTitle().toStdString() == b.title)
            return w;
    }
    return nullptr;
}

// The box is up and holds the keyboard, its focus where a key answers it.
bool upWithTheKeyboard(const Box& b)
{
    QWidget* box = shownBoxOf(b);
    if (!holdsTheKeyboard(box))
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (b.input)
        return qobject_cast<QLineEdit*>(focus) != nullptr;
    const auto* button = qobject_cast<QPushButton*>(focus);
    return button && button->isDefault();
}

// One action of a window, done by keys again and again: the keys that do it the first time
// (from the control that has the focus when the window opens) and in the rounds after it
// (from the control that then has the focus), the boxes it shows, and the control that has
// the focus once the window is back.
struct Row {
    std::string name;
    std::string form;
    std::function<void(class frmFind&)> open;
    // What the action needs, set by code; it is given the path of a file that is no database.
    std::function<void(ui::Form&, const std::string& junk)> prepare;
    std::vector<std::vector<std::uint32_t>> firstKeys;
    std::vector<std::vector<std::uint32_t>> againKeys;
    std::vector<Box> boxes;
    std::string focusAfter;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

constexpr int kRounds = 5;

class HandBackTest : public wm::testing::RealHostTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(x.windowManagerName(), "") << "these tests need an X server without a window manager";
        awayFromTheWindows();
    }
    // Where no window has the focus, keys go to the window under the pointer: none is there.
    void awayFromTheWindows() { x.movePointer(1279, 1023); }
    void press(const std::vector<std::vector<std::uint32_t>>& chords)
    {
        for (const auto& chord : chords)
            ASSERT_TRUE(x.pressKeys(chord)) << "the keyboard layout has no key for a symbol of the chord";
    }
    x11::Connection x;
};

class BoxRoundsTest : public HandBackTest, public ::testing::WithParamInterface<Row> {};

const std::uint32_t kSpace = ' ';
const std::vector<std::uint32_t> kTab = {keysym::Tab};

std::vector<Row> rows()
{
    const auto compaction = [](class frmFind& f) { f.mnuCompress->action()->trigger(); };
    const auto editor = [](class frmFind& f) { f.mnuOpen->action()->trigger(); };
    const std::vector<std::vector<std::uint32_t>> tabToStartAndSpace = {kTab, kTab, kTab, kTab, {kSpace}};
    return {
        {"CompactionWithNoFileNamed", "frmDBCompress", compaction, nullptr, tabToStartAndSpace, {{kSpace}},
         {{false, "最適化ファイル名なし", keysym::Return}}, "Command2"},
        {"CompactionOfAFileThatIsNoDatabase", "frmDBCompress", compaction,
         [](ui::Form& form, const std::string& junk) {
             auto& w = static_cast<class frmDBCompress&>(form);
             w.Combo1.addItem(junk);
             w.Combo1.setListIndex(w.Combo1.listCount() - 1);
         },
         tabToStartAndSpace, {{kSpace}}, {{false, "最適化の中止", keysym::Return}}, "Command2"},
        {"CompactionWithoutBackup", "frmDBCompress", compaction,
         [](ui::Form& form, const std::string&) {
             auto& w = static_cast<class frmDBCompress&>(form);
             w.Combo1.setListIndex(0);
             w.Check1.setValue(1);
         },
         // Tab passes over the backup path, disabled with the option.
         {kTab, kTab, kTab, {kSpace}}, {{kSpace}},
         {{false, "バックアップファイル作成確認", keysym::Return}, {false, "最適化完了", keysym::Return}}, "Command2"},
        {"EditorSearchFound", "frmMstmnt", editor, nullptr, {{keysym::Alt_L, 's'}}, {{keysym::Alt_L, 's'}},
         {{true, "検索", keysym::Return, "banana"}}, "Text1"},
        {"EditorSearchNotFound", "frmMstmnt", editor, nullptr, {{keysym::Alt_L, 's'}}, {{keysym::Alt_L, 's'}},
         {{true, "検索", keysym::Return, "zzz"}, {false, "該当データなし", keysym::Return}}, "Text1"},
    };
}

}  // namespace

TEST_P(BoxRoundsTest, TheWindowHoldsTheKeyboardAfterEachRoundOfBoxesAndTheNextKeyActs)
{
    const Row& row = GetParam();
    class frmFind& f = start();
    host.realDialogs = true;
    writeBytes(file("junk.mdb"), "no database");
    Steps steps;
    ui::Form* form = nullptr;
    steps.add(row.name + ": the window opens", [] { return true; }, [&] { QTimer::singleShot(0, [&] { row.open(f); }); });
    steps.add(row.name + ": the window is up and holds the keyboard", [&] {
        ui::Form* w = shownForm(row.form);
        return w && holdsTheKeyboard(*w);
    }, [&] {
        form = shownForm(row.form);
        if (row.prepare)
            row.prepare(*form, file("junk.mdb"));
        press(row.firstKeys);
    });
    for (int i = 1; i <= kRounds; ++i) {
        const std::string round = row.name + ", round " + std::to_string(i) + ": ";
        for (const Box& box : row.boxes)
            steps.add(round + "\"" + box.title + "\" comes up with the keyboard", [&box] { return upWithTheKeyboard(box); },
                      [&] {
                          if (!box.typed.empty())
                              x.type(box.typed);
                          x.key(box.key);
                      });
        steps.add(round + "the window is back with the keyboard, its focus in " + row.focusAfter, [&] {
            return form->visible() && form->enabled() && wm::testing::keyboard::noBoxUp() && holdsTheKeyboard(*form) &&
                   controlNamed(*form, row.focusAfter)->hasFocus();
        }, [&, i] {
            if (i < kRounds)
                press(row.againKeys);
        });
    }
    steps.add(row.name + ": the window closes", [] { return true; }, [&] {
        if (auto* e = dynamic_cast<class frmMstmnt*>(form))
            e->CloseHandled = 1;  // closes without its save question
        form->window()->close();
    });
    steps.add(row.name + ": the window is gone", [&] { return !shownForm(row.form); }, [] {});
    steps.run(keyboardState);
    if (ui::Form* left = shownForm(row.form)) {
        if (auto* e = dynamic_cast<class frmMstmnt*>(left))
            e->CloseHandled = 1;
        left->unload();
    }
}

INSTANTIATE_TEST_SUITE_P(BareServer, BoxRoundsTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// A window disabled for a wait (as the conversion window is while it prepares a run), during
// which a click gave the keyboard to the main window (disabled too, it keeps it: no window it
// owns is usable), takes the keyboard back once it is enabled again, and the next key lands
// in the box that had the focus.
TEST_F(HandBackTest, AWindowEnabledAgainAfterAWaitTakesTheKeyboardBackFromTheWindowClickedMeanwhile)
{
    class frmFind& f = start();
    f.mnuCnv->action()->trigger();
    ASSERT_TRUE(waitUntil([] { return shownForm("frmDataConv") != nullptr; }, 3000));
    auto& conv = static_cast<class frmDataConv&>(*shownForm("frmDataConv"));
    ASSERT_TRUE(waitUntil([&] { return holdsTheKeyboard(conv); }, 3000)) << keyboardState();
    ASSERT_TRUE(conv.TargetFile.setFocus());
    const QPoint inTheMainWindow = wm::testing::keyboard::centreOf(f.List1.widget());
    ASSERT_FALSE(conv.window()->frameGeometry().contains(inTheMainWindow)) << "the conversion window covers the list";
    for (int i = 1; i <= kRounds; ++i) {
        SCOPED_TRACE("round " + std::to_string(i));
        conv.setEnabled(false);
        x.click(inTheMainWindow.x(), inTheMainWindow.y());
        awayFromTheWindows();
        ASSERT_TRUE(waitUntil([&] { return holdsTheKeyboard(f.window()); }, 3000))
            << "the click gave the main window no keyboard: " << keyboardState();
        conv.setEnabled(true);
        ASSERT_TRUE(waitUntil([&] { return holdsTheKeyboard(conv) && conv.TargetFile.hasFocus(); }, 3000))
            << keyboardState();
        const std::string before = conv.TargetFile.text();
        x.key('x');
        EXPECT_TRUE(waitUntil([&] { return conv.TargetFile.text() == before + "x"; }, 3000))
            << "the key never reached the target box (\"" << conv.TargetFile.text() << "\"); " << keyboardState();
        x.key(keysym::BackSpace);
        EXPECT_TRUE(waitUntil([&] { return conv.TargetFile.text() == before; }, 3000));
    }
    conv.window()->close();
    EXPECT_TRUE(waitUntil([] { return !shownForm("frmDataConv"); }, 3000));
}

// A box of Qt's own, shown by a file dialog for a name that is no file, goes while it has the
// focus and without the program's hand-back: the file dialog takes the keyboard back, and the
// next keys land in its name box. Escape then ends the dialog, and its window has the keyboard.
TEST_F(HandBackTest, AfterTheFileDialogsOwnBoxTheFileDialogHoldsTheKeyboard)
{
    class frmFind& f = start();
    host.realDialogs = true;
    class frmDataConv* conv = nullptr;
    const auto dialogWithTheKeyboard = [] {
        auto* d = wm::testing::keyboard::shownBox<QFileDialog>();
        return d && !wm::testing::keyboard::shownBox<QMessageBox>() && holdsTheKeyboard(d) &&
               qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr;
    };
    const auto nameTyped = [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget())->text().toStdString(); };
    Steps steps;
    steps.add("the conversion window opens", [] { return true; }, [&] { f.mnuCnv->action()->trigger(); });
    steps.add("the conversion window is up with the keyboard", [&] {
        ui::Form* w = shownForm("frmDataConv");
        return w && holdsTheKeyboard(*w);
    }, [&] {
        conv = static_cast<class frmDataConv*>(shownForm("frmDataConv"));
        const QPoint p = wm::testing::keyboard::centreOf(conv->sourceButton.widget());
        x.click(p.x(), p.y());
        awayFromTheWindows();
    });
    std::string name = "nofile";
    steps.add("the file dialog is up with the keyboard", dialogWithTheKeyboard, [&] { x.type(name); });
    for (int i = 1; i <= kRounds; ++i) {
        const std::string round = "round " + std::to_string(i) + ": ";
        steps.add(round + "the name is typed", [&] { return nameTyped() == name; }, [&] { x.key(keysym::Return); });
        steps.add(round + "the file dialog's own box comes up with the keyboard", [] {
            return holdsTheKeyboard(wm::testing::keyboard::shownBox<QMessageBox>());
        }, [&] { x.key(keysym::Return); });
        steps.add(round + "the file dialog is back with the keyboard in its name box", dialogWithTheKeyboard, [&] {
            name += "x";
            x.key('x');
        });
    }
    steps.add("the last key landed in the name box", [&] { return nameTyped() == name; }, [&] { x.key(keysym::Escape); });
    steps.add("the conversion window is back with the keyboard", [&] {
        return wm::testing::keyboard::noBoxUp() && holdsTheKeyboard(*conv);
    }, [&] { conv->window()->close(); });
    steps.add("the conversion window is gone", [] { return !shownForm("frmDataConv"); }, [] {});
    steps.run(keyboardState);
}


// The focus frame that keys have shown in a window is drawn again when a control takes the
// focus back after a report, as after an ordinary box: スタート of the compaction window after
// the report of a run that failed (the window stays up) and of one that succeeded (the window
// is hidden while the report is up), each drawn as after the box of a start with no file named.
TEST_F(HandBackTest, AfterAReportTheFocusFrameIsDrawnAsAfterAnOrdinaryBox)
{
    class frmFind& f = start();
    host.realDialogs = true;
    writeBytes(file("junk.mdb"), "no database");
    class frmDBCompress* w = nullptr;
    QImage afterABox, unfocused;
    const auto back = [&] { return w->visible() && wm::testing::keyboard::noBoxUp() && holdsTheKeyboard(*w) && w->Command2.hasFocus(); };
    const auto boxUp = [](const std::string& title) {
        return [title] { return upWithTheKeyboard({false, title, keysym::Return}); };
    };
    const auto drawnAsAfterABox = [&](const std::string& report) {
        EXPECT_TRUE(waitUntil([&] { return drawn(w->Command2.widget()) == afterABox; }, 3000))
            << "after the report " << report << ", スタート is not drawn as after an ordinary box";
    };
    Steps steps;
    steps.add("the compaction window opens", [] { return true; }, [&] {
        QTimer::singleShot(0, [&] { f.mnuCompress->action()->trigger(); });
    });
    steps.add("the compaction window is up with the keyboard", [&] {
        ui::Form* d = shownForm("frmDBCompress");
        return d && holdsTheKeyboard(*d);
    }, [&] {
        w = static_cast<class frmDBCompress*>(shownForm("frmDBCompress"));
        press({kTab, kTab, kTab, kTab, {kSpace}});
    });
    steps.add("the box of a start with no file named", boxUp("最適化ファイル名なし"), [&] { x.key(keysym::Return); });
    steps.add("スタート has the focus again", back, [&] {
        EXPECT_TRUE(waitUntil([&] { return painted(w->Command2.widget()); }, 3000)) << "スタート is not drawn as it is";
        afterABox = drawn(w->Command2.widget());
        x.key(keysym::Tab);
    });
    steps.add("閉じる has the focus", [&] { return w->Command3.hasFocus(); }, [&] {
        EXPECT_TRUE(waitUntil([&] { return drawn(w->Command2.widget()) != afterABox; }, 3000))
            << "スタート is drawn the same with the focus and without it: no focus frame to compare";
        unfocused = drawn(w->Command2.widget());
        x.key(keysym::Tab, {keysym::Shift_L});
    });
    steps.add("スタート has the focus after Shift+Tab", back, [&] {
        EXPECT_TRUE(waitUntil([&] { return drawn(w->Command2.widget()) == afterABox; }, 3000))
            << "スタート is drawn otherwise after Shift+Tab than after the box";
        w->Combo1.addItem(file("junk.mdb"));
        w->Combo1.setListIndex(w->Combo1.listCount() - 1);
        x.key(kSpace);
    });
    steps.add("the report of a run that failed", boxUp("最適化の中止"), [&] { x.key(keysym::Return); });
    steps.add("スタート has the focus after the report of a run that failed", back, [&] {
        drawnAsAfterABox("of a run that failed");
        w->Combo1.setListIndex(0);
        w->Check1.setValue(1);  // no backup: the run can be made again
        x.key(kSpace);
    });
    steps.add("the question about no backup", boxUp("バックアップファイル作成確認"), [&] { x.key(keysym::Return); });
    steps.add("the report of a run that succeeded", boxUp("最適化完了"), [&] { x.key(keysym::Return); });
    steps.add("スタート has the focus after the report of a run that succeeded", back, [&] {
        drawnAsAfterABox("of a run that succeeded");
        w->window()->close();
    });
    steps.add("the compaction window is gone", [] { return !shownForm("frmDBCompress"); }, [] {});
    steps.run(keyboardState);
}
