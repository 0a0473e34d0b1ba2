// A KeyPress handler acts the same on every kind of box: the code it leaves is what is typed
// (a replaced code is typed in its place, 0 types nothing), for keys typed, text committed by
// an input method and text pasted alike; and a cut goes through it as the code of Ctrl+X, so
// that a box whose handler discards every key keeps its text.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

// Every kind of box a KeyPress handler sits on in the program's windows.
enum class Kind { Line, Lines, EditableCombo, ListCombo, List };

class KeyBoxes : public Form {
public:
    KeyBoxes() : Form("frmKeys")
    {
        setClientSize(9000, 5000);
        line.move(100, 100, 2500, 300);
        lines.move(100, 600, 2500, 900);
        editable.move(3000, 100, 2500, 300);
        picker.move(3000, 600, 2500, 300);
        list.move(6000, 100, 2500, 3000);
        for (int i = 1; i <= 30; ++i) {
            picker.addItem(std::to_string(i));
            list.addItem(std::to_string(i));
        }
        picker.addItem("abc");
        list.addItem("abc");
    }
    Control& box(Kind k)
    {
        switch (k) {
        case Kind::Line: return line;
        case Kind::Lines: return lines;
        case Kind::EditableCombo: return editable;
        case Kind::ListCombo: return picker;
        case Kind::List: return list;
        }
        return line;
    }
    // What the box shows: its text, or the item chosen in a list ("" for none).
    std::string shown(Kind k) const
    {
        switch (k) {
        case Kind::Line: return line.text();
        case Kind::Lines: return lines.text();
        case Kind::EditableCombo: return editable.text();
        case Kind::ListCombo: return picker.text();
        case Kind::List: return list.listIndex() < 0 ? std::string() : list.list(list.listIndex());
        }
        return {};
    }
    TextBox line{this, "Text1"};
    TextBox lines{this, "Text2", nullptr, true};
    ComboBox editable{this, "Combo1", nullptr, true};
    ComboBox picker{this, "Combo2"};
    ListBox list{this, "List1"};
};

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Line: return "a text box";
    case Kind::Lines: return "a multi-line text box";
    case Kind::EditableCombo: return "an editable combo box";
    case Kind::ListCombo: return "a combo box of its list only";
    case Kind::List: return "a list box";
    }
    return "";
}

// The widget the window system hands the control's keys to once it has the focus.
QWidget* focusedWidget(Control& c)
{
    c.setFocus();
    QWidget* w = c.widget();
    return w->focusProxy() ? w->focusProxy() : w;
}

// One character typed: a key of the keyboard for ASCII, else the text of a key no keyboard
// has (as a key event hands over what an input method types without composing).
void typeCharacter(Control& c, const QString& ch)
{
    QWidget* w = focusedWidget(c);
    if (ch.size() == 1 && ch.at(0).unicode() < 0x80) {
        QTest::keyClick(w, ch.at(0).toLatin1());
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

void press(Control& c, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focusedWidget(c), static_cast<Qt::Key>(key), modifiers);
}

// The filter of the program's count boxes: digits and Backspace pass, a full-width digit
// becomes its ASCII digit, every other key is dropped.
void digitsOnly(int& k)
{
    if (k == kKeyBack || (k >= '0' && k <= '9'))
        return;
    if (k >= 0xFF10 && k <= 0xFF19) {
        k = '0' + (k - 0xFF10);
        return;
    }
    k = 0;
}

constexpr Kind kEveryKind[] = {Kind::Line, Kind::Lines, Kind::EditableCombo, Kind::ListCombo, Kind::List};

}  // namespace

// Each kind of box under a filter that converts full-width digits and drops everything else.
// A box that shows a list takes what is left as the start of an item to choose, as it takes
// typed text.
TEST(KeyFilters, TheCodeAHandlerLeavesIsWhatEveryKindOfBoxTakes)
{
    t::TestHost host;
    enum class Way { Typed, InputMethod };
    struct Case {
        const char* what;
        Way way;
        const char* input;
        std::vector<int> seen;  // the codes KeyPress sees, once each
        const char* shown;
    } cases[] = {
        {"a full-width digit typed", Way::Typed, "３", {0xFF13}, "3"},
        {"a digit typed", Way::Typed, "7", {'7'}, "7"},
        {"a letter typed", Way::Typed, "a", {'a'}, ""},
        {"an input method's commit of digits and a letter", Way::InputMethod, "１ａ２", {0xFF11, 0xFF41, 0xFF12}, "12"},
        {"an input method's commit of a full-width letter", Way::InputMethod, "ｘ", {0xFF58}, ""},
    };
    for (const Kind kind : kEveryKind) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + ", " + c.what);
            KeyBoxes form;
            form.show();
            t::processEvents();
            Control& box = form.box(kind);
            std::vector<int> seen;
            int clicks = 0;
            box.KeyPress = [&seen](int& k) {
                seen.push_back(k);
                digitsOnly(k);
            };
            box.Click = [&clicks] { ++clicks; };
            if (c.way == Way::Typed)
                typeCharacter(box, QString::fromUtf8(c.input));
            else
                t::commitText(box, c.input);
            EXPECT_EQ(seen, c.seen);
            EXPECT_EQ(form.shown(kind), c.shown);
            if (kind == Kind::ListCombo || kind == Kind::List) {
                EXPECT_EQ(clicks, *c.shown ? 1 : 0) << "a row chosen by the keys is a user's pick";
            }
        }
    }
}

