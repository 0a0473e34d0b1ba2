// The settings files read at start-up and written at exit, kept elsewhere behind links or
// replaced by what is no file: a link is read and written where it leads and stays; a link
// that leads nowhere gets its file where it points; a FIFO, a link to a device or a folder
// is reported once by path, its defaults hold, and it is neither read, written nor removed
// (and never blocks the program).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/settings/app_files.h"
#include "engine/settings/display_styles.h"
#include "engine/settings/lexicon_list.h"
#include "engine/settings/list_settings.h"
#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/frm_color_select.h"
#include "main_window/frm_list_settings.h"
#include "main_window/frm_speaking_setting.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/special_files.h"

using namespace wm;
using wm::testing::FifoWatchdog;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::Standing;
using wm::testing::writeBytes;

namespace {

// Each test builds a fresh program with prepare, starts the window and meets one settings file
// kept behind a link or replaced by what is no file. host is made public so that the dialog
// scripts in the last test, which take the fixture as a parameter, can queue answers through it.
class LinkedSettingsFilesTest : public wm::testing::MainWindowTest {
public:
    using MainWindowTest::host;

protected:
    // The file the link for name leads to inside elsewhere.
    std::string linked(const std::string& name) const { return wm::testing::linkedFile(file(name), elsewhere.path()); }
    // True when the entry at the file's path is still what putAt made of it for s.
    bool standing(Standing s, const std::string& name) const
    {
        return wm::testing::stillStanding(s, file(name), elsewhere.path());
    }
    // A fresh program whose settings files are as a first run leaves them (one dictionary
    // registered), with `name` as `s` (a linked file holding `bytes`) when given.
    void prepare(const std::string& name = "", Standing s = Standing::LinkToFile, const std::string& bytes = "")
    {
        // Reset first, so nothing from the last case is in memory while the files are rewritten.
        wm::testing::resetProgramState();
        resetFrmFind();
        // remove_all also clears a folder or link that the last case put under one of these names.
        for (const char* n : {"lexicons.dat", "ListDefi.dat", "FontDefi.dat", "sscDefi.dat", "AgentDefi.dat", "dict.mdb"})
            std::filesystem::remove_all(file(n));
        // One dictionary, 英和, which the exit test expects to be current after start.
        useDictionary({{"apple", "", 1, "りんご", ""}}, "英和");
        SetDefaultFontStyles();
        SaveFontDefiFile("FontDefi.dat");
        CreateHTMLHeader();
        // The first-run list settings line; the ListDefi.dat case expects a dangling link to get
        // this same line.
        writeBytes(file("ListDefi.dat"), "05015050005001503000\r\n");
        // A default AgentDefiRec, which the AgentDefi.dat case expects a dangling link to get.
        writeBytes(file("AgentDefi.dat"), encodeAgentDefiRec(AgentDefiRec{}));
        // Put after the plain files are written, so it replaces the plain file of that name.
        if (!name.empty())
            wm::testing::putAt(s, file(name), elsewhere.path(), bytes);
        // Reset again so that the styles and header just built in memory do not stand in for what
        // start must read from the files.
        wm::testing::resetProgramState();
        resetFrmFind();
        // Cleared so that boxes from preparing are not counted by the case.
        host.clearRecords();
    }

    wm::testing::TempDir elsewhere;
};

// The same helper as in the list-file tests: sjis bytes padded with blanks to width, as in the
// 50-byte and 255-byte lexicon fields.
std::string field(const std::string& utf8, std::size_t width)
{
    std::string f = sjis(utf8);
    f.resize(width, ' ');
    return f;
}

}  // namespace

