// Settings and list files larger than anything the program writes: each is reported once
// by path where the program first reads it, the run goes on with that file's defaults, and
// the file is left byte for byte, also by the windows that read it again and by the exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings/app_files.h"
#include "engine/settings/display_styles.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "engine/settings/settings_file_size.h"
#include "engine/settings/speech_settings.h"
#include "main_window/frm_favorite.h"
#include "main_window/frm_find.h"
#include "main_window/frm_history.h"
#include "main_window/frm_list_settings.h"
#include "main_window/frm_search.h"
#include "main_window/frm_speaking_setting.h"
#include "platform/ui/app.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

// `unit` repeated until the bytes are larger than `limit`.
std::string over(std::uint64_t limit, const std::string& unit)
{
    // Stops at the first length strictly above limit. With a limit of 10 and a 3-byte unit the
    // loop runs four times and returns 12 bytes, so the result passes the limit by less than one
    // unit.
    std::string out;
    while (out.size() <= limit)
        out += unit;
    return out;
}

// Encodes the text with sjis, then pads it with spaces or cuts it to exactly width bytes. The
// width therefore counts encoded bytes, not characters, so records built from these fields line up
// with the fixed-width layouts.
std::string field(const std::string& utf8, std::size_t width)
{
    std::string f = sjis(utf8);
    f.resize(width, ' ');
    return f;
}

class SettingsFileSizeTest : public wm::testing::MainWindowTest {
protected:
    // Builds the one notice expected for a file over its limit: the full path, a blank line, then
    // the message, with an exclamation icon, an OK button and an exclamation beep. limit is text
    // already formatted, such as "65,536", so it is compared literally and not computed from the
    // limit constants.
    Notice tooLarge(const std::string& name, const char* limit) const
    {
        return {file(name) + "\r\n\r\n上記のファイルは " + limit +
                    " バイトを超えるため読み込めません。\r\nファイルの内容は使用せず、既定の設定で続行します。",
                "ファイルサイズ超過", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
    }
};

}  // namespace

