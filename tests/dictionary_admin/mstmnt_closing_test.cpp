// Closing the entry editor by its Close button and by the close box, in each mode, with and
// without input, and each answer; the word/phrase value of an entry saved while closing; a
// close that fails and keeps the typed input; the main window given back.
#include <gtest/gtest.h>

#include <QWidget>

#include <filesystem>

#include "engine/edit/entry_handoff.h"
#include "platform/text/utf8.h"
#include "tests/dictionary_admin/mstmnt_fixture.h"

using namespace wm;
using wm::testing::EditorView;
using wm::testing::kSmall;
using wm::testing::StoredRow;
namespace ui_t = wm::ui::testing;

namespace {

// The fixture adds one helper that closes the editor either way, so each case below can be run
// through the Close button and through the close box.
class MstmntClosingTest : public wm::testing::MstmntTest {
public:
    enum class Way { Button, CloseBox };
    // Button presses Command9. CloseBox asks the editor's window to close, as the window system
    // would. Both then process events so that the queued close and unload work has run before the
    // test checks whether the editor still exists.
    static void closeBy(class frmMstmnt& e, Way way)
    {
        if (way == Way::Button)
            e.Command9.press();
        else
            e.window()->close();  // the close box: the window system asks the window to close
        ui_t::processEvents();
    }
};

using V = std::vector<std::string>;
using Rows = std::vector<StoredRow>;
using Way = MstmntClosingTest::Way;

// These rows are kSmall as stored. AutoIDs follow kSmall's insertion order (banana 1, apple 2,
// cherry 3), but stored() reads in dictionary order, so every expected list begins with apple.
const StoredRow kApple{"apple", "", 1, "りんご", "", 2};
const StoredRow kBanana{"banana", "bəˈnɑːnə", 1, "バナナ", "a ripe banana", 1};
const StoredRow kCherry{"cherry", "", 2, "さくらんぼ", "cherry blossom", 3};

}  // namespace

