// The keyboard under a window manager (openbox), with keys and clicks sent through the window
// system as a user's: after a box closes, a wait ends or a window comes back, the window the
// user works in is Qt's focus window and the program's active form, its focus is in one of its
// controls, and what is typed lands in the box that was clicked. A box shown while the program
// is the active application comes up active and takes Enter. Every window that shows boxes or
// goes after a report is tried through the actions that show them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/frm_data_conv.h"
#include "conversion/frm_rec_count.h"
#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_dic_list.h"
#include "dictionary_admin/frm_mstmnt.h"
#include "dictionary_admin/frm_processing.h"
#include "main_window/frm_about.h"
#include "main_window/frm_add_condition.h"
#include "main_window/frm_find.h"
#include "main_window/frm_history.h"
#include "main_window/frm_search.h"
#include "platform/ui/form.h"
#include "platform/ui/input_router.h"
#include "platform/ui/message_box.h"
#include "tests/xvfb/keyboard_steps.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using namespace wm::testing::keyboard;
using wm::testing::waitMs;
using wm::testing::waitUntil;
using wm::testing::writeBytes;
namespace x11 = wm::testing::x11;
namespace keysym = wm::testing::x11::keysym;

namespace {

// A point inside a text box, right of its text: a click there puts the caret at the end. Two
// clicks in a row go to points apart, so that they never make a double click (which selects).
QPoint endOf(const QWidget* w)
{
    static bool shifted = false;
    shifted = !shifted;
    return w->mapToGlobal(QPoint(w->width() - (shifted ? 40 : 8), w->height() / 2));
}

// Counts the mouse presses a widget or any widget inside it receives: a test sends its next
// key once the click it sent has arrived (the window manager may hold a click a moment, as it
// looks at it first).
class PressCounter : public QObject {
public:
    explicit PressCounter(QWidget* w) : widget_(w) { qApp->installEventFilter(this); }
    ~PressCounter() override { qApp->removeEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && watched->isWidgetType() && widget_ &&
            (watched == widget_ || widget_->isAncestorOf(static_cast<QWidget*>(watched))))
            ++presses;
        return false;
    }

private:
    QPointer<QWidget> widget_;
};

// The text is the one before with the character typed into it (wherever the caret was).
bool typedInto(const std::string& text, const std::string& before, char typed)
{
    return text.size() == before.size() + 1 &&
           std::count(text.begin(), text.end(), typed) == std::count(before.begin(), before.end(), typed) + 1;
}

class KeyboardFocusTest : public wm::testing::RealHostTest {
protected:
    void SetUp() override { ASSERT_EQ(x11::Connection().windowManagerName(), "Openbox") << "these tests need openbox"; }

    // The entry editor, shown and active.
    class frmMstmnt& openEditor(class frmFind& f)
    {
        f.mnuOpen->action()->trigger();
        EXPECT_TRUE(waitUntil([&] { return shownForm("frmMstmnt") != nullptr; }, 3000));
        auto& editor = static_cast<class frmMstmnt&>(*shownForm("frmMstmnt"));
        x11::Connection x;
        const auto id = static_cast<x11::WindowId>(editor.window()->winId());
        EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == id && holdsTheKeyboard(editor); }, 3000))
            << "the editor never became active: " << keyboardState();
        return editor;
    }

    x11::Connection x;
};

// One search of the editor, typed as the user types it, and what is shown after it.
struct EditorSearch {
    std::string typed;  // into the input box ("" answers with an empty text)
    bool found;         // else the not-found box comes up and is answered with Enter
};

