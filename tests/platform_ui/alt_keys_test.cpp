// A key held with Alt is a menu or access key, never text: it reaches the enabled, visible
// control whose caption has that access key, or the menu of that letter; any other letter
// types nothing into the box that has the focus and gives the default beep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

class AltForm : public Form {
public:
    AltForm() : Form("frmAlt")
    {
        setClientSize(9000, 3000);
        text.move(100, 100, 2000, 300);
        memo.move(100, 500, 2000, 900);
        editable.move(2400, 100, 2000, 300);
        picker.move(2400, 500, 2000, 300);
        save.move(4800, 100, 1500, 400);
        undo.move(4800, 600, 1500, 400);
        next.move(4800, 1100, 1500, 400);
        save.setCaption("保存(&V)");
        undo.setCaption("元に戻す(&U)");
        next.setCaption("次へ(&N)");
        save.setEnabled(false);
        undo.setVisible(false);
        for (const char* item : {"quince", "vanilla", "zucchini"})
            picker.addItem(item);
        picker.setListIndex(0);
        editable.addItem("quince");
        editable.setText("un");
        reset();
        fileMenu = new MenuItem("mnuFile", "ファイル(&F)", &menuBar());
        exitItem = new MenuItem("mnuExit", "終了(&X)", fileMenu);
        for (Control* c : std::initializer_list<Control*>{&save, &undo, &next})
            c->Click = [this, c] { clicked.push_back(c->name()); };
        exitItem->Click = [this] { clicked.push_back("mnuExit"); };
        for (Control* c : std::initializer_list<Control*>{&text, &memo, &editable, &picker})
            c->KeyPress = [this, c](int& k) { keyPresses.push_back(c->name() + ":" + std::to_string(k)); };
        text.Change = [this] { changes.push_back("Text1"); };
        memo.Change = [this] { changes.push_back("Text2"); };
        editable.Change = [this] { changes.push_back("Combo1"); };
        picker.Click = [this] { changes.push_back("Combo2"); };
    }
    TextBox text{this, "Text1"};
    TextBox memo{this, "Text2", nullptr, true};
    ComboBox editable{this, "Combo1", nullptr, true};
    ComboBox picker{this, "Combo2"};
    CommandButton save{this, "Command1"};
    CommandButton undo{this, "Command2"};
    CommandButton next{this, "Command3"};
    MenuItem* fileMenu = nullptr;
    MenuItem* exitItem = nullptr;
    std::vector<std::string> clicked, keyPresses, changes;

    // The texts shown at first, and no records.
    void reset()
    {
        text.setText("air");
        memo.setText("memo");
        editable.setText("un");
        picker.setListIndex(0);
        clicked.clear();
        keyPresses.clear();
        changes.clear();
    }
    std::vector<std::string> texts() const
    {
        return {text.text(), memo.text(), editable.text(), picker.text()};
    }
};

class AltKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.show();
        t::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.window()));
        form.reset();
        host.clearRecords();
    }
    // A button pressed by its access key clicks once its pressed look has been shown.
    bool clickedAtLast(const std::vector<std::string>& expected)
    {
        return QTest::qWaitFor([&] { return form.clicked == expected; }, 2000);
    }
    t::TestHost host;
    AltForm form;
};

const std::vector<std::string> kShown = {"air", "memo", "un", "quince"};

}  // namespace

// Every box with the caret in it, a letter of a disabled and of a hidden access key and
// letters, digits and signs no access key uses, with Alt and with Alt and Shift: nothing is
// typed, nothing is picked, no handler hears of a character, and the default beep sounds once.
TEST_F(AltKeysTest, ALetterWithNoUsableAccessKeyTypesNothingAndBeeps)
{
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* what;
    };
    const std::vector<Key> keys = {
        {Qt::Key_V, Qt::AltModifier, "Alt+V: its button is disabled"},
        {Qt::Key_U, Qt::AltModifier, "Alt+U: its button is hidden"},
        {Qt::Key_Q, Qt::AltModifier, "Alt+Q: no access key"},
        {Qt::Key_Z, Qt::AltModifier | Qt::ShiftModifier, "Alt+Shift+Z: no access key"},
        {Qt::Key_5, Qt::AltModifier, "Alt+5: no access key"},
        {Qt::Key_Slash, Qt::AltModifier, "Alt+/: no access key"},
    };
    for (Control* box : std::initializer_list<Control*>{&form.text, &form.memo, &form.editable, &form.picker}) {
        for (const Key& k : keys) {
            SCOPED_TRACE(box->name() + " " + k.what);
            form.reset();
            ASSERT_TRUE(box->setFocus());
            host.clearRecords();
            t::pressKey(*box, k.key, k.modifiers);
            EXPECT_EQ(form.texts(), kShown);
            EXPECT_EQ(form.picker.listIndex(), 0);
            EXPECT_EQ(form.changes, std::vector<std::string>{});
            EXPECT_EQ(form.keyPresses, std::vector<std::string>{});
            EXPECT_EQ(form.clicked, std::vector<std::string>{});
            EXPECT_EQ(host.beeps, std::vector<int>{beep::Default});
            EXPECT_TRUE(box->hasFocus());
        }
    }
}

