// The files the windows keep (the word book, the favourites, the wildcard builder's inputs),
// the result cache a search writes and the page the browser shows, kept elsewhere behind
// links or replaced by what is no file: a link is read and written where it leads and
// stays; what is no file is reported, left standing and never blocks the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/search/result_cache.h"
#include "engine/settings/app_files.h"
#include "engine/settings/settings_file_size.h"
#include "main_window/frm_favorite.h"
#include "main_window/frm_find.h"
#include "main_window/frm_history.h"
#include "main_window/frm_search.h"
#include "platform/ui/app.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/special_files.h"

using namespace wm;
using wm::testing::FifoWatchdog;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::Standing;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

// Encodes the text with sjis and pads it with blanks to exactly width bytes, the fixed-width field
// these list files hold; field("apple", 255) gives the five letters and 250 blanks.
std::string field(const std::string& utf8, std::size_t width)
{
    std::string f = sjis(utf8);
    f.resize(width, ' ');
    return f;
}

// Each test starts with a three-headword dictionary and a started main window. The helpers map a
// file name to its path and to the file its link leads to inside elsewhere, and open one of the
// windows' modal dialogs with a script run while it is open.
class LinkedListFilesTest : public wm::testing::MainWindowTest {
protected:
    LinkedListFilesTest()
    {
        // These headwords are what the later tests expect: "ap" finds apple and apricot, and "b"
        // finds banana alone.
        useDictionary({{"apple", "", 1, "りんご", ""}, {"apricot", "", 1, "あんず", ""}, {"banana", "", 1, "バナナ", ""}},
                      "テスト");
        // Kept so each test can reach the menus, pictures and text box of the window that start
        // made.
        f = &start();
    }
    std::string linked(const std::string& name) const { return wm::testing::linkedFile(file(name), elsewhere.path()); }
    // True when the entry at the file's path is still what put made of it for s.
    bool standing(Standing s, const std::string& name) const
    {
        return wm::testing::stillStanding(s, file(name), elsewhere.path());
    }
    // Puts what s stands for at the file's path, with bytes in the file a link leads to when s has
    // one.
    void put(Standing s, const std::string& name, const std::string& bytes = "")
    {
        wm::testing::putAt(s, file(name), elsewhere.path(), bytes);
    }
    // The handler is registered before the menu is chosen because the dialog is modal: the script
    // runs inside choose, while the form is open.
    void withWordBook(std::function<void(class frmHistory&)> script)
    {
        host.onModal("frmHistory", [&](ui::Form& form) { script(static_cast<class frmHistory&>(form)); });
        f->mnuHistory->choose();
    }
    void withBuilder(std::function<void(class frmSearch&)> script)
    {
        host.onModal("frmSearch", [&](ui::Form& form) { script(static_cast<class frmSearch&>(form)); });
        f->mnuWildCardBuilder->choose();
    }
    void withFavourites(std::function<void(class frmFavorite&)> script)
    {
        host.onModal("frmFavorite", [script](ui::Form& form) { script(static_cast<class frmFavorite&>(form)); });
        // Pressing this picture is what opens the favourites here.
        ui_t::mousePress(f->Picture(27));
    }

    // Temporary folder the links lead into.
    wm::testing::TempDir elsewhere;
    class frmFind* f = nullptr;
};

}  // namespace

