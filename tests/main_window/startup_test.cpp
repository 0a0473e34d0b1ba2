/*
 * Checks what starting the program does: the settings files a first run writes, and how each
 * stored file is read or replaced. It also checks the main window's first controls, size and
 * search scope, the dictionary and character settings taken up, what unload saves or deletes, and
 * the splash with its single-instance lock. Expected file bytes are built by hand from fixed-width
 * fields with low-byte-first numbers, so they pin down the layouts the program writes. Tests that
 * loop reset program state and the main window before each restart.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/search/search_state.h"
#include "engine/settings/display_styles.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "main_window/startup_form.h"
#include "platform/sys/single_instance.h"
#include "platform/ui/app.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

// Fifteen encoded bytes; with 15 spaces added they fill the 30-byte name field of each
// FontDefi.dat row.
const std::string kFontName = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック

std::string le16(int v)
{
    // Low byte first, and negative values wrap: le16(9) gives 09 00, and le16(-1) gives FF FF.
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string le32(std::uint32_t v)
{
    // Low byte first, so le32(0xFF0000) gives 00 00 FF 00.
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
}

// Nine 44-byte rows, 396 bytes. Each row holds a 30-byte name, size 9, a 4-byte colour starting at
// byte 32, then bold, italic, a zero and underline, with -1 for on.
std::string defaultFontDefi()
{
    struct Row {
        std::uint32_t colour;
        int bold, italic, underline;
    } rows[] = {{0xFF0000, 0, 0, 0}, {0xFF0000, 0, 0, 0}, {0xFF0000, 0, 0, 0}, {0xFF0000, -1, 0, 0}, {0, 0, 0, 0},
                {0, 0, 0, 0},        {0, 0, -1, 0},        {0x0000FF, -1, 0, 0}, {0x0000FF, -1, 0, -1}};
    std::string out;
    for (const Row& r : rows)
        out += kFontName + std::string(30 - kFontName.size(), ' ') + le16(9) + le32(r.colour) + le16(r.bold) +
               le16(r.italic) + le16(0) + le16(r.underline);
    return out;
}

// The head a first run writes: one opening line, six style rules and one closing line, each ending
// in CRLF.
std::string defaultHead()
{
    const std::string F = "\"" + kFontName + "\"";
    const std::string pre = "{line-height: 1.5; ";
    return "<HTML><html lang=\"ja\"><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html;CHARSET=x-sjis\">"
           "<TITLE></TITLE><STYLE TYPE=\"text/css\">\r\n"
           "#sty1 " + pre + "text-decoration: none;font-family: " + F +
           "; font-size: 9pt;color: Blue;font-weight: bold;font-style: normal;}\r\n"
           "#sty2 " + pre + "text-decoration: none;font-family: " + F +
           "; font-size: 9pt;color: Black;font-weight: normal;font-style: normal;}\r\n"
           "#sty3 " + pre + "text-decoration: none;font-family: " + F +
           "; font-size: 9pt;color: Black;font-weight: normal;font-style: normal;}\r\n"
           "#sty4 " + pre + "text-decoration: none;font-family: " + F +
           "; font-size: 9pt;color: Black;font-weight: normal;font-style: Italic;}\r\n"
           "#sty5 " + pre + "text-decoration: none;font-family: " + F +
           "; font-size: 9pt;color: Red;font-weight: bold;font-style: normal;}\r\n"
           "#sty6 " + pre + "text-decoration: Underline;font-family: " + F +
           "; font-size: 9pt;color: Red;font-weight: bold;font-style: normal;}\r\n"
           "</STYLE></HEAD><BODY oncontextmenu=\"return false\">\r\n";
}

// The empty start page a first run writes as home.html.
const std::string kBlankPage =
    "<html lang=\"ja\"><head><meta http-equiv=\"Content-Type\" content=\"text/html;CHARSET=x-sjis\"><title></title>"
    "</head><BODY oncontextmenu=\"return false\"><p>\r\n"
    "<FONT COLOR=\"#0000FF\"></FONT></p></body></html>\r\n";

const std::string kHelpWarning =
    "ヘルプファイルがアプリケーションフォルダから\r\n削除されています！ Wordmoor は起動しますが、\r\n"
    "ヘルプファイルは参照できません。";

class StartupTest : public wm::testing::MainWindowTest {};

}  // namespace

// With nothing in the folder, start-up writes every settings file with its defaults, warns once
// about the help file, and leaves the dictionary controls disabled.
TEST_F(StartupTest, FirstRunInAnEmptyFolderWritesEverySettingsFile)
{
    host.answerMessageBox(ui::mb::OK);  // the missing help file
    auto& f = start();

    EXPECT_EQ(readBytes(file("FontDefi.dat")), defaultFontDefi());
    EXPECT_EQ(readBytes(file("sscDefi.dat")), defaultHead());
    // Twenty digits then CRLF; a line of any other length is not used, as the list settings test
    // shows.
    EXPECT_EQ(readBytes(file("ListDefi.dat")), "05015050005001503000\r\n");
    EXPECT_EQ(readBytes(file("lexicons.dat")), "");
    // Use byte 0, then "default" padded to the 255-byte folder field (7 + 248), then an empty
    // 50-byte file field.
    EXPECT_EQ(readBytes(file("AgentDefi.dat")), std::string(1, '\0') + "default" + std::string(248 + 50, ' '));
    EXPECT_EQ(readBytes(file("home.html")), kBlankPage);

    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, kHelpWarning);
    EXPECT_EQ(host.boxes[0].title, "ヘルプファイル未検出");
    EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
    EXPECT_EQ(host.boxes[0].buttons(), ui::mb::OKOnly);
    // That warning gives no beep.
    EXPECT_TRUE(host.beeps.empty());

    EXPECT_EQ(SearchMode, 0);
    EXPECT_EQ(SearchScope, 0);
    EXPECT_EQ(f.caption(), "Wordmoor");
    EXPECT_EQ(f.StatusBar1.text(), "Ready");
    EXPECT_EQ(f.Label1.caption(), "単熟語：");
    EXPECT_TRUE(f.mnuIncSrch->checked());
    EXPECT_TRUE(f.mnuSrchFromAll->checked());
    EXPECT_FALSE(f.mnuHideListBox->checked());
    // No dictionary is registered, so the selector and the find box are disabled.
    EXPECT_FALSE(f.Combo1.enabled());
    EXPECT_FALSE(f.txtFind.enabled());
    EXPECT_EQ(f.Combo1.text(), "");
    EXPECT_EQ(IsLexiconListLoaded(), "0");
    EXPECT_EQ(f.WebBrowser1.currentPath(), file("home.html"));
    EXPECT_TRUE(f.Picture(19).visible());
    EXPECT_TRUE(f.Picture(20).visible());
    EXPECT_EQ(f.Picture(19).toolTipText(), "見出し語内容を15件前へ移動");
    EXPECT_EQ(f.Picture(20).toolTipText(), "見出し語内容を15件先へ移動");
    EXPECT_EQ(f.Picture(19).left(), f.Picture(14).left());
    EXPECT_EQ(f.Picture(20).left(), f.Picture(15).left());
    EXPECT_EQ(Picture17HomeLeft, 9735);  // 9740 read back after rounding to pixels
    // Nine lines: the eight of the head file plus the empty one after its last CRLF.
    EXPECT_EQ(HTMLHeaderLines.size(), 9u);
    EXPECT_EQ(HTMLHeaderLines.back(), "");
}

// With FontDefi.dat missing, start-up writes the default styles and rewrites sscDefi.dat too,
// dropping the custom head.
TEST_F(StartupTest, AMissingFontFileRewritesACustomPageHeadToo)
{
    writeHelpFile();
    writeBytes(file("sscDefi.dat"), "custom head\r\n");
    start();
    EXPECT_EQ(readBytes(file("sscDefi.dat")), defaultHead());
}

TEST_F(StartupTest, AMissingPageHeadGetsTheDefaultNotOneFromTheStoredStyles)
{
    writeHelpFile();
    std::string styles = defaultFontDefi();
    // Byte 32 is the low colour byte of row 0, so 0xFF0000 becomes 0xFF0080, as checked below.
    styles[32] = '\x80';  // row 0 in another colour
    writeBytes(file("FontDefi.dat"), styles);
    start();
    // The head is the default text even though StyleTable takes the stored colour, and
    // FontDefi.dat is not rewritten.
    EXPECT_EQ(readBytes(file("sscDefi.dat")), defaultHead());
    EXPECT_EQ(readBytes(file("FontDefi.dat")), styles);
    EXPECT_EQ(StyleTable[0].colour, 0xFF0080);
}

// Each line is written alone, the program restarted and the settings compared. Any unusable line
// gives ListSettings{} and is left in the file as written.
TEST_F(StartupTest, ListSettingsLinesThatCannotBeUsedGiveTheDefaultsAndStayInTheFile)
{
    struct Case {
        std::string line;
        ListSettings expect;
    } cases[] = {
        {"0501505000500150300", ListSettings{}},          // 19 characters
        {"050150500050015030000", ListSettings{}},        // 21 characters
        {"05x15050005001503000", ListSettings{}},         // not a digit
        {"00015050005001503000", ListSettings{}},         // a list of 0 rows
        {"05015050005000003000", ListSettings{}},         // a page of 0 entries
        {"05015050005001503003", ListSettings{}},         // scope 3
        {"40015050005001503000", ListSettings{}},         // over the dialog's limit of 300
        {"10020100010002001002", ListSettings{100, 20, 100, 1000, 20, 100, 2}},
    };
    for (const auto& c : cases) {
        writeHelpFile();
        writeBytes(file("ListDefi.dat"), c.line + "\r\n");
        wm::testing::resetProgramState();
        resetFrmFind();
        start();
        EXPECT_EQ(CurrentListSettings(), c.expect) << c.line;
        EXPECT_EQ(readBytes(file("ListDefi.dat")), c.line + "\r\n");
    }
}

// A last digit of 2 selects the phrases scope. The label, the menu check and the hidden paging
// pictures follow it.
TEST_F(StartupTest, StartUpScopeOfPhrases)
{
    writeHelpFile();
    writeBytes(file("ListDefi.dat"), "05015050005001503002\r\n");
    auto& f = start();
    EXPECT_EQ(SearchScope, 2);
    EXPECT_EQ(f.Label1.caption(), "熟語：");
    EXPECT_TRUE(f.mnuSrchFromPhrase->checked());
    EXPECT_FALSE(f.mnuSrchFromAll->checked());
    EXPECT_FALSE(f.Picture(19).visible());
    EXPECT_FALSE(f.Picture(20).visible());
}

// Below 800 pixels wide the window is 9600 by 7200, and from 800 up it is 12000 by 9000. So 799
// and 800 fall on either side of the boundary.
TEST_F(StartupTest, WindowSizeFollowsTheScreenWidth)
{
    writeHelpFile();
    struct Case {
        int screen;
        int width, height;
    } cases[] = {{799, 9600, 7200}, {800, 12000, 9000}, {1920, 12000, 9000}};
    for (const auto& c : cases) {
        wm::testing::resetProgramState();
        resetFrmFind();
        ui::setScreenSizeOverride(c.screen, 600);
        auto& f = start();
        EXPECT_EQ(f.width(), c.width) << c.screen;
        EXPECT_EQ(f.height(), c.height) << c.screen;
    }
}

TEST_F(StartupTest, ListItemHeightGrowsByThreeTenths)
{
    writeHelpFile();
    auto& f = start();
    // The list's font decides the starting height; the load step made it 1.3 times as high.
    ui::ListBox probe(&f, "probe");
    probe.setFont(f.List1.font());
    const int natural = probe.itemHeightPixels();
    // Rounded to the nearest pixel: a natural height of 13 gives 16.9, so 17.
    EXPECT_EQ(f.List1.itemHeightPixels(), static_cast<int>(std::nearbyint(natural * 1.3)));
    EXPECT_TRUE(f.List1.sizingBorder());
    // The horizontal scroll extent is twice the visible width.
    EXPECT_EQ(f.List1.horizontalExtentPixels(), f.List1.clientWidthPixels() * 2);
}

TEST_F(StartupTest, RegisteredDictionariesFillTheSelector)
{
    writeHelpFile();
    std::string lex;
    // Each record holds the name padded to 50 bytes, the path padded to 255, then the selected
    // flag and a zero as 16-bit numbers, 309 bytes. -1 marks the selected dictionary, so the
    // second one is chosen.
    for (auto [name, path, sel] : {std::tuple{"英和", "/d/a.mdb", 0}, std::tuple{"和英", "/d/b.mdb", -1}}) {
        lex += sjis(name) + std::string(50 - sjis(name).size(), ' ') + path + std::string(255 - std::string(path).size(), ' ') +
               le16(sel) + le16(0);
    }
    writeBytes(file("lexicons.dat"), lex);
    auto& f = start();
    EXPECT_TRUE(DicRegistered);
    EXPECT_EQ(f.Combo1.listCount(), 2);
    EXPECT_EQ(f.Combo1.text(), "和英");
    EXPECT_EQ(CurrentDicName, "和英");
    EXPECT_EQ(CurrentDicPath, "/d/b.mdb");
    EXPECT_TRUE(f.txtFind.enabled());
    EXPECT_TRUE(f.Combo1.enabled());
}

TEST_F(StartupTest, AnUnreadableDictionaryListIsReportedOnceAndTheWindowStillOpens)
{
    writeHelpFile();
    // One error box, yet the window opens with no list loaded.
    wm::testing::blockWithLinkLoop(file("lexicons.dat"));  // cannot be read
    host.answerMessageBox(ui::mb::OK);
    auto& f = start();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "エラー");
    EXPECT_FALSE(f.txtFind.enabled());
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(IsLexiconListLoaded(), "0");
}

TEST_F(StartupTest, SpeechWithoutACharacterFileIsOff)
{
    writeHelpFile();
    // Reading aloud on but no character file: start-up turns it off and sets NoCharacterFile.
    AgentDefiRec rec;
    rec.UseSpeech = 1;
    writeBytes(file("AgentDefi.dat"), encodeAgentDefiRec(rec));
    auto& f = start();
    EXPECT_EQ(UseSpeech, 0);
    EXPECT_EQ(CharacterID, "");
    EXPECT_EQ(NoCharacterFile, 1);
    EXPECT_FALSE(f.Agent1->connected());  // the speech control is not touched
}

TEST_F(StartupTest, ACharacterThatCannotBeLoadedKeepsTheSettingAndReportsNothing)
{
    writeHelpFile();
    std::filesystem::create_directories(file("system/msagent/Chars"));
    writeBytes(file("system/msagent/Chars/sample.acs"), "not a character");
    // The file exists but holds no character. The id still comes from the file name without its
    // extension, and the path from the default folder.
    AgentDefiRec rec;
    rec.UseSpeech = 1;
    rec.CharacterFile = "sample.acs";
    writeBytes(file("AgentDefi.dat"), encodeAgentDefiRec(rec));
    start();
    EXPECT_EQ(CharacterID, "sample");
    EXPECT_EQ(CharacterPath, file("system/msagent/Chars/sample.acs"));
    // The reading reports the missing character when it is asked for; start-up says nothing.
    EXPECT_EQ(UseSpeech, 1);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(readBytes(file("AgentDefi.dat")), encodeAgentDefiRec(rec));  // not written back
}

// With no dictionaries, unload neither rewrites lexicons.dat, judged by its modification time, nor
// deletes the ListData.dat cache.
TEST_F(StartupTest, UnloadWithoutDictionariesLeavesTheListFileAlone)
{
    writeHelpFile();
    auto& f = start();
    writeBytes(file("ListData.dat"), "cache");
    const auto before = std::filesystem::last_write_time(file("lexicons.dat"));
    f.unload();
    EXPECT_EQ(std::filesystem::last_write_time(file("lexicons.dat")), before);
    EXPECT_TRUE(wm::testing::exists(file("ListData.dat")));
}

TEST_F(StartupTest, UnloadWithDictionariesSavesTheListAndDeletesTheCache)
{
    writeHelpFile();
    LexiconRec a{"one", "/x/one.mdb", 0, 0};
    LexiconRec b{"two", "/x/two.mdb", 0, 0};
    writeBytes(file("lexicons.dat"), encodeLexiconRec(a) + encodeLexiconRec(b));
    auto& f = start();
    // The selection is moved in memory, and unload must write it back.
    LexiconList[0].Selected = 0;
    LexiconList[1].Selected = -1;  // the selector moved the mark
    writeBytes(file("ListData.dat"), "cache");
    f.unload();
    // The expected file carries the moved mark on the second record.
    b.Selected = -1;
    EXPECT_EQ(readBytes(file("lexicons.dat")), encodeLexiconRec(a) + encodeLexiconRec(b));
    EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));
}

// The splash waits 3000 ms, as recorded by the host, then shows the main window with the default
// pointer and no box.
TEST_F(StartupTest, SplashThenMainWindow)
{
    writeHelpFile();
    StartupForm().show();
    EXPECT_EQ(host.sleptMilliseconds, 3000);
    EXPECT_TRUE(frmFindExists());
    EXPECT_TRUE(frmFind().visible());
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(StartupTest, ASecondStartIsRefusedAfterItsSplash)
{
    writeHelpFile();
    // Another process holds the lock.
    const std::string lock = file("instance.lock");
    // flock locks belong to the open file description, which the forked child shares. The lock
    // therefore lives on in the child after the parent closes its descriptor.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const pid_t child = ::fork();
    // The child waits, holding the lock, until it is killed.
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    ::close(fd);  // the child keeps the lock
    host.answerMessageBox(ui::mb::OK);
    // The start runs while the child holds the lock; after it the child is killed and reaped,
    // which releases the lock.
    StartupForm().show();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, "Wordmoor は既に開かれています。二重起動はできません！");
    EXPECT_EQ(host.boxes[0].title, "アプリケーション重複起動エラー");
    EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
    EXPECT_EQ(host.sleptMilliseconds, 3000);  // the splash is shown all the same
    // The refused start never creates the main window.
    EXPECT_FALSE(frmFindExists());
}