TEST_F(KeyboardFocusTest, AfterEachSearchOfTheEditorTypedTextLandsInTheBoxThatWasClicked)
{
    class frmFind& f = start();
    class frmMstmnt& editor = openEditor(f);
    host.realDialogs = true;
    const std::vector<EditorSearch> searches = {
        {"banana", true}, {"ap", true}, {"", true}, {"zzz", false}, {" ", true}, {"grape", true},
    };
    // From at once to well after the window is back: a race that loses one time in three cannot
    // pass thirty rounds.
    const std::vector<int> pauses = {0, 20, 60, 150, 400};
    PressCounter presses(editor.Text1.widget());
    constexpr int kRounds = 30;
    Steps steps;
    for (int i = 0; i < kRounds; ++i) {
        const EditorSearch& s = searches[static_cast<std::size_t>(i) % searches.size()];
        const int pause = pauses[static_cast<std::size_t>(i) % pauses.size()];
        const std::string round = "round " + std::to_string(i + 1) + " (\"" + s.typed + "\", " + std::to_string(pause) + " ms)";
        auto before = std::make_shared<std::string>();
        auto clicks = std::make_shared<int>();
        auto back = std::make_shared<QElapsedTimer>();
        steps.add(round + ": the editor is usable", [&] { return editor.enabled() && noBoxUp() && holdsTheKeyboard(editor); },
                  [&] { x.click(centreOf(editor.Command10.widget()).x(), centreOf(editor.Command10.widget()).y()); });
        steps.add(round + ": the input box comes up active", boxUpAndActive<QInputDialog>, [&, s] {
            if (!s.typed.empty())
                x.type(s.typed);
            x.key(keysym::Return);
        });
        if (!s.found)
            steps.add(round + ": the not-found box comes up active", boxUpAndActive<ui::MessageBoxDialog>,
                      [&] { x.key(keysym::Return); });
        steps.add(round + ": the editor is back", [&] { return editor.enabled() && noBoxUp() && !shownForm("frmProcessing"); },
                  [back] { back->start(); });
        steps.add(round + ": a click into the headword box", [back, pause] { return back->elapsed() >= pause; },
                  [&, before, clicks] {
                      *before = editor.Text1.text();
                      *clicks = presses.presses;
                      const QPoint p = endOf(editor.Text1.widget());
                      x.click(p.x(), p.y());
                  });
        steps.add(round + ": the click puts the caret into the headword box", [&, clicks] {
            return presses.presses > *clicks && QApplication::focusWidget() == editor.Text1.widget();
        }, [&] { x.key('x'); }, 3000);
        steps.add(round + ": the typed x lands in the headword box",
                  [&, before] { return typedInto(editor.Text1.text(), *before, 'x'); },
                  [&, round] {
                      EXPECT_TRUE(holdsTheKeyboard(editor)) << round << ": " << keyboardState();
                      EXPECT_EQ(QApplication::focusWidget(), editor.Text1.widget()) << round;
                      x.key(keysym::BackSpace);
                  },
                  3000);
        steps.add(round + ": the backspace lands too", [&, before] { return editor.Text1.text() == *before; }, [] {}, 3000);
    }
    steps.run([&] { return keyboardState() + "; the headword box holds \"" + editor.Text1.text() + "\""; });
}

TEST_F(KeyboardFocusTest, AWindowHiddenBeforeItAppearedNeverKeepsTheKeyboard)
{
    class frmFind& f = start();
    class frmMstmnt& editor = openEditor(f);
    PressCounter presses(editor.Text1.widget());
    // The waiting window comes and goes before the window system has shown it (as a quick
    // search does); its activation, asked for on showing, must not be carried out later.
    for (int i = 0; i < 5; ++i) {
        editor.setEnabled(false);
        ui::Form& waiting = frmProcessing();
        waiting.show(editor);
        waiting.unload();
        editor.setEnabled(true);
        editor.show();
        waitMs(300);
        EXPECT_TRUE(holdsTheKeyboard(editor)) << "time " << i + 1 << ": " << keyboardState();
        const std::string before = editor.Text1.text();
        const int clicks = presses.presses;
        const QPoint p = endOf(editor.Text1.widget());
        x.click(p.x(), p.y());
        EXPECT_TRUE(waitUntil(
            [&] { return presses.presses > clicks && QApplication::focusWidget() == editor.Text1.widget(); }, 2000))
            << "time " << i + 1 << ": the click put no caret into the headword box; " << keyboardState()
            << "; at the point: " << describe(QApplication::widgetAt(p));
        x.key('y');
        EXPECT_TRUE(waitUntil([&] { return typedInto(editor.Text1.text(), before, 'y'); }, 2000))
            << "time " << i + 1 << ": the key never reached the headword box (\"" << editor.Text1.text() << "\"); "
            << keyboardState();
        x.key(keysym::BackSpace);
        waitUntil([&] { return editor.Text1.text() == before; }, 2000);
    }
}