TEST_F(MstmntClosingTest, TheCloseMatrix)
{
    // There are four starting points. Edit mode untouched; edit mode with the pronunciation
    // changed; add mode with only blanks in the pronunciation; and add mode with a headword and a
    // translation typed.
    enum class State { EditUnchanged, EditChanged, AddEmpty, AddTyped };
    struct Case {
        Way way;
        State state;
        int answer;  // 0: no question expected
        bool closes;
        Rows after;
    };
    const Rows unchanged = {kApple, kBanana, kCherry};
    // A Yes in edit mode writes the new pronunciation onto apple, which keeps its AutoID 2.
    const Rows saved = {{"apple", "ˈæpl", 1, "りんご", "", 2}, kBanana, kCherry};
    // The entry added while closing takes the next AutoID, 4. Its word/phrase value is 2 even
    // though the word option is selected, because "new word" holds a space (see the phrase test
    // below).
    const Rows added = {kApple, kBanana, kCherry, {"new word", "", 2, "新語", "", 4}};
    // Cancel appears only with the Button way, because the close box's question offers just Yes
    // and No (see the style check below).
    const std::vector<Case> cases = {
        {Way::Button, State::EditUnchanged, 0, true, unchanged},
        {Way::CloseBox, State::EditUnchanged, 0, true, unchanged},
        {Way::Button, State::EditChanged, ui::mb::Yes, true, saved},
        {Way::Button, State::EditChanged, ui::mb::No, true, unchanged},
        {Way::Button, State::EditChanged, ui::mb::Cancel, false, unchanged},
        {Way::CloseBox, State::EditChanged, ui::mb::Yes, true, saved},
        {Way::CloseBox, State::EditChanged, ui::mb::No, true, unchanged},
        {Way::Button, State::AddEmpty, 0, true, unchanged},
        {Way::CloseBox, State::AddEmpty, 0, true, unchanged},
        {Way::Button, State::AddTyped, ui::mb::Yes, true, added},
        {Way::Button, State::AddTyped, ui::mb::No, true, unchanged},
        {Way::Button, State::AddTyped, ui::mb::Cancel, false, unchanged},
        {Way::CloseBox, State::AddTyped, ui::mb::Yes, true, added},
        {Way::CloseBox, State::AddTyped, ui::mb::No, true, unchanged},
    };
    // All cases run in one test, so each expectation is tagged with the case's index to tell
    // failures apart.
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "case " + std::to_string(n++);
        // Each case starts from a fresh kSmall file and main window. The end of the loop resets
        // both forms and deletes the file, so no case sees another's writes.
        startOn(kSmall);
        auto& e = openFromMenu();
        switch (c.state) {
        case State::EditUnchanged:
            break;
        case State::EditChanged:
            e.Text2.setText("ˈæpl");
            break;
        // Blanks alone count as no input in add mode, so this case closes without any question
        // (answer 0).
        case State::AddEmpty:
            e.Command5.press();
            e.Text2.setText("   ");
            break;
        case State::AddTyped:
            e.Command5.press();
            e.Text1.setText("new word");
            e.Text3.setText("新語");
            break;
        }
        // This drops the boxes and beeps recorded while opening and typing, so boxes[0] is the
        // closing question itself.
        host.clearRecords();
        // An answer is queued only when a question is expected. An unexpected box in the other
        // cases would show up in host.boxes and fail the emptiness check.
        if (c.answer)
            host.answerMessageBox(c.answer);
        closeBy(e, c.way);
        if (c.answer) {
            ASSERT_EQ(host.boxes.size(), 1u) << name;
            const bool edit = c.state == State::EditChanged;
            // Edit mode and add mode ask with different texts and titles, so the mode decides
            // which pair is expected.
            EXPECT_EQ(host.boxes[0].text, edit ? "内容が変更されています。終了前に保存しますか？"
                                               : "追加処理中です。終了前にデータを保存しますか？")
                << name;
            EXPECT_EQ(host.boxes[0].title, edit ? "変更確認" : "保存確認") << name;
            EXPECT_EQ(host.boxes[0].style,
                      (c.way == Way::Button ? ui::mb::YesNoCancel : ui::mb::YesNo) | ui::mb::Question)
                << name;
            EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation})) << name;
        } else {
            EXPECT_TRUE(host.boxes.empty()) << name;
        }
        // The main window is given back exactly when the editor goes: it is enabled if and only if
        // the close went through.
        EXPECT_EQ(frmMstmntExists(), !c.closes) << name;
        EXPECT_EQ(main->enabled(), c.closes) << name;
        EXPECT_EQ(stored(), c.after) << name;
        // After a Cancel, the editor keeps the typed input and puts the focus on the translation
        // box, Text3.
        if (!c.closes) {
            EXPECT_TRUE(e.Text3.hasFocus()) << name;
            EXPECT_FALSE(e.Text2.text().empty() && e.Text1.text().empty()) << name;
        }
        resetFrmMstmnt();
        resetFrmFind();
        std::filesystem::remove(dbPath);
    }
}

// A Cancel at the button leaves the editor open. A second close by the close box then asks again,
// this time with Yes and No only.
TEST_F(MstmntClosingTest, CancelAtTheButtonThenTheCloseBoxAsksAgainWithYesAndNoOnly)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    // Changing only the option still counts as a change for the close question, even though Save
    // stays off for it (see the load test).
    e.Option2.setValue(true);  // only the word/phrase choice changed
    host.answerMessageBox(ui::mb::Cancel);
    closeBy(e, Way::Button);
    ASSERT_TRUE(frmMstmntExists());
    host.answerMessageBox(ui::mb::Yes);
    closeBy(e, Way::CloseBox);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].style, ui::mb::YesNoCancel | ui::mb::Question);
    EXPECT_EQ(host.boxes[1].style, ui::mb::YesNo | ui::mb::Question);
    EXPECT_EQ(host.boxes[1].text, "内容が変更されています。終了前に保存しますか？");
    EXPECT_FALSE(frmMstmntExists());
    // The Yes saved the phrase choice: apple's word/phrase value goes from 1 to 2.
    EXPECT_EQ(stored()[0], (StoredRow{"apple", "", 2, "りんご", "", 2}));
}

