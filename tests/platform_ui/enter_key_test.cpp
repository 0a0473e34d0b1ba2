// Enter presses the button that has the focus, in message boxes, input boxes and windows; the
// default button takes Enter only while the focus is on a control that is no command button.
// The button that would take Enter is drawn as the default, so the frame moves with the focus.
// The keypad's Enter is Enter (it comes with the keypad modifier).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/host.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

struct EnterKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
// The main keyboard's Enter and the keypad's, as the window system hands them over.
const std::vector<EnterKey> kEnterKeys = {{"Return", Qt::Key_Return, Qt::NoModifier},
                                          {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};

// Sends the key to whichever widget has the focus, as the keyboard would. The ASSERT_NE returns
// only from this helper, so the calling test goes on after logging the failure.
void keyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClick(focus, key, modifiers);
}

// A box's push buttons from left to right.
std::vector<QPushButton*> buttonsOf(QWidget& box)
{
    // Only visible buttons are kept, so hidden ones in the box never shift the indices.
    std::vector<QPushButton*> buttons;
    for (QPushButton* b : box.findChildren<QPushButton*>())
        if (b->isVisible())
            buttons.push_back(b);
    // Sorting by x makes index 0 the leftmost button, which matches the left-to-right order of a
    // ButtonSet's answers.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

// Which of the buttons are drawn as the default, as "x" (drawn) and "-" (not) in their order.
std::string drawnDefaults(const std::vector<QPushButton*>& buttons)
{
    // Example: three buttons with only the second drawn as the default give "-x-".
    std::string s;
    for (QPushButton* b : buttons)
        s += b->isDefault() ? 'x' : '-';
    return s;
}

// Builds the expected frame string: count dashes with an 'x' at index. For example, frameOn(2, 3)
// is "--x". The index must be below count.
std::string frameOn(std::size_t index, std::size_t count)
{
    std::string s(count, '-');
    s[index] = 'x';
    return s;
}

// ------------------------------------------------------------------ message boxes

struct ButtonSet {
    const char* name;
    // Passed as the message box style, with a kDefaultFlags entry added by the test.
    int style;
    std::vector<int> answers;  // left to right
};
const std::vector<ButtonSet> kButtonSets = {
    {"OK", mb::OKOnly, {mb::OK}},
    {"OK/キャンセル", mb::OKCancel, {mb::OK, mb::Cancel}},
    {"はい/いいえ", mb::YesNo, {mb::Yes, mb::No}},
    {"はい/いいえ/キャンセル", mb::YesNoCancel, {mb::Yes, mb::No, mb::Cancel}},
};
// Indexed by the zero-based default button: entry 0 adds no flag, so the first button stays the
// default. No set has more than three answers, so three entries cover every index the test uses.
const int kDefaultFlags[] = {0, mb::DefaultButton2, mb::DefaultButton3};

// A message box shown (not run: the test presses its keys and reads its answer).
class ShownMessageBox {
public:
    // The box is shown and activated, and events are processed before the buttons are read,
    // because buttonsOf keeps only visible buttons and the focus settles only once the window is
    // active.
    explicit ShownMessageBox(int style) : box_(request(style))
    {
        box_.show();
        box_.activateWindow();
        t::processEvents();
        buttons = buttonsOf(box_);
    }
    MessageBoxDialog& box() { return box_; }
    // Left to right, as buttonsOf sorts them; focused() and drawnDefaults index this list.
    std::vector<QPushButton*> buttons;
    // The index of the button with the focus, or -1.
    int focused() const
    {
        // Compares the application's focus widget with each button pointer; focus on anything
        // else, or on nothing, gives -1.
        const auto it = std::find(buttons.begin(), buttons.end(), QApplication::focusWidget());
        return it == buttons.end() ? -1 : static_cast<int>(it - buttons.begin());
    }

private:
    static MessageBoxRequest request(int style)
    {
        MessageBoxRequest r;
        r.title = "削除確認";
        r.text = "選択中のマイ ワードブックの項目を削除してよろしいですか？";
        // mb::Question is always added on top of the caller's style.
        r.style = style | mb::Question;
        return r;
    }
    MessageBoxDialog box_;
};

}  // namespace

