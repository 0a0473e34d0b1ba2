#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/search/search_state.h"
#include "main_window/frm_find.h"
#include "main_window/frm_search.h"
#include "platform/ui/app.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

class WildcardBuilderTest : public wm::testing::MainWindowTest {
protected:
    WildcardBuilderTest()
    {
        useDictionary({{"apple", "", 1, "りんご", ""}, {"banana", "", 1, "バナナ", ""}}, "テスト");
        f = &start();
    }
    // Opens the builder from its menu item and runs the script on it; a builder still open
    // afterwards is closed by its close box.
    void withBuilder(std::function<void(class frmSearch&)> script)
    {
        host.onModal("frmSearch", [&](ui::Form& form) { script(static_cast<class frmSearch&>(form)); });
        f->mnuWildCardBuilder->choose();
    }
    std::string history() const { return readBytes(file("Wildhist.dat")); }
    class frmFind* f;
};

// What the second count row shows: its caption, or "hidden".
std::string secondRow(class frmSearch& b)
{
    EXPECT_EQ(b.Label6.visible(), b.Text5.visible());
    EXPECT_EQ(b.Combo2.visible(), b.Text5.visible());
    return b.Text5.visible() ? b.Text5.text() : "hidden";
}

}  // namespace

TEST_F(WildcardBuilderTest, OpensInWildcardModeWithTheMainWindowDisabled)
{
    f->txtFind.setText("apple");
    ASSERT_EQ(listRows().front(), "apple");
    withBuilder([&](class frmSearch& b) {
        // The mode has switched before the builder opened.
        EXPECT_EQ(SearchMode, 6);
        EXPECT_EQ(f->caption(), "Wordmoor- ワイルドカード検索");
        EXPECT_TRUE(f->mnuWildCard->checked());
        EXPECT_TRUE(f->Picture0.visible());
        EXPECT_TRUE(listRows().empty());
        EXPECT_FALSE(f->enabled());

        EXPECT_EQ(b.caption(), "ワイルドカードビルダ");
        EXPECT_EQ(b.scaleWidth(), 7140);  // wider than drawn, for "で終わる文字列"
        EXPECT_EQ(b.scaleHeight(), 3210);
        EXPECT_EQ(b.Text4.text(), "見出し語の文字数が");  // until the first rebuild
        EXPECT_EQ(secondRow(b), "hidden");
        for (auto* combo : {&b.Combo1, &b.Combo2}) {
            ASSERT_EQ(combo->listCount(), 100);
            EXPECT_EQ(combo->list(0), "");
            EXPECT_EQ(combo->list(1), "1");
            EXPECT_EQ(combo->list(99), "99");
            EXPECT_EQ(combo->text(), "");
        }
        const std::vector<std::pair<ui::Label*, std::string>> labels = {
            {&b.Label1, "見出し語が"}, {&b.Label2, "で始まる"}, {&b.Label3, "を間に含む"},
            {&b.Label4, "で終わる文字列"}, {&b.Label5, "文字"}, {&b.Label6, "文字"}};
        for (const auto& [label, caption] : labels)
            EXPECT_EQ(label->caption(), caption) << label->name();
        EXPECT_EQ(b.Command1.caption(), "OK");
        EXPECT_EQ(b.Command2.caption(), "キャンセル");
        EXPECT_EQ(b.Command3.caption(), "全項目消去");
        // Counts are picked from their lists only, and the caption boxes only show text.
        ui_t::typeText(b.Combo1, "5x");
        EXPECT_EQ(b.Combo1.text(), "");
        ui_t::typeText(b.Text4, "zz");
        EXPECT_EQ(b.Text4.text(), "見出し語の文字数が");
        b.Command2.press();
    });
    EXPECT_TRUE(f->enabled());
    EXPECT_EQ(SearchMode, 6);  // also after Cancel
    EXPECT_EQ(f->txtFind.text(), "apple");
    EXPECT_FALSE(wm::testing::exists(file("Wildhist.dat")));
    EXPECT_TRUE(host.boxes.empty());
}

