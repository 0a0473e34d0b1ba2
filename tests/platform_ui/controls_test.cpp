#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

class TestForm : public Form {
public:
    TestForm() : Form("frmTest")
    {
        setClientSize(6000, 4000);
        box.move(100, 100, 2000, 300);
        other.move(100, 600, 2000, 300);
        list.move(100, 1000, 2000, 1500);
        combo.move(2500, 100, 2000, 300);
        pic.move(2500, 600, 290, 255);
    }
    TextBox box{this, "Text1"};
    TextBox other{this, "Text2"};
    ListBox list{this, "List1"};
    ComboBox combo{this, "Combo1"};
    PictureBox pic{this, "Picture1"};
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        t::processEvents();
    }
    t::TestHost host;
    TestForm form;
};

}  // namespace

TEST_F(ControlsTest, GeometryIsInTwipsRoundedToPixels)
{
    form.box.setLeft(1001);   // 66.7 px -> 67 px -> 1005 twips
    EXPECT_EQ(form.box.left(), 1005);
    form.box.setWidth(1007);  // 67.1 -> 67
    EXPECT_EQ(form.box.width(), 1005);
    form.box.setWidth(-50);
    EXPECT_EQ(form.box.width(), 0);
}

TEST_F(ControlsTest, TypingFiresChangeForEveryCharacterInOrder)
{
    std::vector<std::string> seen;
    form.box.Change = [&] { seen.push_back(form.box.text()); };
    t::typeText(form.box, "abc");
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "ab", "abc"}));
}

TEST_F(ControlsTest, CodeWritesFireChangeAtOnceAndOnlyOnARealChange)
{
    int changes = 0;
    std::string inHandler;
    form.box.Change = [&] {
        ++changes;
        inHandler = form.box.text();
    };
    form.box.setText("apple");
    EXPECT_EQ(changes, 1);  // synchronously, before setText returns
    EXPECT_EQ(inHandler, "apple");
    form.box.setText("apple");
    EXPECT_EQ(changes, 1);
    form.box.setText("");
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlsTest, ChangeHandlersMayWriteTheBoxAgain)
{
    std::vector<std::string> seen;
    form.box.Change = [&] {
        seen.push_back(form.box.text());
        if (form.box.text() == "x")
            form.box.setText("xy");
    };
    form.box.setText("x");
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "xy"}));
    EXPECT_EQ(form.box.text(), "xy");
}

TEST_F(ControlsTest, KeyPressCanDiscardOrReplaceTypedAndPastedCharacters)
{
    std::vector<int> codes;
    form.box.KeyPress = [&](int& k) {
        codes.push_back(k);
        if (k >= '0' && k <= '9')
            k = 0;           // digits are discarded
        else if (k == 'a')
            k = 'A';         // a becomes A
    };
    t::typeText(form.box, "a1b");
    EXPECT_EQ(form.box.text(), "Ab");
    setClipboardText("x2a");
    t::pressKey(form.box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form.box.text(), "AbxA");
    EXPECT_EQ(codes, (std::vector<int>{'a', '1', 'b', 'x', '2', 'a'}));
}

TEST_F(ControlsTest, KeyPressSeesEnterAndEscape)
{
    std::vector<int> codes;
    form.box.KeyPress = [&](int& k) { codes.push_back(k); };
    t::pressKey(form.box, Qt::Key_Return);
    t::pressKey(form.box, Qt::Key_Escape);
    t::pressKey(form.box, Qt::Key_Backspace);
    EXPECT_EQ(codes, (std::vector<int>{13, 27, 8}));
}

TEST_F(ControlsTest, InputMethodTextGoesThroughKeyPress)
{
    form.box.KeyPress = [&](int& k) {
        if (k == U'語')
            k = 0;
    };
    form.box.setFocus();
    QInputMethodEvent e;
    e.setCommitString(QString::fromUtf8("辞書語"));
    QCoreApplication::sendEvent(form.box.widget(), &e);
    EXPECT_EQ(form.box.text(), "辞書");
}

namespace {
std::string times(int n, const std::string& c)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += c;
    return out;
}
}  // namespace