// Runs every combination of button set, default button, focused button and Enter key, which is
// 1+4+9 = 14 focus/default pairs, times two keys.
TEST(EnterKey, InEveryMessageBoxEnterAnswersWithTheButtonThatHasTheFocus)
{
    t::ensureApplication();
    for (const ButtonSet& set : kButtonSets) {
        const std::size_t n = set.answers.size();
        for (std::size_t def = 0; def < n; ++def) {
            for (std::size_t focus = 0; focus < n; ++focus) {
                for (const EnterKey& key : kEnterKeys) {
                    SCOPED_TRACE(std::string(set.name) + ", default " + std::to_string(def + 1) + ", focus on " +
                                 std::to_string(focus + 1) + ", " + key.name);
                    // A fresh box each time, because Enter closes the one before.
                    ShownMessageBox shown(set.style | kDefaultFlags[def]);
                    ASSERT_EQ(shown.buttons.size(), n);
                    ASSERT_EQ(shown.focused(), static_cast<int>(def)) << "the box opens with the focus on its default";
                    EXPECT_EQ(drawnDefaults(shown.buttons), frameOn(def, n));
                    // Tab moves the focus along the buttons, as the user moves it; the frame follows.
                    for (std::size_t i = def; i != focus; i = (i + 1) % n)
                        keyToFocus(Qt::Key_Tab);
                    // The Tab loop above wraps from the last button to the first. Example: three
                    // buttons, default index 1 and focus index 0 give i = 1, 2, 0, which is two
                    // Tabs.
                    ASSERT_EQ(shown.focused(), static_cast<int>(focus));
                    EXPECT_EQ(drawnDefaults(shown.buttons), frameOn(focus, n)) << "the default frame stayed behind";
                    // Enter must answer with the focused button's answer, not the default's, and
                    // close the box.
                    keyToFocus(key.key, key.modifiers);
                    EXPECT_FALSE(shown.box().isVisible()) << "Enter left the box open";
                    EXPECT_EQ(shown.box().answer(), set.answers[focus]);
                }
            }
        }
    }
}

TEST(EnterKey, InAMessageBoxSpaceEscAndTheArrowKeysKeepTheirWork)
{
    t::ensureApplication();
    struct Case {
        const char* what;
        int style;
        std::vector<Qt::Key> keys;  // to the widget with the focus
        // A value of 0 or more is the index expected to hold both the focus and the default frame
        // while the box stays open.
        int focusAfter;             // -1: the box has closed
        // Read only when the box has closed; the 0 in the open cases is never checked.
        int answer;                 // when it closed
    };
    const std::vector<Case> cases = {
        {"Space presses the focused button", mb::YesNoCancel, {Qt::Key_Tab, Qt::Key_Space}, -1, mb::No},
        {"Esc answers キャンセル wherever the focus is", mb::YesNoCancel, {Qt::Key_Tab, Qt::Key_Escape}, -1, mb::Cancel},
        {"Esc answers the OK of a box with OK alone", mb::OKOnly, {Qt::Key_Escape}, -1, mb::OK},
        {"Esc leaves a はい/いいえ question open", mb::YesNo | mb::DefaultButton2, {Qt::Key_Escape}, 1, 0},
        {"Right moves the focus to the next button", mb::YesNoCancel, {Qt::Key_Right}, 1, 0},
        {"Left moves it back", mb::YesNoCancel | mb::DefaultButton3, {Qt::Key_Left}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own box, since several cases close theirs.
        ShownMessageBox shown(c.style);
        for (Qt::Key k : c.keys)
            keyToFocus(k);
        if (c.focusAfter < 0) {
            EXPECT_FALSE(shown.box().isVisible());
            EXPECT_EQ(shown.box().answer(), c.answer);
            continue;
        }
        EXPECT_TRUE(shown.box().isVisible());
        EXPECT_EQ(shown.focused(), c.focusAfter);
        // While the box stays open, the default frame must sit on the focused button, as Enter
        // would press it.
        EXPECT_EQ(drawnDefaults(shown.buttons), frameOn(static_cast<std::size_t>(c.focusAfter), shown.buttons.size()));
    }
}

// ------------------------------------------------------------------ the input box

namespace {

// Opens a box through the program's own host; `act` presses its keys once it is up and active
// (a box still open afterwards is cancelled and fails the test, so nothing waits for a user).
void withShownBox(const std::function<void()>& open, const std::function<void(QDialog&)>& act)
{
    // The timer is started before open() and lives until open() returns, so its 10 ms ticks fire
    // while open() waits on the box.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Ticks are ignored until a visible modal dialog exists, and then until it is the active
        // window; only then do key clicks reach it.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        if (QApplication::activeWindow() != dialog) {
            dialog->activateWindow();  // keys reach the box once it is active
            return;
        }
        // Stopping first makes act run exactly once, even if act itself processes events.
        timer.stop();
        act(*dialog);
        // Rejecting a box left open lets open() return, so a failed act cannot hang the test.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the box is still open";
            dialog->reject();
        }
    });
    timer.start();
    open();
}

