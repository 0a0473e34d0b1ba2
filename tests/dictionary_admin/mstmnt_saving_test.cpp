// The entry editor's writes: Save in place and as a new row, the duplicate question, Add,
// the input check, Undo, Delete, a failed insert of a changed headword, and an entry that
// has gone before each write.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/edit/editor_notices.h"
#include "engine/edit/entry_handoff.h"
#include "engine/paths/path_rules.h"
#include "tests/dictionary_admin/mstmnt_fixture.h"
#include "tests/support/database_limits.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using wm::testing::EditorView;
using wm::testing::kSmall;
using wm::testing::StoredRow;
namespace ui_t = wm::ui::testing;

namespace {
// Adds nothing to the fixture. Each test builds its own dictionary with startOn and opens the
// editor itself, so no state carries from one test to the next.
class MstmntSavingTest : public wm::testing::MstmntTest {};
using V = std::vector<std::string>;
using Rows = std::vector<StoredRow>;

// Stored row fields: headword, pronunciation, word-or-phrase choice, translation (read back as
// `description`), the text of the fourth box, and AutoID. The AutoIDs 2, 1, 3 do not follow the
// headword order in which stored() is compared, so a row that keeps its place in that order can
// still show a changed AutoID.
const StoredRow kApple{"apple", "", 1, "りんご", "", 2};
const StoredRow kBanana{"banana", "bəˈnɑːnə", 1, "バナナ", "a ripe banana", 1};
const StoredRow kCherry{"cherry", "", 2, "さくらんぼ", "cherry blossom", 3};
}  // namespace

TEST_F(MstmntSavingTest, SaveInEditModeAsksEvenWithoutAChangeAndWritesInPlace)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    // No: nothing written, the focus in the translation.
    e.Text2.setText("  ˈæpl  ");
    // Answers are queued before the press that raises the box. Each box takes the next queued
    // answer in order.
    host.answerMessageBox(ui::mb::No);
    e.Command6.press();
    EXPECT_EQ(boxTexts(), (V{"変更した内容で保存してよろしいですか？"}));
    EXPECT_EQ(host.boxes[0].title, "保存確認");
    EXPECT_EQ(host.boxes[0].style, ui::mb::YesNo | ui::mb::Question);
    // The question sounds an exclamation beep even though its box style is Question.
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
    EXPECT_TRUE(e.Text3.hasFocus());
    EXPECT_EQ(stored(), (Rows{kApple, kBanana, kCherry}));
    // Yes: every text stored trimmed, the choice of word or phrase with them, the same AutoID.
    e.Text1.setText(" apple ");
    e.Text3.setText(" 林檎\r\n青林檎 ");
    e.Option2.setValue(true);
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    // The pronunciation typed before the No is still in its box and is stored now, trimmed. The
    // translation loses only its outer blanks; the inner line break stays. Option2 stores 2 in the
    // choice field. AutoID 2 is unchanged, so this is the same row rewritten.
    EXPECT_EQ(stored(), (Rows{{"apple", "ˈæpl", 2, "林檎\r\n青林檎", "", 2}, kBanana, kCherry}));
    EXPECT_EQ(shown(e), (EditorView{"apple", "ˈæpl", "林檎\r\n青林檎", "", 2}));
    // Six button flags, the same state an entry shows after Undo later in this file: a save leaves
    // nothing pending.
    EXPECT_EQ(buttonStates(e), "110011");
    // Without a change (a blank typed at the end) the question still comes, and Yes rewrites
    // the same values.
    e.Text2.setText("ˈæpl ");
    // A trailing blank does not count as a change, so the save question below comes without any
    // change.
    EXPECT_EQ(e.CheckRecordChanged(), 0);
    // Clears the boxes of the earlier presses, so boxTexts holds only this press's question.
    host.clearRecords();
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    EXPECT_EQ(boxTexts(), (V{"変更した内容で保存してよろしいですか？"}));
    EXPECT_EQ(stored()[0], (StoredRow{"apple", "ˈæpl", 2, "林檎\r\n青林檎", "", 2}));
}