// A box's limit counts characters as the database counts them (a character outside the Basic
// Multilingual Plane takes two UTF-16 units and is one character) and binds what the user
// puts in, however it comes; a text written by code is shown whole, unless the box cuts
// written text too. No cut splits a character.
TEST_F(ControlsTest, TheLimitCountsCharactersAndBindsWhatTheUserPutsIn)
{
    const std::string y = "𠮷";            // U+20B9F
    const std::string a = "\U0001D44E";    // U+1D44E
    enum class Way { Write, Type, Paste, PasteKey, InputMethod, Drop };
    struct Case {
        const char* what;
        int limit;
        bool cutsWritten;
        std::string before;  // written by code before the limit is set
        int caret;           // UTF-16 units into `before`; -1: at its end
        int selected;        // UTF-16 units selected from the caret on
        Way way;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"written whole", 255, false, "", -1, 0, Way::Write, times(200, y), times(200, y)},
        {"written whole beyond the limit", 64, false, "", -1, 0, Way::Write, times(100, a), times(100, a)},
        {"written, cut by a box that cuts", 255, true, "", -1, 0, Way::Write, times(300, y), times(255, y)},
        {"written, cut after a whole character", 3, true, "", -1, 0, Way::Write, "x" + y + a + "z", "x" + y + a},
        {"typed up to the limit", 3, false, "ab", -1, 0, Way::Type, y + y, "ab" + y},
        // Two characters outside the Basic Multilingual Plane: two characters, four UTF-16 units.
        {"typed, within the limit in characters, over it in UTF-16 units", 2, false, y, -1, 0, Way::Type, y, y + y},
        {"pasted, within the limit in characters, over it in UTF-16 units", 2, false, "", -1, 0, Way::Paste, y + y, y + y},
        {"typed into a full box", 2, false, y + a, -1, 0, Way::Type, "c", y + a},
        {"typed into a longer text written by code", 3, false, "abcd", -1, 0, Way::Type, "e", "abcd"},
        {"pasted", 4, false, "ab", -1, 0, Way::Paste, y + y + y, "ab" + y + y},
        {"pasted in the middle", 4, false, "ab", 1, 0, Way::Paste, "XYZ", "aXYb"},
        {"pasted over a selection", 3, false, "a" + y + "b", 1, 2, Way::Paste, "XYZ", "aXb"},
        {"pasted with the keyboard", 3, false, "a", -1, 0, Way::PasteKey, y + y + y, "a" + y + y},
        {"from an input method", 3, false, "a", -1, 0, Way::InputMethod, a + a + a, "a" + a + a},
        {"dropped", 3, false, "a", -1, 0, Way::Drop, y + y + y, "a" + y + y},
        {"typed into a box that cuts written text", 3, true, "ab", -1, 0, Way::Type, a + a, "ab" + a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.box.setMaxLength(0);
        form.box.setCutsWrittenText(false);
        form.box.setText(c.before);
        form.box.setMaxLength(c.limit);
        form.box.setCutsWrittenText(c.cutsWritten);
        form.box.setSelStart(c.caret >= 0 ? c.caret : static_cast<int>(QString::fromStdString(c.before).size()));
        form.box.setSelLength(c.selected);
        std::vector<std::string> seen;
        form.box.Change = [&] { seen.push_back(form.box.text()); };
        QWidget* w = form.box.widget();
        switch (c.way) {
        case Way::Write: form.box.setText(c.input); break;
        case Way::Type: t::typeText(form.box, c.input); break;
        case Way::Paste: form.box.pasteText(c.input); break;
        case Way::PasteKey:
            setClipboardText(c.input);
            t::pressKey(form.box, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::InputMethod: {
            QInputMethodEvent e;
            e.setCommitString(QString::fromStdString(c.input));
            QCoreApplication::sendEvent(w, &e);
            break;
        }
        case Way::Drop: {
            QMimeData data;
            data.setText(QString::fromStdString(c.input));
            // The drop goes to the widget that accepted the drag's entry.
            const QPoint at(w->width() - 2, w->height() / 2);
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &enter);
            QDropEvent e(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
            break;
        }
        }
        form.box.Change = nullptr;
        EXPECT_EQ(form.box.text(), c.expected);
        if (c.way != Way::Write && c.expected != c.before) {
            EXPECT_EQ(seen, std::vector<std::string>{c.expected}) << "Change sees the kept text only";
        }
    }
    // A box that was never given a limit has none either.
    form.other.setText(times(40000, "x"));
    EXPECT_EQ(form.other.text(), times(40000, "x"));
}

TEST_F(ControlsTest, SetFocusFailsOnADisabledOrHiddenControl)
{
    EXPECT_TRUE(form.box.setFocus());
    form.box.setEnabled(false);
    EXPECT_FALSE(form.box.setFocus());
    form.box.setEnabled(true);
    form.box.setVisible(false);
    EXPECT_FALSE(form.box.setFocus());
}

// A control disabled or hidden while it has the focus takes it back once it is enabled or
// shown again, as long as no control of its window can hold the focus then (Qt moves the focus
// on at the disabling or hiding, and leaves it on the last control hidden).
TEST_F(ControlsTest, AControlDisabledOrHiddenWithTheFocusTakesItBackWhileNoneHoldsIt)
{
    enum Op { Focus, Disable, Enable, Hide, Show };
    struct Case {
        const char* what;
        std::vector<std::pair<Op, Control*>> steps;
        std::string focused;  // the control with the window's focus at the end ("" none)
    };
    Control* box = &form.box;
    Control* other = &form.other;
    Control* list = &form.list;
    Control* combo = &form.combo;
    const Case cases[] = {
        {"every control disabled, then enabled again",
         {{Focus, box}, {Disable, box}, {Disable, other}, {Disable, list}, {Disable, combo}, {Enable, box}, {Enable, other},
          {Enable, list}, {Enable, combo}},
         "Text1"},
        // As a button that disables the controls of its group (itself among them) before a box
        // and enables them again after it: the focus went on to the next ones meanwhile.
        {"the focus went on to controls disabled in turn; the first enabled again is not the one",
         {{Focus, other}, {Disable, box}, {Disable, other}, {Disable, list}, {Disable, combo}, {Enable, box}, {Enable, other},
          {Enable, list}, {Enable, combo}},
         "Text2"},
        {"the focus stays on the control it went on to, which is still enabled",
         {{Focus, box}, {Disable, box}, {Enable, box}}, "Text2"},
        {"the program put the focus elsewhere meanwhile: the claim is that control's",
         {{Focus, box}, {Disable, box}, {Focus, combo}, {Disable, other}, {Disable, list}, {Disable, combo}, {Enable, box},
          {Enable, other}, {Enable, list}},
         ""},
        {"the program put the focus elsewhere meanwhile: that control takes it back",
         {{Focus, box}, {Disable, box}, {Focus, combo}, {Disable, other}, {Disable, list}, {Disable, combo}, {Enable, box},
          {Enable, combo}},
         "Combo1"},
        {"controls disabled without the focus take nothing",
         {{Focus, list}, {Disable, box}, {Disable, other}, {Enable, box}, {Enable, other}}, "List1"},
        // As a button that hides the inputs (itself among them) for a wait and shows them again
        // in order: the focus went on to the next one, hidden in turn, and stayed there.
        {"every control hidden, then shown again in order",
         {{Focus, list}, {Hide, box}, {Hide, other}, {Hide, list}, {Hide, combo}, {Show, box}, {Show, other}, {Show, list},
          {Show, combo}},
         "List1"},
        {"a control shown again while a shown one holds the focus takes nothing",
         {{Focus, box}, {Hide, box}, {Show, box}}, "Text2"},
        {"hidden with the focus, then disabled and shown: it takes the focus back once enabled",
         {{Focus, box}, {Hide, box}, {Hide, other}, {Hide, list}, {Hide, combo}, {Disable, box}, {Show, box}, {Enable, box}},
         "Text1"},
    };
    for (const Case& c : cases) {
        for (Control* ctl : {box, other, list, combo}) {
            ctl->setEnabled(true);
            ctl->setVisible(true);
        }
        for (const auto& [op, ctl] : c.steps) {
            switch (op) {
            case Focus: ASSERT_TRUE(ctl->setFocus()) << c.what << ": " << ctl->name(); break;
            case Disable: ctl->setEnabled(false); break;
            case Enable: ctl->setEnabled(true); break;
            case Hide: ctl->setVisible(false); break;
            case Show: ctl->setVisible(true); break;
            }
        }
        const Control* focused = form.activeControl();
        EXPECT_EQ(focused ? focused->name() : "", c.focused) << c.what;
    }
}

TEST_F(ControlsTest, ListClickOnUserPicksAndOnCodeChangesOfTheIndex)
{
    for (const char* s : {"apple", "banana", "cherry"})
        form.list.addItem(s);
    int clicks = 0;
    form.list.Click = [&] { ++clicks; };
    const int rowH = form.list.listWidget()->visualItemRect(form.list.listWidget()->item(1)).center().y();
    t::mouseClick(form.list, kLeftButton, 10, rowH);
    EXPECT_EQ(form.list.listIndex(), 1);
    EXPECT_EQ(clicks, 1);
    t::mouseClick(form.list, kLeftButton, 10, rowH);  // the same row again reports again
    EXPECT_EQ(clicks, 2);
    t::pressKey(form.list, Qt::Key_Down);
    EXPECT_EQ(form.list.listIndex(), 2);
    EXPECT_EQ(clicks, 3);
    form.list.setListIndex(0);
    EXPECT_EQ(clicks, 4);
    form.list.clear();
    form.list.addItem("x");
    EXPECT_EQ(clicks, 4);  // filling the list reports nothing
}

TEST_F(ControlsTest, ListGeometryHelpers)
{
    for (int i = 0; i < 30; ++i)
        form.list.addItem("item " + std::to_string(i));
    const int h = form.list.itemHeightPixels();
    form.list.setItemHeightPixels(static_cast<int>(h * 1.3 + 0.5));
    EXPECT_EQ(form.list.itemHeightPixels(), static_cast<int>(h * 1.3 + 0.5));
    EXPECT_EQ(form.list.itemFromPoint(5, form.list.itemHeightPixels() * 2 + 1), 2);
    EXPECT_EQ(form.list.itemFromPoint(5, 100000), -1);
    form.list.setHorizontalExtentPixels(form.list.clientWidthPixels() * 2);
    EXPECT_EQ(form.list.horizontalExtentPixels(), form.list.clientWidthPixels() * 2);
}

// The horizontal scroll bar shows only when a row is wider than the list, and scrolls as far
// as the widest row, no farther than the list's horizontal extent.
TEST_F(ControlsTest, ListScrollsSidewaysOnlyWhenARowIsWiderThanTheList)
{
    form.show();
    QListWidget* list = form.list.listWidget();
    QScrollBar* bar = list->horizontalScrollBar();
    const int width = form.list.clientWidthPixels();
    form.list.setHorizontalExtentPixels(width * 2);
    const QFontMetrics fm(list->font());
    auto longText = [&](int pixels) {
        std::string s = "w";
        while (fm.horizontalAdvance(QString::fromStdString(s)) < pixels)
            s += "w";
        return s;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool scrolls;
        int maxAtLeast, maxAtMost;  // the scroll bar's range, when it scrolls
    };
    const Step steps[] = {
        {"short rows", [&] { form.list.addItem("apple"); form.list.addItem("pear"); }, false, 0, 0},
        {"a row half as wide again", [&] { form.list.addItem(longText(width * 3 / 2)); }, true, width / 2 - 12, width / 2 + 12},
        {"a row wider than the extent", [&] { form.list.addItem(longText(width * 3)); }, true, width - 2, width},
        {"the wide rows gone", [&] { form.list.removeItem(3); form.list.removeItem(2); }, false, 0, 0},
        {"a row changed to a wide one", [&] { form.list.setList(0, longText(width * 3 / 2)); }, true, width / 2 - 12, width / 2 + 12},
        {"emptied", [&] { form.list.clear(); }, false, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        t::processEvents();
        EXPECT_EQ(bar->isVisible(), s.scrolls);
        if (s.scrolls) {
            EXPECT_GE(bar->maximum(), s.maxAtLeast);
            EXPECT_LE(bar->maximum(), s.maxAtMost);
        }
    }
}

TEST_F(ControlsTest, ComboClickOnlyOnUserPicks)
{
    int clicks = 0;
    form.combo.Click = [&] { ++clicks; };
    form.combo.addItem("one");
    form.combo.addItem("two");
    form.combo.setText("two");
    EXPECT_EQ(form.combo.text(), "two");
    form.combo.clear();
    form.combo.addItem("one");
    form.combo.addItem("two");
    EXPECT_EQ(clicks, 0);
    form.combo.setText("one");
    t::pressKey(form.combo, Qt::Key_Down);
    EXPECT_EQ(form.combo.text(), "two");
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ComboItemsInsertedAtAnIndexKeepTheText)
{
    ComboBox address(&form, "Combo2", nullptr, true);
    int clicks = 0, changes = 0;
    address.Click = [&] { ++clicks; };
    address.Change = [&] { ++changes; };
    address.setText("typed");
    changes = 0;
    struct Step {
        const char* item;
        int index;
        std::vector<std::string> items;
    } steps[] = {
        {"a", 0, {"a"}},
        {"b", 0, {"b", "a"}},
        {"c", 1, {"b", "c", "a"}},
        {"d", -1, {"b", "c", "a", "d"}},
        {"e", 9, {"b", "c", "a", "d", "e"}},  // past the end: at the end
    };
    for (const Step& s : steps) {
        address.addItem(s.item, s.index);
        std::vector<std::string> items;
        for (int i = 0; i < address.listCount(); ++i)
            items.push_back(address.list(i));
        EXPECT_EQ(items, s.items) << s.item;
        EXPECT_EQ(address.text(), "typed") << s.item;
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 0);
}

TEST(ListBoxClientArea, IsTheListsOwnBeforeItsWindowIsShown)
{
    t::ensureApplication();
    t::TestHost host;
    TestForm hidden;  // never shown
    hidden.list.move(100, 1000, 3000, 1500);
    const int width = hidden.list.clientWidthPixels(), height = hidden.list.clientHeightPixels();
    // The list's own size, less its frame.
    EXPECT_GT(width, 3000 / 15 - 10);
    EXPECT_LE(width, 3000 / 15);
    EXPECT_GT(height, 1500 / 15 - 10);
    EXPECT_LE(height, 1500 / 15);
    hidden.show();
    t::processEvents();
    EXPECT_EQ(hidden.list.clientWidthPixels(), width);
    EXPECT_EQ(hidden.list.clientHeightPixels(), height);
}

TEST_F(ControlsTest, PicturePressOfAnyButtonAndReleaseToTheControlThatTookIt)
{
    std::vector<std::string> events;
    form.pic.MouseDown = [&](int b, int, float, float) {
        events.push_back("down " + std::to_string(b));
        form.pic.setVisible(false);  // hidden while the button is still down
    };
    form.pic.MouseUp = [&](int b, int, float, float) { events.push_back("up " + std::to_string(b)); };
    for (int b : {kLeftButton, kRightButton, kMiddleButton}) {
        form.pic.setVisible(true);
        t::processEvents();
        t::mousePress(form.pic, b);
        t::mouseRelease(form.pic, b);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"down 1", "up 1", "down 2", "up 2", "down 4", "up 4"}));
}