std::optional<std::string> runInputBox(const std::function<void(QDialog&)>& act)
{
    // Stays empty when the box is cancelled. An OK answer is expected to be "apple", the third
    // value handed to inputBox.
    std::optional<std::string> answer;
    withShownBox([&] { answer = host().inputBox({"マイ ワードブックに追加する見出し語を入力してください...", "追加", "apple"}); },
                 act);
    return answer;
}

QPushButton* buttonNamed(const std::vector<QPushButton*>& buttons, const std::string& text)
{
    // Matches the button's text exactly and returns null when no button has it.
    for (QPushButton* b : buttons)
        if (b->text().toStdString() == text)
            return b;
    return nullptr;
}

}  // namespace

TEST(EnterKey, InTheInputBoxEnterAnswersWithTheButtonThatHasTheFocusAndFromTheTextWithOK)
{
    t::ensureApplication();
    setHost(nullptr);  // the program's own host: the real input box
    struct Case {
        // An empty string puts the focus on the line edit instead of a button.
        const char* focus;  // "" the text
        std::optional<std::string> answer;
    };
    // From the text and from OK, Enter answers with the text; from キャンセル, it answers with nothing.
    const std::vector<Case> cases = {{"", "apple"}, {"OK", "apple"}, {"キャンセル", std::nullopt}};
    for (const Case& c : cases) {
        for (const EnterKey& key : kEnterKeys) {
            SCOPED_TRACE(std::string("focus on ") + (*c.focus ? c.focus : "the text") + ", " + key.name);
            std::string drawn;
            const auto answer = runInputBox([&](QDialog& dialog) {
                const std::vector<QPushButton*> buttons = buttonsOf(dialog);
                QPushButton* ok = buttonNamed(buttons, "OK");
                QPushButton* cancel = buttonNamed(buttons, "キャンセル");
                // A failed ASSERT returns only from this lambda. withShownBox then finds the box
                // still open, records a failure and rejects it.
                ASSERT_TRUE(ok && cancel);
                QWidget* target = *c.focus ? static_cast<QWidget*>(buttonNamed(buttons, c.focus))
                                           : static_cast<QWidget*>(dialog.findChild<QLineEdit*>());
                // TabFocusReason gives the focus as if the user had tabbed there.
                target->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), target);
                // Records which buttons were drawn as the default just before Enter, concatenated
                // by name, for the check after the box has closed.
                drawn = std::string(ok->isDefault() ? "OK" : "") + (cancel->isDefault() ? "キャンセル" : "");
                keyToFocus(key.key, key.modifiers);
            });
            EXPECT_EQ(answer, c.answer);
            // The frame must be on the focused button, or on OK when the text has the focus.
            EXPECT_EQ(drawn, *c.focus ? c.focus : "OK") << "the button drawn as the default";
        }
    }
}