// A count comes from its list only: nothing typed, committed by an input method, pasted or
// cut changes the count box's text.
TEST_F(WildcardBuilderTest, TheCountBoxesTakeNoTextFromAnyInput)
{
    withBuilder([&](class frmSearch& b) {
        const std::vector<std::pair<const char*, std::function<void(ui::Control&)>>> inputs = {
            {"a full-width digit typed", [](ui::Control& c) { ui_t::typeText(c, "５"); }},
            {"an input method's commit", [](ui::Control& c) { ui_t::commitText(c, "１２"); }},
            {"Ctrl+V", [](ui::Control& c) { ui_t::pressKey(c, Qt::Key_V, Qt::ControlModifier); }},
            {"Ctrl+X", [](ui::Control& c) { ui_t::pressKey(c, Qt::Key_X, Qt::ControlModifier); }},
            {"Backspace", [](ui::Control& c) { ui_t::pressKey(c, Qt::Key_Backspace); }},
        };
        b.Text2.setText("ab");  // shows the second count
        for (auto* combo : {&b.Combo1, &b.Combo2}) {
            for (const auto& [what, input] : inputs) {
                SCOPED_TRACE(combo->name() + ", " + what);
                combo->setText("12");
                combo->comboWidget()->lineEdit()->selectAll();
                ui::setClipboardText("34");
                input(*combo);
                EXPECT_EQ(combo->text(), "12");
                EXPECT_EQ(ui::clipboardText(), "34");
            }
        }
        b.Command2.press();
    });
}

TEST_F(WildcardBuilderTest, CountCaptionsFollowTheTexts)
{
    // Each step writes one box (the others keep what the steps before wrote); the second
    // count is set to 7 after each step, so a step that hides its row shows it emptied.
    struct Step {
        int box;  // 1, 2 or 3
        const char* text;
        const char* first;
        const char* second;  // the second row's caption, or "hidden"
        const char* count2;  // the second count after the step
    } steps[] = {
        {1, "re", "見出し語中の「re」と 最後の文字までの文字数が", "hidden", "7"},
        {3, "ing", "見出し語中の「re」と 「ing」の間の文字数が", "hidden", "7"},
        {2, " ab ", "見出し語中の「re」と 「ab」の間の文字数が", "見出し語中の「ab」と 「ing」の間の文字数が", "7"},
        {3, "", "見出し語中の「re」と 「ab」の間の文字数が", "見出し語中の「ab」と 最後の文字までの文字数が", "7"},
        {1, "", "見出し語の最初の文字から「ab」の間の文字数が", "見出し語中の「ab」と 最後の文字までの文字数が", "7"},
        {3, "s", "見出し語の最初の文字から「ab」の間の文字数が", "見出し語中の「ab」と 「s」の間の文字数が", "7"},
        {2, "  ", "見出し語の最初の文字から「s」の間の文字数が", "hidden", ""},
        {3, "", "見出し語の最初の文字から最後の文字までの文字数が", "hidden", "7"},
        {1, "日本", "見出し語中の「日本」と 最後の文字までの文字数が", "hidden", "7"},
        {2, "50%", "見出し語中の「日本」と 「50%」の間の文字数が", "見出し語中の「50%」と 最後の文字までの文字数が", "7"},
    };
    withBuilder([&](class frmSearch& b) {
        ui::TextBox* boxes[] = {nullptr, &b.Text1, &b.Text2, &b.Text3};
        for (const Step& s : steps) {
            b.Combo2.setText("7");
            boxes[s.box]->setText(s.text);
            EXPECT_EQ(b.Text4.text(), s.first) << s.box << " [" << s.text << "]";
            EXPECT_EQ(secondRow(b), s.second) << s.box << " [" << s.text << "]";
            EXPECT_EQ(b.Combo2.text(), s.count2) << s.box << " [" << s.text << "]";
        }
        // Typing runs the same handlers.
        b.Text3.setText("");
        ui_t::typeText(b.Text3, "ly");
        EXPECT_EQ(b.Text4.text(), "見出し語中の「日本」と 「50%」の間の文字数が");
        EXPECT_EQ(b.Text5.text(), "見出し語中の「50%」と 「ly」の間の文字数が");
        // Clear empties every input and leaves the first caption from start to end.
        b.Combo1.setText("3");
        b.Command3.press();
        for (auto* box : {&b.Text1, &b.Text2, &b.Text3})
            EXPECT_EQ(box->text(), "") << box->name();
        EXPECT_EQ(b.Combo1.text(), "");
        EXPECT_EQ(b.Combo2.text(), "");
        EXPECT_EQ(b.Text4.text(), "見出し語の最初の文字から最後の文字までの文字数が");
        EXPECT_EQ(secondRow(b), "hidden");
        b.Command2.press();
    });
}