TEST_F(MstmntSavingTest, AHeadwordStoredWithBlanksIsSavedInPlaceAndReadBackByItsNewKey)
{
    // The stored headword has blanks on both sides; the editor shows it as stored.
    startOn({{"  plum ", "", 1, "すもも", ""}});
    auto& e = openFromMenu();
    EXPECT_EQ(e.Text1.text(), "  plum ");
    e.Text2.setText("plʌm");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    // Saved in place under AutoID 1 with the headword trimmed. No duplicate question comes even
    // though the text differs from the stored key.
    EXPECT_EQ(stored(), (Rows{{"plum", "plʌm", 1, "すもも", "", 1}}));
    EXPECT_EQ(shown(e), (EditorView{"plum", "plʌm", "すもも", "", 1}));
    // The key the editor keeps is now the trimmed headword. The next save looks the row up by it
    // and so still finds it.
    EXPECT_EQ(MstmntWord, "plum");
    EXPECT_EQ(host.boxes.size(), 1u);
    // The next save finds it by the key it has now.
    e.Text2.setText("pl");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    EXPECT_EQ(stored(), (Rows{{"plum", "pl", 1, "すもも", "", 1}}));
}

TEST_F(MstmntSavingTest, AChangedHeadwordBecomesANewRowAndMovesStartFromIt)
{
    startOn(kSmall);
    auto& e = openFromMenu();  // apple
    e.Text1.setText("blueberry");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    EXPECT_EQ(boxTexts(), (V{"変更した内容で保存してよろしいですか？"}));
    // The old "apple" row is gone and a new row holds the changed headword with AutoID 4, after
    // the three rows already there. The translation comes along with it.
    EXPECT_EQ(stored(), (Rows{kBanana, {"blueberry", "", 1, "りんご", "", 4}, kCherry}));
    EXPECT_EQ(shown(e), (EditorView{"blueberry", "", "りんご", "", 1}));
    // The editor's AutoID follows the new row, so later writes go to it.
    EXPECT_EQ(MstmntAutoID, 4);
    EXPECT_EQ(buttonStates(e), "110011");
    // banana is the entry before blueberry in headword order. apple had none before it, so moving
    // here starts from the new row.
    e.Command2.press();
    EXPECT_EQ(e.Text1.text(), "banana");
}

TEST_F(MstmntSavingTest, AnExistingHeadwordNeedsAYes)
{
    startOn(kSmall);
    auto& e = openFromMenu();  // apple
    e.Text1.setText("banana");
    host.answerMessageBox(ui::mb::Yes);
    // No to the duplicate question writes nothing and puts the focus back in the headword.
    host.answerMessageBox(ui::mb::No);
    e.Command6.press();
    EXPECT_EQ(boxTexts(), (V{"変更した内容で保存してよろしいですか？", "同じ単語･熟語名が既登録にされています。保存しますか？"}));
    EXPECT_EQ(host.boxes[1].title, "重複保存確認");
    EXPECT_EQ(host.boxes[1].style, ui::mb::YesNo | ui::mb::Question);
    EXPECT_TRUE(e.Text1.hasFocus());
    EXPECT_EQ(stored(), (Rows{kApple, kBanana, kCherry}));
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    // The saved entry becomes a second "banana" row with AutoID 4 next to the old one. apple's row
    // is removed as in any headword change.
    EXPECT_EQ(stored(), (Rows{kBanana, {"banana", "", 1, "りんご", "", 4}, kCherry}));
}

TEST_F(MstmntSavingTest, ALetterCaseChangeFindsTheEntryItselfAndBecomesANewRow)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    e.Text1.setText("Apple");
    host.answerMessageBox(ui::mb::Yes);
    // The second Yes answers the duplicate question. The only "apple" there is the entry itself,
    // matched across the change of case.
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    EXPECT_EQ(boxTexts(), (V{"変更した内容で保存してよろしいですか？", "同じ単語･熟語名が既登録にされています。保存しますか？"}));
    // The case change is still a changed headword: a new row with AutoID 4 replaces AutoID 2.
    EXPECT_EQ(stored(), (Rows{{"Apple", "", 1, "りんご", "", 4}, kBanana, kCherry}));
}