namespace {

// The style as a desktop theme makes it: stock icons on the buttons of dialogs' button boxes.
class IconsOnDialogButtons : public QProxyStyle {
public:
    // Wraps a new instance of the current style, looked up by name, and forces only the button-box
    // icon hint on. Every other hint goes to the wrapped style.
    IconsOnDialogButtons() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

TEST(EnterKey, TheInputTheFontAndTheColourBoxesDrawTheirButtonsAsTheMessageBoxesDoWithoutStockIcons)
{
    t::ensureApplication();
    setHost(nullptr);
    // Restores the previous style by name when the test leaves scope, including after an early
    // ASSERT return.
    struct StyleBack {
        QString name = QApplication::style()->name();
        ~StyleBack() { QApplication::setStyle(name); }
    } styleBack;
    // QApplication takes ownership of the style object passed to setStyle.
    QApplication::setStyle(new IconsOnDialogButtons);
    {
        // Confirms the proxy really puts icons on a plain button box; without icons here, the
        // check below could not fail.
        QDialogButtonBox plain(QDialogButtonBox::Ok);
        ASSERT_FALSE(plain.button(QDialogButtonBox::Ok)->icon().isNull()) << "the style gives no stock icons";
    }
    struct Case {
        const char* box;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"input box", [] { host().inputBox({"検索する辞書レコードの見出し語を入力してください...", "検索", ""}); }},
        {"font box", [] { host().fontDialog({}); }},
        {"colour box", [] { host().colourDialog(0xFF0000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        std::vector<std::string> withIcons;
        std::vector<std::string> texts;
        withShownBox(c.open, [&](QDialog& dialog) {
            for (QPushButton* b : buttonsOf(dialog)) {
                texts.push_back(b->text().toStdString());
                if (!b->icon().isNull())
                    withIcons.push_back(b->text().toStdString());
            }
            // The box is only inspected, so it is rejected here to let open() return.
            dialog.reject();
        });
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), "OK") != texts.end());
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), "キャンセル") != texts.end());
        // Lists the texts of any buttons that carry an icon.
        EXPECT_TRUE(withIcons.empty()) << "a stock icon on " << ::testing::PrintToString(withIcons);
    }
}

// ------------------------------------------------------------------ windows

namespace {

class ButtonForm : public Form {
public:
    // The three command buttons stand in one row at y 3000, left to right in the order Command1,
    // Command2, Command3. The other controls sit above them.
    ButtonForm() : Form("frmButtons")
    {
        setClientSize(6000, 4000);
        text.move(100, 100, 2000, 300);
        check.move(100, 500, 2000, 255);
        combo.move(100, 900, 2000, 300);
        multi.move(100, 1300, 2000, 900);
        ok.move(100, 3000, 1000, 375);
        other.move(1200, 3000, 1000, 375);
        cancel.move(2300, 3000, 1000, 375);
        // Each Click appends the button's name, so a test sees both which buttons were pressed and
        // how many times.
        for (CommandButton* b : {&ok, &other, &cancel})
            b->Click = [this, b] { pressed.push_back(b->name()); };
    }
    TextBox text{this, "Text1"};
    CheckBox check{this, "Check1"};
    ComboBox combo{this, "Combo1"};
    // The tests use this box as the multi-line one.
    TextBox multi{this, "Text2", nullptr, true};
    CommandButton ok{this, "Command1"};
    CommandButton other{this, "Command2"};
    CommandButton cancel{this, "Command3"};
    std::vector<std::string> pressed;

    // Left to right, matching the positions set in the constructor.
    std::vector<CommandButton*> buttons() { return {&ok, &other, &cancel}; }
    // Same "x"/"-" form as drawnDefaults, read from the form's own drawnAsDefault.
    std::string drawn()
    {
        std::string s;
        for (CommandButton* b : buttons())
            s += b->drawnAsDefault() ? 'x' : '-';
        return s;
    }
};

// host is declared before form, so it is built first and destroyed after form.
class EnterInWindowsTest : public ::testing::Test {
protected:
    // With a default, Command1 becomes the default button and Command3 the cancel button; without
    // one, neither is set.
    void show(bool withDefault)
    {
        if (withDefault) {
            form.ok.setDefault(true);
            form.cancel.setCancel(true);
        }
        form.show();
        t::processEvents();
    }
    t::TestHost host;
    ButtonForm form;
};

}  // namespace

