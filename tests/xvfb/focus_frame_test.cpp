// The focus frame on the real host, on a bare X server and under openbox: a window that opens
// with the focus on a control draws that control's focus frame at once (the compaction window
// on its file list), also when it is shown again after a wait (the compaction window after its
// report); and when the dictionary settings leave their entry layout, the control that opened
// it holds the keyboard and is drawn with its frame. Keys and clicks go through the window
// system as a user's, the pointer stays away from the controls compared (no hover), and each
// sequence is repeated, so that a race cannot hide. A frame is told by a control's pixels on
// the screen: drawn as keys draw it with the focus, and unlike it without the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTimer>

#include <functional>
#include <string>

#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_dic_list.h"
#include "main_window/frm_find.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "tests/xvfb/keyboard_steps.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using namespace wm::testing::keyboard;
namespace x11 = wm::testing::x11;
namespace keysym = wm::testing::x11::keysym;

namespace {

constexpr int kRounds = 3;
const std::uint32_t kSpace = ' ';

class FocusFrameTest : public wm::testing::RealHostTest {
protected:
    void SetUp() override { awayFromTheWindows(); }
    // Where no window has the focus, keys go to the window under the pointer: none is there.
    void awayFromTheWindows() { x.movePointer(1279, 1023); }
    // A click in the middle of a control. The pointer stays there until the click has done its
    // work: a window manager may hold the click a moment, and the button's release then comes
    // where the pointer is by that time.
    void click(const QWidget* w)
    {
        const QPoint p = centreOf(w);
        x.click(p.x(), p.y());
    }
    // The window is up and holds the keyboard, in Qt's, the program's and the X server's eyes.
    bool upWithTheKeyboard(ui::Form* form)
    {
        return form && form->visible() && form->enabled() && noBoxUp() && holdsTheKeyboard(*form) &&
               x.inputFocus() == static_cast<x11::WindowId>(form->window()->winId());
    }
    // The message box of this title is up and holds the keyboard.
    bool boxUp(const std::string& title)
    {
        auto* box = shownBox<ui::MessageBoxDialog>();
        return box && box->windowTitle().toStdString() == title && QApplication::activeWindow() == box &&
               x.inputFocus() == static_cast<x11::WindowId>(box->winId());
    }
    x11::Connection x;
};

// The control has the focus and is on the screen as keys draw it with the focus.
bool focusedAndDrawnAs(ui::Control& c, const QImage& byKeys)
{
    return c.hasFocus() && c.visible() && c.widget()->isVisible() && painted(c.widget()) && drawn(c.widget()) == byKeys;
}

}  // namespace

// The compaction window opens with the focus on its file list, the list drawn with its focus
// frame, as Shift+Tab back to it draws it; each opening is a new window.
TEST_F(FocusFrameTest, TheCompactionWindowOpensWithTheFrameDrawnOnItsFileList)
{
    class frmFind& f = start();
    class frmDBCompress* w = nullptr;
    QImage atOpen, unfocused, byKeys;
    for (int i = 1; i <= kRounds; ++i) {
        SCOPED_TRACE("opening " + std::to_string(i));
        const std::string r = "opening " + std::to_string(i) + ": ";
        Steps steps;
        steps.add(r + "the compaction window opens", [] { return true; }, [&] {
            QTimer::singleShot(0, [&] { f.mnuCompress->action()->trigger(); });
        });
        steps.add(r + "the window is up with the keyboard on its file list", [&] {
            w = static_cast<class frmDBCompress*>(shownForm("frmDBCompress"));
            return upWithTheKeyboard(w) && w->Combo1.hasFocus() && painted(w->Combo1.widget());
        }, [&] {
            atOpen = drawn(w->Combo1.widget());
            if (i == 1) {
                x.key(keysym::Tab);
                return;
            }
            EXPECT_TRUE(atOpen == byKeys) << "the file list is drawn without its focus frame as the window opens";
            w->window()->close();
        });
        if (i == 1) {
            steps.add(r + "Tab moved the focus to the backup path", [&] {
                return w->Text1.hasFocus() && painted(w->Combo1.widget());
            }, [&] {
                unfocused = drawn(w->Combo1.widget());
                x.key(keysym::Tab, {keysym::Shift_L});
            });
            steps.add(r + "Shift+Tab moved it back to the file list", [&] {
                return w->Combo1.hasFocus() && painted(w->Combo1.widget());
            }, [&] {
                byKeys = drawn(w->Combo1.widget());
                EXPECT_TRUE(byKeys != unfocused) << "the file list is drawn the same with the focus and without it";
                EXPECT_TRUE(atOpen == byKeys) << "the file list is drawn without its focus frame as the window opens";
                w->window()->close();
            });
        }
        steps.add(r + "the compaction window is gone", [] { return !shownForm("frmDBCompress"); }, [] {});
        steps.run(keyboardState);
        if (ui::Form* left = shownForm("frmDBCompress"))
            left->unload();
    }
}