TEST_F(KeyboardFocusTest, TheCompactionReportComesUpActiveAndTheWindowComesBackWithTheKeyboard)
{
    class frmFind& f = start();
    host.realDialogs = true;
    Steps steps;
    class frmDBCompress* w = nullptr;
    steps.add("the compaction window is up", [&] {
        ui::Form* d = shownForm("frmDBCompress");
        return d && holdsTheKeyboard(*d);
    }, [&] {
        w = static_cast<class frmDBCompress*>(shownForm("frmDBCompress"));
        w->Combo1.setListIndex(0);
        w->Check1.setValue(1);  // no backup: the same run can be made again
    });
    for (int i = 0; i < 3; ++i) {
        const std::string round = "round " + std::to_string(i + 1);
        steps.add(round + ": the window is usable", [&] { return w->enabled() && noBoxUp() && holdsTheKeyboard(*w); },
                  [&] { x.click(centreOf(w->Command2.widget()).x(), centreOf(w->Command2.widget()).y()); });
        steps.add(round + ": the no-backup question comes up active", boxUpAndActive<ui::MessageBoxDialog>,
                  [&] { x.key(keysym::Return); });
        steps.add(round + ": the report comes up active", [&] {
            const auto* box = shownBox<ui::MessageBoxDialog>();
            return box && box->windowTitle() == "最適化完了" && boxUpAndActive<ui::MessageBoxDialog>();
        }, [&] { x.key(keysym::Return); });
        steps.add(round + ": the window is back with the keyboard", [&] {
            return w->visible() && w->enabled() && noBoxUp() && holdsTheKeyboard(*w) &&
                   x.activeWindow() == static_cast<x11::WindowId>(w->window()->winId());
        }, [] {});
    }
    steps.add("the window closes", [] { return true; }, [&] { w->window()->close(); });
    QTimer::singleShot(0, [&] { steps.run(keyboardState); });
    f.mnuCompress->action()->trigger();  // modal: returns once the window has closed
    waitUntil([&] { return !shownForm("frmDBCompress"); }, 5000);
}

// Minimised with its owner and restored, five times: the window manager takes the focus from
// the owner before it minimises the box, and the box must not ask for the activation then
// (the manager would restore both at once).
TEST_F(KeyboardFocusTest, TheAboutBoxTakesEnterAfterTheMainWindowWasMinimisedAndRestored)
{
    class frmFind& f = start();
    const auto aboutUpAndActive = [&] {
        ui::Form* a = shownForm("frmAbout");
        return a && a->window()->windowHandle()->isExposed() && holdsTheKeyboard(*a) &&
               x.activeWindow() == static_cast<x11::WindowId>(a->window()->winId());
    };
    Steps steps;
    QElapsedTimer gone;
    for (int i = 1; i <= 5; ++i) {
        const std::string round = "round " + std::to_string(i) + ": ";
        steps.add(round + "the about box is up and active", aboutUpAndActive,
                  [&] { x.iconify(static_cast<x11::WindowId>(f.window()->winId())); });
        steps.add(round + "both windows are gone from the screen and stay gone", [&] {
            ui::Form* a = shownForm("frmAbout");
            const bool bothGone = a && !a->window()->windowHandle()->isExposed() && !f.window()->windowHandle()->isExposed();
            if (!bothGone)
                gone.invalidate();
            else if (!gone.isValid())
                gone.start();
            return bothGone && gone.elapsed() > 300;
        }, [&] {
            gone.start();
            x.press(keysym::Alt_L);
            x.key(keysym::Tab);
        });
        steps.add(round + "Alt is let go", [&] { return gone.elapsed() > 300; }, [&] { x.release(keysym::Alt_L); });
    }
    steps.add("the about box is back and active", aboutUpAndActive, [&] { x.key(keysym::Return); });
    steps.add("Enter closed the about box", [&] { return !shownForm("frmAbout"); }, [] {});
    QTimer::singleShot(0, [&] { steps.run(keyboardState); });
    f.mnuAbout->action()->trigger();  // modal
    waitUntil([&] { return !shownForm("frmAbout"); }, 5000);
    if (shownForm("frmAbout"))
        shownForm("frmAbout")->window()->close();
}