TEST_F(MstmntSavingTest, TheInputCheck)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    // An empty headword is refused.
    e.Text1.setText("   ");
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::OK);
    e.Command6.press();
    EXPECT_EQ(boxTexts(), (V{"変更した内容で保存してよろしいですか？", "単語･熟語項目に見出し語となる言葉を入力してください！"}));
    EXPECT_EQ(host.boxes[1].title, "入力必須項目");
    EXPECT_EQ(host.boxes[1].style, ui::mb::OKOnly | ui::mb::Exclamation);
    EXPECT_TRUE(e.Text1.hasFocus());
    // An empty translation is asked about: No keeps it unsaved.
    e.Text1.setText("apple");
    // A single blank counts as an empty translation.
    e.Text3.setText(" ");
    host.clearRecords();
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::No);
    e.Command6.press();
    EXPECT_EQ(boxTexts(),
              (V{"変更した内容で保存してよろしいですか？", "訳語項目が空欄です。この項目に何も入力しないで保存してよろしいですか？"}));
    EXPECT_EQ(host.boxes[1].title, "空欄項目確認");
    EXPECT_EQ(host.boxes[1].style, ui::mb::YesNo | ui::mb::Question);
    EXPECT_TRUE(e.Text3.hasFocus());
    // No to the empty-translation question leaves every row as it was.
    EXPECT_EQ(stored(), (Rows{kApple, kBanana, kCherry}));
    // Yes stores it empty.
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    // The untouched pronunciation stays empty and the translation is stored empty. The row keeps
    // AutoID 2.
    EXPECT_EQ(stored()[0], (StoredRow{"apple", "", 1, "", "", 2}));
}

TEST_F(MstmntSavingTest, AddTypeAndSaveANewEntry)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    // Add empties the boxes and switches the caption and the Undo button's caption.
    e.Command5.press();
    EXPECT_EQ(e.AddMode, 1);
    EXPECT_EQ(e.caption(), "辞書データベース メンテナンス （英和） - 新規追加");
    EXPECT_EQ(shown(e), (EditorView{"", "", "", "", 1}));
    EXPECT_TRUE(e.Text1.hasFocus());
    // Emptying the boxes enabled Cancel.
    EXPECT_EQ(buttonStates(e), "000101");
    EXPECT_EQ(e.Command7.caption(), "キャンセル(&U)");
    e.Text1.setText(" take off ");
    // Typing a headword sets the third flag, the one left off while the headword is empty.
    EXPECT_EQ(buttonStates(e), "001101");
    // Any answer but Yes: the focus back in the headword.
    host.answerMessageBox(ui::mb::No);
    e.Command6.press();
    EXPECT_EQ(boxTexts(), (V{"この新しい内容で保存してよろしいですか？"}));
    EXPECT_EQ(host.boxes[0].title, "保存確認");
    EXPECT_TRUE(e.Text1.hasFocus());
    // Only a headword: the empty translation is asked about; the word button gives 1.
    host.clearRecords();
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    EXPECT_EQ(boxTexts(),
              (V{"この新しい内容で保存してよろしいですか？", "訳語項目が空欄です。この項目に何も入力しないで保存してよろしいですか？"}));
    // The trimmed headword gets AutoID 4, the next after the three rows. The stored rows stay in
    // headword order.
    EXPECT_EQ(stored(), (Rows{kApple, kBanana, kCherry, {"take off", "", 1, "", "", 4}}));
    EXPECT_EQ(shown(e), (EditorView{"take off", "", "", "", 1}));
    // A successful save of a new entry returns the editor to edit mode on that entry.
    EXPECT_EQ(e.AddMode, 0);
    EXPECT_EQ(e.caption(), "辞書データベース メンテナンス （英和） - 編集");
    EXPECT_EQ(e.Command7.caption(), "元に戻す(&U)");
    EXPECT_EQ(buttonStates(e), "110011");
    EXPECT_EQ(MstmntAutoID, 4);
}

TEST_F(MstmntSavingTest, AddAsksToSaveAChangeFirst)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    e.Text3.setText("林檎");
    host.answerMessageBox(ui::mb::Cancel);
    // Cancel on the three-way question keeps the editor in edit mode with the typed change.
    e.Command5.press();
    EXPECT_EQ(boxTexts(), (V{"編集作業中です。変更した内容を保存してから追加処理を開始しますか？"}));
    EXPECT_EQ(host.boxes[0].title, "変更確認");
    EXPECT_EQ(host.boxes[0].style, ui::mb::YesNoCancel | ui::mb::Question);
    EXPECT_EQ(e.AddMode, 0);
    EXPECT_TRUE(e.Text3.hasFocus());
    host.answerMessageBox(ui::mb::Yes);
    e.Command5.press();
    EXPECT_EQ(e.AddMode, 1);
    // Yes saved the typed translation into apple's row before add mode began.
    EXPECT_EQ(stored()[0].description, "林檎");
}

