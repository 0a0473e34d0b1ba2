// Enter on the real host under a window manager (openbox), with keys sent through the window
// system as a user's: in a box, Enter answers with the button the user moved the focus to with
// Tab, and that button is drawn as the default; in a window, the command button that has the
// focus is pressed by Enter; the keypad's Enter closes the about box from its version text as
// Return does; Enter in the font box's name field presses OK with the name it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontComboBox>
#include <QInputDialog>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_dic_list.h"
#include "dictionary_admin/frm_mstmnt.h"
#include "main_window/frm_about.h"
#include "main_window/frm_color_select.h"
#include "main_window/frm_find.h"
#include "main_window/frm_history.h"
#include "main_window/frm_search.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/message_box.h"
#include "tests/support/fixture_db.h"
#include "tests/xvfb/keyboard_steps.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using namespace wm::testing::keyboard;
using wm::testing::plainQueryAutoIds;
using wm::testing::readBytes;
using wm::testing::waitUntil;
namespace x11 = wm::testing::x11;
namespace keysym = wm::testing::x11::keysym;

namespace {

class EnterKeyTest : public wm::testing::RealHostTest {
protected:
    void SetUp() override { ASSERT_EQ(x11::Connection().windowManagerName(), "Openbox") << "these tests need openbox"; }

    // Clicks the middle of a control, as the user does.
    void click(ui::Control& c)
    {
        const QPoint p = centreOf(c.widget());
        x.click(p.x(), p.y());
    }

    x11::Connection x;
};

// A window a failed row left loaded is unloaded, so that the next row starts afresh.
void unloadLeftOver(const std::string& name)
{
    for (ui::Form* form : ui::loadedForms())
        if (form->name() == name) {
            if (auto* e = dynamic_cast<class frmMstmnt*>(form))
                e->CloseHandled = 1;
            form->unload();
            return;
        }
}

// The message box of this title is up with the keyboard, its focus on the button whose caption
// begins with `caption`, that button drawn as the default and no other.
bool boxWithFocusOn(const std::string& title, const std::string& caption)
{
    auto* box = shownBox<ui::MessageBoxDialog>();
    if (!box || box->windowTitle().toStdString() != title || !boxUpAndActive<ui::MessageBoxDialog>())
        return false;
    auto* focus = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!focus || focus->window() != box || !focus->text().startsWith(QString::fromStdString(caption)))
        return false;
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->isDefault() != (b == focus))
            return false;
    return true;
}

// The buttons of the box that is up, with the one drawn as the default marked, for messages.
std::string boxButtons()
{
    auto* box = shownBox<ui::MessageBoxDialog>();
    if (!box)
        return "no box is up";
    std::ostringstream s;
    s << "the box \"" << box->windowTitle().toStdString() << "\":";
    for (QPushButton* b : box->findChildren<QPushButton*>())
        s << ' ' << b->text().toStdString() << (b->hasFocus() ? " (focus)" : "") << (b->isDefault() ? " (default)" : "");
    return s.str();
}

// The command button has the focus and is the only button of its window drawn as the default.
bool focusedAndDrawnAsDefault(ui::CommandButton& button)
{
    if (!button.hasFocus() || !button.drawnAsDefault())
        return false;
    for (ui::Control* c : button.form()->controls())
        if (auto* b = dynamic_cast<ui::CommandButton*>(c); b && b != &button && b->drawnAsDefault())
            return false;
    return true;
}

std::string escaped(std::string s)
{
    for (std::size_t i = s.find('\''); i != std::string::npos; i = s.find('\'', i + 2))
        s.insert(i, 1, '\'');
    return s;
}

}  // namespace