// Each case writes one oversized start-up file beside default files and starts the main window. It
// then checks one report, the defaults, an optional second read by a dialog, and that neither that
// read nor unload rewrites the file.
TEST_F(SettingsFileSizeTest, AStartUpFileTooLargeIsReportedOnceItsDefaultsHoldAndTheExitLeavesIt)
{
    SetDefaultFontStyles();
    const auto defaultStyles = StyleTable;
    // The expected lines are those built from the default styles plus a final empty line, as
    // HTMLHeaderLines holds one after the last line break.
    std::vector<std::string> defaultHead = HTMLHeaderFromStyles(defaultStyles);
    defaultHead.emplace_back();
    // Row 3 is recoloured so the oversized FontDefi.dat differs from the defaults; had it been
    // read, StyleTable would no longer equal defaultStyles.
    StyleRow red = defaultStyles[3];
    red.colour = 0x0000FF;

    struct Case {
        const char* name;
        const char* limit;
        std::string bytes;
        // Runs on the started window to show that none of the file's content was used.
        std::function<void(class frmFind&)> defaultsHold;
        std::function<void(class frmFind&)> readAgain;  // a window that reads the file again
    } cases[] = {
        {"lexicons.dat", "10,125,157",
         over(kLexiconFileLimit, field("英和", 50) + field("/d/a.mdb", 255) + std::string("\xff\xff\0\0", 4)),
         [](class frmFind& f) {
             // Without a readable list no dictionary is chosen, so the selector and the find box
             // stay disabled.
             EXPECT_EQ(IsLexiconListLoaded(), "0");
             EXPECT_EQ(CurrentDicName, "");
             EXPECT_FALSE(f.Combo1.enabled());
             EXPECT_FALSE(f.txtFind.enabled());
         },
         nullptr},
        {"ListDefi.dat", "65,536", over(kSettingsFileLimit, "10020100010002001002,"),
         [](class frmFind&) { EXPECT_EQ(CurrentListSettings(), ListSettings{}); },
         [this](class frmFind& f) {
             // The script is registered before the menu item is chosen because the dialog opens
             // from that call. The dialog must show the default 50 rather than anything from the
             // file, and Command2 closes it.
             host.onModal("frmListSettings", [](ui::Form& form) {
                 auto& d = static_cast<class frmListSettings&>(form);
                 EXPECT_EQ(d.Text1.text(), "50");
                 d.Command2.press();
             });
             f.mnuListSettings->choose();
         }},
        {"FontDefi.dat", "65,536", over(kSettingsFileLimit, encodeFontDefiRec(red)),
         [&](class frmFind&) { EXPECT_EQ(StyleTable, defaultStyles); }, nullptr},
        {"sscDefi.dat", "65,536", over(kSettingsFileLimit, "<STYLE>#sty1 {color: Red;}</STYLE>\r\n"),
         [&](class frmFind& f) {
             // A head read from the file would have differed; the head in memory is the default
             // one.
             EXPECT_EQ(HTMLHeaderLines, defaultHead);
             // Every page starts with the default head: the page stays small.
             f.txtFind.setText("a");
             const std::string page = readBytes(file("home.html"));
             // rfind starting at position 0 can only match at the very start, so this checks a
             // prefix of the page written by typing into the find box.
             EXPECT_EQ(page.rfind(sjis(defaultHead[0]) + "\r\n", 0), 0u);
             EXPECT_LT(page.size(), 8000u);
         },
         nullptr},
        {"AgentDefi.dat", "65,536", over(kSettingsFileLimit, std::string(1, '\1') + field("default", 255) + field("Moss.acs", 50)),
         [](class frmFind&) { EXPECT_EQ(UseSpeech, 0); },
         [this](class frmFind& f) {
             // The dialog shows the defaults rather than the file's Moss record. Command3 closes
             // it without a question since nothing was edited, so the report count stays at one.
             host.onModal("frmSpeakingSetting", [](ui::Form& form) {
                 auto& d = static_cast<class frmSpeakingSetting&>(form);
                 EXPECT_EQ(d.Check1.value(), 1);  // reading aloud off
                 EXPECT_EQ(d.Combo1.text(), "");
                 d.Command3.press();
             });
             f.mnuSpeakingSetting->choose();
         }},
    };
    // A real Moss.acs lets the oversized AgentDefi.dat name an existing character. UseSpeech
    // staying 0 then shows the record was ignored, not that the character was missing.
    std::filesystem::create_directories(file("system/msagent/Chars"));
    writeBytes(file("system/msagent/Chars/Moss.acs"), "picture=x.png\n");
    for (const auto& c : cases) {
        // Each case starts from fresh program state and removes every file an earlier case wrote,
        // the dictionary included, so only this case's file is oversized.
        wm::testing::resetProgramState();
        resetFrmFind();
        for (const char* name : {"lexicons.dat", "ListDefi.dat", "FontDefi.dat", "sscDefi.dat", "AgentDefi.dat", "dict.mdb"})
            std::filesystem::remove(file(name));
        // Every case but the lexicons one registers a dictionary, which the sscDefi case needs
        // before the find box takes text; the lexicons case must start with no usable list.
        if (std::string(c.name) != "lexicons.dat")
            useDictionary({{"apple", "", 1, "りんご", ""}}, "テスト");
        // A present help file keeps its missing-file warning out of the box count.
        writeHelpFile();
        // Styles and head as a first run leaves them, so that only the file of the case is odd.
        SetDefaultFontStyles();
        SaveFontDefiFile("FontDefi.dat");
        CreateHTMLHeader();
        // Written after the defaults are saved, so this file alone replaces what the setup wrote
        // under that name.
        writeBytes(file(c.name), c.bytes);
        // Reset again so start() reads every setting from disk rather than keeping what the setup
        // left in memory; the setup's boxes and records are dropped too.
        wm::testing::resetProgramState();
        resetFrmFind();
        host.clearRecords();

        // One OK for the single report; expectAllAnswersUsed checks that it was taken.
        host.answerMessageBox(ui::mb::OK);
        auto& f = start();
        expectBoxes({tooLarge(c.name, c.limit)});
        c.defaultsHold(f);
        if (c.readAgain)
            c.readAgain(f);
        // Unload runs the exit path. The box count and the bytes must still match what they were
        // after start-up, so neither the second read nor the exit reported again or wrote the
        // file.
        f.unload();
        EXPECT_EQ(host.boxes.size(), 1u) << c.name;
        EXPECT_EQ(readBytes(file(c.name)), c.bytes) << c.name;
        host.expectAllAnswersUsed();
    }
}