TEST_F(MstmntClosingTest, ANewEntrySavedWhileClosingIsAPhraseWhenItsHeadwordHoldsASpace)
{
    struct Case {
        std::string headword;
        bool wordSelected;
        int stored;
    };
    const std::vector<Case> cases = {
        {"take off", true, 2}, {"apple", false, 1}, {" look　up ", true, 1}, {" go  on ", false, 2}};
    // The table starts empty, so the entries saved here take AutoIDs 1, 2, 3 and 4 in turn.
    std::int64_t id = 0;
    startOn({});
    for (const Case& c : cases) {
        auto& e = openFromMenu();
        // On an empty table the editor already opens in add mode. Later opens show an entry, so
        // Command5 is needed to start adding.
        if (e.AddMode == 0)
            e.Command5.press();
        e.Text1.setText(c.headword);
        e.Text3.setText("訳");
        (c.wordSelected ? e.Option1 : e.Option2).setValue(true);
        host.answerMessageBox(ui::mb::Yes);
        closeBy(e, Way::Button);
        ++id;
        bool found = false;
        for (const StoredRow& r : stored())
            if (r.autoID == id) {
                found = true;
                EXPECT_EQ(r.wordPhrase, c.stored) << c.headword;
                // The headword is stored with its surrounding blanks trimmed, but its inner spaces
                // are kept.
                EXPECT_EQ(r.word, wm::text::trimSpaces(c.headword));
            }
        EXPECT_TRUE(found) << c.headword;
        EXPECT_FALSE(frmMstmntExists());
    }
    // Saved with the Save button, the option decides.
    auto& e = openFromMenu();
    e.Command5.press();
    e.Text1.setText("take in");
    e.Text3.setText("訳");
    e.Option1.setValue(true);
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    EXPECT_EQ(stored()[3], (StoredRow{"take in", "", 1, "訳", "", 5}));
}

TEST_F(MstmntClosingTest, InputTheCheckRefusesKeepsTheEditorOpen)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    // An emptied headword is a change, so closing asks. The Yes runs the input check, which
    // refuses with an OK box. The editor stays visible with the focus on Text1, and the main
    // window stays disabled.
    e.Text1.setText("");
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::OK);
    closeBy(e, Way::CloseBox);
    EXPECT_EQ(boxTexts(), (V{"内容が変更されています。終了前に保存しますか？", "単語･熟語項目に見出し語となる言葉を入力してください！"}));
    ASSERT_TRUE(frmMstmntExists());
    EXPECT_TRUE(e.visible());
    EXPECT_TRUE(e.Text1.hasFocus());
    EXPECT_FALSE(main->enabled());
    // A duplicate headword refused, with the Close button.
    e.Text1.setText("banana");
    host.clearRecords();
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::No);
    closeBy(e, Way::Button);
    EXPECT_EQ(boxTexts(), (V{"内容が変更されています。終了前に保存しますか？", "同じ単語･熟語名が既登録にされています。保存しますか？"}));
    ASSERT_TRUE(frmMstmntExists());
    EXPECT_TRUE(e.Text1.hasFocus());
    EXPECT_EQ(stored(), (Rows{kApple, kBanana, kCherry}));
}

