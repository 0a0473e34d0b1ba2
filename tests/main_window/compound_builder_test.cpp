/*
 * Tests the compound search builder that the main window opens as a modal form. It checks the
 * captions and layout for each search scope and mode, and how the search box text is split at its
 * /T: and /E: markers into the headword, translation and example boxes and joined back on OK. It
 * also covers the length cut, the refusals, Cancel and the close box, the picture that opens the
 * builder, and the tab order. Every script runs inside the modal handler that withBuilder
 * registers before the menu item is chosen. That is why the effects on the search box can be
 * checked as soon as withBuilder returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/search/search_state.h"
#include "main_window/frm_add_condition.h"
#include "main_window/frm_find.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

class CompoundBuilderTest : public wm::testing::MainWindowTest {
protected:
    CompoundBuilderTest()
    {
        // The dictionary's name, 英和テスト, is what Label10 must show in the builder.
        useDictionary({{"apple", "", 1, "りんご", ""}, {"banana", "", 1, "バナナ", ""}}, "英和テスト");
        f = &start();
        // Choosing the mode item here means a test that picks no mode of its own runs in the mode
        // captioned 前方一致検索.
        f->mnuPreSrch->choose();
    }
    // Opens the builder from its menu item and runs the script on it; a builder still open
    // afterwards is closed by its close box.
    void withBuilder(std::function<void(class frmAddCondition&)> script)
    {
        // The handler must be registered before choose() shows the builder, because the script
        // runs while the form is modal; script is captured by reference, so it is used only while
        // choose() runs.
        host.onModal("frmAddCondition", [&](ui::Form& form) { script(static_cast<class frmAddCondition&>(form)); });
        f->mnuAddSearchCondition->choose();
    }
    class frmFind* f;
};

}  // namespace

TEST_F(CompoundBuilderTest, ShowsTheDictionaryScopeAndMode)
{
    struct Case {
        int scope;
        // A pointer to member lets each case name a menu item of frmFind, which is then looked up
        // on the fixture's own window through f.
        ui::MenuItem* frmFind::*modeItem;
        const char* scopeCaption;
        const char* headwordLabel;
        const char* modeCaption;
    } cases[] = {
        {0, &frmFind::mnuPreSrch, "単語と熟語の両方", "単熟語：", "前方一致検索"},
        {1, &frmFind::mnuMidSrch, "単語のみ", "単語：", "中間一致検索"},
        {2, &frmFind::mnuPostSrch, "熟語のみ", "熟語：", "後方一致検索"},
        {0, &frmFind::mnuWildCard, "単語と熟語の両方", "単熟語：", "ワイルドカード検索"},
    };
    for (const auto& c : cases) {
        (f->*c.modeItem)->choose();
        // The global scope is set after the mode and before opening, because the builder reads it
        // when it opens: 0, 1 and 2 give the scope captions in the table.
        SearchScope = c.scope;
        withBuilder([&](class frmAddCondition& b) {
            EXPECT_EQ(b.caption(), "複合検索ビルダ");
            EXPECT_EQ(b.scaleWidth(), 7500);  // wider than drawn, for the right-hand captions
            EXPECT_EQ(b.scaleHeight(), 3825);
            EXPECT_EQ(b.Frame1.caption(), "現在の見出し語の検索条件");
            // The rows of the frame from its top edge, the caption standing on its top line.
            const std::vector<std::pair<const ui::Control*, int>> rows = {
                {&b.Label9, 300}, {&b.Label10, 300}, {&b.Label5, 585}, {&b.Label11, 585}, {&b.Label6, 870},
                {&b.Label12, 870}, {&b.Label8, 1185}, {&b.Text3, 1155}};
            // Each label and its value share a row, at 300, 585 and 870; Text3 sits 30 above
            // Label8 (1155 against 1185).
            for (const auto& [control, top] : rows)
                EXPECT_EQ(control->top(), top) << control->name();
            EXPECT_EQ(b.Label10.caption(), "英和テスト");
            EXPECT_EQ(b.Label11.caption(), c.scopeCaption);
            EXPECT_EQ(b.Label8.caption(), c.headwordLabel);
            EXPECT_EQ(b.Label12.caption(), c.modeCaption);
            const std::vector<std::pair<ui::Label*, std::string>> labels = {
                {&b.Label9, "選択中の辞書："}, {&b.Label5, "検索対象："}, {&b.Label6, "検索条件："},
                {&b.Label3, "上記の見出し語検索条件にさらに次の条件を加えた検索を実行："},
                {&b.Label1, "訳語項目中に文字列"}, {&b.Label4, "また／あるいは"},
                {&b.Label2, "用例項目中に文字列"}, {&b.Label7, "を含むレコード"}};
            for (const auto& [label, caption] : labels)
                EXPECT_EQ(label->caption(), caption) << label->name();
            EXPECT_EQ(b.Command1.caption(), "OK");
            EXPECT_EQ(b.Command2.caption(), "キャンセル");
            // The builder does not disable the main window: being modal is enough.
            EXPECT_TRUE(f->enabled());
            // Cancel closes the builder, so the close box is never needed in this loop.
            b.Command2.press();
        });
    }
    // No case may raise a message box, whatever the scope or the mode.
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CompoundBuilderTest, SplitsTheSearchTextAndJoinsItBack)
{
    // Traced: "Apple/T:Fruit/E:An APPLE" opens as Apple, fruit and an apple, because only the
    // translation and the example are lowercased; the markers are written back as /T: and /E:
    // whatever their case.
    struct Case {
        std::string searchText;
        std::string headword, translation, example;  // the boxes after opening
        // The spacing cases show that the headword keeps its spaces on both sides, while the
        // translation and the example are trimmed on joining, so "abc /T: def /E: xyz " becomes
        // "abc /T:def/E:xyz".
        std::string joined;                           // the search box after OK
    } cases[] = {
        {"abc", "abc", "", "", "abc"},
        {"abc/T:def/E:xyz", "abc", "def", "xyz", "abc/T:def/E:xyz"},
        {"abc/E:xyz", "abc", "", "xyz", "abc/E:xyz"},
        {"Apple/T:Fruit/E:An APPLE", "Apple", "fruit", "an apple", "Apple/T:fruit/E:an apple"},
        {"abc/t:def/e:xyz", "abc", "def", "xyz", "abc/T:def/E:xyz"},
        {"abc /T: def /E: xyz ", "abc ", " def ", " xyz ", "abc /T:def/E:xyz"},
        {"  abc  /T:   ", "  abc  ", "   ", "", "  abc  "},
        {"ＡＢＣ/T:ＤＥＦ", "ＡＢＣ", "ｄｅｆ", "", "ＡＢＣ/T:ｄｅｆ"},
        {"r%n[_]/T:日本語", "r%n[_]", "日本語", "", "r%n[_]/T:日本語"},
    };
    for (const auto& c : cases) {
        f->txtFind.setText(c.searchText);
        withBuilder([&](class frmAddCondition& b) {
            EXPECT_EQ(b.Text3.text(), c.headword) << c.searchText;
            EXPECT_EQ(b.Text1.text(), c.translation) << c.searchText;
            EXPECT_EQ(b.Text2.text(), c.example) << c.searchText;
            b.Command1.press();
            // OK with a non-empty headword unloads the builder before the search box is checked.
            EXPECT_TRUE(b.isUnloaded());
        });
        EXPECT_EQ(f->txtFind.text(), c.joined) << c.searchText;
    }
    // The edited parts: a marker only for a part with text, translation before example.
    f->txtFind.setText("abc/E:old");
    // Traced: "  new " is trimmed to "new", and " " leaves no text, so the old /E: part disappears
    // and the result is "abc/T:new".
    withBuilder([&](class frmAddCondition& b) {
        b.Text1.setText("  new ");
        b.Text2.setText(" ");
        b.Command1.press();
    });
    EXPECT_EQ(f->txtFind.text(), "abc/T:new");
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(CompoundBuilderTest, TheSearchBoxCutsAJoinedTextLongerThanItHolds)
{
    const auto times = [](int n, const std::string& c) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += c;
        return out;
    };
    // Characters count as the database counts them: one outside the Basic Multilingual
    // Plane (two UTF-16 units) is one character, and no cut splits it.
    for (const std::string h : {"h", "𠮷"}) {
        for (const std::string t : {"t", "\U0001D44E"}) {
            SCOPED_TRACE(h + " " + t);
            const std::string headword = times(200, h);
            f->txtFind.setText(headword);
            withBuilder([&](class frmAddCondition& b) {
                // Each box takes at most 255 characters from the user.
                b.Text1.pasteText(times(300, t));
                EXPECT_EQ(b.Text1.text(), times(255, t));
                b.Command1.press();
            });
            // Worked numbers: 200 headword characters plus the 3 of "/T:" leave 52 of the 255 for
            // the translation, whether each character takes one UTF-16 unit or two.
            EXPECT_EQ(f->txtFind.text(), headword + "/T:" + times(52, t));
        }
    }
}

TEST_F(CompoundBuilderTest, AnEmptyHeadwordConditionIsRefused)
{
    // A headword of spaces alone counts as empty, even though the translation has text.
    f->txtFind.setText("   /T:def");
    withBuilder([&](class frmAddCondition& b) {
        EXPECT_EQ(b.Text3.text(), "   ");
        // The answer is queued before the press because the box appears during Command1's press.
        host.answerMessageBox(ui::mb::OK);
        b.Command1.press();
        EXPECT_FALSE(b.isUnloaded());
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "検索文字列なし");
        EXPECT_EQ(host.boxes[0].text,
                  "見出し語の検索文字列が指定されていません！\r\n\r\n"
                  "検索しようとする見出し語に含まれる文字列を入力してください。");
        EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
        EXPECT_EQ(host.boxes[0].buttons(), ui::mb::OKOnly);
        // The exclamation beep comes with the box; the builder stays open so that Text1 can be
        // checked afterwards.
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        // The input stays for the user to finish.
        EXPECT_EQ(b.Text1.text(), "def");
    });
    // The close box acts like Cancel.
    EXPECT_EQ(f->txtFind.text(), "   /T:def");
}

TEST_F(CompoundBuilderTest, CancelAndTheCloseBoxLeaveTheSearchBox)
{
    f->txtFind.setText("Abc/T:DEF");
    withBuilder([&](class frmAddCondition& b) {
        b.Text3.setText("changed");
        b.Command2.press();
    });
    EXPECT_EQ(f->txtFind.text(), "Abc/T:DEF");
    // The script leaves the builder open, so the close box ends it, and the change to Text2 is
    // dropped.
    withBuilder([&](class frmAddCondition& b) { b.Text2.setText("changed"); });
    EXPECT_EQ(f->txtFind.text(), "Abc/T:DEF");
}

TEST_F(CompoundBuilderTest, MarkersInTheWrongOrderOpenItEmpty)
{
    f->txtFind.setText("abc/E:xyz/T:def");
    // The order error appears while the builder opens, so its answer must be queued before
    // withBuilder.
    host.answerMessageBox(ui::mb::OK);
    withBuilder([&](class frmAddCondition& b) {
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "順序指定の誤り");
        EXPECT_EQ(b.Text3.text(), "");
        EXPECT_EQ(b.Text1.text(), "");
        EXPECT_EQ(b.Text2.text(), "");
        b.Command2.press();
    });
    EXPECT_EQ(f->txtFind.text(), "abc/E:xyz/T:def");
}

TEST_F(CompoundBuilderTest, ThePictureOpensItInTheListModesOnly)
{
    f->mnuWildCard->choose();
    f->txtFind.setText("a_c");
    // The handler is registered directly here because the picture, not the menu item, opens the
    // builder.
    host.onModal("frmAddCondition", [](ui::Form& form) {
        auto& b = static_cast<class frmAddCondition&>(form);
        b.Text1.setText("x");
        b.Command1.press();
    });
    // The middle button opens it in the wildcard mode, and OK writes "a_c/T:x" back to the search
    // box.
    ui_t::mousePress(f->Picture(16), ui::kMiddleButton);
    ui_t::mouseRelease(f->Picture(16), ui::kMiddleButton);
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmAddCondition"}));
    EXPECT_EQ(f->txtFind.text(), "a_c/T:x");
    // In a mode that refuses it, the builder does not open.
    f->mnuTxtInMeaning->choose();
    host.clearRecords();
    host.answerMessageBox(ui::mb::OK);
    // The default button of mousePress is used here; in this mode only the refusal box appears,
    // and no modal form opens.
    ui_t::mousePress(f->Picture(16));
    ui_t::mouseRelease(f->Picture(16));
    EXPECT_TRUE(host.modals.empty());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "複合検索使用不可検索モード");
}

TEST_F(CompoundBuilderTest, TheFocusStartsInTheTranslationBoxAndTabsInItsOrder)
{
    f->txtFind.setText("abc");
    withBuilder([&](class frmAddCondition& b) {
        // Events are processed so that the builder's starting focus has been applied before it is
        // checked.
        ui_t::processEvents();
        EXPECT_TRUE(b.Text1.hasFocus());
        // The last entry repeats Text1, so the loop also checks that Tab from Text3 wraps back to
        // the first box.
        ui::Control* order[] = {&b.Text1, &b.Text2, &b.Command1, &b.Command2, &b.Text3, &b.Text1};
        for (std::size_t k = 0; k + 1 < std::size(order); ++k) {
            ui_t::pressKey(*order[k], Qt::Key_Tab);
            EXPECT_TRUE(order[k + 1]->hasFocus()) << order[k]->name() << " -> " << order[k + 1]->name();
        }
        b.Command2.press();
    });
}
