// The entry editor's moves with their end messages and save question, and its search with
// the waiting window.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/edit/entry_handoff.h"
#include "tests/dictionary_admin/mstmnt_fixture.h"

using namespace wm;
using wm::testing::EditorView;
using wm::testing::kSmall;
using wm::testing::StoredRow;
namespace ui_t = wm::ui::testing;

namespace {
// The moves and search need nothing beyond the shared editor fixture.
class MstmntNavigationTest : public wm::testing::MstmntTest {};
using V = std::vector<std::string>;
}  // namespace

TEST_F(MstmntNavigationTest, MovesWalkInKeyOrderAndReportTheEnds)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    // Each step pairs a button, reached through a member pointer, with the headword expected after
    // pressing it. At an end of the dictionary, it also holds the box expected.
    struct Step {
        ui::CommandButton frmMstmnt::*button;
        std::string word;
        std::string message, title;
    };
    // Traced on kSmall (apple, banana, cherry): Next twice reaches cherry. A third Next stays
    // there and reports the last record. Previous gives banana and First gives apple. Previous at
    // apple stays and reports the first record. Last jumps to cherry.
    const std::vector<Step> steps = {
        {&frmMstmnt::Command3, "banana", "", ""},
        {&frmMstmnt::Command3, "cherry", "", ""},
        {&frmMstmnt::Command3, "cherry", "最終レコードです。これより先に移動できません！", "最終レコード"},
        {&frmMstmnt::Command2, "banana", "", ""},
        {&frmMstmnt::Command1, "apple", "", ""},
        {&frmMstmnt::Command2, "apple", "先頭レコードです。これより前に移動できません！", "先頭レコード"},
        {&frmMstmnt::Command4, "cherry", "", ""},
    };
    for (const Step& s : steps) {
        host.clearRecords();
        // An OK answer is queued only for the steps that hit an end.
        if (!s.message.empty())
            host.answerMessageBox(ui::mb::OK);
        (e.*s.button).press();
        EXPECT_EQ(e.Text1.text(), s.word) << s.word << " " << s.message;
        EXPECT_EQ(MstmntWord, s.word);
        // With nothing changed, the moves, Add, Delete and Close stay on and Save and Undo stay
        // off, whether or not an end was hit.
        EXPECT_EQ(buttonStates(e), "110011") << s.word;
        if (s.message.empty()) {
            EXPECT_TRUE(host.boxes.empty()) << s.word;
            continue;
        }
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, s.message);
        EXPECT_EQ(host.boxes[0].title, s.title);
        EXPECT_EQ(host.boxes[0].style, ui::mb::OKOnly | ui::mb::Exclamation);
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
    }
}

TEST_F(MstmntNavigationTest, AMoveAsksToSaveAChange)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    const auto before = stored();
    // Cancel: nothing moves, the change stays, the focus goes to the translation.
    e.Text3.setText("青りんご");
    // A Cancel keeps the entry and the typed change, and focuses Text3, so the change can be
    // edited further.
    host.answerMessageBox(ui::mb::Cancel);
    e.Command3.press();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "内容が変更されています。保存しますか？");
    EXPECT_EQ(host.boxes[0].title, "変更確認");
    EXPECT_EQ(host.boxes[0].style, ui::mb::YesNoCancel | ui::mb::Question);
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
    EXPECT_EQ(shown(e), (EditorView{"apple", "", "青りんご", "", 1}));
    EXPECT_TRUE(e.Text3.hasFocus());
    // No: moves on without saving.
    host.answerMessageBox(ui::mb::No);
    e.Command3.press();
    EXPECT_EQ(e.Text1.text(), "banana");
    EXPECT_EQ(stored(), before);
    // Yes: saves, then moves on from the saved entry.
    e.Text2.setText("ˈbɑːnə");
    // A Yes saves banana under its own AutoID 1 before the move goes on to cherry.
    host.answerMessageBox(ui::mb::Yes);
    e.Command3.press();
    EXPECT_EQ(e.Text1.text(), "cherry");
    EXPECT_EQ(stored()[1], (StoredRow{"banana", "ˈbɑːnə", 1, "バナナ", "a ripe banana", 1}));
    // Yes with an empty headword: the input check stops the move.
    e.Text1.setText(" ");
    host.clearRecords();
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::OK);
    e.Command1.press();
    EXPECT_EQ(boxTexts(), (V{"内容が変更されています。保存しますか？", "単語･熟語項目に見出し語となる言葉を入力してください！"}));
    EXPECT_EQ(e.Text1.text(), " ");
    EXPECT_TRUE(e.Text1.hasFocus());
}