// ------------------------------------------------------------------ every window's boxes

// A box a row expects, and the keys that answer it: Enter, or where Enter would change what
// the row leaves alone, Esc (a box with a cancel button) or the access key of いいえ(&N) (a
// question with Yes and No only, which Esc does not answer).
struct ExpectedBox {
    enum Kind { Message, Input, Window };
    Kind kind;
    std::string title;  // a box's title; for a window, its form's name
    std::uint32_t key;  // Return, Escape, 'n', or a space (presses a window's focused button)
    std::string typed = {};  // typed into an input box before the key
};

// One action of one window that shows boxes: the user clicks a control, answers the boxes
// with the keyboard, and goes on working in the window.
struct BoxRow {
    std::string name;
    std::string form;                        // the window
    std::function<void()> open;              // as the user opens it, from the main window
    std::function<void(ui::Form&)> prepare;  // what the action needs, set by code (none: nothing)
    std::string clicked;                     // the control clicked
    std::vector<ExpectedBox> boxes;          // in the order they come
    std::string focusAfter;                  // the control that has the focus once the window is back
    std::string typedInto;                   // the box then clicked and typed into
    std::string goesTo = {};                 // the window that holds the keyboard when the window goes after its boxes
};

ui::Control* controlNamed(ui::Form& form, const std::string& name)
{
    for (ui::Control* c : form.controls())
        if (c->name() == name)
            return c;
    return nullptr;
}

QWidget* shownBoxOf(const ExpectedBox& b)
{
    if (b.kind == ExpectedBox::Window) {
        for (ui::Form* f : ui::loadedForms())
            if (f->name() == b.title && f->visible())
                return f->window();
        return nullptr;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const bool kind = b.kind == ExpectedBox::Message ? dynamic_cast<ui::MessageBoxDialog*>(w) != nullptr
                                                         : qobject_cast<QInputDialog*>(w) != nullptr;
        if (kind && w->isVisible() && w->windowTitle().toStdString() == b.title)
            return w;
    }
    return nullptr;
}

// The box is up, holds the activation in Qt and in the window manager's eyes, and its focus
// is where a key answers it: a message box's default button, an input box's text, a window's
// control.
bool upWithTheKeyboard(const ExpectedBox& b)
{
    QWidget* box = shownBoxOf(b);
    if (!box || QApplication::activeWindow() != box)
        return false;
    x11::Connection x;
    if (x.activeWindow() != static_cast<x11::WindowId>(box->winId()))
        return false;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != box)
        return false;
    switch (b.kind) {
    case ExpectedBox::Message: {
        const auto* button = qobject_cast<QPushButton*>(focus);
        return button && button->isDefault();
    }
    case ExpectedBox::Input:
        return qobject_cast<QLineEdit*>(focus) != nullptr;
    case ExpectedBox::Window:
        return true;
    }
    return false;
}

// No box, waiting window or record-count window is up.
bool nothingInTheWay()
{
    for (const char* name : {"frmProcessing", "frmRecCount"})
        for (ui::Form* f : ui::loadedForms())
            if (f->name() == name && f->visible())
                return false;
    return noBoxUp();
}

// A text of a few thousand lines, whose count the record-count window shows.
std::string manyLines()
{
    std::string s;
    for (int i = 0; i < 3000; ++i)
        s += "word" + std::to_string(i) + " : translation\r\n";
    return s;
}