// Each case builds its own form, so pressed starts empty and no focus carries over. Only the
// default is set, not a cancel button.
TEST_F(EnterInWindowsTest, EnterPressesTheFocusedCommandButtonOnceElseTheDefaultButton)
{
    struct Case {
        const char* focus;
        bool withDefault;
        std::vector<std::string> pressed;
    };
    const std::vector<Case> cases = {
        {"Command1", true, {"Command1"}},  // the default button itself
        {"Command2", true, {"Command2"}},
        {"Command3", true, {"Command3"}},  // the cancel button
        {"Text1", true, {"Command1"}},
        {"Check1", true, {"Command1"}},
        {"Combo1", true, {"Command1"}},
        {"Text2", true, {"Command1"}},  // a multi-line box gives Enter to the default button
        {"Command2", false, {"Command2"}},
        {"Text1", false, {}},
        {"Check1", false, {}},
    };
    for (const Case& c : cases) {
        for (const EnterKey& key : kEnterKeys) {
            SCOPED_TRACE(std::string("focus on ") + c.focus + (c.withDefault ? ", with" : ", without") +
                         " a default button, " + key.name);
            ButtonForm f;
            if (c.withDefault)
                f.ok.setDefault(true);
            f.show();
            t::processEvents();
            Control* focus = nullptr;
            // Finds the control whose name matches the case's focus; if none matches, the ASSERT
            // below stops the case.
            for (Control* control : f.controls())
                if (control->name() == c.focus)
                    focus = control;
            ASSERT_TRUE(focus && focus->setFocus());
            t::processEvents();
            keyToFocus(key.key, key.modifiers);
            // Comparing whole vectors checks that exactly one button was pressed, and only once.
            EXPECT_EQ(f.pressed, c.pressed);
        }
    }
}

TEST_F(EnterInWindowsTest, AMultiLineBoxWithoutADefaultButtonTakesEnterAsALineBreak)
{
    show(false);
    ASSERT_TRUE(form.multi.setFocus());
    // Caret at 1 sits between "a" and "b". Each of the two Enter keys inserts "\r\n" there, giving
    // "a\r\n\r\nb".
    form.multi.setText("ab");
    form.multi.setSelStart(1);
    for (const EnterKey& key : kEnterKeys) {
        SCOPED_TRACE(key.name);
        keyToFocus(key.key, key.modifiers);
    }
    EXPECT_EQ(form.multi.text(), "a\r\n\r\nb");
    EXPECT_TRUE(form.pressed.empty());
}

TEST_F(EnterInWindowsTest, ABoxWhoseKeyPressTakesEnterKeepsItFromTheDefaultButton)
{
    show(true);
    std::vector<int> codes;
    // The handler receives the key code by reference. Setting it to 0 consumes the key, so
    // Command1, the default button, is never pressed.
    form.text.KeyPress = [&](int& k) {
        codes.push_back(k);
        if (k == 13)
            k = 0;  // the box runs its own command on Enter
    };
    ASSERT_TRUE(form.text.setFocus());
    for (const EnterKey& key : kEnterKeys)
        keyToFocus(key.key, key.modifiers);
    // Both the main Enter and the keypad Enter must reach KeyPress as 13.
    EXPECT_EQ(codes, (std::vector<int>{13, 13}));
    EXPECT_TRUE(form.pressed.empty());
}