TEST_F(MstmntNavigationTest, AMoveFromAnEntryDeletedElsewhereSaysSoAndStepsFromWhereItStood)
{
    const Notice gone{"表示中のデータは既に削除されているため存在しません！", "削除",
                      notice::OKOnly | notice::Exclamation, notice::ExclamationBeep};
    const Notice last{"最終レコードです。これより先に移動できません！", "最終レコード",
                      notice::OKOnly | notice::Exclamation, notice::ExclamationBeep};
    const Notice first{"先頭レコードです。これより前に移動できません！", "先頭レコード",
                       notice::OKOnly | notice::Exclamation, notice::ExclamationBeep};
    struct Case {
        std::string shown;  // deleted by another program while the editor shows it
        ui::CommandButton frmMstmnt::*button;
        std::string after;
        std::vector<Notice> boxes;
    };
    // Dictionary order: apple(2), banana(1), cherry(3).
    const std::vector<Case> cases = {
        {"banana", &frmMstmnt::Command3, "cherry", {gone}},
        {"banana", &frmMstmnt::Command2, "apple", {gone}},
        {"apple", &frmMstmnt::Command3, "banana", {gone}},
        {"cherry", &frmMstmnt::Command2, "banana", {gone}},
        // Nothing after the last entry or before the first: the end message follows.
        {"cherry", &frmMstmnt::Command3, "banana", {gone, last}},
        {"apple", &frmMstmnt::Command2, "banana", {gone, first}},
        // The first and the last entry do not depend on the entry shown.
        {"banana", &frmMstmnt::Command1, "apple", {}},
        {"banana", &frmMstmnt::Command4, "cherry", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + " then " + (c.button == &frmMstmnt::Command3   ? "Next"
                                           : c.button == &frmMstmnt::Command2 ? "Previous"
                                           : c.button == &frmMstmnt::Command1 ? "First"
                                                                              : "Last"));
        startOn(kSmall);
        auto& e = openFromMenu();
        // Next walks from apple up to the wanted entry. Nothing was changed, so no question
        // interrupts the walk.
        while (e.Text1.text() != c.shown)
            e.Command3.press();
        // The AutoID is read before deleting, because deleteBehind seeks the row by both headword
        // and AutoID.
        const std::int32_t autoID = MstmntAutoID;
        deleteBehind(c.shown, autoID);
        host.clearRecords();
        // One OK is queued for each box the case expects.
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            host.answerMessageBox(ui::mb::OK);
        (e.*c.button).press();
        expectBoxes(c.boxes);
        EXPECT_EQ(e.Text1.text(), c.after);
        EXPECT_EQ(MstmntWord, c.after);
        EXPECT_EQ(buttonStates(e), "110011");
        // Only the row deleted behind the editor's back is gone; the move itself wrote nothing.
        EXPECT_EQ(stored().size(), 2u);
        resetFrmMstmnt();
        resetFrmFind();
        std::filesystem::remove(dbPath);
    }
}

TEST_F(MstmntNavigationTest, TheSearchShowsTheEntryFoundWhileTheWaitingWindowIsUp)
{
    startOn({{"apple pie", "", 2, "アップルパイ", ""},
             {"apple", "", 1, "りんご", ""},
             {"rock'n'roll", "", 1, "ロックンロール", ""},
             {"100%", "", 1, "百パーセント", ""}});
    auto& e = openFromMenu();
    struct Case {
        std::string typed, word;
    };
    const std::vector<Case> cases = {
        {"apple", "apple"}, {"APPLE P", "apple pie"}, {"rock'n", "rock'n'roll"}, {" 100% ", "100%"}};
    for (const Case& c : cases) {
        host.clearRecords();
        int waits = 0;
        // onDoEvents runs inside the search's single DoEvents call. There it checks that the
        // waiting window is up and the editor disabled.
        host.onDoEvents = [&] {
            ++waits;
            EXPECT_TRUE(frmProcessingExists());
            EXPECT_TRUE(frmProcessing().visible());
            EXPECT_FALSE(e.enabled());
        };
        host.answerInputBox(c.typed);
        e.Command10.press();
        host.onDoEvents = nullptr;
        EXPECT_EQ(waits, 1);
        ASSERT_EQ(host.inputBoxes.size(), 1u);
        EXPECT_EQ(host.inputBoxes[0].prompt, "検索する辞書レコードの見出し語を入力してください...");
        EXPECT_EQ(host.inputBoxes[0].title, "検索");
        // The input box starts empty each time; it does not offer the current headword.
        EXPECT_EQ(host.inputBoxes[0].defaultText, "");
        EXPECT_EQ(e.Text1.text(), c.word) << c.typed;
        EXPECT_EQ(buttonStates(e), "110011");
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_FALSE(frmProcessingExists());
        EXPECT_TRUE(e.enabled());
    }
}