TEST_F(MstmntSavingTest, UndoDropsTheChangesAndCancelLeavesAddMode)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    e.Command3.press();  // banana
    e.Text3.setText("changed");
    e.Option2.setValue(true);
    // Undo restores every box of banana, including the choice changed through Option2.
    e.Command7.press();
    EXPECT_EQ(shown(e), (EditorView{"banana", "bəˈnɑːnə", "バナナ", "a ripe banana", 1}));
    EXPECT_EQ(buttonStates(e), "110011");
    e.Command5.press();
    e.Text1.setText("typed");
    // In add mode the same button cancels and shows the entry that was on screen before Add.
    e.Command7.press();
    EXPECT_EQ(e.AddMode, 0);
    EXPECT_EQ(shown(e).word, "banana");
    EXPECT_EQ(e.caption(), "辞書データベース メンテナンス （英和） - 編集");
    EXPECT_EQ(e.Command7.caption(), "元に戻す(&U)");
    EXPECT_EQ(buttonStates(e), "110011");
    // Neither Undo nor Cancel asks anything.
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(stored(), (Rows{kApple, kBanana, kCherry}));
}

TEST_F(MstmntSavingTest, CancelInAddModeOnAnEmptyTableKeepsWhatWasTyped)
{
    startOn({});
    auto& e = openFromMenu();
    e.Text1.setText("new");
    e.Text3.setText("新");
    // With no row in the table there is nothing to go back to: add mode and the typed text both
    // stay.
    e.Command7.press();
    EXPECT_EQ(e.AddMode, 1);
    EXPECT_EQ(shown(e), (EditorView{"new", "", "新", "", 1}));
    EXPECT_EQ(buttonStates(e), "001101");
}

TEST_F(MstmntSavingTest, DeleteShowsTheEntryThatFollowedOrTheLastOrAddMode)
{
    startOn(kSmall);
    auto& e = openFromMenu();  // apple
    // No keeps all three rows and puts the focus in the translation.
    host.answerMessageBox(ui::mb::No);
    e.Command8.press();
    EXPECT_EQ(boxTexts(), (V{"表示中のデータを削除してよろしいですか？"}));
    EXPECT_EQ(host.boxes[0].title, "削除確認");
    EXPECT_EQ(host.boxes[0].style, ui::mb::YesNo | ui::mb::Question);
    EXPECT_TRUE(e.Text3.hasFocus());
    EXPECT_EQ(stored().size(), 3u);
    // The first entry, with changes typed (dropped with it); then the last; then the only.
    e.Text3.setText("typed");
    host.answerMessageBox(ui::mb::Yes);
    // Deleting the first entry shows the one that followed it. The changes typed are dropped along
    // with it.
    e.Command8.press();
    EXPECT_EQ(shown(e).word, "banana");
    EXPECT_EQ(stored(), (Rows{kBanana, kCherry}));
    EXPECT_TRUE(e.Text3.hasFocus());
    EXPECT_EQ(buttonStates(e), "110011");
    // From the last entry, cherry, the delete shows banana, the last one left.
    e.Command4.press();
    host.answerMessageBox(ui::mb::Yes);
    e.Command8.press();
    EXPECT_EQ(shown(e).word, "banana");
    EXPECT_EQ(stored(), (Rows{kBanana}));
    host.answerMessageBox(ui::mb::Yes);
    // Deleting the only row leaves an empty table. The editor enters add mode with empty boxes and
    // the same button flags that Add gives.
    e.Command8.press();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(e.AddMode, 1);
    EXPECT_EQ(shown(e), (EditorView{"", "", "", "", 1}));
    EXPECT_TRUE(e.Text1.hasFocus());
    EXPECT_EQ(buttonStates(e), "000101");
}