TEST_F(KeyboardFocusTest, EveryWindowHoldsTheKeyboardAfterItsBoxesAndTheTypedKeyLandsInTheBoxClicked)
{
    class frmFind& f = start();
    host.realDialogs = true;
    const std::string source = file("source.txt");
    writeBytes(source, manyLines());
    using Box = ExpectedBox;
    const std::uint32_t no = 'n', space = ' ';
    const auto menu = [&f](ui::MenuItem* item) { return [item] { item->action()->trigger(); }; };
    const auto editor = [](ui::Form& form) -> class frmMstmnt& { return static_cast<class frmMstmnt&>(form); };
    const std::vector<BoxRow> rows = {
        {"the editor's move before the first entry", "frmMstmnt", menu(f.mnuOpen), nullptr, "Command2",
         {{Box::Message, "先頭レコード", keysym::Return}}, "Command2", "Text1"},
        {"the editor's save of a new entry without its headword", "frmMstmnt", menu(f.mnuOpen),
         [&](ui::Form& form) {
             editor(form).Command5_Click();  // add mode
             editor(form).Text3.setText("訳");
         },
         "Command6", {{Box::Message, "保存確認", keysym::Return}, {Box::Message, "入力必須項目", keysym::Return}}, "Text1",
         "Text1"},
        {"the editor's delete, not confirmed", "frmMstmnt", menu(f.mnuOpen), nullptr, "Command8",
         {{Box::Message, "削除確認", no}}, "Text3", "Text1"},
        {"the editor's search, cancelled at its save question", "frmMstmnt", menu(f.mnuOpen),
         [&](ui::Form& form) { editor(form).Text3.setText("変更"); }, "Command10",
         {{Box::Message, "変更確認", keysym::Escape}}, "Text3", "Text1"},
        {"the compaction started with no database chosen", "frmDBCompress", menu(f.mnuCompress), nullptr, "Command2",
         {{Box::Message, "最適化ファイル名なし", keysym::Return}}, "Command2", "Text1"},
        {"the compaction of a file that is no database, which fails after its wait", "frmDBCompress", menu(f.mnuCompress),
         [&](ui::Form& form) {
             auto& compaction = static_cast<class frmDBCompress&>(form);
             writeBytes(file("junk.mdb"), "no database");
             compaction.Combo1.addItem(file("junk.mdb"));
             compaction.Combo1.setListIndex(compaction.Combo1.listCount() - 1);
             compaction.Text1.setText(file("junk-backup.mdb"));
         },
         "Command2", {{Box::Message, "最適化の中止", keysym::Return}}, "Command2", "Text1"},
        {"the conversion started with no source", "frmDataConv", menu(f.mnuCnv), nullptr, "StartButton",
         {{Box::Message, "変換内容の確認", keysym::Return}, {Box::Message, "変換元テキストファイルの未選択", keysym::Return}},
         "StartButton", "TargetFile"},
        {"the conversion's count, cancelled in the record-count window", "frmDataConv", menu(f.mnuCnv),
         [&](ui::Form& form) {
             auto& conv = static_cast<class frmDataConv&>(form);
             conv.SourceFile.setText(source);
             conv.TargetFile.setText(file("converted.mdb"));
             // Each line of the count takes a moment, so that the user can cancel it.
             host.onHostCall = [] {
                 if (frmRecCountExists() && frmRecCount().visible())
                     waitMs(5);
             };
         },
         "StartButton",
         {{Box::Message, "変換内容の確認", keysym::Return}, {Box::Window, "frmRecCount", space},
          {Box::Message, "Wordmoor", keysym::Return}},
         "StartButton", "TargetFile"},
        {"the conversion run to its end, whose report closes the window", "frmDataConv", menu(f.mnuCnv),
         [&](ui::Form& form) {
             auto& conv = static_cast<class frmDataConv&>(form);
             writeBytes(file("two.txt"), "apple : ringo\r\nbanana : banana\r\n");
             conv.SourceFile.setText(file("two.txt"));
             conv.TargetFile.setText(file("two.mdb"));
         },
         "StartButton", {{Box::Message, "変換内容の確認", keysym::Return}, {Box::Message, "変換処理終了", keysym::Return}},
         "txtFind", "txtFind", "frmFind"},
        // Either answer to the line-end question may join or split entries: Enter answers
        // キャンセル, and nothing is made.
        {"the conversion of a source with lines appended in LF alone, whose line-end question Enter answers",
         "frmDataConv", menu(f.mnuCnv),
         [&](ui::Form& form) {
             auto& conv = static_cast<class frmDataConv&>(form);
             std::string appended;
             for (int i = 1; i <= 105; ++i)
                 appended += "■word" + std::to_string(i) + " : 訳" + std::to_string(i) + (i <= 100 ? "\r\n" : "\n");
             writeBytes(file("appended.txt"), wm::testing::sjis(appended));
             conv.SourceFile.setText(file("appended.txt"));
             conv.TargetFile.setText(file("appended.mdb"));
         },
         "StartButton", {{Box::Message, "変換内容の確認", keysym::Return}, {Box::Message, "改行コードの確認", keysym::Return}},
         "StartButton", "TargetFile"},
        {"the dictionary settings' edit with no dictionary chosen", "frmDicList", menu(f.mnuDicAdd),
         [](ui::Form& form) { static_cast<class frmDicList&>(form).DicList.addItem("sample"); }, "ButtonChange",
         {{Box::Message, "辞書の未選択", keysym::Return}}, "ButtonChange", "DicList"},
        {"the dictionary settings' new entry without its file", "frmDicList", menu(f.mnuDicAdd),
         [](ui::Form& form) { static_cast<class frmDicList&>(form).ButtonAdd_Click(); }, "ButtonOK",
         {{Box::Message, "辞書データファイルの未選択", keysym::Return}}, "ButtonOK", "Text1"},
        {"the wildcard builder's pattern too long", "frmSearch", menu(f.mnuWildCardBuilder),
         [](ui::Form& form) {
             auto& builder = static_cast<class frmSearch&>(form);
             builder.Text1.setText(std::string(200, 'a'));
             builder.Combo1.setText("99");
         },
         "Command1", {{Box::Message, "検索文字列の文字数超過", keysym::Return}}, "Command1", "Text2"},
        {"the compound builder with no headword text", "frmAddCondition",
         [&f] {
             f.mnuPreSrch->action()->trigger();
             f.mnuAddSearchCondition->action()->trigger();
         },
         nullptr, "Command1", {{Box::Message, "検索文字列なし", keysym::Return}}, "Command1", "Text1"},
        {"the word book's add of a headword it holds", "frmHistory", menu(f.mnuHistory),
         [&f](ui::Form& form) {
             f.txtFind.setText("");
             auto& book = static_cast<class frmHistory&>(form);
             book.List1.addItem("kiwi");
             book.List1.addItem("melon");
         },
         "Command1",
         {{Box::Input, "追加", keysym::Return, "kiwi"}, {Box::Message, "マイ ワードブックに登録済み", keysym::Return}},
         "Command1", "List1"},
        {"the word book's delete with no headword chosen", "frmHistory", menu(f.mnuHistory),
         [](ui::Form& form) { static_cast<class frmHistory&>(form).List1.addItem("lemon"); }, "Command2",
         {{Box::Message, "削除見出し語未選択", keysym::Return}}, "Command2", "List1"},
    };

    const auto formOf = [](const BoxRow& row) { return shownForm(row.form); };
    const auto windowOf = [](ui::Form* form) { return static_cast<x11::WindowId>(form->window()->winId()); };
    for (const BoxRow& row : rows) {
        SCOPED_TRACE(row.name);
        Steps steps;
        const std::string& r = row.name;
        QElapsedTimer prepared;
        std::unique_ptr<PressCounter> presses;
        std::string textBefore;
        int indexBefore = -1;
        char letter = 0;
        ui::TextBox* textBox = nullptr;
        ui::ListBox* listBox = nullptr;
        steps.add(r + ": the window opens", [] { return true; }, [&] { QTimer::singleShot(0, row.open); });
        steps.add(r + ": the window is up and holds the keyboard", [&] {
            ui::Form* form = formOf(row);
            return form && holdsTheKeyboard(*form) && x.activeWindow() == windowOf(form);
        }, [&] {
            if (row.prepare)
                row.prepare(*formOf(row));
            prepared.start();
        });
        // What the code changed (a layout, a caption) reaches the screen before the click.
        steps.add(r + ": the window is ready for the click", [&] {
            return (!row.prepare || prepared.elapsed() > 200) && holdsTheKeyboard(*formOf(row));
        }, [&] {
            const QPoint p = centreOf(controlNamed(*formOf(row), row.clicked)->widget());
            x.click(p.x(), p.y());
        });
        for (std::size_t i = 0; i < row.boxes.size(); ++i) {
            const ExpectedBox& box = row.boxes[i];
            steps.add(r + ": \"" + box.title + "\" comes up active with the keyboard",
                      [&box] { return upWithTheKeyboard(box); }, [&] {
                          if (!box.typed.empty())
                              x.type(box.typed);
                          x.key(box.key);
                      });
        }
        // The window, or the one it hands the keyboard to as it goes.
        const auto back = [&] { return row.goesTo.empty() ? formOf(row) : shownForm(row.goesTo); };
        steps.add(r + ": the window is back with the keyboard", [&] {
            ui::Form* form = back();
            return form && form->enabled() && nothingInTheWay() && holdsTheKeyboard(*form) &&
                   x.activeWindow() == windowOf(form) && (row.goesTo.empty() || !formOf(row));
        }, [&] {
            ui::Form& form = *back();
            EXPECT_TRUE(controlNamed(form, row.focusAfter)->hasFocus())
                << r << ": the focus is in " << describe(QApplication::focusWidget()) << ", not in " << row.focusAfter;
            ui::Control* target = controlNamed(form, row.typedInto);
            textBox = dynamic_cast<ui::TextBox*>(target);
            listBox = dynamic_cast<ui::ListBox*>(target);
            presses = std::make_unique<PressCounter>(target->widget());
            const QPoint p = endOf(target->widget());
            x.click(p.x(), p.y());
        });
        // A letter into a text box; into a list, the first letter of an entry not chosen, which
        // chooses that entry.
        steps.add(r + ": the click puts the focus into " + row.typedInto, [&] {
            return presses->presses > 0 && controlNamed(*back(), row.typedInto)->hasFocus();
        }, [&] {
            if (textBox) {
                textBefore = textBox->text();
                x.key('x');
                return;
            }
            indexBefore = listBox->listIndex();
            for (int i = 0; i < listBox->listCount(); ++i)
                if (const std::string entry = listBox->list(i); i != indexBefore && entry[0] >= 'a' && entry[0] <= 'z') {
                    letter = entry[0];
                    x.key(static_cast<std::uint32_t>(letter));
                    return;
                }
            ADD_FAILURE() << r << ": no entry of " << row.typedInto << " to choose by its first letter";
        }, 3000);
        steps.add(r + ": the key lands in " + row.typedInto, [&] {
            if (textBox)
                return typedInto(textBox->text(), textBefore, 'x');
            const int chosen = listBox->listIndex();
            return chosen >= 0 && chosen != indexBefore && listBox->list(chosen)[0] == letter;
        }, [&] {
            EXPECT_TRUE(holdsTheKeyboard(*back())) << r << ": " << keyboardState();
            if (textBox)
                x.key(keysym::BackSpace);
        }, 3000);
        steps.add(r + ": the window closes", [&] { return !textBox || textBox->text() == textBefore; }, [&] {
            ui::Form* form = formOf(row);
            if (!form)
                return;  // gone after its report
            if (auto* e = dynamic_cast<class frmMstmnt*>(form))
                e->CloseHandled = 1;  // closes without its save question
            form->window()->close();
        }, 3000);
        steps.add(r + ": the main window holds the keyboard again", [&] {
            return !formOf(row) && holdsTheKeyboard(f) && x.activeWindow() == windowOf(&f);
        }, [] {});
        steps.run([&] {
            std::string state = keyboardState();
            if (textBox)
                state += "; " + row.typedInto + " holds \"" + textBox->text() + "\"";
            if (listBox)
                state += "; " + row.typedInto + " has the entry " + std::to_string(listBox->listIndex()) + " chosen (" +
                         std::to_string(indexBefore) + " before the key, " + std::string(1, letter) + " typed)";
            return state;
        });
        host.onHostCall = nullptr;
        // A row that failed leaves nothing behind for the next one.
        for (ui::Form* left : ui::loadedForms())
            if (left->name() == row.form) {
                if (auto* e = dynamic_cast<class frmMstmnt*>(left))
                    e->CloseHandled = 1;
                left->unload();
                waitUntil([&] { return !formOf(row); }, 2000);
                break;
            }
    }
    EXPECT_FALSE(wm::testing::exists(file("appended.mdb"))) << "Enter on the line-end question made the target";
}

}  // namespace