TEST_F(WildcardBuilderTest, OkWritesThePatternAndTheHistory)
{
    struct Case {
        const char *s1, *c1, *s2, *c2, *s3;
        const char* pattern;
        std::string history;
    } cases[] = {
        {"", "", "", "", "", "%_", "\r\n\r\n\r\n\r\n\r\n"},
        {"  re ", "2", "", "", " ing", "re__ing", "re\r\n\r\ning\r\n2\r\n\r\n"},
        {"a", "1", "b", "2", "c", "a_b__c", "a\r\nb\r\nc\r\n1\r\n2\r\n"},
        {"50%", "", "", "", "", "50[%]_%", "50%\r\n\r\n\r\n\r\n\r\n"},
        {"", "", "a_b", "", "", "%_a[_]b_%", "\r\na_b\r\n\r\n\r\n\r\n"},
        {"辞書", "", "", "", "", "辞書_%", sjis("辞書\r\n\r\n\r\n\r\n\r\n")},
    };
    for (const auto& c : cases) {
        f->txtFind.setText("before");
        withBuilder([&](class frmSearch& b) {
            b.Text1.setText(c.s1);
            b.Text2.setText(c.s2);
            b.Text3.setText(c.s3);
            b.Combo1.setText(c.c1);
            b.Combo2.setText(c.c2);
            b.Command1.press();
            EXPECT_TRUE(b.isUnloaded());
        });
        EXPECT_EQ(f->txtFind.text(), c.pattern) << c.s1 << "|" << c.s2 << "|" << c.s3;
        EXPECT_EQ(history(), c.history) << c.s1 << "|" << c.s2 << "|" << c.s3;
        EXPECT_TRUE(f->enabled());
    }
    // In wildcard mode writing the box runs no lookup.
    EXPECT_TRUE(listRows().empty());
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(WildcardBuilderTest, CancelKeepsTheHistoryAndTheCloseBoxSavesIt)
{
    const std::string before = "re\r\nab\r\ning\r\n2\r\n3\r\n";
    writeBytes(file("Wildhist.dat"), before);
    f->txtFind.setText("kept");
    withBuilder([&](class frmSearch& b) {
        // The history is restored, and the captions follow it.
        EXPECT_EQ(b.Text1.text(), "re");
        EXPECT_EQ(b.Text2.text(), "ab");
        EXPECT_EQ(b.Text3.text(), "ing");
        EXPECT_EQ(b.Combo1.text(), "2");
        EXPECT_EQ(b.Combo2.text(), "3");
        EXPECT_EQ(b.Text4.text(), "見出し語中の「re」と 「ab」の間の文字数が");
        EXPECT_EQ(secondRow(b), "見出し語中の「ab」と 「ing」の間の文字数が");
        b.Text1.setText("x");
        b.Command2.press();
    });
    EXPECT_EQ(history(), before);
    EXPECT_EQ(f->txtFind.text(), "kept");

    // The close box saves the inputs as they stand but leaves the search box alone.
    withBuilder([&](class frmSearch& b) {
        b.Text1.setText("  x ");
        b.Text2.setText("");
        b.Combo1.setText("99");
    });
    EXPECT_EQ(history(), "x\r\n\r\ning\r\n99\r\n\r\n");
    EXPECT_EQ(f->txtFind.text(), "kept");
    EXPECT_TRUE(f->enabled());
}

TEST_F(WildcardBuilderTest, AHandEditedHistoryIsShownAsReadAndItsCountsBuildTheirValue)
{
    struct Case {
        std::string file;
        std::vector<std::string> boxes;  // Text1, Text2, Text3, Combo1, Combo2 after opening
        std::string pattern;
        std::string history;  // after OK
    } cases[] = {
        // A count the list does not offer is shown as read and counts by its value, rounded
        // to a whole number (halves to the even one).
        {"re\r\n\r\ning\r\n150\r\n\r\n", {"re", "", "ing", "150", ""}, "re" + std::string(150, '_') + "ing",
         "re\r\n\r\ning\r\n150\r\n\r\n"},
        {"re\r\n\r\ning\r\n2.6\r\n\r\n", {"re", "", "ing", "2.6", ""}, "re___ing", "re\r\n\r\ning\r\n2.6\r\n\r\n"},
        {"a\r\nb\r\n\r\n 0.5 \r\n2.5\r\n", {"a", "b", "", "0.5", "2.5"}, "a%b__", "a\r\nb\r\n\r\n0.5\r\n2.5\r\n"},
        // Counts that are no number, or below 1, build "%".
        {"ab\r\nc\r\n\r\n-3\r\nxyz\r\n", {"ab", "c", "", "-3", "xyz"}, "ab%c_%", "ab\r\nc\r\n\r\n-3\r\nxyz\r\n"},
        // A second count without a contains text counts for nothing and is not saved.
        {"ab\r\n\r\nz\r\n\r\n5\r\n", {"ab", "", "z", "", "5"}, "ab%z", "ab\r\n\r\nz\r\n\r\n\r\n"},
        // Fewer lines fill what they have; spaces around a line are dropped.
        {"  re  \r\nx", {"re", "x", "", "", ""}, "re%x_%", "re\r\nx\r\n\r\n\r\n\r\n"},
        {"", {"", "", "", "", ""}, "%_", "\r\n\r\n\r\n\r\n\r\n"},
    };
    for (const auto& c : cases) {
        writeBytes(file("Wildhist.dat"), c.file);
        withBuilder([&](class frmSearch& b) {
            const std::vector<std::string> shown = {b.Text1.text(), b.Text2.text(), b.Text3.text(), b.Combo1.text(),
                                                    b.Combo2.text()};
            EXPECT_EQ(shown, c.boxes) << c.file;
            b.Command1.press();
            EXPECT_TRUE(b.isUnloaded()) << c.file;
        });
        EXPECT_EQ(f->txtFind.text(), c.pattern) << c.file;
        EXPECT_EQ(history(), c.history) << c.file;
    }
    EXPECT_TRUE(host.boxes.empty());

    // A count larger than the search box holds builds no pattern: the builder says so and stays.
    for (const std::string count : {"999999999", "1e308"}) {
        writeBytes(file("Wildhist.dat"), "ab\r\n\r\n\r\n" + count + "\r\n\r\n");
        f->txtFind.setText("kept");
        host.clearRecords();
        withBuilder([&](class frmSearch& b) {
            EXPECT_EQ(b.Combo1.text(), count);
            host.answerMessageBox(ui::mb::OK);
            b.Command1.press();
            EXPECT_FALSE(b.isUnloaded()) << count;
            ASSERT_EQ(host.boxes.size(), 1u) << count;
            EXPECT_EQ(host.boxes[0].title, "検索文字列の文字数超過");
            b.Command2.press();
        });
        EXPECT_EQ(f->txtFind.text(), "kept");
    }
}

TEST_F(WildcardBuilderTest, APatternLongerThanTheSearchBoxKeepsTheBuilderOpen)
{
    f->txtFind.setText("kept");
    withBuilder([&](class frmSearch& b) {
        b.Text1.setText(std::string(100, 'x'));
        b.Text2.setText("y");
        b.Combo1.setText("99");
        b.Combo2.setText("99");
        host.answerMessageBox(ui::mb::OK);
        b.Command1.press();
        EXPECT_FALSE(b.isUnloaded());
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "検索文字列の文字数超過");
        EXPECT_EQ(host.boxes[0].text,
                  "作成されるワイルドカードの検索文字列が255文字を超えます。\r\n\r\n"
                  "文字列を短くするか、文字数の指定を減らしてください。");
        EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        EXPECT_EQ(f->txtFind.text(), "kept");
        // Shortened, it goes through: 55 + 99 + 1 + 99 characters.
        b.Text1.setText(std::string(55, 'x'));
        b.Command1.press();
    });
    EXPECT_EQ(f->txtFind.text(), std::string(55, 'x') + std::string(99, '_') + "y" + std::string(99, '_'));
}