// The editor's question before a search, 変更確認 (はい default, いいえ, キャンセル): Tab Tab puts
// the focus on キャンセル and Enter cancels (nothing saved, no search); Tab puts it on いいえ and
// the keypad's Enter drops the change and goes on to the search, whose box Esc closes.
TEST_F(EnterKeyTest, TheEditorsQuestionBeforeASearchAnswersWithTheButtonTheUserTabbedTo)
{
    class frmFind& f = start();
    host.realDialogs = true;
    const std::string db = file("dict.mdb");
    struct Row {
        const char* button;
        int tabs;
        std::uint32_t key;
        bool searchAsked;     // the search's input box comes up (No goes on to it)
        bool changeKept;      // the changed text is still in the box, unsaved
        bool focusInTranslation;  // the question's キャンセル puts it into 訳語 (Text3)
    };
    const std::vector<Row> rows = {
        {"キャンセル", 2, keysym::Return, false, true, true},
        {"いいえ", 1, keysym::KP_Enter, true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        const std::string r = std::string("focus on ") + row.button;
        Steps steps;
        class frmMstmnt* editor = nullptr;
        std::string word, original;
        steps.add(r + ": the editor opens", [] { return true; }, [&] { f.mnuOpen->action()->trigger(); });
        steps.add(r + ": the editor is up with the keyboard", [&] { return upWithTheKeyboard("frmMstmnt"); }, [&] {
            editor = static_cast<class frmMstmnt*>(shownForm("frmMstmnt"));
            word = editor->Text1.text();
            original = editor->Text3.text();
            editor->Text3.setText("変更しました");
            click(editor->Command10);  // 検索
        });
        steps.add(r + ": 変更確認 comes up with the focus on はい", [] { return boxWithFocusOn("変更確認", "はい"); }, [&] {
            for (int i = 0; i < row.tabs; ++i)
                x.key(keysym::Tab);
        });
        steps.add(r + ": the focus and the default frame move to " + row.button,
                  [&] { return boxWithFocusOn("変更確認", row.button); }, [&] { x.key(row.key); });
        if (row.searchAsked)
            steps.add(r + ": the search asks for the headword", boxUpAndActive<QInputDialog>,
                      [&] { x.key(keysym::Escape); });
        steps.add(r + ": the editor is back with the keyboard and no box up", [&] {
            return upWithTheKeyboard("frmMstmnt") && !shownForm("frmProcessing");
        }, [&] {
            EXPECT_EQ(editor->Text3.text(), row.changeKept ? "変更しました" : original);
            if (row.focusInTranslation) {
                EXPECT_TRUE(editor->Text3.hasFocus()) << describe(QApplication::focusWidget());
            }
            EXPECT_TRUE(plainQueryAutoIds(db, "SELECT * FROM Dictionary WHERE Description = '変更しました'").empty())
                << "the change was saved";
            EXPECT_EQ(plainQueryAutoIds(db, "SELECT * FROM Dictionary WHERE Word = '" + escaped(word) +
                                                "' AND Description = '" + escaped(original) + "'")
                          .size(),
                      1u)
                << word << " lost its translation " << original;
            editor->CloseHandled = 1;  // closes without its save question
            editor->window()->close();
        });
        steps.add(r + ": the editor is gone", [] { return !shownForm("frmMstmnt"); }, [] {});
        steps.run([] { return keyboardState() + "; " + boxButtons(); });
        unloadLeftOver("frmMstmnt");
    }
    EXPECT_EQ(host.shown, (std::vector<std::string>{"変更確認", "変更確認"}));
}

// 削除確認 (はい default, いいえ) in the dictionary settings and in the word book: Tab puts the
// focus on いいえ and Enter keeps the entry.
TEST_F(EnterKeyTest, ADeleteQuestionAnsweredWithEnterOnNoRemovesNothing)
{
    class frmFind& f = start();
    host.realDialogs = true;
    struct Row {
        const char* name;
        ui::MenuItem* menu;
        const char* form;
        std::function<void(ui::Form&)> choose;  // chooses the entry to delete
        std::function<ui::CommandButton&(ui::Form&)> deleteButton;
        std::uint32_t key;
        std::function<std::string(ui::Form&)> entries;  // what the window lists afterwards
        std::string expected;
    };
    const auto dicList = [](ui::Form& form) -> class frmDicList& { return static_cast<class frmDicList&>(form); };
    const auto wordBook = [](ui::Form& form) -> class frmHistory& { return static_cast<class frmHistory&>(form); };
    const auto rowsOf = [](ui::ListBox& list) {
        std::ostringstream s;
        for (int i = 0; i < list.listCount(); ++i)
            s << (i ? "," : "") << list.list(i);
        return s.str();
    };
    const std::vector<Row> rows = {
        {"the dictionary settings", f.mnuDicAdd, "frmDicList",
         [&](ui::Form& form) { dicList(form).DicList.setListIndex(0); },
         [&](ui::Form& form) -> ui::CommandButton& { return dicList(form).ButtonDelete; }, keysym::KP_Enter,
         [&](ui::Form& form) {
             return rowsOf(dicList(form).DicList) + " dirty " + std::to_string(dicList(form).DicListDirty);
         },
         "テスト dirty 0"},
        {"the word book", f.mnuHistory, "frmHistory",
         [&](ui::Form& form) {
             wordBook(form).List1.addItem("kiwi");
             wordBook(form).List1.addItem("melon");
             wordBook(form).List1.setListIndex(0);
         },
         [&](ui::Form& form) -> ui::CommandButton& { return wordBook(form).Command2; }, keysym::Return,
         [&](ui::Form& form) { return rowsOf(wordBook(form).List1); }, "kiwi,melon"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string r = row.name;
        Steps steps;
        steps.add(r + ": the window opens", [] { return true; }, [&] { QTimer::singleShot(0, [&] { row.menu->choose(); }); });
        steps.add(r + ": the window is up with the keyboard", [&] { return upWithTheKeyboard(row.form); }, [&] {
            ui::Form& form = *shownForm(row.form);
            row.choose(form);
            click(row.deleteButton(form));
        });
        steps.add(r + ": 削除確認 comes up with the focus on はい", [] { return boxWithFocusOn("削除確認", "はい"); },
                  [&] { x.key(keysym::Tab); });
        steps.add(r + ": the focus and the default frame move to いいえ", [] { return boxWithFocusOn("削除確認", "いいえ"); },
                  [&] { x.key(row.key); });
        steps.add(r + ": the window is back with the keyboard", [&] { return upWithTheKeyboard(row.form); }, [&] {
            ui::Form& form = *shownForm(row.form);
            EXPECT_EQ(row.entries(form), row.expected);
            EXPECT_TRUE(row.deleteButton(form).hasFocus()) << describe(QApplication::focusWidget());
            form.window()->close();
        });
        steps.add(r + ": the window is gone", [&] { return !shownForm(row.form); }, [] {});
        steps.run([] { return keyboardState() + "; " + boxButtons(); });
        unloadLeftOver(row.form);
    }
    EXPECT_EQ(host.shown, (std::vector<std::string>{"削除確認", "削除確認"}));
}

// A command button with the focus, drawn as the default, is pressed by Enter in windows without
// a default button of their own.
TEST_F(EnterKeyTest, EnterPressesTheCommandButtonThatHasTheFocus)
{
    class frmFind& f = start();
    host.realDialogs = true;
    struct Row {
        const char* name;
        ui::MenuItem* menu;
        const char* form;
        std::function<ui::CommandButton&(ui::Form&)> button;
        std::string pressedWhen;                // what shows that the button was pressed
        std::function<bool()> pressed;
        std::function<void(Steps&, const std::string&)> after;  // the steps that follow the press
    };
    const auto closeWhenBack = [this](const char* form) {
        return [this, form](Steps& steps, const std::string& r) {
            steps.add(r + ": the window is back with the keyboard", [this, form] { return upWithTheKeyboard(form); },
                      [form] { shownForm(form)->window()->close(); });
        };
    };
    const std::vector<Row> rows = {
        {"新規追加 in the dictionary settings", f.mnuDicAdd, "frmDicList",
         [](ui::Form& form) -> ui::CommandButton& { return static_cast<class frmDicList&>(form).ButtonAdd; },
         "the entry layout",
         [] {
             ui::Form* d = shownForm("frmDicList");
             return d && d->caption() == "新規追加";
         },
         closeWhenBack("frmDicList")},
        {"スタート in the compaction window", f.mnuCompress, "frmDBCompress",
         [](ui::Form& form) -> ui::CommandButton& { return static_cast<class frmDBCompress&>(form).Command2; },
         "the box for a missing database name", [] { return boxUpAndActive<ui::MessageBoxDialog>(); },
         [&](Steps& steps, const std::string& r) {
             steps.add(r + ": the box answered", [] { return true; }, [this] { x.key(keysym::Return); });
             steps.add(r + ": the window is back with the focus on スタート", [this] {
                 return upWithTheKeyboard("frmDBCompress") &&
                        static_cast<class frmDBCompress*>(shownForm("frmDBCompress"))->Command2.hasFocus();
             }, [] { shownForm("frmDBCompress")->window()->close(); });
         }},
        {"OK in the wildcard builder", f.mnuWildCardBuilder, "frmSearch",
         [](ui::Form& form) -> ui::CommandButton& { return static_cast<class frmSearch&>(form).Command1; },
         "the builder closed with its pattern in the search box",
         [&f] { return !shownForm("frmSearch") && f.txtFind.text() == "%_"; }, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string r = row.name;
        Steps steps;
        steps.add(r + ": the window opens", [] { return true; }, [&] { QTimer::singleShot(0, [&] { row.menu->choose(); }); });
        steps.add(r + ": the window is up with the keyboard", [&] { return upWithTheKeyboard(row.form); },
                  [&] { ASSERT_TRUE(row.button(*shownForm(row.form)).setFocus()); });
        steps.add(r + ": the button has the focus and is drawn as the default",
                  [&] { return focusedAndDrawnAsDefault(row.button(*shownForm(row.form))); },
                  [&] { x.key(keysym::Return); });
        steps.add(r + ": Enter pressed it: " + row.pressedWhen, row.pressed, [] {});
        if (row.after)
            row.after(steps, r);
        steps.add(r + ": the window is gone", [&] { return !shownForm(row.form); }, [] {});
        steps.run([] { return keyboardState() + "; " + boxButtons(); });
        unloadLeftOver(row.form);
    }
    EXPECT_EQ(host.shown, (std::vector<std::string>{"最適化ファイル名なし"}));
}

// The about box opens with the focus in its version text, a multi-line box: Enter there is the
// OK button's, from the main keyboard and from the keypad alike.
TEST_F(EnterKeyTest, TheKeypadsEnterClosesTheAboutBoxFromItsVersionTextAsReturnDoes)
{
    class frmFind& f = start();
    for (std::uint32_t key : {keysym::KP_Enter, keysym::Return}) {
        const std::string r = key == keysym::Return ? "Return" : "keypad Enter";
        SCOPED_TRACE(r);
        Steps steps;
        steps.add(r + ": the about box opens", [] { return true; }, [&] { QTimer::singleShot(0, [&] { f.mnuAbout->choose(); }); });
        steps.add(r + ": the about box is up with the focus in its version text", [&] {
            return upWithTheKeyboard("frmAbout") && static_cast<class frmAbout*>(shownForm("frmAbout"))->Text1.hasFocus();
        }, [&] { x.key(key); });
        steps.add(r + ": the about box closed", [] { return !shownForm("frmAbout"); }, [] {}, 3000);
        steps.run(keyboardState);
        unloadLeftOver("frmAbout");
    }
}

namespace {

// The font box that is up, or nullptr.
QDialog* shownFontBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->findChild<QFontComboBox*>())
            return d;
    return nullptr;
}

// The font box is up with the keyboard, its focus in the name field or (nameField false) in
// another of its controls.
bool fontBoxWithFocus(bool nameField)
{
    QDialog* box = shownFontBox();
    x11::Connection x;
    if (!box || QApplication::activeWindow() != box || x.activeWindow() != static_cast<x11::WindowId>(box->winId()))
        return false;
    QWidget* focus = QApplication::focusWidget();
    auto* name = box->findChild<QFontComboBox*>();
    const bool inName = focus && (focus == name || name->isAncestorOf(focus));
    return focus && focus->window() == box && inName == nameField;
}

std::string fontBoxName()
{
    QDialog* box = shownFontBox();
    return box ? box->findChild<QFontComboBox*>()->currentText().toStdString() : "(no font box)";
}

}  // namespace

// フォントと色の設定: the font box of a row opens on the row's font, ＭＳ Ｐゴシック, which this
// machine lacks. Enter in the name field presses OK with that name, straight after the box
// opened and after Tab and Shift+Tab brought the focus back to the field (the field then has
// its text selected), from the main keyboard and from the keypad; the row keeps its font, and
// 保存 writes FontDefi.dat as it was, with no notice of a change. Each way is repeated, so that
// a race cannot hide.
TEST_F(EnterKeyTest, EnterInTheFontBoxsNameFieldPressesOKAndKeepsAStoredFontThisMachineLacks)
{
    class frmFind& f = start();
    const std::string stored = kDefaultFontName;
    ASSERT_EQ(StyleTable[0].fontName, stored);
    const std::string fontDefi = readBytes(file("FontDefi.dat"));
    ASSERT_EQ(fontDefi.size(), 9u * kFontDefiRecLength);
    host.realDialogs = true;
    struct Way {
        const char* name;
        bool tabAwayAndBack;
        std::uint32_t enter;
    };
    const std::vector<Way> ways = {{"Return straight after opening", false, keysym::Return},
                                   {"Tab, Shift+Tab, Return", true, keysym::Return},
                                   {"Tab, Shift+Tab, keypad Enter", true, keysym::KP_Enter}};
    constexpr int kRounds = 3;
    class frmColorSelect* d = nullptr;
    const auto backOnChange = [&] {
        return d && upWithTheKeyboard("frmColorSelect") && d->Command[0]->hasFocus() && !shownFontBox();
    };
    Steps steps;
    steps.add("フォントと色の設定 opens", [] { return true; }, [&] { QTimer::singleShot(0, [&] { f.mnuColorSel->choose(); }); });
    steps.add("フォントと色の設定 is up with the keyboard", [&] { return upWithTheKeyboard("frmColorSelect"); }, [&] {
        d = static_cast<class frmColorSelect*>(shownForm("frmColorSelect"));
        ASSERT_TRUE(d->Command[0]->setFocus());
    });
    for (const Way& way : ways) {
        for (int i = 1; i <= kRounds; ++i) {
            const std::string r = std::string(way.name) + ", round " + std::to_string(i) + ": ";
            steps.add(r + "the focus is on the first 変更", backOnChange, [&] { x.key(keysym::Return); });
            steps.add(r + "the font box is up with the focus in the name field, which reads " + stored, [&] {
                return fontBoxWithFocus(true) && fontBoxName() == stored;
            }, [&] { x.key(way.tabAwayAndBack ? keysym::Tab : way.enter); });
            if (way.tabAwayAndBack) {
                steps.add(r + "Tab took the focus out of the name field", [] { return fontBoxWithFocus(false); },
                          [&] { x.key(keysym::Tab, {keysym::Shift_L}); });
                steps.add(r + "Shift+Tab brought it back, the name unchanged",
                          [&] { return fontBoxWithFocus(true) && fontBoxName() == stored; }, [&] { x.key(way.enter); });
            }
            steps.add(r + "Enter closed the font box with OK, and the row keeps its font", backOnChange, [&] {
                EXPECT_EQ(StyleTable[0].fontName, stored) << r;
            });
        }
    }
    steps.add("保存 is pressed", [] { return true; }, [&] {
        host.realDialogs = false;  // a notice of a change would fail the test, not wait for a user
        std::filesystem::remove(file("sscDefi.dat"));
        ASSERT_TRUE(d->Command[9]->setFocus());
        x.key(keysym::Return);
    });
    steps.add("保存 wrote the files", [&] { return std::filesystem::exists(file("sscDefi.dat")); }, [&] {
        EXPECT_EQ(readBytes(file("FontDefi.dat")), fontDefi) << "FontDefi.dat changed";
        d->window()->close();
    });
    steps.add("フォントと色の設定 is gone", [] { return !shownForm("frmColorSelect"); }, [] {});
    steps.run([] { return keyboardState() + "; the font box's name: " + fontBoxName(); });
    unloadLeftOver("frmColorSelect");
    EXPECT_TRUE(host.shown.empty()) << "a box was shown: " << ::testing::PrintToString(host.shown);
}