TEST_F(LinkedListFilesTest, TheWordBookIsKeptWhereItsLinkLeadsAndWhatIsNoFileStays)
{
    for (const Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(wm::testing::standingName(s));
        // Each standing must report its file anew, so what an earlier standing reported is
        // forgotten first; otherwise the box expected below would never come.
        ForgetReportedSettingsFiles();
        host.clearRecords();
        put(s, "WordBook.dat", field("apple", 255));
        // Watches the path for the whole case; fired and stop are expected false, so no step may
        // have blocked on what stands there.
        FifoWatchdog watchdog({file("WordBook.dat")});
        // Only one OK is queued although the word book opens twice; expectAllAnswersUsed at the
        // end fails if an answer is left over, so a second report would go unanswered.
        if (wm::testing::isNoFile(s))
            host.answerMessageBox(ui::mb::OK);
        // Opened and closed without a change, twice: one report at most, and nothing written.
        for (int i = 0; i < 2; ++i)
            withWordBook([&](class frmHistory& w) { EXPECT_EQ(w.List1.listCount(), s == Standing::LinkToFile ? 1 : 0); });
        // Checked with fired rather than stop, so the watch goes on through the second phase.
        EXPECT_FALSE(watchdog.fired());
        EXPECT_TRUE(standing(s, "WordBook.dat"));
        if (wm::testing::isNoFile(s)) {
            expectBoxes({notRegular("WordBook.dat")});
        } else {
            EXPECT_TRUE(host.boxes.empty());
        }
        if (s == Standing::LinkToFile) {
            // The target keeps its one 255-byte record unchanged, so the two openings without a
            // change wrote nothing.
            EXPECT_EQ(readBytes(linked("WordBook.dat")), field("apple", 255));
        }
        if (s == Standing::DanglingLink) {  // the empty file the opening made went again
            EXPECT_FALSE(wm::testing::exists(linked("WordBook.dat")));
        }
        // An entry added is written where the link leads; over what is no file it is refused.
        host.clearRecords();
        if (wm::testing::isNoFile(s))
            host.answerMessageBox(ui::mb::OK);
        withWordBook([&](class frmHistory& w) {
            // Queued before the press, since Command1 asks for the word with an input box.
            host.answerInputBox("banana");
            w.Command1.press();
        });
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(standing(s, "WordBook.dat"));
        if (wm::testing::isNoFile(s)) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].text, "マイ ワードブックのファイルを開くときに読み込めなかったため、変更は保存されませんでした。\r\n\r\n" +
                                              file("WordBook.dat"));
        } else {
            EXPECT_TRUE(host.boxes.empty());
            // Over a link to a file, the new record follows the one read, 510 bytes in all. Over a
            // dangling link nothing was read, so the file holds the 255-byte banana record alone.
            EXPECT_EQ(readBytes(linked("WordBook.dat")),
                      s == Standing::LinkToFile ? field("apple", 255) + field("banana", 255) : field("banana", 255));
        }
        // Every queued answer must have been taken, so an OK queued for a report that never came
        // fails here.
        host.expectAllAnswersUsed();
    }
}

TEST_F(LinkedListFilesTest, TheFavouritesAreKeptWhereTheirLinkLeadsAndWhatIsNoFileStays)
{
    f->ShowWebSiteView();
    ui_t::processEvents();
    // One favourite: a 128-byte name field and a 255-byte address field, 383 bytes.
    const std::string entry = field("辞書", 128) + field("https://example.org/", 255);
    for (const Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(wm::testing::standingName(s));
        ForgetReportedSettingsFiles();
        host.clearRecords();
        put(s, "favorite.dat", entry);
        FifoWatchdog watchdog({file("favorite.dat")});
        if (wm::testing::isNoFile(s))
            host.answerMessageBox(ui::mb::OK);
        for (int i = 0; i < 2; ++i)
            withFavourites([&](class frmFavorite& w) { EXPECT_EQ(w.List1.listCount(), s == Standing::LinkToFile ? 1 : 0); });
        // Deleting the one entry deletes the file where the link leads; the link stays.
        if (s == Standing::LinkToFile) {
            // Yes answers the box that the delete raises.
            host.answerMessageBox(ui::mb::Yes);
            withFavourites([&](class frmFavorite& w) {
                // Row 0 is selected before Command2 is pressed, so the one entry is the one
                // deleted.
                w.List1.setListIndex(0);
                w.Command2.press();
            });
        }
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(standing(s, "favorite.dat"));
        // Checked for every standing: the delete removed the linked file, a dangling link got no
        // file from the openings, and for the other standings none is found either.
        EXPECT_FALSE(wm::testing::exists(linked("favorite.dat")));
        if (wm::testing::isNoFile(s))
            expectBoxes({notRegular("favorite.dat")});
        host.expectAllAnswersUsed();
    }
}

