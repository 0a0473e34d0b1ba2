// The entry editor's window and loading: the first entry or add mode, opened on a list row
// with the focus two tab stops on, the change check, the button states of the two modes,
// stored line ends that are no change, and a load that fails.
#include <gtest/gtest.h>

#include "engine/edit/entry_handoff.h"
#include "tests/dictionary_admin/mstmnt_fixture.h"

using namespace wm;
using wm::testing::EditorView;
using wm::testing::kSmall;
namespace ui_t = wm::ui::testing;

namespace {
class MstmntLoadTest : public wm::testing::MstmntTest {};
}  // namespace

TEST_F(MstmntLoadTest, TheWindowAndItsButtons)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    EXPECT_EQ(e.scaleWidth(), 11160);
    EXPECT_EQ(e.scaleHeight(), 5010);
    EXPECT_EQ(e.borderStyle(), ui::BorderStyle::FixedSingle);
    struct Button {
        ui::CommandButton* button;
        std::string caption, toolTip;
        int left;
    };
    const std::vector<Button> buttons = {
        {&e.Command1, "|<(&F)", "最初のレコードに移動", 120},   {&e.Command2, "<<(&P)", "前のレコードに移動", 840},
        {&e.Command3, ">>(&N)", "次のレコードに移動", 1560},    {&e.Command4, ">|(&L)", "最後のレコードに移動", 2280},
        {&e.Command10, "検索(&S)", "", 3120},  {&e.Command5, "新規追加(&A)", "", 4440},
        {&e.Command6, "保存(&V)", "", 5760},   {&e.Command7, "元に戻す(&U)", "", 7080},
        {&e.Command8, "削除(&D)", "", 8400},   {&e.Command9, "閉じる(&C)", "", 9720},
    };
    for (const Button& b : buttons) {
        EXPECT_EQ(b.button->caption(), b.caption);
        EXPECT_EQ(b.button->toolTipText(), b.toolTip) << b.caption;
        EXPECT_EQ(b.button->left(), b.left) << b.caption;
        EXPECT_EQ(b.button->top(), 4440) << b.caption;
    }
    for (ui::Label* l : {&e.Label1, &e.Label2, &e.Label3, &e.Label4})
        EXPECT_EQ(l->font().name, "ＭＳ Ｐゴシック");
    EXPECT_EQ((std::vector<std::string>{e.Label1.caption(), e.Label2.caption(), e.Label3.caption(), e.Label4.caption(),
                                        e.Option1.caption(), e.Option2.caption()}),
              (std::vector<std::string>{"見出し語：", "発音記号：", "訳語：", "用例：", "単語", "熟語"}));
    EXPECT_EQ(e.Text1.maxLength(), 255);
    EXPECT_EQ(e.Text2.maxLength(), 64);
    EXPECT_TRUE(e.Text3.multiLine());
    EXPECT_TRUE(e.Text4.multiLine());
}

TEST_F(MstmntLoadTest, FromTheMenuItShowsTheFirstEntryByKeyAndDisablesTheMainWindow)
{
    startOn(kSmall);
    auto& e = openFromMenu();
    EXPECT_TRUE(e.visible());
    EXPECT_FALSE(main->enabled());
    EXPECT_EQ(e.caption(), "辞書データベース メンテナンス （英和） - 編集");
    EXPECT_EQ(shown(e), (EditorView{"apple", "", "りんご", "", 1}));
    EXPECT_EQ(MstmntWord, "apple");
    EXPECT_EQ(MstmntAutoID, 2);
    EXPECT_EQ(e.AddMode, 0);
    // Setting the boxes raised changes, but Save and Undo are off.
    EXPECT_EQ(buttonStates(e), "110011");
    EXPECT_EQ(e.CheckRecordChanged(), 0);
    EXPECT_TRUE(host.boxes.empty());
}

// Characters outside the Basic Multilingual Plane take two UTF-16 units each; the boxes
// count characters as the database does, so an entry at the database's lengths is shown
// whole and is no change: moving on asks nothing and the entry stays as stored.
TEST_F(MstmntLoadTest, AnEntryOfCharactersOutsideTheBasicPlaneIsShownWholeAndUnchanged)
{
    std::string word, pronunciation;
    for (int i = 0; i < 200; ++i)
        word += "𠮷";  // U+20B9F
    for (int i = 0; i < 40; ++i)
        pronunciation += "\U0001D44E";
    startOn({{"apple", "", 1, "りんご", ""}, {word, pronunciation, 1, "吉", "例"}});
    auto& e = openFromMenu();
    const auto before = stored();
    e.Command3.press();
    EXPECT_EQ(shown(e), (EditorView{word, pronunciation, "吉", "例", 1}));
    EXPECT_EQ(e.CheckRecordChanged(), 0);
    EXPECT_EQ(buttonStates(e), "110011");
    e.Command2.press();
    EXPECT_TRUE(host.boxes.empty()) << "no save question";
    EXPECT_EQ(e.Text1.text(), "apple");
    EXPECT_EQ(stored(), before);
}