// Pasted text goes through KeyPress character by character in every box that takes text.
TEST(KeyFilters, PastedTextGoesThroughKeyPressInEveryBoxThatTakesText)
{
    t::TestHost host;
    for (const Kind kind : {Kind::Line, Kind::Lines, Kind::EditableCombo}) {
        for (const auto& [keys, modifiers] : {std::pair{Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier}}) {
            SCOPED_TRACE(std::string(kindName(kind)) + ", " + QKeySequence(keys | modifiers).toString().toStdString());
            KeyBoxes form;
            form.show();
            t::processEvents();
            Control& box = form.box(kind);
            std::vector<int> seen;
            box.KeyPress = [&seen](int& k) {
                seen.push_back(k);
                digitsOnly(k);
            };
            setClipboardText("1a２");
            press(box, keys, modifiers);
            EXPECT_EQ(form.shown(kind), "12");
            EXPECT_EQ(seen, (std::vector<int>{'1', 'a', 0xFF12}));
        }
    }
}

namespace {

// Runs the named entry of the box's context menu (found by the key its caption names, as the
// menu shows it), once the menu is up; the menu is closed in any case.
void chooseFromContextMenu(Control& c, QKeySequence::StandardKey key)
{
    QWidget* w = focusedWidget(c);
    bool found = false;
    QTimer::singleShot(0, [&] {
        const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(top);
            if (!menu || !menu->isVisible())
                continue;
            for (QAction* a : menu->actions())
                if (!found && a->text().section(QLatin1Char('\t'), -1) == shortcut) {
                    found = true;
                    a->trigger();
                }
            menu->close();
        }
    });
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        w = area->viewport();  // a click of the right button lands in the text, not the frame
    const QPoint at(4, 4);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    EXPECT_TRUE(found) << "the context menu has no entry for " << QKeySequence(key).toString().toStdString();
}

}  // namespace

// A box whose KeyPress discards every key (the path box that only the file chooser fills):
// no key, input method, paste or cut changes its text, and the clipboard keeps what it held.
TEST(KeyFilters, ABoxThatDiscardsEveryKeyKeepsItsTextThroughCutPasteAndBackspace)
{
    t::TestHost host;
    const std::string path = "/dic/eijiro.mdb";
    struct Action {
        const char* what;
        std::function<void(Control&)> act;
        bool textBoxesOnly = false;
    } actions[] = {
        {"Ctrl+X", [](Control& c) { press(c, Qt::Key_X, Qt::ControlModifier); }},
        {"Shift+Delete", [](Control& c) { press(c, Qt::Key_Delete, Qt::ShiftModifier); }},
        {"Ctrl+V", [](Control& c) { press(c, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [](Control& c) { press(c, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"Backspace", [](Control& c) { press(c, Qt::Key_Backspace, Qt::NoModifier); }},
        {"a letter", [](Control& c) { typeCharacter(c, QStringLiteral("a")); }},
        {"an input method's commit", [](Control& c) { t::commitText(c, "辞書"); }},
        {"the context menu's cut", [](Control& c) { chooseFromContextMenu(c, QKeySequence::Cut); }, true},
        {"the context menu's paste", [](Control& c) { chooseFromContextMenu(c, QKeySequence::Paste); }, true},
    };
    for (const Kind kind : {Kind::Line, Kind::Lines, Kind::EditableCombo}) {
        for (const Action& a : actions) {
            if (a.textBoxesOnly && kind == Kind::EditableCombo)
                continue;  // the field of a combo box has no context menu
            SCOPED_TRACE(std::string(kindName(kind)) + ", " + a.what);
            KeyBoxes form;
            form.show();
            t::processEvents();
            Control& box = form.box(kind);
            std::vector<int> seen;
            box.KeyPress = [&seen](int& k) {
                seen.push_back(k);
                k = 0;
            };
            if (kind == Kind::EditableCombo) {
                form.editable.setText(path);
                form.editable.comboWidget()->lineEdit()->selectAll();
            } else {
                auto& text = static_cast<TextBox&>(box);
                text.setText(path);
                text.selectAll();
            }
            setClipboardText("clip");
            a.act(box);
            EXPECT_EQ(form.shown(kind), path);
            EXPECT_EQ(clipboardText(), "clip");
            EXPECT_FALSE(seen.empty()) << "KeyPress never saw it";
        }
    }
}

// Without a handler that refuses it, a cut still cuts: the code of Ctrl+X (24) goes through
// KeyPress like any other key, and a handler that leaves it lets the box cut.
TEST(KeyFilters, ACutThatKeyPressLeavesCutsTheSelection)
{
    t::TestHost host;
    for (const Kind kind : {Kind::Line, Kind::Lines, Kind::EditableCombo}) {
        SCOPED_TRACE(kindName(kind));
        KeyBoxes form;
        form.show();
        t::processEvents();
        Control& box = form.box(kind);
        std::vector<int> seen;
        box.KeyPress = [&seen](int& k) { seen.push_back(k); };
        if (kind == Kind::EditableCombo) {
            form.editable.setText("/dic/eijiro.mdb");
            form.editable.comboWidget()->lineEdit()->selectAll();
        } else {
            auto& text = static_cast<TextBox&>(box);
            text.setText("/dic/eijiro.mdb");
            text.selectAll();
        }
        setClipboardText("clip");
        press(box, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(form.shown(kind), "");
        EXPECT_EQ(clipboardText(), "/dic/eijiro.mdb");
        EXPECT_EQ(seen, (std::vector<int>{24}));
    }
}
