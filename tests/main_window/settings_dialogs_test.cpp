/*
 * Drives the list-count settings dialog and the font and colour dialog through the main window's
 * menus, using a test host that records message boxes, beeps and font and colour dialog requests,
 * and answers them from replies queued beforehand. ListSettingsTest and ColourTest each start the
 * main window in their constructors. Their withDialog helpers register a script for the named
 * modal form before choosing the menu item, so the script runs while the dialog is open, and each
 * script ends by closing it. Free-standing tests cover the ListDefi.dat line codec and the numeric
 * key filter, and the assertions after each withDialog check the files and program state the
 * dialog left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/search/search_state.h"
#include "engine/settings/display_styles.h"
#include "engine/settings/list_settings.h"
#include "main_window/frm_color_select.h"
#include "main_window/frm_find.h"
#include "main_window/frm_list_settings.h"
#include "platform/text/cp932.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

class ListSettingsTest : public wm::testing::MainWindowTest {
protected:
    // Writes the help file before start(), then keeps the started main window in f so its menus
    // and search box can be reached.
    ListSettingsTest()
    {
        writeHelpFile();
        f = &start();
    }
    // Opens the dialog modal and runs the script on it.
    void withDialog(std::function<void(class frmListSettings&)> script)
    {
        // The handler must be registered before the menu is chosen, because choosing it shows the
        // dialog modally and the script runs inside that call.
        host.onModal("frmListSettings", [&](ui::Form& form) { script(static_cast<class frmListSettings&>(form)); });
        f->mnuListSettings->choose();
    }
    class frmFind* f;
};

}  // namespace

TEST(ListDefiCodec, LinesAndLimits)
{
    // A line is twenty digits in fixed widths 3, 2, 3, 5, 2, 4 and 1. {300,30,300,30000,30,1000,2}
    // becomes 300|30|300|30000|30|1000|2, and the defaults become 050|15|050|00500|15|0300|0.
    EXPECT_EQ(FormatListDefiLine(ListSettings{}), "05015050005001503000");
    EXPECT_EQ(FormatListDefiLine({300, 30, 300, 30000, 30, 1000, 2}), "30030300300003010002");
    EXPECT_EQ(ParseListDefiLine("30030300300003010002"), (ListSettings{300, 30, 300, 30000, 30, 1000, 2}));
    // A 19-digit line, or one with a non-digit, parses to nothing.
    EXPECT_FALSE(ParseListDefiLine("3003030030000301000"));
    EXPECT_FALSE(ParseListDefiLine("3003030030000301000x"));
    EXPECT_TRUE(ListSettingsUsable({300, 30, 300, 30000, 30, 1000, 2}));
    // 301 exceeds the first field's 300 cap. The next case fails because its list count of 10 is
    // smaller than its display count of 15.
    EXPECT_FALSE(ListSettingsUsable({301, 30, 300, 30000, 30, 1000, 2}));
    EXPECT_FALSE(ListSettingsUsable({10, 15, 300, 30000, 30, 1000, 2}));
}

TEST(FilterNumericKey, Keys)
{
    struct Case {
        int in, out;
    } cases[] = {{'3', '3'}, {8, 8}, {0xFF13, '3'}, {'a', 0}, {'-', 0}, {' ', 0}, {0xFF41, 0}};
    for (const auto& c : cases) {
        int k = c.in;
        FilterNumericKey(k);
        EXPECT_EQ(k, c.out) << c.in;
    }
}

TEST_F(ListSettingsTest, OpensWithTheSettingsInMemoryAndTheFilesScope)
{
    withDialog([&](class frmListSettings& d) {
        EXPECT_EQ(d.caption(), "検索結果のリスト件数設定");
        // The boxes open on the defaults 50, 15, 50, 500, 15 and 300 with the first scope option
        // set, and Combo1 offers 30 entries.
        EXPECT_EQ(d.Text1.text(), "50");
        EXPECT_EQ(d.Combo1.text(), "15");
        EXPECT_EQ(d.Text4.text(), "50");
        EXPECT_EQ(d.Text2.text(), "500");
        EXPECT_EQ(d.Combo2.text(), "15");
        EXPECT_EQ(d.Text3.text(), "300");
        EXPECT_TRUE(d.Option1.value());
        EXPECT_EQ(d.Combo1.listCount(), 30);
        // The window and its frames at their drawn heights (the frames' captions stand on
        // their top lines): each frame's controls from the frame's top edge.
        EXPECT_EQ(d.scaleWidth(), 5055);
        EXPECT_EQ(d.scaleHeight(), 4815);
        const auto place = [](const ui::Control& c) {
            return std::vector<int>{c.left(), c.top(), c.width(), c.height()};
        };
        const std::vector<std::pair<const ui::Control*, std::vector<int>>> places = {
            {&d.Frame1, {120, 120, 4815, 1095}}, {&d.Label1, {960, 360, 2175, 255}}, {&d.Text1, {3240, 315, 735, 270}},
            {&d.Frame2, {120, 1320, 4815, 1455}}, {&d.Text2, {3240, 1035, 735, 270}},
            {&d.Frame3, {120, 2880, 4815, 615}}, {&d.Label5, {960, 270, 2175, 255}}, {&d.Text3, {3240, 210, 735, 270}},
            {&d.Label10, {4005, 255, 255, 255}}, {&d.Frame4, {120, 3600, 4815, 615}},
            {&d.Option1, {240, 270, 1215, 255}}, {&d.Option3, {3120, 270, 1095, 255}},
            {&d.Command1, {1260, 4320, 1215, 375}}, {&d.Command2, {2580, 4320, 1215, 375}}};
        for (const auto& [control, expected] : places)
            EXPECT_EQ(place(*control), expected) << control->name();
        // Typing: digits pass, a full-width digit arrives as its ASCII digit, letters are dropped.
        d.Text1.setText("");
        ui_t::typeText(d.Text1, "1a０");
        EXPECT_EQ(d.Text1.text(), "10");
        // Putting 50 back leaves nothing changed, so Command2 closes without a prompt, which the
        // empty box record after the dialog confirms.
        d.Text1.setText("50");
        d.Command2.press();
    });
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ListSettingsTest, ChecksInTheirOrder)
{
    // Each case fills the six boxes and names the expected message, title and focused box. The
    // first case also has 500 in Text4, above its 300 cap, yet it reports Text1 against Combo1, so
    // the list-versus-display comparisons run before the caps. Both 30001 and 99999 hit Text2's
    // 30000 cap.
    struct Case {
        std::string t1, c1, t4, t2, c2, t3;
        std::string text, title, focus;
    } cases[] = {
        {"10", "15", "500", "500", "15", "300",
         "インクリメンタル検索時の「見出し語のリスト件数」は「見出し語内容の表示件数」と同じ、または大きい値を設定してください。",
         "見出し語リスト件数設定エラー", "Text1"},
        {"50", "15", "10", "500", "15", "300",
         "条件検索時の「見出し語のリスト件数」は「見出し語内容の表示件数」と同じ、または大きい値を設定してください。",
         "見出し語リスト件数設定エラー", "Text4"},
        {"301", "15", "50", "500", "15", "300", "インクリメンタル検索時の「見出し語のリスト件数」は最大300件です。",
         "見出し語リスト件数設定エラー", "Text1"},
        {"50", "15", "301", "500", "15", "300", "条件検索時の「見出し語のリスト件数」は最大300件です。",
         "見出し語リスト件数設定エラー", "Text4"},
        {"50", "31", "50", "500", "15", "300", "インクリメンタル検索時の「見出し語内容の表示件数」は最大30件です。",
         "見出し語内容の表示件数設定エラー", "Combo1"},
        {"50", "15", "50", "30001", "15", "300", "条件検索時の「見出し語の最大リスト件数」は最大30000件です。",
         "見出し語リスト件数設定エラー", "Text2"},
        {"50", "15", "50", "99999", "15", "300", "条件検索時の「見出し語の最大リスト件数」は最大30000件です。",
         "見出し語リスト件数設定エラー", "Text2"},
        {"50", "15", "50", "500", "31", "300", "条件検索時の「見出し語内容の表示件数」は最大30件です。",
         "見出し語内容の表示件数設定エラー", "Combo2"},
        {"50", "15", "50", "500", "15", "1001", "マイ ワードブックの「最大登録・表示数」は最大1000件です。",
         "マイ ワードブックの登録・表示設定エラー", "Text3"},
        // Fields that hold no whole number, or 0, are refused before anything else.
        {"", "15", "50", "500", "15", "300", "インクリメンタル検索時の「見出し語のリスト件数」は1以上の数値を設定してください。",
         "見出し語リスト件数設定エラー", "Text1"},
        {"50", "0", "50", "500", "15", "300", "インクリメンタル検索時の「見出し語内容の表示件数」は1以上の数値を設定してください。",
         "見出し語内容の表示件数設定エラー", "Combo1"},
        {"50", "15", "50", "-5", "15", "300", "条件検索時の「見出し語の最大リスト件数」は1以上の数値を設定してください。",
         "見出し語リスト件数設定エラー", "Text2"},
        {"50", "15", "50", "500", "1x", "300", "条件検索時の「見出し語内容の表示件数」は1以上の数値を設定してください。",
         "見出し語内容の表示件数設定エラー", "Combo2"},
        {"50", "15", "50", "500", "15", "0", "マイ ワードブックの「最大登録・表示数」は1以上の数値を設定してください。",
         "マイ ワードブックの登録・表示設定エラー", "Text3"},
    };
    // This snapshot proves that no rejected case writes the file.
    const std::string before = readBytes(file("ListDefi.dat"));
    withDialog([&](class frmListSettings& d) {
        for (const auto& c : cases) {
            d.Text1.setText(c.t1);
            d.Combo1.setText(c.c1);
            d.Text4.setText(c.t4);
            d.Text2.setText(c.t2);
            d.Combo2.setText(c.c2);
            d.Text3.setText(c.t3);
            // Clearing the records makes each case see only its own box and beep, and the OK reply
            // answers that error box.
            host.clearRecords();
            host.answerMessageBox(ui::mb::OK);
            d.Command1.press();
            ASSERT_EQ(host.boxes.size(), 1u) << c.text;
            EXPECT_EQ(host.boxes[0].text, c.text);
            EXPECT_EQ(host.boxes[0].title, c.title);
            EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
            EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
            // A failed check moves focus to the offending box.
            const ui::Control* focused = d.activeControl();
            EXPECT_TRUE(focused && focused->name() == c.focus) << c.text;
        }
        // Leave without saving.
        host.answerMessageBox(ui::mb::No);
        d.Command2.press();
    });
    EXPECT_EQ(readBytes(file("ListDefi.dat")), before);
    // The in-memory settings also stay at the defaults.
    EXPECT_EQ(CurrentListSettings(), ListSettings{});
}

TEST_F(ListSettingsTest, SaveWritesTheLineAndResetsTheViewOnlyWhenChanged)
{
    // Restarts the main window with a one-entry dictionary registered, so the search box can hold
    // a word that a changed save must clear.
    wm::testing::makeDictionary(file("d.mdb"), {{"apple", "", 1, "りんご", ""}});
    registerDictionaries({{"d", file("d.mdb")}});
    wm::testing::resetProgramState();
    resetFrmFind();
    f = &start();
    f->txtFind.setText("apple");
    withDialog([&](class frmListSettings& d) {
        d.Command1.press();  // nothing changed: the same line, the window untouched
        EXPECT_EQ(readBytes(file("ListDefi.dat")), "05015050005001503000\r\n");
        EXPECT_EQ(f->txtFind.text(), "apple");
        d.Combo2.setText("030");  // written by its value
        d.Text3.setText("1000");
        d.Option3.setValue(true);
        d.Command1.press();
        // 30 fills the fifth field, 1000 the sixth as 1000, and Option3 puts 2 in the last field.
        EXPECT_EQ(readBytes(file("ListDefi.dat")), "05015050005003010002\r\n");
        EXPECT_EQ(CondDisplayCount, 30);
        EXPECT_EQ(WordBookMax, 1000);
        EXPECT_EQ(StartupScope, 0);  // at the next start
        // Only the changed save clears the search box. The unchanged save above left "apple" in
        // place.
        EXPECT_EQ(f->txtFind.text(), "");
        d.Command2.press();  // saved: no prompt
    });
    EXPECT_TRUE(host.boxes.empty());
}

// Every count box filters as the first text box does: a full-width digit, typed, committed by
// an input method or pasted, arrives as its ASCII digit, a letter is dropped, and the count
// saves (a box that took "２０" as it came read 20 but failed the checks as no number).
TEST_F(ListSettingsTest, AFullWidthNumberInEveryCountBoxArrivesAsItsDigitsAndSaves)
{
    // Three input paths are covered. Paste needs a cast because TextBox and ComboBox each have
    // their own pasteText.
    const std::vector<std::pair<const char*, std::function<void(ui::Control&, const std::string&)>>> ways = {
        {"typed", [](ui::Control& c, const std::string& t) { ui_t::typeText(c, t); }},
        {"from an input method", [](ui::Control& c, const std::string& t) { ui_t::commitText(c, t); }},
        {"pasted",
         [](ui::Control& c, const std::string& t) {
             if (auto* text = dynamic_cast<ui::TextBox*>(&c))
                 text->pasteText(t);
             else
                 dynamic_cast<ui::ComboBox&>(c).pasteText(t);
         }},
    };
    struct Box {
        const char* name;
        std::function<ui::Control&(class frmListSettings&)> control;
        std::string line;  // ListDefi.dat with 20 in the box's field
    };
    using D = class frmListSettings;
    // Each expected line differs from the defaults only in that box's field, for example Text2's
    // five-digit field becomes 00020.
    const std::vector<Box> boxes = {
        {"Text1", [](D& d) -> ui::Control& { return d.Text1; }, "02015050005001503000\r\n"},
        {"Combo1", [](D& d) -> ui::Control& { return d.Combo1; }, "05020050005001503000\r\n"},
        {"Text4", [](D& d) -> ui::Control& { return d.Text4; }, "05015020005001503000\r\n"},
        {"Text2", [](D& d) -> ui::Control& { return d.Text2; }, "05015050000201503000\r\n"},
        {"Combo2", [](D& d) -> ui::Control& { return d.Combo2; }, "05015050005002003000\r\n"},
        {"Text3", [](D& d) -> ui::Control& { return d.Text3; }, "05015050005001500200\r\n"},
    };
    // This runs six boxes times three input paths, which gives eighteen dialog sessions.
    for (const Box& box : boxes) {
        for (const auto& [way, input] : ways) {
            SCOPED_TRACE(std::string(box.name) + ", " + way);
            withDialog([&](D& d) {
                ui::Control& c = box.control(d);
                auto* text = dynamic_cast<ui::TextBox*>(&c);
                auto* combo = dynamic_cast<ui::ComboBox*>(&c);
                // The box is emptied first, so the expected text comes only from the input.
                text ? text->setText("") : combo->setText("");
                // "２a０" must end as "20": both full-width digits are converted and the letter is
                // dropped.
                input(c, "２a０");
                EXPECT_EQ(text ? text->text() : combo->text(), "20");
                d.Command1.press();
                EXPECT_EQ(readBytes(file("ListDefi.dat")), box.line);
                // Restores the file and the in-memory settings so that the next session opens on
                // the defaults and differs in only its own field.
                writeBytes(file("ListDefi.dat"), "05015050005001503000\r\n");
                ApplyListSettings(*ParseListDefiLine("05015050005001503000"), true);
                d.Command2.press();
            });
            // On failure, the first unexpected box's text is printed.
            EXPECT_TRUE(host.boxes.empty()) << (host.boxes.empty() ? "" : host.boxes[0].text);
            host.boxes.clear();
        }
    }
}

TEST_F(ListSettingsTest, CloseAndCloseBoxPrompts)
{
    withDialog([&](class frmListSettings& d) {
        // 60 makes the dialog count as changed.
        d.Text1.setText("60");
        host.answerMessageBox(ui::mb::Cancel);
        // The Close button asks with Yes/No/Cancel, and Cancel keeps the dialog open.
        d.Command2.press();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, "設定内容が変更されています。閉じる前に変更した内容で保存しますか？");
        EXPECT_EQ(host.boxes[0].title, "変更確認");
        EXPECT_EQ(host.boxes[0].buttons(), ui::mb::YesNoCancel);
        EXPECT_TRUE(d.visible());
        host.answerMessageBox(ui::mb::Cancel);
        // The close box asks too, with slightly different wording (を instead of で).
        d.window()->close();
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(host.boxes[1].text, "設定内容が変更されています。閉じる前に変更した内容を保存しますか？");
        EXPECT_TRUE(d.visible());
        // Yes saves and unloads, leaving 060 in the first field and 60 in IncListCount.
        host.answerMessageBox(ui::mb::Yes);
        d.window()->close();
        EXPECT_TRUE(d.isUnloaded());
    });
    EXPECT_EQ(readBytes(file("ListDefi.dat")), "06015050005001503000\r\n");
    EXPECT_EQ(IncListCount, 60);
}

TEST_F(ListSettingsTest, AFailedSaveIsReportedAndTheDialogStaysOpen)
{
    withDialog([&](class frmListSettings& d) {
        // A folder at the file's path makes the write fail.
        wm::testing::blockWithFolder(file("ListDefi.dat"));
        d.Text1.setText("60");
        host.answerMessageBox(ui::mb::OK);
        d.Command1.press();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "エラー");
        // The failed save leaves the in-memory count at 50, and the dialog stays open.
        EXPECT_EQ(IncListCount, 50);
        EXPECT_TRUE(d.visible());
        // No at the close prompt discards the unsaved 60.
        host.answerMessageBox(ui::mb::No);
        d.Command2.press();
    });
}

namespace {

class ColourTest : public wm::testing::MainWindowTest {
protected:
    ColourTest()
    {
        writeHelpFile();
        f = &start();
    }
    void withDialog(std::function<void(class frmColorSelect&)> script)
    {
        // Registers the colour dialog's script before choosing the menu item, the same way the
        // list fixture does.
        host.onModal("frmColorSelect", [&](ui::Form& form) { script(static_cast<class frmColorSelect&>(form)); });
        f->mnuColorSel->choose();
    }
    class frmFind* f;
};

// Builds a font dialog answer. Bold defaults to false because most answers here are regular
// weight.
ui::FontChoice choice(const char* name, double size, ui::Colour colour, bool bold = false)
{
    ui::FontChoice c;
    c.font.name = name;
    c.font.size = size;
    c.font.bold = bold;
    c.colour = colour;
    return c;
}

}  // namespace

TEST_F(ColourTest, FontSizesRoundHalvesToEvenAndSaveWritesBothFiles)
{
    const std::string fontBefore = readBytes(file("FontDefi.dat"));
    withDialog([&](class frmColorSelect& d) {
        EXPECT_FALSE(f->enabled());  // the main window is disabled while it is open
        EXPECT_EQ(d.Label0[3]->caption(), "見出し語");
        // The queued answer is returned by the next font dialog, which Command[3] opens for style
        // 3.
        host.answerFontDialog(choice("Noto Sans CJK JP", 10.5, 0x008000));
        d.Command[3]->press();
        ASSERT_EQ(host.fontDialogs.size(), 1u);
        // The font dialog opens seeded with the style's current font, here the default name.
        EXPECT_EQ(host.fontDialogs[0].initial.font.name, kDefaultFontName);
        // The colour list in Japanese, in the order of the colour table.
        const std::vector<std::pair<ui::Colour, std::string>> colours = {
            {0x000000, "黒"},   {0x000080, "栗色"}, {0x0000FF, "赤"},   {0x008000, "緑"},       {0x008080, "オリーブ"},
            {0x00FF00, "黄緑"}, {0x00FFFF, "黄"},   {0xFFFF00, "水色"}, {0x800000, "紺"},       {0x800080, "紫"},
            {0x808000, "青緑"}, {0x808080, "灰色"}, {0xC0C0C0, "銀色"}, {0xFF0000, "青"},       {0xFF00FF, "赤紫"},
            {0xFFFFFF, "白"}};
        EXPECT_EQ(host.fontDialogs[0].colours, colours);
        // Sizes are stored rounded half to even: 10.5 becomes 10 and 11.5 becomes 12. Only the
        // preview keeps 10.5.
        EXPECT_EQ(StyleTable[3].fontSize, 10);
        EXPECT_DOUBLE_EQ(d.Label0[3]->font().size, 10.5);  // the preview shows the size as chosen
        host.answerFontDialog(choice("Noto Sans CJK JP", 11.5, 0x800080, true));
        d.Command[8]->press();
        EXPECT_EQ(StyleTable[8].fontSize, 12);
        // Command[9] saves, then shows a restart notice that this OK reply answers.
        host.answerMessageBox(ui::mb::OK);  // the restart notice
        d.Command[9]->press();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, "変更された設定はアプリケーションを一度閉じて、\r\n再起動した際に有効となります。");
        EXPECT_EQ(host.boxes[0].title, "変更有効時の確認");
        EXPECT_EQ(host.boxes[0].icon(), ui::mb::Information);
        d.Command[10]->press();  // saved: no prompt
    });
    EXPECT_TRUE(f->enabled());
    std::string expectFont = fontBefore;
    // FontDefi.dat holds 44-byte records indexed by style, so only the records at offsets 132 (3 ×
    // 44) and 352 (8 × 44) change.
    expectFont.replace(3 * 44, 44, encodeFontDefiRec(StyleTable[3]));
    expectFont.replace(8 * 44, 44, encodeFontDefiRec(StyleTable[8]));
    EXPECT_EQ(readBytes(file("FontDefi.dat")), expectFont);
    // Also checks six bytes at offset 30 of record 3 directly.
    EXPECT_EQ(encodeFontDefiRec(StyleTable[3]).substr(30, 6), std::string("\x0a\x00\x00\x80\x00\x00", 6));
    // sscDefi.dat is CP932 text. Style 3 is written as #sty1 and style 8 as #sty6, with colours by
    // name and the rounded point sizes.
    const std::string head = text::fromCp932(readBytes(file("sscDefi.dat")));
    EXPECT_NE(head.find("#sty1 {line-height: 1.5; text-decoration: none;font-family: \"Noto Sans CJK JP\"; font-size: 10pt;"
                        "color: Green;font-weight: normal;font-style: normal;}\r\n"),
              std::string::npos);
    EXPECT_NE(head.find("#sty6 {line-height: 1.5; text-decoration: none;font-family: \"Noto Sans CJK JP\"; font-size: 12pt;"
                        "color: Purple;font-weight: bold;font-style: normal;}\r\n"),
              std::string::npos);
}

TEST_F(ColourTest, CancelAndNoLeaveEverythingAsItWas)
{
    const std::string fontBefore = readBytes(file("FontDefi.dat"));
    const std::string headBefore = readBytes(file("sscDefi.dat"));
    const auto stylesBefore = StyleTable;
    withDialog([&](class frmColorSelect& d) {
        // nullopt cancels the font dialog, so the style table is untouched and Command[10] sees no
        // change.
        host.answerFontDialog(std::nullopt);
        d.Command[0]->press();
        EXPECT_EQ(StyleTable, stylesBefore);
        d.Command[10]->press();  // nothing changed: closes without a prompt
    });
    EXPECT_TRUE(host.boxes.empty());
    withDialog([&](class frmColorSelect& d) {
        host.answerFontDialog(choice("Serif", 20, 0x0000FF));
        d.Command[1]->press();
        host.answerMessageBox(ui::mb::Cancel);
        // After a real change, the close box asks to save, and Cancel keeps the dialog open.
        d.window()->close();
        EXPECT_TRUE(d.visible());
        host.answerMessageBox(ui::mb::No);
        // No at the Close prompt discards the change, so the table and both files match their
        // snapshots.
        d.Command[10]->press();
        EXPECT_EQ(host.boxes.back().text, "設定が変更されています。閉じる前に変更した内容で保存しますか？");
        EXPECT_EQ(host.boxes.back().title, "保存確認");
    });
    EXPECT_EQ(StyleTable, stylesBefore);
    EXPECT_EQ(readBytes(file("FontDefi.dat")), fontBefore);
    EXPECT_EQ(readBytes(file("sscDefi.dat")), headBefore);
}

TEST_F(ColourTest, ChoosingTheOldValuesAgainCountsAsUnchanged)
{
    withDialog([&](class frmColorSelect& d) {
        // Picking different values for style 2 and then its earlier ones (default font, size 9,
        // 0xFF0000) compares equal to the start, so closing shows no prompt.
        host.answerFontDialog(choice("Serif", 20, 0x0000FF));
        d.Command[2]->press();
        ui::FontChoice back;
        back.font.name = kDefaultFontName;
        back.font.size = 9;
        back.colour = 0xFF0000;
        host.answerFontDialog(back);
        d.Command[2]->press();
        d.Command[10]->press();
    });
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ColourTest, CancellingTheColourDialogKeepsTheLabelsColour)
{
    withDialog([&](class frmColorSelect& d) {
        // Clicking Label1 opens the colour dialog seeded with the label's colour 0xFF0000, and the
        // answer becomes the new back colour.
        host.answerColourDialog(0x00FF00);
        ui_t::mouseClick(d.Label1);
        EXPECT_EQ(d.Label1.backColor(), 0x00FF00u);
        EXPECT_EQ(host.colourDialogs, (std::vector<ui::Colour>{0xFF0000}));
        // A cancelled colour dialog leaves the colour chosen before.
        host.answerColourDialog(std::nullopt);
        ui_t::mouseClick(d.Label1);
        EXPECT_EQ(d.Label1.backColor(), 0x00FF00u);
        d.Command[10]->press();
    });
}