TEST_F(MstmntLoadTest, AnEmptyTableOpensInAddMode)
{
    startOn({});
    auto& e = openFromMenu();
    EXPECT_EQ(e.caption(), "辞書データベース メンテナンス （英和） - 新規追加");
    EXPECT_EQ(e.AddMode, 1);
    EXPECT_EQ(shown(e), (EditorView{"", "", "", "", 1}));
    EXPECT_EQ(e.Command7.caption(), "キャンセル(&U)");
    // No box's text changed, so Cancel is off too.
    EXPECT_EQ(buttonStates(e), "000001");
    e.Text2.setText("x");
    EXPECT_EQ(buttonStates(e), "001101");
}

TEST_F(MstmntLoadTest, OnAListRowItShowsThatEntryWithTheFocusOnTheSelectedOption)
{
    startOn(kSmall);
    auto& e = openOnRow("c", 0);
    EXPECT_EQ(MstmntOpenMode, 1);
    // The click of the double click wrote the row's headword into the box.
    EXPECT_EQ(MstmntSearchText, "cherry");
    EXPECT_EQ(shown(e), (EditorView{"cherry", "", "さくらんぼ", "cherry blossom", 2}));
    EXPECT_EQ(e.caption(), "辞書データベース メンテナンス （英和） - 編集");
    // Two tab stops on from the headword box: the pronunciation, then the option group,
    // which takes the focus on its selected button.
    EXPECT_TRUE(e.Option2.hasFocus());
    e.Command9.press();
    auto& again = openOnRow("b", 0);
    EXPECT_EQ(shown(again).word, "banana");
    EXPECT_TRUE(again.Option1.hasFocus());
}

TEST_F(MstmntLoadTest, TheChangeCheck)
{
    startOn({{"apple", "ˈæpl", 1, "りんご", "an apple"}});
    struct Case {
        std::string name;
        std::function<void(class frmMstmnt&)> change;
        int result;
        bool saveEnabled;
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto&) {}, 0, false},
        {"blanks around the headword", [](auto& e) { e.Text1.setText("  apple "); }, 0, true},
        {"blanks around the others",
         [](auto& e) {
             e.Text2.setText(" ˈæpl ");
             e.Text3.setText("りんご  ");
             e.Text4.setText("  an apple");
         },
         0, true},
        {"headword case", [](auto& e) { e.Text1.setText("Apple"); }, 2, true},
        {"pronunciation", [](auto& e) { e.Text2.setText("ˈæpəl"); }, 1, true},
        {"translation", [](auto& e) { e.Text3.setText("リンゴ"); }, 1, true},
        {"example", [](auto& e) { e.Text4.setText("an Apple"); }, 1, true},
        {"a line end in the translation", [](auto& e) { e.Text3.setText("りん\r\nご"); }, 1, true},
        // The options have no handlers: Save stays off.
        {"word or phrase", [](auto& e) { e.Option2.setValue(true); }, 1, false},
        {"headword and example",
         [](auto& e) {
             e.Text4.setText("");
             e.Text1.setText("apples");
         },
         2, true},
    };
    for (const Case& c : cases) {
        auto& e = openFromMenu();
        c.change(e);
        EXPECT_EQ(e.CheckRecordChanged(), c.result) << c.name;
        EXPECT_EQ(e.Command6.enabled(), c.saveEnabled) << c.name;
        EXPECT_EQ(e.Command7.enabled(), c.saveEnabled) << c.name;
        e.CloseHandled = 1;  // closes without the save question
        e.unload();
        ui_t::processEvents();
    }
}

TEST_F(MstmntLoadTest, StoredLoneLineEndsAreNoChangeAndMovingOverThemWritesNothing)
{
    startOn({{"a", "", 1, "one\ntwo\n", "x\ry"}, {"b", "", 1, "three\r\nfour", "z"}, {"c", "", 1, "p\nq", ""}});
    const auto before = stored();
    auto& e = openFromMenu();
    EXPECT_EQ(e.Text3.text(), "one\r\ntwo\r\n");
    EXPECT_EQ(e.Text4.text(), "x\r\ny");
    EXPECT_EQ(e.CheckRecordChanged(), 0);
    e.Command3.press();
    e.Command3.press();
    e.Command2.press();
    e.Command7.press();  // Undo is off: nothing happens
    e.Command9.press();
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(stored(), before);
}

TEST_F(MstmntLoadTest, AnEntryNeitherWordNorPhraseLeavesTheOptionsAsTheyWere)
{
    startOn({{"a", "", 2, "x", ""}, {"b", "", 0, "y", ""}});
    auto& e = openFromMenu();
    EXPECT_TRUE(e.Option2.value());
    e.Command3.press();
    EXPECT_EQ(shown(e), (EditorView{"b", "", "y", "", 2}));
    EXPECT_EQ(e.OrigWordPhrase, 0);
    // The selected option does not give the stored value: a change.
    EXPECT_EQ(e.CheckRecordChanged(), 1);
    host.answerMessageBox(ui::mb::No);
    e.Command2.press();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"内容が変更されています。保存しますか？"}));
    EXPECT_EQ(shown(e).word, "a");
}

TEST_F(MstmntLoadTest, ALoadThatFailsIsReportedAndTheEditorGoes)
{
    startOn(kSmall);
    // Still a file, but no database any more.
    wm::testing::writeBytes(dbPath, "not a database");
    host.answerMessageBox(ui::mb::OK);
    main->mnuOpen->choose();
    ui_t::processEvents();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "設定辞書「英和」の辞書データベースなし");
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Hand}));
    EXPECT_FALSE(frmMstmntExists());
    EXPECT_TRUE(main->enabled());
}