TEST_F(WildcardBuilderTest, AnUnusableHistoryFileIsReportedAndTheProgramGoesOn)
{
    const std::string path = file("Wildhist.dat");
    wm::testing::blockWithLinkLoop(path);
    f->txtFind.setText("kept");
    host.answerMessageBox(ui::mb::OK);
    host.answerMessageBox(ui::mb::OK);
    withBuilder([&](class frmSearch& b) {
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "入力履歴読み込みエラー");
        EXPECT_EQ(host.boxes[0].text,
                  "ワイルドカードビルダの入力履歴を読み込めませんでした。\r\n\r\n" + path + ": Too many levels of symbolic links");
        EXPECT_EQ(b.Text1.text(), "");
        b.Text1.setText("ab");
        b.Command1.press();
    });
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].title, "入力履歴保存エラー");
    EXPECT_EQ(host.boxes[1].text,
              "ワイルドカードビルダの入力履歴を保存できませんでした。\r\n\r\n" + path + ": Too many levels of symbolic links");
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation, ui::beep::Exclamation}));
    // The pattern was written, the builder closed, the main window works again.
    EXPECT_EQ(f->txtFind.text(), "ab_%");
    EXPECT_TRUE(f->enabled());
    EXPECT_TRUE(wm::testing::linkLoopStands(path));
}

