// 閉じる of the dictionary settings dialog: lexicons.dat saved and read back after a change,
// the selector refilled, the current dictionary settled and the result view reset; nothing
// at all without a change; a failed save reported with everything kept. And a dictionary
// registered through the dialog and looked up in the main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "dictionary_admin/frm_dic_list.h"
#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/message_boxes.h"
#include "platform/text/cp932.h"
#include "tests/dictionary_admin/dic_list_fixture.h"
#include "tests/support/fixture_db.h"

using namespace wm;
using wm::testing::exists;
using wm::testing::lexiconRecord;
using wm::testing::readBytes;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

using V = std::vector<std::string>;

// Fixture with no members of its own: it gives the close tests their own suite name, while the
// registering, opening, adding and selecting helpers come from DicListTest.
class DicListCloseTest : public wm::testing::DicListTest {};

}  // namespace

// Every action in this session is refused, cancelled or answered No, so the dialog has no change
// to save and 閉じる must neither rewrite lexicons.dat nor reset anything in the main window.
TEST_F(DicListCloseTest, ClosingWithoutAChangeWritesAndResetsNothing)
{
    // Two records with 英和 marked current by Selected -1; after start() LexiconList holds these two
    // slots and one spare, which is the 3 checked below.
    registerRecords({{"英和", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
    main = &start();
    main->txtFind.setText("apple");
    main->List1.clear();
    main->List1.addItem("apple");
    main->StatusBar1.setText("status");
    writeBytes(file("home.html"), "<html>page</html>");
    // These bytes are no valid record set, so the later checks on this file and on LexiconList
    // would fail if the close rewrote or re-read it.
    writeBytes(file("lexicons.dat"), "not read again");
    // Answers are used in the order the boxes appear: OK for the refused entry's message, then No
    // for the delete confirmation.
    host.answerMessageBox(ui::mb::OK);  // the refused entry
    host.answerMessageBox(ui::mb::No);  // the delete
    openDialog([&](class frmDicList& d) {
        // An empty path makes OK refuse the entry with a message, so nothing reaches LexiconList.
        addEntry(d, "新", "");  // refused: no file
        d.ButtonCancel.press();
        selectItem(d, "和英");
        d.ButtonDelete.press();  // answered No
        d.ButtonQuit.press();
        EXPECT_TRUE(d.isUnloaded());
    });
    // The main window is disabled while the modal dialog runs and must be enabled again after it
    // closes.
    EXPECT_TRUE(main->enabled());
    EXPECT_EQ(readBytes(file("lexicons.dat")), "not read again");
    EXPECT_EQ(main->txtFind.text(), "apple");
    EXPECT_EQ(items(main->List1), (V{"apple"}));
    EXPECT_EQ(main->StatusBar1.text(), "status");
    EXPECT_EQ(readBytes(file("home.html")), "<html>page</html>");
    // The Selected -1 entry is still current, and the size stays 3, so the declined delete freed
    // no slot.
    EXPECT_EQ(CurrentDicName, "英和");
    EXPECT_EQ(LexiconList.size(), 3u);
    // Exactly the two queued answers were asked for, and the second box being 削除確認 shows the No
    // went to the delete.
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].title, "削除確認");
}

// Each case starts a fresh program, makes one change through the dialog and presses 閉じる, then
// checks the saved bytes, the selector, the current dictionary and the reset of the result view.
TEST_F(DicListCloseTest, ClosingAfterAChangeSavesReadsBackAndSettlesTheCurrentDictionary)
{
    struct Case {
        const char* what;
        std::vector<wm::testing::Registered> registered;
        std::function<void(DicListCloseTest&, class frmDicList&)> change;
        // One Yes per delete confirmation the change raises; expectAllAnswersUsed at the end of
        // the case fails if this count is off.
        int yesAnswers;
        std::string file;  // the expected bytes of lexicons.dat
        V selector;
        std::string current, currentPath;
    } cases[] = {
        {"an added entry leaves the current dictionary current",
         {{"英和", file("a.mdb"), 0}, {"和英", file("b.mdb"), -1}},
         [](DicListCloseTest& t, class frmDicList& d) { t.addEntry(d, "英英", t.dbFile("c.mdb")); },
         0,
         lexiconRecord("英和", file("a.mdb"), 0) + lexiconRecord("和英", file("b.mdb"), -1) +
             lexiconRecord("英英", file("c.mdb"), 0),
         {"英和", "和英", "英英"},
         "和英",
         file("b.mdb")},
        {"the very first entry becomes current as the first entry",
         {},
         [](DicListCloseTest& t, class frmDicList& d) { t.addEntry(d, "最初", t.dbFile("first.mdb")); },
         0,
         lexiconRecord("最初", file("first.mdb"), 0),
         {"最初"},
         "最初",
         file("first.mdb")},
        {"the renamed current dictionary stays current under its new name",
         {{"英和", file("a.mdb"), 0}, {"和英", file("b.mdb"), -1}},
         [](DicListCloseTest& t, class frmDicList& d) {
             // The rename keeps the slot and its Selected -1, so the entry stays current under 新和英
             // with its old path.
             t.selectItem(d, "和英");
             d.ButtonChange.press();
             d.Text1.setText("新和英");
             d.ButtonOK.press();
         },
         0,
         lexiconRecord("英和", file("a.mdb"), 0) + lexiconRecord("新和英", file("b.mdb"), -1),
         {"英和", "新和英"},
         "新和英",
         file("b.mdb")},
        {"deleting the current dictionary makes the first remaining entry current; the freed slot leaves no gap",
         {{"英和", file("a.mdb"), 0}, {"和英", file("b.mdb"), -1}, {"英英", file("c.mdb"), 0}},
         [](DicListCloseTest& t, class frmDicList& d) {
             // 英和 is not current and 和英 is; two Yes answers are needed, and the saved file keeps
             // only 英英 with Selected 0, yet 英英 becomes current as the first remaining entry.
             t.selectItem(d, "英和");
             d.ButtonDelete.press();
             t.selectItem(d, "和英");
             d.ButtonDelete.press();
         },
         2,
         lexiconRecord("英英", file("c.mdb"), 0),
         {"英英"},
         "英英",
         file("c.mdb")},
        {"deleting every entry leaves an empty list",
         {{"英和", file("a.mdb"), -1}},
         [](DicListCloseTest& t, class frmDicList& d) {
             // Deleting the only entry writes an empty file and clears DicRegistered, which
             // disables the combo and the search box; the combo keeps its old item with an empty
             // text.
             t.selectItem(d, "英和");
             d.ButtonDelete.press();
         },
         1,
         "",
         {"英和"},  // the selector keeps its items, with an empty text
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case with no records writes no file before start(), so the existence check
        // afterwards shows that the close created lexicons.dat.
        std::filesystem::remove(file("lexicons.dat"));
        if (!c.registered.empty())
            registerRecords(c.registered);
        main = &start();
        SearchMode = 1;  // a list mode: the reset drops the result cache
        main->txtFind.setText("old search");
        main->List1.addItem("old");
        main->StatusBar1.setText("1件の見出し語が見つかりました。");
        // Only pictures 15 and 17 are shown beforehand; after the reset all six must be hidden.
        for (int n : {14, 15, 17, 18, 19, 20})
            main->Picture(n).setVisible(n == 15 || n == 17);
        // In list mode the reset is expected to delete this file; the incremental-mode test below
        // expects it kept.
        writeBytes(file("ListData.dat"), std::string(520, ' '));
        writeBytes(file("home.html"), "<html>entries</html>");
        // The answers are queued before the dialog opens, because the host hands them out in order
        // as boxes appear.
        for (int i = 0; i < c.yesAnswers; ++i)
            host.answerMessageBox(ui::mb::Yes);
        openDialog([&](class frmDicList& d) {
            c.change(*this, d);
            EXPECT_FALSE(main->enabled());
            d.ButtonQuit.press();
            EXPECT_TRUE(d.isUnloaded());
        });
        EXPECT_TRUE(main->enabled());
        // Whole bytes are compared, in slot order without freed slots: each record from
        // lexiconRecord is 50 + 255 + 2 + 2 = 309 bytes.
        EXPECT_EQ(readBytes(file("lexicons.dat")), c.file);
        EXPECT_TRUE(exists(file("lexicons.dat")));
        EXPECT_EQ(comboItems(main->Combo1), c.selector);
        EXPECT_EQ(main->Combo1.text(), c.current);
        EXPECT_EQ(CurrentDicName, c.current);
        EXPECT_EQ(CurrentDicPath, c.currentPath);
        // DicRegistered and the enabled state of Combo1 and txtFind all follow whether any record
        // was saved.
        EXPECT_EQ(DicRegistered, !c.file.empty());
        EXPECT_EQ(main->Combo1.enabled(), !c.file.empty());
        EXPECT_EQ(main->txtFind.enabled(), !c.file.empty());
        // The result view is reset.
        EXPECT_EQ(main->txtFind.text(), "");
        EXPECT_EQ(main->List1.listCount(), 0);
        EXPECT_EQ(main->StatusBar1.text(), "");
        // The page is rewritten; only the old content is ruled out, since the new content is not
        // pinned down.
        EXPECT_NE(readBytes(file("home.html")), "<html>entries</html>");
        EXPECT_FALSE(exists(file("ListData.dat")));
        for (int n : {14, 15, 17, 18, 19, 20})
            EXPECT_FALSE(main->Picture(n).visible()) << n;
        // With an empty file the size of LexiconList is not checked.
        if (!c.file.empty()) {
            // LexiconList is rebuilt from the file: its records and a spare.
            EXPECT_EQ(LexiconList.size(), c.selector.size() + 1);
        }
        host.expectAllAnswersUsed();
        // Forms, program state and host records are reset so the next case starts from zero boxes,
        // zero answers and a new start().
        resetFrmDicList();
        resetFrmFind();
        wm::testing::resetProgramState();
        host.clearRecords();
    }
}

// SearchMode is not set here, so the reset runs in the mode start() leaves, which the test's name
// calls incremental: ListData.dat survives the save and only pictures 19 and 20 end up visible.
TEST_F(DicListCloseTest, InIncrementalModeTheResetKeepsTheCacheAndShowsTheDictionaryOrderPaging)
{
    registerRecords({{"英和", file("a.mdb"), -1}});
    main = &start();
    for (int n : {14, 15, 17, 18, 19, 20})
        main->Picture(n).setVisible(n == 14);
    writeBytes(file("ListData.dat"), std::string(520, ' '));
    openDialog([&](class frmDicList& d) {
        // The default name that ButtonAdd fills in is kept; only the path is typed.
        d.ButtonAdd.press();
        d.Text2.setText(dbFile("b.mdb"));
        d.ButtonOK.press();
        d.ButtonQuit.press();
    });
    EXPECT_TRUE(exists(file("ListData.dat")));
    for (int n : {14, 15, 17, 18})
        EXPECT_FALSE(main->Picture(n).visible()) << n;
    EXPECT_TRUE(main->Picture(19).visible());
    EXPECT_TRUE(main->Picture(20).visible());
}

// A failed save leaves the dialog open and dirty and shows one error box with no beep; a second
// 閉じる, once the obstacle is removed, saves and closes normally.
TEST_F(DicListCloseTest, AFailedSaveIsReportedAndKeepsTheOldFileTheListAndTheDialog)
{
    registerRecords({{"英和", file("a.mdb"), -1}});
    main = &start();
    main->txtFind.setText("apple");
    // lexicons.dat cannot be replaced while a folder with something in it stands in its place.
    wm::testing::blockWithFolder(file("lexicons.dat"));
    // The OK for the error box of the failed save.
    host.answerMessageBox(ui::mb::OK);
    openDialog([&](class frmDicList& d) {
        addEntry(d, "和英", dbFile("b.mdb"));
        d.ButtonQuit.press();
        EXPECT_FALSE(d.isUnloaded());
        EXPECT_TRUE(d.visible());
        // The change is still pending, so the second 閉じる below still has something to save.
        EXPECT_EQ(d.DicListDirty, -1);
        EXPECT_FALSE(main->enabled());
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "エラー");
        EXPECT_EQ(host.boxes[0].style, ui::mb::OKOnly);
        // rfind with position 0 only tests the start of the message, so the text after the colon
        // is left open.
        EXPECT_EQ(host.boxes[0].text.rfind("エラー番号 75 Wordmoor でエラーが発生しました。\r辞書の一覧を保存できません: ", 0), 0u)
            << host.boxes[0].text;
        EXPECT_TRUE(host.beeps.empty());
        // Once the file can be written, 閉じる saves.
        std::filesystem::remove_all(file("lexicons.dat"));
        d.ButtonQuit.press();
        EXPECT_TRUE(d.isUnloaded());
    });
    // Slot order: 英和 keeps Selected -1 and the added 和英 is saved with 0.
    EXPECT_EQ(readBytes(file("lexicons.dat")), lexiconRecord("英和", file("a.mdb"), -1) + lexiconRecord("和英", file("b.mdb"), 0));
    EXPECT_EQ(comboItems(main->Combo1), (V{"英和", "和英"}));
    // The successful save reset the result view, clearing the "apple" typed before.
    EXPECT_EQ(main->txtFind.text(), "");
}

// The script returns with the dialog still open after the failed save, so openDialog closes it by
// its close box: the main window is enabled again, but lexicons.dat is not written and nothing is
// reset, while LexiconList keeps the added entry.
TEST_F(DicListCloseTest, AFailedSaveLeftByTheCloseBoxKeepsTheChangesInMemory)
{
    registerRecords({{"英和", file("a.mdb"), -1}});
    main = &start();
    main->txtFind.setText("apple");
    wm::testing::blockWithFolder(file("lexicons.dat"));
    host.answerMessageBox(ui::mb::OK);
    openDialog([&](class frmDicList& d) {
        addEntry(d, "和英", dbFile("b.mdb"));
        d.ButtonQuit.press();
    });  // then the close box
    EXPECT_TRUE(main->enabled());
    // The blocking folder and its file are still there, so the failed save replaced nothing.
    EXPECT_EQ(readBytes(file("lexicons.dat/keep")), "keep");
    EXPECT_EQ(main->txtFind.text(), "apple");  // nothing was reset
    EXPECT_EQ(CurrentDicName, "英和");
    // Three slots: the two entries and the spare, with the added 和英 in slot 1.
    ASSERT_EQ(LexiconList.size(), 3u);
    EXPECT_EQ(LexiconList[1].cutName(), "和英");
}

// End to end with mouse clicks and typing: a new database is registered through the file chooser,
// the dialog is closed, and a lookup is typed in the main window.
TEST_F(DicListCloseTest, ADictionaryRegisteredThroughTheDialogIsLookedUpInTheMainWindow)
{
    const std::string db = file("my dictionary.mdb");
    // Two of the four headwords start with "app", so typing "app" must list apple and then apple
    // pie.
    wm::testing::makeDictionary(db, {{"banana", "", 1, "バナナ", ""},
                                     {"apple", "", 1, "りんご", ""},
                                     {"apple pie", "", 2, "アップルパイ", ""},
                                     {"cherry", "", 1, "さくらんぼ", ""}});
    // With no lexicons.dat the search box stays disabled until a dictionary is registered.
    main = &start();  // nothing registered yet
    ASSERT_FALSE(main->txtFind.enabled());
    // Command1 gets this path from the file chooser, which is why Text2 then holds db.
    host.answerFileDialog(db);
    openDialog([&](class frmDicList& d) {
        ui_t::mouseClick(d.ButtonAdd);
        // The whole default name is selected so that the typing replaces it.
        d.Text1.selectAll();
        ui_t::typeText(d.Text1, "My Dictionary");
        ui_t::mouseClick(d.Command1);
        EXPECT_EQ(d.Text2.text(), db);
        ui_t::mouseClick(d.ButtonOK);
        EXPECT_EQ(items(d.DicList), (V{"My Dictionary"}));
        ui_t::mouseClick(d.ButtonQuit);
    });
    EXPECT_TRUE(host.boxes.empty());
    // The record is saved with Selected 0, yet the combo shows it, because the only entry becomes
    // current.
    EXPECT_EQ(readBytes(file("lexicons.dat")), lexiconRecord("My Dictionary", db, 0));
    EXPECT_EQ(main->Combo1.text(), "My Dictionary");
    ASSERT_TRUE(main->txtFind.enabled());
    ui_t::typeText(main->txtFind, "app");
    // Checked first so that the two index lookups below stay within the list.
    ASSERT_GE(main->List1.listCount(), 2);
    EXPECT_EQ(main->List1.list(0), "apple");
    EXPECT_EQ(main->List1.list(1), "apple pie");
    // home.html is written in CP932, so it is converted before the Japanese meaning is searched
    // for.
    const std::string page = text::fromCp932(readBytes(file("home.html")));
    EXPECT_NE(page.find("りんご"), std::string::npos);
    host.expectAllAnswersUsed();
}

// home.html is a folder, so each page write fails with one error box; the dialog survives the
// failing 閉じる and is closed by its close box, and the changed list is written again when the main
// window unloads.
TEST_F(DicListCloseTest, AnUnwritablePageIsReportedAndTheChangedListIsStillSavedAtExit)
{
    registerRecords({{"英和", file("a.mdb"), -1}});
    main = &start();
    std::filesystem::remove(file("home.html"));
    std::filesystem::create_directory(file("home.html"));  // every write of the page fails
    const std::string replacement = dbFile("b.mdb");
    host.answerFileDialog(replacement);
    host.answerMessageBox(ui::mb::OK);  // the file chooser's reset of the page
    host.answerMessageBox(ui::mb::OK);  // the reset after saving at 閉じる
    openDialog([&](class frmDicList& d) {
        selectItem(d, "英和");
        ui_t::mouseClick(d.ButtonChange);
        ui_t::mouseClick(d.Command1);  // a new file for the current dictionary clears the page first
        EXPECT_EQ(d.Text2.text(), file("a.mdb"));  // the failure came before the path was taken
        d.Text1.setText("英和辞典");
        ui_t::mouseClick(d.ButtonOK);
        ui_t::mouseClick(d.ButtonQuit);  // saves and reads back, then the reset fails
        // The list was already saved and read back; only the failed reset keeps the dialog open.
        EXPECT_FALSE(d.isUnloaded());
        d.unload(ui::kUnloadFromControlMenu);  // the close box still closes it
    });
    // One error box for each failed page write, each starting with エラー番号.
    ASSERT_EQ(host.boxes.size(), 2u);
    for (const auto& box : host.boxes) {
        EXPECT_EQ(box.title, "エラー");
        EXPECT_EQ(box.text.rfind("エラー番号 ", 0), 0u) << box.text;
    }
    EXPECT_TRUE(main->enabled());
    EXPECT_EQ(CurrentDicName, "英和辞典");
    // At exit the list is saved again, with the change.
    writeBytes(file("lexicons.dat"), "");
    main->unload(ui::kUnloadFromControlMenu);
    EXPECT_EQ(readBytes(file("lexicons.dat")), lexiconRecord("英和辞典", file("a.mdb"), -1));
    host.expectAllAnswersUsed();
}
