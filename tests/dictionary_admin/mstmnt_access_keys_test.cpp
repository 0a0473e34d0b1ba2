// The entry editor's access keys with the caret in its boxes: the key of an enabled button
// presses it and types nothing; the key of a greyed button and a letter no button has leave
// the entry as it is and give the default beep.
#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "tests/dictionary_admin/mstmnt_fixture.h"

using namespace wm;
using wm::testing::EditorView;
using wm::testing::kSmall;
namespace ui_t = wm::ui::testing;

namespace {

class MstmntAccessKeysTest : public wm::testing::MstmntTest {
protected:
    class frmMstmnt& openActive()
    {
        auto& e = openFromMenu();
        EXPECT_TRUE(QTest::qWaitForWindowActive(e.window())) << "the editor is not the active window";
        return e;
    }
    // Alt with a key, the caret at the end of the box.
    static void altKey(ui::TextBox& box, Qt::Key key)
    {
        ASSERT_TRUE(box.setSelStart(static_cast<int>(QString::fromStdString(box.text()).size())));
        ui_t::pressKey(box, key, Qt::AltModifier);
        ui_t::processEvents();
    }
};

const EditorView kAppleShown{"apple", "", "りんご", "", 1};

}  // namespace

// Save and Undo greyed: Alt+V, Alt+U and letters of no button, in each of the four boxes.
TEST_F(MstmntAccessKeysTest, GreyedButtonsAndUnusedLettersTypeNothingInAnyBox)
{
    startOn(kSmall);
    auto& e = openActive();
    ASSERT_EQ(buttonStates(e), "110011");
    const auto before = stored();
    for (ui::TextBox* box : {&e.Text1, &e.Text2, &e.Text3, &e.Text4}) {
        for (Qt::Key key : {Qt::Key_V, Qt::Key_U, Qt::Key_Q, Qt::Key_Z}) {
            SCOPED_TRACE(box->name() + " Alt+" + QKeySequence(key).toString().toStdString());
            host.clearRecords();
            altKey(*box, key);
            EXPECT_EQ(shown(e), kAppleShown);
            EXPECT_EQ(buttonStates(e), "110011");
            EXPECT_EQ(e.CheckRecordChanged(), 0);
            EXPECT_EQ(host.beeps, std::vector<int>{ui::beep::Default});
            EXPECT_TRUE(box->hasFocus());
        }
    }
    // Closing asks nothing: nothing was changed, and nothing is written.
    host.clearRecords();
    altKey(e.Text1, Qt::Key_C);
    EXPECT_TRUE(QTest::qWaitFor([] { return !frmMstmntExists() || !frmMstmnt().visible(); }, 2000))
        << "Alt+C did not close the editor";
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(stored(), before);
}

// The enabled buttons' keys from the headword box: the moves, Undo, Save (with its question),
// Add; in add mode the greyed moves type nothing.
TEST_F(MstmntAccessKeysTest, AnEnabledButtonsKeyPressesItAndTypesNothing)
{
    startOn(kSmall);
    auto& e = openActive();
    struct Step {
        Qt::Key key;
        std::string typedFirst;  // typed at the end of the translation before the key
        EditorView expected;
        std::vector<int> beeps;
    };
    const EditorView banana{"banana", "bəˈnɑːnə", "バナナ", "a ripe banana", 1};
    const EditorView cherry{"cherry", "", "さくらんぼ", "cherry blossom", 2};
    const std::vector<Step> steps = {
        {Qt::Key_N, "", banana, {}},
        {Qt::Key_L, "", cherry, {}},
        {Qt::Key_P, "", banana, {}},
        {Qt::Key_F, "", kAppleShown, {}},
        {Qt::Key_U, "!", kAppleShown, {}},  // Undo drops the typed character
        {Qt::Key_V, "!", {"apple", "", "りんご!", "", 1}, {ui::beep::Exclamation}},  // Save asks first
        {Qt::Key_A, "", {"", "", "", "", 1}, {}},
        {Qt::Key_N, "", {"", "", "", "", 1}, {ui::beep::Default}},  // the moves are greyed in add mode
        {Qt::Key_S, "", {"", "", "", "", 1}, {ui::beep::Default}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("Alt+" + QKeySequence(s.key).toString().toStdString() + " after \"" + s.typedFirst + "\"");
        if (!s.typedFirst.empty()) {
            ASSERT_TRUE(e.Text3.setSelStart(static_cast<int>(QString::fromStdString(e.Text3.text()).size())));
            ui_t::typeText(e.Text3, s.typedFirst);
        }
        host.clearRecords();
        if (s.key == Qt::Key_V)
            host.answerMessageBox(ui::mb::Yes);
        altKey(e.Text1, s.key);
        // A button pressed by its access key clicks once its pressed look has been shown.
        if (s.beeps != std::vector<int>{ui::beep::Default})
            (void)QTest::qWaitFor([&] { return shown(e) == s.expected && host.beeps == s.beeps; }, 2000);
        EXPECT_EQ(shown(e), s.expected);
        EXPECT_EQ(host.beeps, s.beeps);
        host.expectAllAnswersUsed();
    }
    EXPECT_EQ(e.AddMode, 1);
    EXPECT_EQ(stored()[0].description, "りんご!");
}