// The word book is written after start-up, so it is first read when the history window opens, and
// each later opening reads it again.
TEST_F(SettingsFileSizeTest, TheWordBookTooLargeIsReportedOnceAndNeverReplaced)
{
    useDictionary({{"apple", "", 1, "りんご", ""}}, "テスト");
    auto& f = start();
    const std::string bytes = over(kWordBookFileLimit, field("entry", 255));
    writeBytes(file("WordBook.dat"), bytes);
    int openings = 0;
    auto withWordBook = [&](std::function<void(class frmHistory&)> script) {
        host.onModal("frmHistory", [&](ui::Form& form) { script(static_cast<class frmHistory&>(form)); });
        f.mnuHistory->choose();
        ++openings;
    };
    // The one OK answers the report on the first opening; the second opening must not ask again.
    host.answerMessageBox(ui::mb::OK);
    withWordBook([&](class frmHistory& w) {
        expectBoxes({tooLarge("WordBook.dat", "1,048,576")});
        EXPECT_EQ(w.List1.listCount(), 0);
    });
    withWordBook([&](class frmHistory& w) { EXPECT_EQ(w.List1.listCount(), 0); });
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(readBytes(file("WordBook.dat")), bytes);
    // An entry added to the empty list is not saved over the file: the user is told.
    host.answerMessageBox(ui::mb::OK);
    // The input box answer gives the text of the entry Command1 adds. The list shows it while the
    // oversized file stays as it was.
    withWordBook([&](class frmHistory& w) {
        host.answerInputBox("new");
        w.Command1.press();
        EXPECT_EQ(w.List1.listCount(), 1);
    });
    // The second box is the one the OK queued just above answers; it ends with the path after a
    // blank line.
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].text, "マイ ワードブックのファイルを開くときに読み込めなかったため、変更は保存されませんでした。\r\n\r\n" +
                                      file("WordBook.dat"));
    EXPECT_EQ(readBytes(file("WordBook.dat")), bytes);
    f.unload();
    EXPECT_EQ(readBytes(file("WordBook.dat")), bytes);
    EXPECT_EQ(openings, 3);
}

// The history is written after start-up and read when the wildcard builder opens from its menu
// item.
TEST_F(SettingsFileSizeTest, TheWildcardHistoryTooLargeStaysUntilTheInputsChange)
{
    useDictionary({{"apple", "", 1, "りんご", ""}}, "テスト");
    auto& f = start();
    // Three short lines at the front, then padding past the limit. Empty inputs below show that
    // not even the front lines were used.
    const std::string bytes = "re\r\n\r\ning\r\n" + over(kWildhistFileLimit, "x");
    writeBytes(file("Wildhist.dat"), bytes);
    auto withBuilder = [&](std::function<void(class frmSearch&)> script) {
        host.onModal("frmSearch", [&](ui::Form& form) { script(static_cast<class frmSearch&>(form)); });
        f.mnuWildCardBuilder->choose();
    };
    host.answerMessageBox(ui::mb::OK);
    // Reported on the first opening only, with both inputs left empty.
    withBuilder([&](class frmSearch& b) {
        expectBoxes({tooLarge("Wildhist.dat", "1,048,576")});
        EXPECT_EQ(b.Text1.text(), "");
        EXPECT_EQ(b.Text3.text(), "");
    });
    // Closed by its close box and by OK with the inputs still empty: the file stays.
    withBuilder([&](class frmSearch& b) { b.Command1.press(); });
    // With both inputs empty, OK leaves "%_" in the find box.
    EXPECT_EQ(f.txtFind.text(), "%_");
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(readBytes(file("Wildhist.dat")), bytes);
    // Inputs the user typed are saved as the history.
    withBuilder([&](class frmSearch& b) { b.Text1.setText("ab"); });
    // Five lines, one per CRLF: "ab" and four empty ones.
    EXPECT_EQ(readBytes(file("Wildhist.dat")), "ab\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(host.boxes.size(), 1u);
}

// The favourites file is read when Picture(27) is pressed in the web site view. Both openings list
// nothing, and only the first reports.
TEST_F(SettingsFileSizeTest, TheFavouritesTooLargeAreReportedOnceAndLeftAlone)
{
    writeHelpFile();
    auto& f = start();
    f.ShowWebSiteView();
    ui_t::processEvents();
    const std::string bytes = over(kFavoriteFileLimit, field("name", 128) + field("https://x/", 255));
    writeBytes(file("favorite.dat"), bytes);
    auto open = [&](std::function<void(class frmFavorite&)> script) {
        host.onModal("frmFavorite", [script](ui::Form& form) { script(static_cast<class frmFavorite&>(form)); });
        ui_t::mousePress(f.Picture(27));
    };
    host.answerMessageBox(ui::mb::OK);
    open([&](class frmFavorite& w) { EXPECT_EQ(w.List1.listCount(), 0); });
    open([&](class frmFavorite& w) { EXPECT_EQ(w.List1.listCount(), 0); });
    // Checked only after both openings, so the one notice also proves the second opening added
    // none.
    expectBoxes({tooLarge("favorite.dat", "4,194,304")});
    EXPECT_EQ(readBytes(file("favorite.dat")), bytes);
}