TEST(ListBoxBeforeShow, MeasuresItsClientAreaAsItWillBeShown)
{
    t::ensureApplication();
    t::TestHost host;
    // The sizes a load step reads before the window is first shown are those of the shown list.
    TestForm hidden;
    const int widthBefore = hidden.list.clientWidthPixels();
    const int heightBefore = hidden.list.clientHeightPixels();
    hidden.show();
    t::processEvents();
    EXPECT_EQ(widthBefore, hidden.list.clientWidthPixels());
    EXPECT_EQ(heightBefore, hidden.list.clientHeightPixels());
    EXPECT_GT(widthBefore, 120);  // 2000 twips less the list's frame
    EXPECT_LE(widthBefore, 2000 / 15);
}

TEST(LabelAutoSize, TakesTheSizeOfItsCaption)
{
    t::ensureApplication();
    t::TestHost host;
    Form form("frmLabels");
    form.setClientSize(6000, 2000);
    Label left(&form, "Label1"), right(&form, "Label2");
    // Heights too small for a line of the font, widths too small for the captions.
    left.move(120, 150, 300, 60);
    left.setCaption("見出し語が");
    right.move(120, 600, 300, 60);
    right.setAlignment(Label::Align::Right);
    right.setCaption("選択中の辞書：");
    const int lineTwips = toTwips(QFontMetrics(left.widget()->font()).height());
    for (Label* l : {&left, &right}) {
        l->setAutoSize(true);
        EXPECT_GE(l->height(), lineTwips) << l->name();
        EXPECT_GE(l->width(), l->textWidth(l->caption())) << l->name();
        EXPECT_EQ(l->top(), l->name() == "Label1" ? 150 : 600);
    }
    EXPECT_EQ(left.left(), 120);
    EXPECT_EQ(right.left() + right.width(), 420);  // the right edge stays
    // A new caption resizes it again.
    const int before = left.width();
    left.setCaption("見出し語が長くなりました");
    EXPECT_GT(left.width(), before);
    EXPECT_EQ(left.left(), 120);
}

TEST_F(ControlsTest, APressDeliveredAgainRunsItsHandlerOnce)
{
    // X11 hands a press over a second time, with its first time stamp, when the press's
    // handler ran a modal window; the handler must not run twice.
    std::vector<std::string> presses;
    form.pic.MouseDown = [&](int, int, float, float) { presses.push_back("pic"); };
    form.other.MouseDown = [&](int, int, float, float) { presses.push_back("other"); };
    auto press = [](Control& c, quint64 timestamp) {
        QWidget* w = c.widget();
        const QPointF local(3, 3);
        QMouseEvent e(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        e.setTimestamp(timestamp);
        QApplication::sendEvent(w, &e);
        QMouseEvent r(QEvent::MouseButtonRelease, local, w->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
        r.setTimestamp(timestamp + 1);
        QApplication::sendEvent(w, &r);
    };
    press(form.pic, 5000);
    press(form.other, 5100);   // the modal window's own presses come in between
    press(form.pic, 5000);     // delivered again
    press(form.pic, 5200);     // a new press
    EXPECT_EQ(presses, (std::vector<std::string>{"pic", "other", "pic"}));
}