TEST_F(MstmntNavigationTest, ASearchThatFindsNothingKeepsTheEntryShown)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    e.Command3.press();  // banana
    // Cancelled or left empty: nothing at all.
    host.answerInputBox(std::nullopt);
    e.Command10.press();
    host.answerInputBox("");
    e.Command10.press();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(frmProcessingExists());
    // Not found: the message while the waiting window is up and the editor disabled.
    host.answerInputBox("zebra");
    host.answerMessageBox(ui::mb::OK);
    bool waitingWhileAsked = false;
    // The flag keeps the state seen at the last DoEvents: waiting window visible and editor
    // disabled.
    host.onDoEvents = [&] { waitingWhileAsked = frmProcessing().visible() && !e.enabled(); };
    e.Command10.press();
    host.onDoEvents = nullptr;
    EXPECT_TRUE(waitingWhileAsked);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "指定のレコードは見つかりませんでした。");
    EXPECT_EQ(host.boxes[0].title, "該当データなし");
    EXPECT_EQ(host.boxes[0].style, ui::mb::OKOnly | ui::mb::Exclamation);
    EXPECT_EQ(e.Text1.text(), "banana");
    EXPECT_FALSE(frmProcessingExists());
    EXPECT_TRUE(e.enabled());
}

TEST_F(MstmntNavigationTest, TheSearchAsksToSaveAChangeFirst)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    const auto before = stored();
    e.Text3.setText("changed");
    // Cancel: no search, the change stays.
    host.answerMessageBox(ui::mb::Cancel);
    e.Command10.press();
    EXPECT_EQ(boxTexts(), (V{"内容が変更されています。検索開始前に変更した内容を保存しますか？"}));
    EXPECT_EQ(host.boxes[0].title, "変更確認");
    EXPECT_EQ(host.boxes[0].style, ui::mb::YesNoCancel | ui::mb::Question);
    EXPECT_TRUE(host.inputBoxes.empty());
    EXPECT_EQ(e.Text3.text(), "changed");
    // No: the entry is read again, even when the input box is then cancelled.
    host.answerMessageBox(ui::mb::No);
    host.answerInputBox(std::nullopt);
    e.Command10.press();
    EXPECT_EQ(e.Text3.text(), "りんご");
    EXPECT_EQ(buttonStates(e), "110011");
    EXPECT_EQ(stored(), before);
    // Yes: saved, then searched.
    e.Text3.setText("林檎");
    // A Yes saves apple's new translation first, and then the search for cherry runs.
    host.answerMessageBox(ui::mb::Yes);
    host.answerInputBox("cherry");
    e.Command10.press();
    EXPECT_EQ(e.Text1.text(), "cherry");
    EXPECT_EQ(stored()[0].description, "林檎");
}

TEST_F(MstmntNavigationTest, ASearchThatFailsIsReportedAndTheEditorStaysUsable)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    // The file is overwritten so that it is no longer a database, so the search fails.
    wm::testing::writeBytes(dbPath, "not a database any more");
    host.answerInputBox("apple");
    host.answerMessageBox(ui::mb::OK);
    e.Command10.press();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "設定辞書「英和」の辞書データベースなし");
    EXPECT_FALSE(frmProcessingExists());
    EXPECT_TRUE(e.enabled());
    EXPECT_TRUE(e.visible());
    // The editor is still open, so the main window stays disabled, and the entry shown is kept.
    EXPECT_FALSE(main->enabled());
    EXPECT_EQ(e.Text1.text(), "apple");
}