// The compaction window is hidden while the report of a run that succeeded is up, and shown
// again with the focus on スタート: it draws focus frames as it did before it was hidden. A
// click on the no-backup option after the report gives the option the focus, and the option
// is drawn with its frame, as keys draw it.
TEST_F(FocusFrameTest, AfterTheCompactionReportTheWindowDrawsFocusFramesAsBeforeIt)
{
    class frmFind& f = start();
    host.realDialogs = true;
    class frmDBCompress* w = nullptr;
    QImage optionByKeys, optionUnfocused;
    const auto back = [&] { return upWithTheKeyboard(w) && w->Command2.hasFocus(); };
    Steps steps;
    steps.add("the compaction window opens", [] { return true; }, [&] {
        QTimer::singleShot(0, [&] { f.mnuCompress->action()->trigger(); });
    });
    steps.add("the compaction window is up with the keyboard", [&] {
        w = static_cast<class frmDBCompress*>(shownForm("frmDBCompress"));
        return upWithTheKeyboard(w) && w->Combo1.hasFocus();
    }, [&] {
        for (int t = 0; t < 3; ++t)
            x.key(keysym::Tab);
    });
    steps.add("Tab moved the focus to the no-backup option",
              [&] { return w->Check1.hasFocus() && painted(w->Check1.widget()); }, [&] {
                  optionByKeys = drawn(w->Check1.widget());
                  x.key(keysym::Tab);
              });
    steps.add("Tab moved the focus on to スタート", [&] { return back() && painted(w->Check1.widget()); }, [&] {
        optionUnfocused = drawn(w->Check1.widget());
        EXPECT_TRUE(optionByKeys != optionUnfocused) << "the option is drawn the same with the focus and without it";
    });
    for (int i = 1; i <= kRounds; ++i) {
        const std::string r = "round " + std::to_string(i) + ": ";
        steps.add(r + "スタート is pressed for a run without a backup", back, [&] {
            w->Combo1.setListIndex(0);
            w->Check1.setValue(1);
            x.key(kSpace);
        });
        steps.add(r + "the question about no backup", [&] { return boxUp("バックアップファイル作成確認"); },
                  [&] { x.key(keysym::Return); });
        steps.add(r + "the report of a run that succeeded", [&] { return boxUp("最適化完了"); },
                  [&] { x.key(keysym::Return); });
        // Clicked once the window stands where Qt has it (painted there).
        steps.add(r + "the window is back with the focus on スタート",
                  [&] { return back() && painted(w->Check1.widget()); }, [&] { click(w->Check1.widget()); });
        steps.add(r + "the click unticked the option and gave it the focus",
                  [&] { return w->Check1.value() == 0 && w->Check1.hasFocus(); }, [&] { awayFromTheWindows(); });
        steps.add(r + "the option is drawn with its frame", [&] { return focusedAndDrawnAs(w->Check1, optionByKeys); },
                  [&] { x.key(keysym::Tab); });
        steps.add(r + "Tab moved the focus on to スタート", back, [] {});
    }
    steps.add("the compaction window closes", [] { return true; }, [&] { w->window()->close(); });
    steps.add("the compaction window is gone", [] { return !shownForm("frmDBCompress"); }, [] {});
    steps.run([&] {
        return keyboardState() + (w ? "; the option " + std::string(w->Check1.value() ? "ticked" : "unticked") : "");
    });
    if (ui::Form* left = shownForm("frmDBCompress"))
        left->unload();
}