TEST_F(LinkedListFilesTest, TheWildcardBuilderKeepsItsInputsWhereTheLinkLeadsAndNeverWaitsOnAFifo)
{
    for (const Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(wm::testing::standingName(s));
        ForgetReportedSettingsFiles();
        host.clearRecords();
        // Five lines: re, empty, ing, empty, empty; the builder's first box shows the first line.
        put(s, "Wildhist.dat", "re\r\n\r\ning\r\n\r\n\r\n");
        FifoWatchdog watchdog({file("Wildhist.dat")});
        if (wm::testing::isNoFile(s))
            host.answerMessageBox(ui::mb::OK);
        withBuilder([&](class frmSearch& b) {
            EXPECT_EQ(b.Text1.text(), s == Standing::LinkToFile ? "re" : "");
            // Changes only the first input, so the save replaces only the first line.
            b.Text1.setText("ab");
        });
        // Opened again: no second report, and the inputs are those saved (none over no file).
        withBuilder([&](class frmSearch& b) { EXPECT_EQ(b.Text1.text(), wm::testing::isNoFile(s) ? "" : "ab"); });
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(standing(s, "Wildhist.dat"));
        if (wm::testing::isNoFile(s)) {
            expectBoxes({notRegular("Wildhist.dat")});
        } else {
            // Over a link to a file, only the first line changes. Over a dangling link nothing was
            // read, so the five saved lines are ab and four empty ones.
            EXPECT_EQ(readBytes(linked("Wildhist.dat")), s == Standing::LinkToFile ? "ab\r\n\r\ning\r\n\r\n\r\n" : "ab\r\n\r\n\r\n\r\n\r\n");
        }
        host.expectAllAnswersUsed();
    }
}

TEST_F(LinkedListFilesTest, ASearchWritesItsCacheWhereTheLinkLeadsAndRefusesWhatIsNoFile)
{
    for (const Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(wm::testing::standingName(s));
        host.clearRecords();
        put(s, kListDataFileName, "a cache left over");
        FifoWatchdog watchdog({file(kListDataFileName)});
        // Leaves incremental mode, so Return runs a search that writes the result cache.
        f->ListModeCommand(1);
        f->txtFind.setText("ap");
        if (wm::testing::isNoFile(s))
            host.answerMessageBox(ui::mb::OK);
        // The search runs on Return; over no file, the OK queued above answers its error box.
        ui_t::pressKey(f->txtFind, Qt::Key_Return);
        EXPECT_TRUE(standing(s, kListDataFileName));
        if (wm::testing::isNoFile(s)) {
            // As when the cache cannot be written: reported, and no hit is listed.
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].title, "エラー");
            EXPECT_NE(host.boxes[0].text.find("検索結果を保存できません '" + file(kListDataFileName) + "': "),
                      std::string::npos)
                << host.boxes[0].text;
            EXPECT_TRUE(listRows().empty());
        } else {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_EQ(listRows(), (std::vector<std::string>{"apple", "apricot"}));
            // The cache holds one record per hit, in listed order, and the leftover text is gone.
            EXPECT_EQ(readBytes(linked(kListDataFileName)), encodeListDataRec({"apple", 1}) + encodeListDataRec({"apricot", 2}));
        }
        // Back to incremental mode: the cache goes where the link leads; the link stays.
        f->mnuIncSrch->choose();
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(standing(s, kListDataFileName));
        // Once incremental mode is chosen, no cache is left where the link leads, for any
        // standing.
        EXPECT_FALSE(wm::testing::exists(linked(kListDataFileName)));
        host.expectAllAnswersUsed();
    }
}

TEST_F(LinkedListFilesTest, ThePageIsWrittenWhereItsLinkLeadsAndWhatIsNoFileIsReportedAsUnwritable)
{
    for (const Standing s : wm::testing::kAllStandings) {
        SCOPED_TRACE(wm::testing::standingName(s));
        std::filesystem::remove_all(file("home.html"));  // what the last case left
        // Incremental mode is set before the file is put, so the keystroke below runs a lookup
        // that writes the page.
        f->IncrementalCommand(true);
        host.clearRecords();
        put(s, "home.html", "an old page");
        FifoWatchdog watchdog({file("home.html")});
        if (wm::testing::isNoFile(s))
            host.answerMessageBox(ui::mb::OK);
        ui_t::typeText(f->txtFind, "b");  // one keystroke: one page
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(standing(s, "home.html"));
        if (wm::testing::isNoFile(s)) {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].title, "エラー");
            EXPECT_NE(host.boxes[0].text.find("ページを書き出せません '" + file("home.html") + "': "), std::string::npos)
                << host.boxes[0].text;
        } else {
            EXPECT_TRUE(host.boxes.empty());
            // One keystroke "b" gives a page with banana alone, and its translation reaches the
            // linked file as sjis bytes.
            EXPECT_EQ(pageHeadwords(), (std::vector<std::string>{"banana"}));
            EXPECT_NE(readBytes(linked("home.html")).find(sjis("バナナ")), std::string::npos);
        }
        host.expectAllAnswersUsed();
    }
}