TEST_F(LinkedSettingsFilesTest, EveryStartUpFileIsUsedWhereItsLinkLeadsAndOnlyAFileIsEverWritten)
{
    // Defaults are set here so that the expected bytes below are built from the styles a first run
    // has.
    SetDefaultFontStyles();
    const auto defaultStyles = StyleTable;
    std::string defaultFontDefi;
    for (const StyleRow& r : defaultStyles)
        defaultFontDefi += encodeFontDefiRec(r);
    // What a dangling sscDefi.dat link is expected to get: each header line in sjis, followed by
    // CRLF.
    std::vector<std::string> defaultHead = HTMLHeaderFromStyles(defaultStyles);
    std::string defaultHeadBytes;
    for (const std::string& l : defaultHead)
        defaultHeadBytes += sjis(l) + "\r\n";
    // In memory the header ends with an empty line, as the sscDefi.dat read-through case shows
    // with its trailing "", so one is added for comparison with HTMLHeaderLines.
    defaultHead.emplace_back();
    // A copy of the defaults with one row's colour changed, so that a read-through can be told
    // from the defaults.
    auto red = defaultStyles;
    red[3].colour = 0x0000FF;
    std::string redFontDefi;
    for (const StyleRow& r : red)
        redFontDefi += encodeFontDefiRec(r);
    // One lexicon record: a 50-byte name, a 255-byte path to dict.mdb and four raw bytes.
    const std::string lexicon =
        field("リンク先", 50) + field(file("dict.mdb"), 255) + std::string("\xff\xff\0\0", 4);

    struct Case {
        const char* name;
        std::string linkedBytes;                           // what the linked file holds
        std::function<void(class frmFind&)> readThrough;   // its contents are in use
        std::string afterExit;                             // the linked file after the exit
        std::string created;                               // a link that leads nowhere gets this
        std::function<void(class frmFind&)> defaultsHold;  // over what is no file
    } cases[] = {
        {"lexicons.dat", lexicon + std::string(100, 'z'),
         [](class frmFind& f) {
             // Read through the link, the list makes its one dictionary current and enables the
             // text box.
             EXPECT_EQ(CurrentDicName, "リンク先");
             EXPECT_TRUE(f.txtFind.enabled());
         },
         lexicon,  // rewritten at the exit: whole records only
         "",
         [](class frmFind& f) {
             // Over what is no file, no list is loaded, so no dictionary is current and both
             // controls stay disabled.
             EXPECT_EQ(IsLexiconListLoaded(), "0");
             EXPECT_EQ(CurrentDicName, "");
             EXPECT_FALSE(f.Combo1.enabled());
             EXPECT_FALSE(f.txtFind.enabled());
         }},
        {"ListDefi.dat", "10020100010002001002\r\n",
         [](class frmFind&) { EXPECT_EQ(CurrentListSettings(), *ParseListDefiLine("10020100010002001002")); },
         "10020100010002001002\r\n", "05015050005001503000\r\n",
         [](class frmFind&) { EXPECT_EQ(CurrentListSettings(), ListSettings{}); }},
        {"FontDefi.dat", redFontDefi, [&](class frmFind&) { EXPECT_EQ(StyleTable, red); }, redFontDefi, defaultFontDefi,
         [&](class frmFind&) { EXPECT_EQ(StyleTable, defaultStyles); }},
        {"sscDefi.dat", "<HTML>linked\r\n<BODY>\r\n",
         [](class frmFind&) { EXPECT_EQ(HTMLHeaderLines, (std::vector<std::string>{"<HTML>linked", "<BODY>", ""})); },
         "<HTML>linked\r\n<BODY>\r\n", defaultHeadBytes,
         [&](class frmFind& f) {
             EXPECT_EQ(HTMLHeaderLines, defaultHead);
             f.txtFind.setText("apple");
             // rfind at position 0 checks that home.html begins with the default header's first
             // line and CRLF, after typing apple wrote a page.
             EXPECT_EQ(readBytes(file("home.html")).rfind(sjis(defaultHead[0]) + "\r\n", 0), 0u);
         }},
        {"AgentDefi.dat", std::string(1, '\0') + field("/linked/chars", 255) + field("Moss.acs", 50),
         [](class frmFind&) {
             // The record is one zero byte, a 255-byte folder field and a 50-byte file field. Read
             // through, "/linked/chars" and "Moss.acs" are joined with a slash, and the ID is the
             // file name without .acs.
             EXPECT_EQ(CharacterPath, "/linked/chars/Moss.acs");
             EXPECT_EQ(CharacterID, "Moss");
         },
         std::string(1, '\0') + field("/linked/chars", 255) + field("Moss.acs", 50), encodeAgentDefiRec(AgentDefiRec{}),
         [](class frmFind&) { EXPECT_EQ(UseSpeech, 0); }},
    };
    // Every settings file is tried under every standing, each on a freshly prepared program.
    for (const auto& c : cases) {
        for (const Standing s : wm::testing::kAllStandings) {
            SCOPED_TRACE(std::string(c.name) + " as " + wm::testing::standingName(s));
            // Only this case's file is put behind a link or replaced; the others stay plain
            // first-run files.
            prepare(c.name, s, c.linkedBytes);
            FifoWatchdog watchdog({file(c.name)});
            // One OK for the single start-up report.
            if (wm::testing::isNoFile(s))
                host.answerMessageBox(ui::mb::OK);
            auto& f = start();
            switch (s) {
            case Standing::LinkToFile: c.readThrough(f); break;
            case Standing::DanglingLink: EXPECT_EQ(readBytes(linked(c.name)), c.created); break;
            // Every standing that is no file lands here: one box naming the path, and the defaults
            // in use.
            default:
                expectBoxes({notRegular(c.name)});
                c.defaultsHold(f);
                break;
            }
            // Unloading runs the exit, which writes the settings files.
            f.unload();
            EXPECT_FALSE(watchdog.stop());
            EXPECT_TRUE(standing(s, c.name));
            // Exactly one box over no file means the exit reported nothing more; elsewhere there
            // is none.
            EXPECT_EQ(host.boxes.size(), wm::testing::isNoFile(s) ? 1u : 0u);
            if (s == Standing::LinkToFile) {
                EXPECT_EQ(readBytes(linked(c.name)), c.afterExit);
            }
            if (s == Standing::DanglingLink) {
                // A dangling link keeps the file that start created where it points, with the same
                // bytes after the exit.
                EXPECT_EQ(readBytes(linked(c.name)), c.created);
            }
            host.expectAllAnswersUsed();
        }
    }
}