// 新規追加 and 編集 of the dictionary settings, pressed by keys, switch to the entry layout;
// OK or キャンセル there switches back, and the button that opened the entry layout has the
// keyboard again, drawn with its frame, and the next Space presses it.
TEST_F(FocusFrameTest, AfterTheEntryLayoutTheButtonThatOpenedItHoldsTheKeyboard)
{
    class frmFind& f = start();
    class frmDicList* d = nullptr;
    QImage addByKeys, changeByKeys, addUnfocused, changeUnfocused;
    const auto listLayoutWithTheFocusOn = [&](ui::CommandButton& b, const QImage& byKeys) {
        return upWithTheKeyboard(d) && d->caption() == "辞書設定" && focusedAndDrawnAs(b, byKeys);
    };
    Steps steps;
    steps.add("the dictionary settings open", [] { return true; }, [&] {
        QTimer::singleShot(0, [&] { f.mnuDicAdd->action()->trigger(); });
    });
    steps.add("the dictionary settings are up with the keyboard on the list", [&] {
        d = static_cast<class frmDicList*>(shownForm("frmDicList"));
        return upWithTheKeyboard(d) && d->DicList.hasFocus() && painted(d->ButtonAdd.widget()) &&
               painted(d->ButtonChange.widget());
    }, [&] {
        d->DicList.setListIndex(0);
        addUnfocused = drawn(d->ButtonAdd.widget());
        changeUnfocused = drawn(d->ButtonChange.widget());
        x.key(keysym::Tab);
    });
    // Tab to each button, then Shift+Tab back to 新規追加: each is drawn with the focus as keys
    // draw it, unlike without it.
    struct Reached {
        const char* name;
        ui::CommandButton frmDicList::*button;
        QImage* byKeys;
        const QImage* unfocused;
        std::uint32_t held;  // with the next Tab
    };
    const Reached reached[] = {{"新規追加", &frmDicList::ButtonAdd, &addByKeys, &addUnfocused, 0},
                               {"編集", &frmDicList::ButtonChange, &changeByKeys, &changeUnfocused, keysym::Shift_L}};
    for (const Reached& b : reached)
        steps.add(std::string("Tab moved the focus to ") + b.name, [&] {
            return (d->*b.button).hasFocus() && painted((d->*b.button).widget());
        }, [&] {
            *b.byKeys = drawn((d->*b.button).widget());
            EXPECT_TRUE(*b.byKeys != *b.unfocused) << b.name << " is drawn the same with the focus and without it";
            b.held ? x.key(keysym::Tab, {b.held}) : x.key(keysym::Tab);
        });
    struct Row {
        const char* name;
        ui::CommandButton frmDicList::*opener;
        bool ok;  // OK, else キャンセル
    };
    const Row rows[] = {{"新規追加, キャンセル", &frmDicList::ButtonAdd, false},
                        {"新規追加, OK", &frmDicList::ButtonAdd, true},
                        {"編集, キャンセル", &frmDicList::ButtonChange, false},
                        {"編集, OK", &frmDicList::ButtonChange, true}};
    for (const Row& row : rows) {
        const QImage& byKeys = row.opener == &frmDicList::ButtonAdd ? addByKeys : changeByKeys;
        if (row.opener == &frmDicList::ButtonChange)
            steps.add(std::string(row.name) + ": Tab moves the focus from 新規追加 to 編集", [&] {
                return d->ButtonAdd.hasFocus() || d->ButtonChange.hasFocus();
            }, [&] {
                if (d->ButtonAdd.hasFocus())
                    x.key(keysym::Tab);
            });
        for (int i = 1; i <= kRounds; ++i) {
            const std::string r = std::string(row.name) + ", round " + std::to_string(i) + ": ";
            steps.add(r + "the opening button has the keyboard, drawn with its frame",
                      [&] { return listLayoutWithTheFocusOn(d->*row.opener, byKeys); }, [&] { x.key(kSpace); });
            steps.add(r + "Space opened the entry layout, the name box with the focus", [&] {
                return upWithTheKeyboard(d) && d->caption() != "辞書設定" && d->Text1.hasFocus() &&
                       d->Text1.widget()->isVisible();
            }, [&] {
                if (row.ok)
                    d->Text2.setText(file("dict.mdb"));  // as the file chooser gives it
                ui::CommandButton& button = row.ok ? d->ButtonOK : d->ButtonCancel;
                ASSERT_TRUE(button.setFocus());
                x.key(kSpace);
            });
        }
        steps.add(std::string(row.name) + ": the last round is back in the list layout",
                  [&] { return listLayoutWithTheFocusOn(d->*row.opener, byKeys); }, [] {});
    }
    steps.add("the dictionary settings close", [] { return true; }, [&] { d->window()->close(); });
    steps.add("the dictionary settings are gone", [] { return !shownForm("frmDicList"); }, [] {});
    steps.run(keyboardState);
    if (ui::Form* left = shownForm("frmDicList"))
        left->unload();
    EXPECT_TRUE(host.shown.empty()) << "a box was shown: " << ::testing::PrintToString(host.shown);
}