// The access key of an enabled, visible button presses it from any box, and the menu bar's
// letter opens its menu; neither types the letter or beeps.
TEST_F(AltKeysTest, AnEnabledAccessKeyActsAndTypesNothing)
{
    for (Control* box : std::initializer_list<Control*>{&form.text, &form.memo, &form.editable, &form.picker}) {
        SCOPED_TRACE(box->name());
        ASSERT_TRUE(box->setFocus());
        form.clicked.clear();
        t::pressKey(*box, Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(clickedAtLast({"Command3"})) << "Alt+N did not press 次へ(&N)";
        EXPECT_EQ(form.texts(), kShown);
        EXPECT_EQ(form.changes, std::vector<std::string>{});
        EXPECT_EQ(host.beeps, std::vector<int>{});
    }

    // Once its button is enabled and shown, Alt+V and Alt+U press it too.
    form.save.setEnabled(true);
    form.undo.setVisible(true);
    form.clicked.clear();
    t::pressKey(form.text, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(clickedAtLast({"Command1"})) << "Alt+V did not press 保存(&V)";
    t::pressKey(form.text, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(clickedAtLast({"Command1", "Command2"})) << "Alt+U did not press 元に戻す(&U)";
    EXPECT_EQ(form.text.text(), "air");
    EXPECT_EQ(host.beeps, std::vector<int>{});

    t::pressKey(form.text, Qt::Key_F, Qt::AltModifier);
    QMenu* menu = form.window()->findChild<QMenuBar*>()->actions().front()->menu();
    EXPECT_TRUE(menu->isVisible()) << "Alt+F did not open the File menu";
    EXPECT_EQ(form.text.text(), "air");
    EXPECT_EQ(host.beeps, std::vector<int>{});
    // The open menu takes its items' letters, with Alt too.
    QTest::keyClick(menu, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(clickedAtLast({"Command1", "Command2", "mnuExit"})) << "Alt+X in the open menu did not choose 終了(&X)";
    EXPECT_EQ(host.beeps, std::vector<int>{});
    menu->close();
}

// A disabled form's access keys do nothing while it is still the active window.
TEST_F(AltKeysTest, ADisabledFormsAccessKeysDoNothing)
{
    form.setEnabled(false);
    ASSERT_EQ(QApplication::activeWindow(), form.window());
    QTest::keyClick(form.next.widget(), Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(form.next.widget(), Qt::Key_F, Qt::AltModifier);
    EXPECT_FALSE(QTest::qWaitFor([&] { return !form.clicked.empty(); }, 300)) << "Alt+N pressed 次へ(&N)";
    EXPECT_FALSE(form.window()->findChild<QMenuBar*>()->actions().front()->menu()->isVisible())
        << "Alt+F opened the File menu";
    form.setEnabled(true);
}

// What is no Alt key types as before: AltGr's characters (the window system gives them without
// Alt), Ctrl+V's paste and an input method's text; each goes through KeyPress.
TEST_F(AltKeysTest, AltGrPasteAndInputMethodTextStillType)
{
    form.text.setText("");
    ASSERT_TRUE(form.text.setFocus());
    form.keyPresses.clear();
    QTest::keyClick(form.text.widget(), Qt::Key_At, Qt::GroupSwitchModifier);
    setClipboardText("[x]");
    t::pressKey(form.text, Qt::Key_V, Qt::ControlModifier);
    QInputMethodEvent e;
    e.setCommitString(QString::fromUtf8("語"));
    QCoreApplication::sendEvent(form.text.widget(), &e);
    EXPECT_EQ(form.text.text(), "@[x]語");
    EXPECT_EQ(form.keyPresses, (std::vector<std::string>{"Text1:64", "Text1:91", "Text1:120", "Text1:93",
                                                          "Text1:" + std::to_string(U'語')}));
    EXPECT_EQ(host.beeps, std::vector<int>{});
}

// The input box of the program's own host: Alt with a letter types nothing into its box and
// beeps; AltGr's character is typed.
TEST(AltKeysInputBox, TypeNothingWithAltAndBeep)
{
    t::ensureApplication();
    // The Qt host's input box, with the beeps recorded.
    struct Host : t::TestHost {
        Host()
        {
            setHost(nullptr);
            qt = &host();
            setHost(this);
        }
        std::optional<std::string> inputBox(const InputBoxRequest& r) override { return qt->inputBox(r); }
        wm::ui::Host* qt = nullptr;
    } recording;
    std::string shownAfterAlt;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer.stop();
        QLineEdit* edit = dialog->findChild<QLineEdit*>();
        if (!edit) {
            dialog->reject();
            return;
        }
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        for (Qt::Key k : {Qt::Key_Q, Qt::Key_Z, Qt::Key_O})
            QTest::keyClick(edit, k, Qt::AltModifier);
        shownAfterAlt = edit->text().toStdString();
        QTest::keyClick(edit, Qt::Key_At, Qt::GroupSwitchModifier);
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    timer.start();
    const std::string answer = InputBox("見出し語を入力してください", "追加", "apple");
    EXPECT_EQ(shownAfterAlt, "apple");
    EXPECT_EQ(answer, "apple@");
    EXPECT_EQ(recording.beeps, (std::vector<int>{beep::Default, beep::Default, beep::Default}));
}