TEST_F(WildcardBuilderTest, ThePictureOpensItLikeTheMenu)
{
    host.onModal("frmSearch", [&](ui::Form& form) {
        EXPECT_EQ(SearchMode, 6);
        static_cast<class frmSearch&>(form).Command1.press();
    });
    ui_t::mousePress(f->Picture(8), ui::kRightButton);
    ui_t::mouseRelease(f->Picture(8), ui::kRightButton);
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmSearch"}));
    EXPECT_EQ(f->txtFind.text(), "%_");
}

TEST_F(WildcardBuilderTest, TabSkipsTheCaptionBoxesAndTheHiddenRow)
{
    withBuilder([&](class frmSearch& b) {
        ui::Control* order[] = {&b.Text1, &b.Text2, &b.Text3, &b.Combo1, &b.Command1, &b.Command2, &b.Command3};
        ui_t::processEvents();
        EXPECT_TRUE(b.Text1.hasFocus());
        for (std::size_t k = 0; k + 1 < std::size(order); ++k) {
            ui_t::pressKey(*order[k], Qt::Key_Tab);
            EXPECT_TRUE(order[k + 1]->hasFocus()) << order[k]->name() << " -> " << order[k + 1]->name();
        }
        b.Text2.setText("x");  // the second count row is shown: its count takes its turn
        ui_t::pressKey(b.Combo1, Qt::Key_Tab);
        EXPECT_TRUE(b.Combo2.hasFocus());
        // Clear puts the focus into the starts-with box.
        b.Command3.press();
        EXPECT_TRUE(b.Text1.hasFocus());
        b.Command2.press();
    });
}

TEST_F(WildcardBuilderTest, TextShiftJisCannotHoldLeavesTheHistoryAndTheBoxNamesIt)
{
    const std::string before = "re\r\n\r\ning\r\n\r\n\r\n";
    const std::string text = "「é」は入力履歴に保存できない文字です。\r\nワイルドカードビルダの入力履歴は保存されませんでした。";
    enum Way { OK, CloseBox, Cancel };
    struct Case {
        Way way;
        bool historyThere;
        const char* search;  // the search box afterwards
    } cases[] = {
        {OK, true, "café%ing"},
        {OK, false, "café%ing"},
        {CloseBox, true, "kept"},
        {Cancel, true, "kept"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(file("Wildhist.dat"));
        if (c.historyThere)
            writeBytes(file("Wildhist.dat"), before);
        f->txtFind.setText("kept");
        host.clearRecords();
        if (c.way != Cancel)
            host.answerMessageBox(ui::mb::OK);
        withBuilder([&](class frmSearch& b) {
            b.Text1.setText(" café ");
            b.Text3.setText("ing");
            if (c.way == OK)
                b.Command1.press();
            else if (c.way == Cancel)
                b.Command2.press();
        });
        // OK and the close box do all they do but write the history; Cancel is as ever.
        EXPECT_EQ(f->txtFind.text(), c.search);
        EXPECT_TRUE(f->enabled());
        if (c.way == Cancel)
            expectBoxes({});
        else
            expectBoxes({{text, "入力履歴保存エラー", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep}});
        EXPECT_EQ(wm::testing::exists(file("Wildhist.dat")), c.historyThere);
        EXPECT_EQ(history(), c.historyThere ? before : "");
    }
    // The next opening restores what the history holds, never "caf?".
    withBuilder([&](class frmSearch& b) {
        EXPECT_EQ(b.Text1.text(), "re");
        b.Command2.press();
    });
    host.expectAllAnswersUsed();
}