// A double-click on a dictionary opens the entry layout; キャンセル, clicked, switches back and
// the list has the keyboard, drawn with its focus frame as keys draw it, in a window the user
// worked with the mouse only.
TEST_F(FocusFrameTest, AfterADoubleClickOpenedTheEntryLayoutTheListHoldsTheKeyboard)
{
    class frmFind& f = start();
    class frmDicList* d = nullptr;
    QImage listByKeys, listUnfocused;
    const auto open = [&](Steps& steps, const std::string& r) {
        steps.add(r + "the dictionary settings open", [] { return true; }, [&] {
            QTimer::singleShot(0, [&] { f.mnuDicAdd->action()->trigger(); });
        });
        steps.add(r + "the dictionary settings are up with the keyboard on the list", [&] {
            d = static_cast<class frmDicList*>(shownForm("frmDicList"));
            return upWithTheKeyboard(d) && d->DicList.hasFocus();
        }, [&] { d->DicList.setListIndex(0); });
    };
    const auto close = [&](Steps& steps, const std::string& r) {
        steps.add(r + "the dictionary settings close", [] { return true; }, [&] { d->window()->close(); });
        steps.add(r + "the dictionary settings are gone", [] { return !shownForm("frmDicList"); }, [] {});
    };
    Steps steps;
    // The list as keys draw it with the focus and without it, in an opening of its own.
    open(steps, "keys: ");
    steps.add("keys: the list is drawn chosen", [&] { return painted(d->DicList.widget()); }, [&] { x.key(keysym::Tab); });
    steps.add("keys: Tab moved the focus to 新規追加", [&] {
        return d->ButtonAdd.hasFocus() && painted(d->DicList.widget());
    }, [&] {
        listUnfocused = drawn(d->DicList.widget());
        x.key(keysym::Tab, {keysym::Shift_L});
    });
    steps.add("keys: Shift+Tab moved it back to the list", [&] {
        return d->DicList.hasFocus() && painted(d->DicList.widget());
    }, [&] {
        listByKeys = drawn(d->DicList.widget());
        EXPECT_TRUE(listByKeys != listUnfocused) << "the list is drawn the same with the focus and without it";
    });
    close(steps, "keys: ");
    open(steps, "mouse: ");
    for (int i = 1; i <= kRounds; ++i) {
        const std::string r = "mouse, round " + std::to_string(i) + ": ";
        steps.add(r + "the list has the keyboard", [&] {
            return upWithTheKeyboard(d) && d->DicList.hasFocus() && painted(d->DicList.widget());
        }, [&] {
            QListWidget* list = d->DicList.listWidget();
            const QPoint p = list->viewport()->mapToGlobal(list->visualItemRect(list->item(0)).center());
            x.click(p.x(), p.y());
            x.click(p.x(), p.y());
        });
        steps.add(r + "the double-click opened the entry layout, the name box with the focus", [&] {
            return upWithTheKeyboard(d) && d->caption() == "編集 - テスト" && d->Text1.hasFocus();
        }, [&] { awayFromTheWindows(); });
        steps.add(r + "キャンセル is on the screen", [&] { return painted(d->ButtonCancel.widget()); },
                  [&] { click(d->ButtonCancel.widget()); });
        steps.add(r + "キャンセル switched back, the list with the keyboard",
                  [&] { return upWithTheKeyboard(d) && d->caption() == "辞書設定" && d->DicList.hasFocus(); },
                  [&] { awayFromTheWindows(); });
        steps.add(r + "the list is drawn with its focus frame", [&] { return focusedAndDrawnAs(d->DicList, listByKeys); },
                  [] {});
    }
    close(steps, "mouse: ");
    steps.run(keyboardState);
    if (ui::Form* left = shownForm("frmDicList"))
        left->unload();
    EXPECT_TRUE(host.shown.empty()) << "a box was shown: " << ::testing::PrintToString(host.shown);
}