TEST_F(EnterInWindowsTest, TheDefaultFrameMovesWithTheFocus)
{
    struct Step {
        const char* what;
        std::function<void(ButtonForm&)> act;
        // An empty string means the expected frame is worked out after the step, from wherever the
        // focus landed.
        std::string withDefault;     // drawn, in a window whose Command1 is the default button
        std::string withoutDefault;  // drawn, in a window without one
    };
    const std::vector<Step> steps = {
        {"the focus in the text box", [](ButtonForm& f) { ASSERT_TRUE(f.text.setFocus()); }, "x--", "---"},
        {"Tab along to the first button", [](ButtonForm& f) {
             // At most six Tabs, so a tab order that never reaches Command1 fails the ASSERT
             // instead of looping.
             for (int i = 0; i < 6 && !f.ok.hasFocus(); ++i)
                 keyToFocus(Qt::Key_Tab);
             ASSERT_TRUE(f.ok.hasFocus());
         }, "x--", "x--"},
        {"Tab to the second button", [](ButtonForm&) { keyToFocus(Qt::Key_Tab); }, "-x-", "-x-"},
        {"Right to the third", [](ButtonForm&) { keyToFocus(Qt::Key_Right); }, "--x", "--x"},
        {"Left back to the second", [](ButtonForm&) { keyToFocus(Qt::Key_Left); }, "-x-", "-x-"},
        {"Shift+Tab back to the default button", [](ButtonForm&) { keyToFocus(Qt::Key_Backtab, Qt::ShiftModifier); },
         "x--", "x--"},
        {"the program puts the focus on the third", [](ButtonForm& f) { ASSERT_TRUE(f.cancel.setFocus()); }, "--x",
         "--x"},
        {"a click into the check box", [](ButtonForm& f) { t::mouseClick(f.check); }, "x--", "---"},
        {"the focus on the second button, then into the text box while another window is active",
         [](ButtonForm& f) {
             ASSERT_TRUE(f.other.setFocus());
             t::processEvents();
             // This window lives only for the step and is destroyed when the lambda ends.
             QWidget elsewhere;
             elsewhere.show();
             elsewhere.activateWindow();
             t::processEvents();
             ASSERT_NE(QApplication::activeWindow(), f.window());
             ASSERT_TRUE(f.text.setFocus());  // activates the window again
         },
         "x--", "---"},
        {"the focused button hidden", [](ButtonForm& f) {
             ASSERT_TRUE(f.other.setFocus());
             // Hiding and re-showing the focused button leaves the focus wherever the form puts
             // it, so this step's expectation is computed.
             f.other.setVisible(false);
             f.other.setVisible(true);
         }, "", ""},
    };
    // Steps run in order on one form, each starting from the focus the previous step left. Both
    // variants get a new form.
    for (bool withDefault : {true, false}) {
        ButtonForm f;
        if (withDefault)
            f.ok.setDefault(true);
        f.show();
        t::processEvents();
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(s.what) + (withDefault ? ", with a default button" : ", without"));
            s.act(f);
            t::processEvents();
            const std::string& expected = withDefault ? s.withDefault : s.withoutDefault;
            if (!expected.empty()) {
                EXPECT_EQ(f.drawn(), expected);
                continue;
            }
            // Wherever the focus went, the button drawn is the one Enter presses.
            Control* focus = f.activeControl();
            // Null when the focus is not on a command button.
            auto* focusedButton = dynamic_cast<CommandButton*>(focus);
            std::string want;
            for (CommandButton* b : f.buttons())
                want += (focusedButton ? b == focusedButton : withDefault && b == &f.ok) ? 'x' : '-';
            EXPECT_EQ(f.drawn(), want) << "the focus is on " << (focus ? focus->name() : "nothing");
        }
    }
}

// Space presses the focused Command2. Esc presses the cancel button Command3 whether the focus is
// on another button or in the text box.
TEST_F(EnterInWindowsTest, SpaceAndEscOnAFocusedButtonKeepTheirWork)
{
    show(true);
    ASSERT_TRUE(form.other.setFocus());
    keyToFocus(Qt::Key_Space);
    EXPECT_EQ(form.pressed, (std::vector<std::string>{"Command2"}));
    keyToFocus(Qt::Key_Escape);
    EXPECT_EQ(form.pressed, (std::vector<std::string>{"Command2", "Command3"}));
    ASSERT_TRUE(form.text.setFocus());
    keyToFocus(Qt::Key_Escape);
    EXPECT_EQ(form.pressed, (std::vector<std::string>{"Command2", "Command3", "Command3"}));
}