TEST_F(MstmntSavingTest, AFailedInsertOfAChangedHeadwordLosesNothing)
{
    startOn(kSmall);
    // The trigger aborts any insert whose headword is "boom". The new-row step of the changed
    // headword therefore fails while apple's row is still there.
    wm::testing::makeSqliteFile(dbPath, "CREATE TRIGGER refuse BEFORE INSERT ON Dictionary WHEN NEW.Word = 'boom' "
                                        "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto& e = openFromMenu();
    e.Text1.setText("boom");
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::OK);
    e.Command6.press();
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].title, "エラー");
    // The error box is OK-only, without the exclamation icon that the other notices carry.
    EXPECT_EQ(host.boxes[1].style, ui::mb::OKOnly);
    EXPECT_EQ(stored(), (Rows{kApple, kBanana, kCherry}));
    // The editor goes on with what was typed.
    EXPECT_EQ(shown(e), (EditorView{"boom", "", "りんご", "", 1}));
    EXPECT_TRUE(e.enabled());
    // The editor still points at apple's row (AutoID 2), so the next save is again a change of
    // that row's headword.
    EXPECT_EQ(MstmntAutoID, 2);
    e.Text1.setText("apricot");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    // The retried change works and gets AutoID 4: the refused insert left that number free.
    EXPECT_EQ(stored(), (Rows{{"apricot", "", 1, "りんご", "", 4}, kBanana, kCherry}));
}

TEST_F(MstmntSavingTest, AnEntryThatHasGoneBeforeAWriteWritesNothingAndTheFirstIsShown)
{
    struct Case {
        std::string name;
        std::function<void(class frmMstmnt&)> write;
        std::string question;
    };
    const std::vector<Case> cases = {
        {"in place",
         [](auto& e) {
             e.Text2.setText("x");
             e.Command6.press();
         },
         "変更した内容で保存してよろしいですか？"},
        {"a changed headword",
         [](auto& e) {
             e.Text1.setText("zucchini");
             e.Command6.press();
         },
         "変更した内容で保存してよろしいですか？"},
        {"delete", [](auto& e) { e.Command8.press(); }, "表示中のデータを削除してよろしいですか？"},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh dictionary and editor. The resets and the file removal at the
        // end of the loop keep one case from seeing the last one's rows.
        startOn(kSmall);
        auto& e = openFromMenu();
        e.Command3.press();  // banana
        // Removes banana's row from outside the editor while the editor still shows it.
        deleteBehind("banana", 1);
        host.clearRecords();
        host.answerMessageBox(ui::mb::Yes);
        host.answerMessageBox(ui::mb::OK);
        c.write(e);
        EXPECT_EQ(boxTexts(), (V{c.question, "表示中のデータは既に削除されているため存在しません！"})) << c.name;
        EXPECT_EQ(host.boxes.back().title, "削除") << c.name;
        EXPECT_EQ(host.boxes.back().style, ui::mb::OKOnly | ui::mb::Exclamation) << c.name;
        EXPECT_EQ(stored(), (Rows{kApple, kCherry})) << c.name;
        // After the notice the editor shows apple, the first entry left.
        EXPECT_EQ(shown(e), (EditorView{"apple", "", "りんご", "", 1})) << c.name;
        EXPECT_EQ(buttonStates(e), "110011") << c.name;
        resetFrmMstmnt();
        resetFrmFind();
        std::filesystem::remove(dbPath);
    }
}

// Saving into a dictionary that another program keeps in write-ahead-log mode, with rows that
// program committed into its log before it was killed: in place, as a new row and a new
// entry. Every row is there and the file is whole once the editor and every connection have
// closed; the mode stays.
TEST_F(MstmntSavingTest, SavingIntoADictionaryInWalModeLeavesItWhole)
{
    dbPath = useDictionary(kSmall, "英和");
    // Rows that the killed program committed only to its log must be read back along with the
    // three small rows.
    ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(dbPath, 50, "logged-"));
    main = &start();
    Rows expected = stored();
    ASSERT_EQ(expected.size(), 3u + 50u - 7u);
    auto& e = openFromMenu();  // apple
    e.Text2.setText("ˈæpl");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    e.Text1.setText("apricot");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    e.Command5.press();
    e.Text1.setText("damson");
    e.Text3.setText("すもも");
    e.Option1.setValue(true);
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    // Closing the editor and then every kept connection comes before the integrity check run in
    // its own process.
    resetFrmMstmnt();
    db::CloseAllKeptConnections();

    EXPECT_EQ(wm::testing::integrityInOwnProcess(dbPath), "ok");
    // The header still marks write-ahead-log mode after the saves and the closes.
    EXPECT_TRUE(wm::testing::walHeader(dbPath));
    // The changed headword took the place of "apple" (AutoID 2), with the pronunciation saved first.
    std::erase_if(expected, [](const StoredRow& r) { return r.autoID == 2; });
    expected.push_back({"apricot", "ˈæpl", 1, "りんご", "", 54});
    expected.push_back({"damson", "", 1, "すもも", "", 55});
    // stored() does not list rows by AutoID, so both sides are sorted by AutoID before comparing.
    std::sort(expected.begin(), expected.end(),
              [](const StoredRow& a, const StoredRow& b) { return a.autoID < b.autoID; });
    Rows now = stored();
    std::sort(now.begin(), now.end(), [](const StoredRow& a, const StoredRow& b) { return a.autoID < b.autoID; });
    EXPECT_EQ(now, expected);
}