TEST_F(LinkedSettingsFilesTest, TheExitSavesTheListThroughTheLinkAndLeavesWhatIsNoFile)
{
    for (const Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(wm::testing::standingName(s));
        // Nothing is put here; the link is placed only after start.
        prepare();
        auto& f = start();
        EXPECT_EQ(CurrentDicName, "英和");
        // Another dictionary becomes current: the exit saves the flag.
        LexiconList[0].Selected = 0;
        const std::string expected = encodeLexiconRec(LexiconList[0]);
        // Meanwhile the list is moved elsewhere behind a link, or replaced by what is no file.
        wm::testing::putAt(s, file("lexicons.dat"), elsewhere.path(), "before the exit");
        FifoWatchdog watchdog({file("lexicons.dat")});
        if (wm::testing::isNoFile(s))
            host.answerMessageBox(ui::mb::OK);
        f.unload();
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(standing(s, "lexicons.dat"));
        if (wm::testing::isNoFile(s)) {
            expectBoxes({notRegular("lexicons.dat")});
        } else {
            // The one record replaces the "before the exit" bytes entirely.
            EXPECT_EQ(readBytes(linked("lexicons.dat")), expected);
        }
        host.expectAllAnswersUsed();
    }
}

TEST_F(LinkedSettingsFilesTest, TheListSettingsDialogSavesThroughTheLinkAndRefusesWhatIsNoFile)
{
    for (const Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(wm::testing::standingName(s));
        prepare();
        auto& f = start();
        // Put after start, so the dialog's own read is the first to meet it.
        wm::testing::putAt(s, file("ListDefi.dat"), elsewhere.path(), "05015050005001503000\r\n");
        FifoWatchdog watchdog({file("ListDefi.dat")});
        if (wm::testing::isNoFile(s))
            host.answerMessageBox(ui::mb::OK);  // the dialog's read reports the path
        // The script runs while the dialog is open; over no file, the box from its read is already
        // recorded by then.
        host.onModal("frmListSettings", [&](ui::Form& form) {
            auto& d = static_cast<class frmListSettings&>(form);
            if (wm::testing::isNoFile(s))
                expectBoxes({notRegular("ListDefi.dat")});
            d.Text1.setText("60");
            // OK queued for the error box that the refused save raises.
            if (wm::testing::isNoFile(s))
                host.answerMessageBox(ui::mb::OK);
            d.Command1.press();
            if (wm::testing::isNoFile(s)) {
                // The save the user asked for is refused as a file that cannot be written.
                ASSERT_EQ(host.boxes.size(), 2u);
                EXPECT_EQ(host.boxes[1].title, "エラー");
                EXPECT_NE(host.boxes[1].text.find("一覧の設定を保存できません: " + file("ListDefi.dat") + ": "),
                          std::string::npos);
                // The refused save leaves the list count at 50.
                EXPECT_EQ(IncListCount, 50);
                // A further No, queued for a box raised later in the case; expectAllAnswersUsed at
                // the end requires it to be taken.
                host.answerMessageBox(ui::mb::No);
            }
            d.Command2.press();
        });
        f.mnuListSettings->choose();
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(standing(s, "ListDefi.dat"));
        if (!wm::testing::isNoFile(s)) {
            // The saved line differs from the one put only in its first two characters, and the
            // count is 60, as typed.
            EXPECT_EQ(readBytes(linked("ListDefi.dat")), "06015050005001503000\r\n");
            EXPECT_EQ(IncListCount, 60);
        }
        f.unload();
        host.expectAllAnswersUsed();
    }
}