TEST_F(MstmntClosingTest, AWriteThatFailsWhileClosingKeepsTheEditorAndWhatWasTyped)
{
    startOn(kSmall);
    // The trigger aborts every insert into Dictionary, so saving a new entry fails.
    wm::testing::makeSqliteFile(dbPath, "CREATE TRIGGER refuse BEFORE INSERT ON Dictionary "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto& e = openFromMenu();
    e.Command5.press();
    e.Text1.setText("new");
    e.Text3.setText("新");
    // The loop runs both ways on the same editor. Each failure is reported in a second box titled
    // as an error, and the typed entry is kept, so the close can be tried again.
    for (Way way : {Way::Button, Way::CloseBox}) {
        host.clearRecords();
        host.answerMessageBox(ui::mb::Yes);
        host.answerMessageBox(ui::mb::OK);
        closeBy(e, way);
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(host.boxes[1].title, "エラー");
        ASSERT_TRUE(frmMstmntExists());
        EXPECT_EQ(shown(e), (EditorView{"new", "", "新", "", 1}));
        EXPECT_FALSE(main->enabled());
    }
    // In edit mode, a database that has gone.
    e.Command7.press();
    e.Text3.setText("changed");
    wm::testing::writeBytes(dbPath, "not a database any more");
    host.clearRecords();
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::OK);
    closeBy(e, Way::Button);
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].title, "設定辞書「英和」の辞書データベースなし");
    ASSERT_TRUE(frmMstmntExists());
    EXPECT_EQ(e.Text3.text(), "changed");
    // The user gives up the change.
    host.answerMessageBox(ui::mb::No);
    closeBy(e, Way::Button);
    EXPECT_FALSE(frmMstmntExists());
    EXPECT_TRUE(main->enabled());
}

TEST_F(MstmntClosingTest, ClosingAfterDeletesFromTheIncrementalListRunsTheLookupAgain)
{
    startOn({{"apple", "", 1, "りんご", ""},
             {"apricot", "", 1, "あんず", ""},
             {"avocado", "", 1, "アボカド", ""},
             {"banana", "", 1, "バナナ", ""}});
    main->txtFind.setText("a");
    EXPECT_EQ(listRows(), (V{"apple", "apricot", "avocado", "banana"}));
    // Row 1 is apricot. Opening on it also stores that row's headword in MstmntSearchText.
    auto& e = openOnListRow(1);
    EXPECT_EQ(e.Text1.text(), "apricot");
    EXPECT_EQ(MstmntSearchText, "apricot");
    // Two entries that follow each other in the list: exactly their rows go.
    host.answerMessageBox(ui::mb::Yes);
    // Each Yes-confirmed delete (Command8) removes just that entry's row from the main list and
    // shows the next entry.
    e.Command8.press();
    EXPECT_EQ(e.Text1.text(), "avocado");
    EXPECT_EQ(listRows(), (V{"apple", "avocado", "banana"}));
    host.answerMessageBox(ui::mb::Yes);
    e.Command8.press();
    EXPECT_EQ(listRows(), (V{"apple", "banana"}));
    // ListChanged is 1 once rows have been removed from the list.
    EXPECT_EQ(e.ListChanged, 1);
    closeBy(e, Way::Button);
    // The box was emptied and given the search text back: the list from it, without them.
    EXPECT_EQ(main->txtFind.text(), "apricot");
    EXPECT_EQ(listRows(), (V{"banana"}));
    EXPECT_TRUE(main->enabled());
}

TEST_F(MstmntClosingTest, NoLookupRunsAgainWithoutARemovedRow)
{
    startOn({{"apple", "", 1, "りんご", ""}, {"banana", "", 1, "バナナ", ""}, {"cherry", "", 1, "さくらんぼ", ""}});
    main->txtFind.setText("b");
    // Opened on a row, but the entry changed and saved is not removed from the list.
    auto& e = openOnListRow(0);
    e.Text3.setText("芭蕉");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    // A rerun lookup would rebuild the list without this row, so its survival shows that no lookup
    // ran.
    main->List1.addItem("marker");  // a rerun would rebuild the list without it
    closeBy(e, Way::Button);
    EXPECT_EQ(listRows(), (V{"banana", "cherry", "marker"}));
    // Opened from the menu, a delete leaves the list alone.
    auto& m = openFromMenu();
    host.answerMessageBox(ui::mb::Yes);
    m.Command8.press();  // apple
    closeBy(m, Way::Button);
    EXPECT_EQ(listRows(), (V{"banana", "cherry", "marker"}));
    // The search box keeps "banana", written there by the click of the earlier double click on row
    // 0.
    EXPECT_EQ(main->txtFind.text(), "banana");
}