namespace {

// The editor on the current dictionary "英和" (the small entries) in a file of the name given,
// made under a short name and renamed: SQLite could not have written it under a name that
// leaves no room for its journal.
class MstmntNameRoomTest : public wm::testing::MstmntTest {
protected:
    void startNamed(const std::string& name)
    {
        // The dictionary is made under a short name, so SQLite has room for its journal while it
        // builds the file.
        writeHelpFile();
        const std::string made = app.file("short.mdb");
        wm::testing::makeDictionary(made, kSmall);
        // Connections are closed before the rename, so none holds the file under its short name.
        db::CloseAllKeptConnections();
        dbPath = app.file(name);
        std::filesystem::rename(made, dbPath);
        registerDictionaries({{"英和", dbPath}});
        main = &start();
    }
    // The limit is worked out for the folder the app's files live in.
    std::size_t limit = wm::testing::databaseNameLimit(app.path());
};

}  // namespace

// A dictionary whose name leaves no room for SQLite's journal (NAME_MAX less 8 bytes) is
// shown and walked as before; saving, adding and deleting are refused before anything is
// written, with the name's length and that limit.
TEST_F(MstmntNameRoomTest, ADictionaryWhoseNameLeavesNoRoomForTheJournalIsShownButNotWritten)
{
    // One byte over the limit.
    const std::string name = wm::testing::nameOfLength(limit + 1);
    startNamed(name);
    auto& e = openFromMenu();
    EXPECT_EQ(shown(e), (EditorView{"apple", "", "りんご", "", 1}));
    e.Command3.press();
    EXPECT_EQ(shown(e).word, "banana");
    const Rows before = stored();
    const std::string bytes = wm::testing::readBytes(dbPath);
    // The expected refusal names the name's length (limit + 1) and the limit itself.
    const Notice refused =
        paths::TooLongNameNotice("辞書「英和」のデータベースファイル", {false, true, name, limit + 1, limit});
    struct Step {
        const char* what;
        std::function<void()> run;
        Notice question;
    } steps[] = {
        {"save",
         [&] {
             e.Text3.setText("林檎");
             e.Command6.press();
         },
         SaveQuestion()},
        {"delete",
         [&] {
             // Undo drops the translation the refused save left typed, so the delete question is
             // the first box of this step.
             e.Command7.press();
             e.Command8.press();
         },
         DeleteQuestion()},
        {"add",
         [&] {
             e.Command5.press();
             e.Text1.setText("plum");
             e.Text3.setText("すもも");
             e.Command6.press();
         },
         SaveNewQuestion()},
    };
    // The steps run in order on one editor. Each queues a Yes for its question and an OK for the
    // refusal.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        host.clearRecords();
        host.answerMessageBox(ui::mb::Yes);
        host.answerMessageBox(ui::mb::OK);
        s.run();
        expectBoxes({s.question, refused});
        EXPECT_EQ(stored(), before);
        // The file's bytes are unchanged, not just its rows: nothing was written before the
        // refusal.
        EXPECT_TRUE(wm::testing::readBytes(dbPath) == bytes);
    }
    // The refused add leaves the editor in add mode with the typed headword.
    EXPECT_EQ(e.AddMode, 1);
    EXPECT_EQ(shown(e).word, "plum");
    host.expectAllAnswersUsed();
}

TEST_F(MstmntNameRoomTest, ADictionaryNamedAtTheLimitIsWritten)
{
    // A name exactly at the limit leaves room for the journal.
    startNamed(wm::testing::nameOfLength(limit));
    auto& e = openFromMenu();
    e.Text3.setText("林檎");
    host.answerMessageBox(ui::mb::Yes);
    e.Command6.press();
    EXPECT_EQ(stored(), (Rows{{"apple", "", 1, "林檎", "", 2}, kBanana, kCherry}));
    // Only the save question appears: no refusal and no error.
    EXPECT_EQ(host.boxes.size(), 1u);
}