TEST_F(LinkedSettingsFilesTest, EveryDialogSavesWhereTheLinksLeadByteForByteAsIntoAPlainFile)
{
    // Each dialog names the files its save writes, and a script that opens it, changes a setting
    // and saves.
    struct Dialog {
        const char* name;
        std::vector<std::string> files;  // the files its save writes
        std::function<void(LinkedSettingsFilesTest&, class frmFind&)> save;
    } dialogs[] = {
        {"list settings", {"ListDefi.dat"},
         [](LinkedSettingsFilesTest& t, class frmFind& f) {
             t.host.onModal("frmListSettings", [](ui::Form& form) {
                 auto& d = static_cast<class frmListSettings&>(form);
                 d.Text1.setText("60");
                 d.Command1.press();
                 d.Command2.press();
             });
             f.mnuListSettings->choose();
         }},
        {"fonts and colours", {"FontDefi.dat", "sscDefi.dat"},
         [](LinkedSettingsFilesTest& t, class frmFind& f) {
             // The font answer is queued before Command[3] is pressed, and the OK before the
             // restart notice that follows.
             t.host.onModal("frmColorSelect", [&t](ui::Form& form) {
                 auto& d = static_cast<class frmColorSelect&>(form);
                 ui::FontChoice c;
                 c.font.name = "Noto Sans CJK JP";
                 c.font.size = 11;
                 c.colour = 0x008000;
                 t.host.answerFontDialog(c);
                 d.Command[3]->press();
                 t.host.answerMessageBox(ui::mb::OK);  // the restart notice
                 d.Command[9]->press();
                 d.Command[10]->press();
             });
             f.mnuColorSel->choose();
         }},
        {"reading aloud", {"AgentDefi.dat"},
         [](LinkedSettingsFilesTest& t, class frmFind& f) {
             t.host.onModal("frmSpeakingSetting", [](ui::Form& form) {
                 auto& d = static_cast<class frmSpeakingSetting&>(form);
                 d.Text1.setText("/linked/chars");
                 d.Command2.press();
             });
             f.mnuSpeakingSetting->choose();
         }},
    };
    // Each dialog is first saved into plain files to learn the bytes a save writes, then saved
    // again over links.
    for (const auto& d : dialogs) {
        // Saved into plain files first: what a save writes.
        prepare();
        // before holds the first-run bytes; expected holds what the save wrote.
        std::vector<std::string> before, expected;
        for (const auto& name : d.files)
            before.push_back(readBytes(file(name)));
        d.save(*this, start());
        for (const auto& name : d.files)
            expected.push_back(readBytes(file(name)));
        for (std::size_t i = 0; i < d.files.size(); ++i)
            EXPECT_NE(expected[i], before[i]) << d.name << ": " << d.files[i];
        frmFind().unload();
        // Only the standings that have a target to write are tried here.
        for (const Standing s : {Standing::LinkToFile, Standing::DanglingLink}) {
            SCOPED_TRACE(std::string(d.name) + " over " + wm::testing::standingName(s));
            prepare();
            auto& f = start();
            // The links are placed after start and hold the first-run bytes, so the save meets the
            // same starting content as the plain files did.
            for (std::size_t i = 0; i < d.files.size(); ++i)
                wm::testing::putAt(s, file(d.files[i]), elsewhere.path(), before[i]);
            d.save(*this, f);
            for (std::size_t i = 0; i < d.files.size(); ++i) {
                EXPECT_TRUE(standing(s, d.files[i])) << d.files[i];
                // The bytes written through the link must equal those written into the plain file.
                EXPECT_EQ(readBytes(linked(d.files[i])), expected[i]) << d.files[i];
            }
            f.unload();
            host.expectAllAnswersUsed();
        }
    }
}
