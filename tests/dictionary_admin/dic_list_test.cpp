// The dictionary settings dialog: opening, its two layouts, the list, New, Edit, Delete,
// Cancel, the double-click, the path box and the file chooser.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <QListWidget>
#include <QTest>

#include <ctime>
#include <filesystem>
#include <functional>

#include "dictionary_admin/frm_dic_list.h"
#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "platform/text/cp932.h"
#include "platform/ui/app.h"
#include "tests/dictionary_admin/dic_list_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

using V = std::vector<std::string>;
using Slot = std::tuple<std::string, std::string, int, int>;

// Adds nothing to DicListTest; it only gives the window tests below a suite name of their own.
class DicListWindowTest : public wm::testing::DicListTest {};

// Places of the four controls that move between the layouts: Frame1, Frame2, ButtonOK, ButtonCancel.
std::vector<std::pair<int, int>> movingControls(class frmDicList& d)
{
    // Returns left and top pairs in the order Frame1, Frame2, ButtonOK, ButtonCancel, so one
    // vector comparison checks all four places and a failure prints them together.
    return {{d.Frame1.left(), d.Frame1.top()},
            {d.Frame2.left(), d.Frame2.top()},
            {d.ButtonOK.left(), d.ButtonOK.top()},
            {d.ButtonCancel.left(), d.ButtonCancel.top()}};
}

// Checks the list layout: the 辞書設定 caption, the 4950 by 2415 size, the list and its four buttons
// shown and usable. For the entry controls only the disabled state is checked, not whether they
// are visible.
void expectListMode(class frmDicList& d)
{
    EXPECT_EQ(d.caption(), "辞書設定");
    EXPECT_EQ(d.width(), 4950);
    EXPECT_EQ(d.height(), 2415);
    // In this layout the two frames sit at top 2040 and 3000, and OK and Cancel at top 2160 and
    // 2550, all at or below the form's 2415 height.
    EXPECT_EQ(movingControls(d), (std::vector<std::pair<int, int>>{{120, 2040}, {120, 3000}, {5040, 2160}, {5040, 2550}}));
    for (ui::Control* c : {static_cast<ui::Control*>(&d.DicList), static_cast<ui::Control*>(&d.ButtonAdd),
                           static_cast<ui::Control*>(&d.ButtonChange), static_cast<ui::Control*>(&d.ButtonDelete),
                           static_cast<ui::Control*>(&d.ButtonQuit)}) {
        EXPECT_TRUE(c->visible()) << c->name();
        EXPECT_TRUE(c->enabled()) << c->name();
    }
    for (ui::Control* c : {static_cast<ui::Control*>(&d.Text1), static_cast<ui::Control*>(&d.Text2),
                           static_cast<ui::Control*>(&d.Command1), static_cast<ui::Control*>(&d.ButtonOK),
                           static_cast<ui::Control*>(&d.ButtonCancel)})
        EXPECT_FALSE(c->enabled()) << c->name();
}

// Checks the entry layout. The caption is a parameter because New shows 新規追加 and Edit shows 編集 -
// followed by the entry's name. The same four controls move up to tops 120, 1080, 240 and 630.
void expectEntryMode(class frmDicList& d, const std::string& caption)
{
    EXPECT_EQ(d.caption(), caption);
    EXPECT_EQ(d.width(), 6315);
    EXPECT_EQ(d.height(), 3330);  // 3335 twips read back as whole pixels
    EXPECT_EQ(movingControls(d), (std::vector<std::pair<int, int>>{{120, 120}, {120, 1080}, {5040, 240}, {5040, 630}}));
    // In the entry layout the list and its buttons are both hidden and disabled, so neither a
    // click nor a key can reach them.
    for (ui::Control* c : {static_cast<ui::Control*>(&d.DicList), static_cast<ui::Control*>(&d.ButtonAdd),
                           static_cast<ui::Control*>(&d.ButtonChange), static_cast<ui::Control*>(&d.ButtonDelete),
                           static_cast<ui::Control*>(&d.ButtonQuit)}) {
        EXPECT_FALSE(c->visible()) << c->name();
        EXPECT_FALSE(c->enabled()) << c->name();
    }
    for (ui::Control* c : {static_cast<ui::Control*>(&d.Text1), static_cast<ui::Control*>(&d.Text2),
                           static_cast<ui::Control*>(&d.Command1), static_cast<ui::Control*>(&d.ButtonOK),
                           static_cast<ui::Control*>(&d.ButtonCancel)})
        EXPECT_TRUE(c->enabled()) << c->name();
}

}  // namespace

// MakeNewDicName returns 新しい辞書, then 新しい辞書1, 新しい辞書2 and so on, whichever is first unused. With an
// argument of 0 no name is compared. The last record of LexiconList is never compared. Freed
// records never match. Trailing padding is ignored, and a full-width digit counts as the same
// digit. For example, with 新しい辞書 and 新しい辞書１ in use the result is 新しい辞書2.
TEST(MakeNewDicName, TakesTheFirstUnusedDefaultName)
{
    // A freed record gets an empty name and an empty path. Every other record gets one fixed path,
    // because only the names and the deleted flag matter here.
    auto rec = [](const std::string& name, std::int16_t deleted = 0) { return LexiconRec{name, name.empty() ? "" : "/d/x.mdb", 0, deleted}; };
    // A default record is appended as the trailing slot. The "spare slot" case leaves it out to
    // show that the last record is skipped whatever it holds.
    const LexiconRec spare{};
    struct Case {
        const char* what;
        std::vector<LexiconRec> list;
        int loaded;
        std::string expected;
    } cases[] = {
        {"no list: nothing is looked at", {rec("新しい辞書"), spare}, 0, "新しい辞書"},
        {"empty list", {}, 0, "新しい辞書"},
        {"default name in use", {rec("英和"), rec("新しい辞書"), spare}, -1, "新しい辞書1"},
        {"two in use", {rec("新しい辞書1"), rec("新しい辞書"), spare}, -1, "新しい辞書2"},
        {"only the numbered one in use", {rec("新しい辞書1"), spare}, -1, "新しい辞書"},
        {"freed slots never block", {rec("", -1), rec("", -1), rec("英和"), spare}, -1, "新しい辞書"},
        {"a full-width digit is the same digit", {rec("新しい辞書"), rec("新しい辞書１"), spare}, -1, "新しい辞書2"},
        {"the spare slot is not looked at", {rec("英和"), rec("新しい辞書")}, -1, "新しい辞書"},
        {"names padded as on file", {rec("新しい辞書" + std::string(35, ' ')), spare}, -1, "新しい辞書1"},
    };
    for (const auto& c : cases) {
        // LexiconList is global state that MakeNewDicName reads, so each case replaces it
        // completely.
        LexiconList = c.list;
        EXPECT_EQ(frmDicList::MakeNewDicName(c.loaded), c.expected) << c.what;
    }
    // Emptied at the end so that the records of the last case do not reach later tests.
    LexiconList.clear();
}

TEST_F(DicListWindowTest, OpensInListLayoutWithTheNamesInCollationOrderAndTheMainWindowDisabled)
{
    // Registered out of order and with mixed scripts and letter cases, so the list order has to
    // come from the dialog's sorting.
    registerRecords({{"和英", file("b.mdb"), 0}, {"Eijiro", file("a.mdb"), -1}, {"あいう", file("c.mdb"), 0},
                     {"eiwa", file("d.mdb"), 0}, {"ＡＢＣ", file("e.mdb"), 0}});
    main = &start();
    openDialog([&](class frmDicList& d) {
        EXPECT_FALSE(main->enabled());
        expectListMode(d);
        // ＡＢＣ comes before Eijiro, so the order is neither byte order nor code-point order. Kana
        // come before kanji.
        EXPECT_EQ(items(d.DicList), (V{"ＡＢＣ", "Eijiro", "eiwa", "あいう", "和英"}));
        // No row is selected on opening, so Edit and Delete have nothing to act on until a click.
        EXPECT_EQ(d.DicList.listIndex(), -1);
        EXPECT_EQ(d.DicList.font().name, "ＭＳ Ｐゴシック");
        EXPECT_DOUBLE_EQ(d.DicList.font().size, 9.75);
        // Nothing is marked as changed on opening.
        EXPECT_EQ(d.DicListDirty, 0);
        EXPECT_EQ(d.Command1.toolTipText(), "ファイル選択のダイアログ ボックスを表示します");
        EXPECT_EQ(d.Frame1.caption(), "辞書名");
        EXPECT_EQ(d.Frame2.caption(), "辞書データファイル");
        // Centred on the screen (1280 × 1024 pixels in the tests).
        EXPECT_EQ(d.left(), (1280 * 15 - d.width()) / 2 / 15 * 15);
    });
    EXPECT_TRUE(main->enabled());  // the close box enables it again
    // The dialog was shown modally exactly once.
    EXPECT_EQ(host.modals, (V{"frmDicList"}));
    // Fails if a queued message-box or file-dialog answer was never used.
    host.expectAllAnswersUsed();
}

TEST_F(DicListWindowTest, DoesNotOpenWhileAListModeSearchRuns)
{
    main = &start();
    // SearchRunning is the global flag that the menu handler checks. While it is set, choosing the
    // menu item only beeps: no dialog opens, no box appears, and the main window stays enabled.
    SearchRunning = true;
    main->mnuDicAdd->choose();
    // Reset before the expectations, because EXPECT does not stop the test and the flag is shared
    // with later tests.
    SearchRunning = false;
    EXPECT_TRUE(host.modals.empty());
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Simple}));
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(main->enabled());
}

TEST_F(DicListWindowTest, NewAndCancelSwitchTheLayoutAndCommitNothing)
{
    registerRecords({{"英和", file("a.mdb"), -1}});
    main = &start();
    openDialog([&](class frmDicList& d) {
        // New prefills Text1 with the first unused default name and selects all of it, so typing
        // replaces the whole name.
        d.ButtonAdd.press();
        expectEntryMode(d, "新規追加");
        EXPECT_EQ(d.Text1.text(), "新しい辞書");
        EXPECT_EQ(d.Text1.selText(), "新しい辞書");
        EXPECT_EQ(d.Text2.text(), "");
        EXPECT_EQ(d.Label1.caption(), "");
        EXPECT_EQ(d.Label2.caption(), "");
        d.Text1.setText("別の辞書");
        d.ButtonCancel.press();
        expectListMode(d);
        EXPECT_EQ(d.Text1.text(), "別の辞書");  // the fields keep their text until the next New or Edit
        EXPECT_EQ(items(d.DicList), (V{"英和"}));
        EXPECT_EQ(d.DicListDirty, 0);
    });
    // After the dialog closes the slots are unchanged: the one registered record plus the empty
    // trailing slot. Cancel added nothing.
    EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{"英和", file("a.mdb"), -1, 0}, {"", "", 0, 0}}));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DicListWindowTest, EditLoadsTheSelectedEntryAndShowsItsFile)
{
    registerRecords({{"英和", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
    // A size of 1234567 bytes makes the size line use thousands separators: 1,234,567.
    writeBytes(file("b.mdb"), std::string(1234567, 'x'));
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 5;
    when.tm_hour = 13;
    when.tm_min = 4;
    when.tm_sec = 9;
    // tm_isdst -1 lets mktime decide on daylight saving, so the local time read back is exactly
    // 13:04:09.
    when.tm_isdst = -1;
    // Sets both the access time and the modification time to the same instant.
    const utimbuf times{std::mktime(&when), std::mktime(&when)};
    ::utime(file("b.mdb").c_str(), &times);
    main = &start();
    openDialog([&](class frmDicList& d) {
        // selectItem acts like a click on the row. The click alone loads Text1 and EditOrgName,
        // before Edit is pressed.
        selectItem(d, "和英");
        EXPECT_EQ(d.Text1.text(), "和英");  // a click loads the entry
        EXPECT_EQ(d.EditOrgName, "和英");
        d.ButtonChange.press();
        expectEntryMode(d, "編集 - 和英");
        EXPECT_EQ(d.Text2.text(), file("b.mdb"));
        EXPECT_EQ(d.Text2.toolTipText(), file("b.mdb"));
        EXPECT_EQ(d.Label1.caption(), "ファイルサイズ： 1,234,567 バイト");
        EXPECT_EQ(d.Label2.caption(), "更新日時： 2024/01/05 13:04:09");
    });
}

TEST_F(DicListWindowTest, FileInformationLines)
{
    main = &start();
    // The form is used without being opened; ShowFileInfo is called on it directly.
    auto& d = frmDicList();
    std::tm midnight{};
    midnight.tm_year = 2003 - 1900;
    midnight.tm_mon = 11;
    midnight.tm_mday = 31;
    // The time is local midnight, and every expected date line has no time part. At 00:00:00 only
    // the date is shown.
    midnight.tm_isdst = -1;
    const utimbuf times{std::mktime(&midnight), std::mktime(&midnight)};
    // A directory with a database file's name must give the same failure line as a missing file.
    std::filesystem::create_directory(file("folder.mdb"));
    struct Case {
        std::string path;
        std::string bytes;  // written when not empty of meaning
        bool create;
        std::string line1, line2;
    } cases[] = {
        {file("empty.mdb"), "", true, "ファイルサイズ：  バイト", "更新日時： 2003/12/31"},
        {file("small.mdb"), "abc", true, "ファイルサイズ： 3 バイト", "更新日時： 2003/12/31"},
        {file("thousand.mdb"), std::string(1000, 'x'), true, "ファイルサイズ： 1,000 バイト", "更新日時： 2003/12/31"},
        {file("missing.mdb"), "", false, "上記ファイルを開けませんでした。", ""},
        {file("folder.mdb"), "", false, "上記ファイルを開けませんでした。", ""},
    };
    // An empty file shows no number at all between the two spaces, not 0. When a file cannot be
    // opened, the first line says so and the second line is emptied.
    for (const auto& c : cases) {
        if (c.create) {
            writeBytes(c.path, c.bytes);
            ::utime(c.path.c_str(), &times);
        }
        // Label2 is set to "old" before each call, so each case shows that ShowFileInfo always
        // overwrites it, even with an empty text.
        d.Label2.setCaption("old");
        d.ShowFileInfo(c.path);
        EXPECT_EQ(d.Label1.caption(), c.line1) << c.path;
        EXPECT_EQ(d.Label2.caption(), c.line2) << c.path;
    }
}

TEST_F(DicListWindowTest, EditAndDeleteWithNothingSelectedSayWhatIsMissing)
{
    registerRecords({{"英和", file("a.mdb"), -1}});
    main = &start();
    // Two OK answers are queued, one for each warning box, and they are used in order.
    host.answerMessageBox(ui::mb::OK);
    host.answerMessageBox(ui::mb::OK);
    openDialog([&](class frmDicList& d) {
        d.ButtonChange.press();
        expectListMode(d);
        d.ButtonDelete.press();
        expectListMode(d);
        // Neither warning marks the list as changed.
        EXPECT_EQ(d.DicListDirty, 0);
    });
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[0].text, "編集する辞書名が選択されていません！\r\n\r\nリストの中から辞書クリックして選択してください。");
    EXPECT_EQ(host.boxes[1].text, "削除する辞書が選択されていません！\r\n\r\nリストの中から辞書クリックして選択してください。");
    for (const auto& b : host.boxes) {
        EXPECT_EQ(b.title, "辞書の未選択");
        EXPECT_EQ(b.style, ui::mb::Exclamation | ui::mb::OKOnly);
    }
    // Each warning box gives one beep.
    EXPECT_EQ(host.beeps, (std::vector<int>{48, 48}));
}

TEST_F(DicListWindowTest, DeleteAsksAndFreesTheSlotOnlyOnYes)
{
    registerRecords({{"英和", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}, {"英英", file("c.mdb"), 0}});
    main = &start();
    // The first Delete is answered No and the second Yes.
    host.answerMessageBox(ui::mb::No);
    host.answerMessageBox(ui::mb::Yes);
    openDialog([&](class frmDicList& d) {
        selectItem(d, "和英");
        d.ButtonDelete.press();  // No
        // After No the list, the selection and the loaded fields all stay as they were.
        EXPECT_EQ(items(d.DicList), (V{"英英", "英和", "和英"}));
        EXPECT_EQ(d.DicListDirty, 0);
        EXPECT_EQ(d.Text1.text(), "和英");
        d.ButtonDelete.press();  // Yes
        EXPECT_EQ(items(d.DicList), (V{"英英", "英和"}));
        // After Yes the row is gone, no row is selected, both fields are emptied, and DicListDirty
        // becomes -1.
        EXPECT_EQ(d.DicList.listIndex(), -1);
        EXPECT_EQ(d.Text1.text(), "");
        EXPECT_EQ(d.Text2.text(), "");
        EXPECT_EQ(d.DicListDirty, -1);
    });
    ASSERT_EQ(host.boxes.size(), 2u);
    for (const auto& b : host.boxes) {
        EXPECT_EQ(b.text, "設定済み辞書「和英」を削除してもよろしいですか？");
        EXPECT_EQ(b.title, "削除確認");
        EXPECT_EQ(b.style, ui::mb::YesNo | ui::mb::Question);
    }
    EXPECT_EQ(host.beeps, (std::vector<int>{32, 32}));
    // The freed slot keeps its place; the close box saved nothing.
    EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{"英和", file("a.mdb"), -1, 0},
                                          {"", "", 0, -1},
                                          {"英英", file("c.mdb"), 0, 0},
                                          {"", "", 0, 0}}));
    // lexicons.dat still holds all three records exactly as registered, so the deletion changed
    // memory only.
    EXPECT_EQ(readBytes(file("lexicons.dat")), wm::testing::lexiconRecord("英和", file("a.mdb"), -1) +
                                                   wm::testing::lexiconRecord("和英", file("b.mdb"), 0) +
                                                   wm::testing::lexiconRecord("英英", file("c.mdb"), 0));
}

TEST_F(DicListWindowTest, ADoubleClickLoadsTheEntryItselfAfterACancelledNew)
{
    registerRecords({{"英和", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
    main = &start();
    openDialog([&](class frmDicList& d) {
        selectItem(d, "英和");
        d.ButtonAdd.press();
        d.ButtonCancel.press();  // the fields hold 新しい辞書 and no path; 英和 is still selected
        ASSERT_EQ(d.DicList.listIndex(), 0);
        // The double click reloads the selected entry itself rather than showing the fields left
        // over from the cancelled New. Without that reload the editor would open on 新しい辞書 with no
        // path.
        d.DicList.DblClick();
        expectEntryMode(d, "編集 - 英和");
        EXPECT_EQ(d.Text1.text(), "英和");
        EXPECT_EQ(d.Text2.text(), file("a.mdb"));
        // OK with unchanged fields leaves the slots as they were and shows no box.
        d.ButtonOK.press();
        expectListMode(d);
    });
    EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{"英和", file("a.mdb"), -1, 0}, {"和英", file("b.mdb"), 0, 0}, {"", "", 0, 0}}));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DicListWindowTest, ARealDoubleClickOnAnItemOpensItForEditing)
{
    registerRecords({{"英和", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
    main = &start();
    openDialog([&](class frmDicList& d) {
        // A double click on the first row comes as its first press and release, then the
        // double-click event.
        ui_t::mouseClick(d.DicList);
        // The earlier mouseClick selects the first row, so the double-click event finds a
        // selection to edit.
        ui_t::mouseDoubleClick(d.DicList);
        expectEntryMode(d, "編集 - 英和");
        EXPECT_EQ(d.Text1.text(), "英和");
    });
}

TEST_F(DicListWindowTest, ADoubleClickWithNothingSelectedDoesNothing)
{
    main = &start();
    openDialog([&](class frmDicList& d) {
        // No records are registered, so nothing is selected. Unlike Edit, the double click shows
        // no warning box and keeps the list layout.
        d.DicList.DblClick();
        expectListMode(d);
    });
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(DicListWindowTest, ThePathBoxTakesNoTyping)
{
    main = &start();
    openDialog([&](class frmDicList& d) {
        d.ButtonAdd.press();
        // setText from code still works on the path box; only typing and pasting are refused.
        d.Text2.setText("/kept/by/the/chooser.mdb");
        ui_t::typeText(d.Text2, "abc");
        d.Text2.pasteText("/pasted.mdb");
        EXPECT_EQ(d.Text2.text(), "/kept/by/the/chooser.mdb");
    });
}

// Neither a cut nor an input method empties the path box: only the file chooser fills it.
TEST_F(DicListWindowTest, ThePathBoxKeepsItsPathThroughCutAndInputMethod)
{
    main = &start();
    openDialog([&](class frmDicList& d) {
        d.ButtonAdd.press();
        // Each input is tried with the whole path selected and a known text on the clipboard. A
        // cut or Backspace would therefore empty the box, and a paste would replace the path.
        const std::vector<std::pair<const char*, std::function<void()>>> inputs = {
            {"Ctrl+X", [&] { ui_t::pressKey(d.Text2, Qt::Key_X, Qt::ControlModifier); }},
            {"Ctrl+V", [&] { ui_t::pressKey(d.Text2, Qt::Key_V, Qt::ControlModifier); }},
            {"Backspace", [&] { ui_t::pressKey(d.Text2, Qt::Key_Backspace); }},
            {"an input method's commit", [&] { ui_t::commitText(d.Text2, "辞書"); }},
        };
        for (const auto& [what, input] : inputs) {
            SCOPED_TRACE(what);
            d.Text2.setText("/kept/by/the/chooser.mdb");
            d.Text2.selectAll();
            ui::setClipboardText("/pasted.mdb");
            input();
            EXPECT_EQ(d.Text2.text(), "/kept/by/the/chooser.mdb");
            // The clipboard is also unchanged, so Ctrl+X did not copy the selection either.
            EXPECT_EQ(ui::clipboardText(), "/pasted.mdb");
        }
    });
}

// The list chooses with the keys from the moment it has the focus: Home on the list as the
// dialog opens chooses the first name, so that Delete asks about it.
TEST_F(DicListWindowTest, HomeInTheListAsItOpensChoosesTheFirstNameForDelete)
{
    registerRecords({{"英和", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
    main = &start();
    host.answerMessageBox(ui::mb::No);
    openDialog([&](class frmDicList& d) {
        // setFocus reports whether the list actually took the focus; the rest of the test depends
        // on that.
        ASSERT_TRUE(d.DicList.setFocus());
        // Lets the focus change be delivered before the current row is read.
        ui_t::processEvents();
        // As the list takes the focus its first row is current, and no row is chosen yet.
        ASSERT_EQ(d.DicList.listWidget()->currentRow(), 0);
        ASSERT_EQ(d.DicList.listIndex(), -1);
        // Home on the row that is already current still chooses it: listIndex goes from -1 to 0
        // and fires the list's Click.
        QTest::keyClick(d.DicList.listWidget(), Qt::Key_Home);
        EXPECT_EQ(d.DicList.listIndex(), 0);
        EXPECT_EQ(d.EditOrgName, "英和");  // the list's Click loaded the entry
        EXPECT_EQ(d.Text2.text(), file("a.mdb"));
        d.ButtonDelete.press();
        // The No answer cancels the delete and leaves the list layout as it is.
        expectListMode(d);
    });
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "削除確認");
    EXPECT_EQ(host.boxes[0].text, "設定済み辞書「英和」を削除してもよろしいですか？");
    EXPECT_EQ(host.beeps, std::vector<int>{32});
}

TEST_F(DicListWindowTest, TheFileChooserAsksForAnExistingDatabaseFile)
{
    // dbFile creates the file with five bytes of content, which is the size expected in Label1.
    const std::string chosen = dbFile("新辞書.mdb", "12345");
    main = &start();
    // A nullopt answer acts as a cancelled chooser. The second answer has trailing spaces, which
    // the dialog trims before showing the path.
    host.answerFileDialog(std::nullopt);
    host.answerFileDialog(chosen + "  ");
    openDialog([&](class frmDicList& d) {
        d.ButtonAdd.press();
        d.Command1.press();  // cancelled
        // Cancelling the chooser leaves both the path and the size line empty.
        EXPECT_EQ(d.Text2.text(), "");
        EXPECT_EQ(d.Label1.caption(), "");
        d.Command1.press();
        EXPECT_EQ(d.Text2.text(), chosen);
        EXPECT_EQ(d.Text2.toolTipText(), chosen);
        EXPECT_EQ(d.Label1.caption(), "ファイルサイズ： 5 バイト");
    });
    ASSERT_EQ(host.fileDialogs.size(), 2u);
    // Only the first request's settings are checked. Text2 was empty when the chooser was first
    // opened, and the request's file name is empty too.
    const ui::FileDialogRequest& r = host.fileDialogs[0];
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.title, "辞書データファイルの選択");
    EXPECT_EQ(r.filter, "Wordmoor Files (*.mdb) | *.mdb");
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_TRUE(r.fileMustExist);
    EXPECT_EQ(r.fileName, "");
    host.expectAllAnswersUsed();
}

TEST_F(DicListWindowTest, ANewFileForTheCurrentDictionaryClearsTheMainWindowsResultsAtOnce)
{
    struct Case {
        const char* what;
        int searchMode;
        std::string chosen;  // relative to the application folder
        bool cleared;
    } cases[] = {
        {"incremental mode, another file", 0, "b.mdb", true},
        {"list mode, another file", 1, "b.mdb", true},
        {"list mode, the same file", 1, "a.mdb", false},
        {"list mode, the same name in another letter case is another file", 1, "A.mdb", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case registers the records and starts the main window afresh; the reset at the end
        // of the loop clears everything it set.
        registerRecords({{"英和", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
        // A.mdb is created next to a.mdb, so the case-differing name points at a real, separate
        // file.
        dbFile("A.mdb");
        main = &start();
        SearchMode = c.searchMode;
        main->List1.addItem("apple");
        main->StatusBar1.setText("1件の見出し語が見つかりました。");
        main->Picture(15).setVisible(true);
        // ListData.dat is expected to be removed only when the results are cleared in list mode
        // (search mode other than 0).
        writeBytes(file("ListData.dat"), std::string(520, ' '));
        writeBytes(file("home.html"), "<html>entries</html>");
        host.answerFileDialog(file(c.chosen));
        openDialog([&](class frmDicList& d) {
            selectItem(d, "英和");
            d.ButtonChange.press();
            d.Command1.press();
            // The results are cleared as soon as the chooser returns, before OK or closing.
            EXPECT_EQ(main->List1.listCount(), c.cleared ? 0 : 1);
            EXPECT_EQ(main->StatusBar1.text(), c.cleared ? "Ready" : "1件の見出し語が見つかりました。");
            // Cancel and then Quit do not bring the cleared results back.
            d.ButtonCancel.press();
            d.ButtonQuit.press();
        });
        EXPECT_EQ(main->List1.listCount(), c.cleared ? 0 : 1);
        EXPECT_EQ(readBytes(file("home.html")) == "<html>entries</html>", !c.cleared);
        EXPECT_EQ(wm::testing::exists(file("ListData.dat")), !(c.cleared && c.searchMode != 0));
        EXPECT_EQ(main->Picture(15).visible(), !c.cleared);
        EXPECT_EQ(CurrentDicPath, file("a.mdb"));  // the current dictionary itself is not changed
        // Resets both forms, the global program state and the host's records so the next case
        // starts fresh.
        resetFrmDicList();
        resetFrmFind();
        wm::testing::resetProgramState();
        host.clearRecords();
    }
}

TEST_F(DicListWindowTest, TheCurrentDictionarysNameIsKnownInTheFormItWillBeStoredIn)
{
    // "〜" and "～" have one Shift-JIS code: the name box holds the current dictionary's name.
    registerRecords({{"～辞書", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
    main = &start();
    // Combo1 shows the current dictionary's name in the form it is stored in.
    ASSERT_EQ(main->Combo1.text(), "～辞書");
    main->List1.addItem("apple");
    main->StatusBar1.setText("status");
    host.answerFileDialog(dbFile("c.mdb"));
    openDialog([&](class frmDicList& d) {
        selectItem(d, "～辞書");
        d.ButtonChange.press();
        // Text1 now holds a different Unicode character from the one Combo1 shows. The main window
        // is still cleared, so the two names count as the same dictionary.
        d.Text1.setText("〜辞書");
        d.Command1.press();
        EXPECT_EQ(main->List1.listCount(), 0);
        EXPECT_EQ(main->StatusBar1.text(), "Ready");
    });
}

// Choosing a file for an entry that is not the current dictionary leaves the main window's list
// and status bar untouched.
TEST_F(DicListWindowTest, AFileForAnotherEntryLeavesTheMainWindowAlone)
{
    registerRecords({{"英和", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
    main = &start();
    main->List1.addItem("apple");
    main->StatusBar1.setText("status");
    host.answerFileDialog(dbFile("c.mdb"));
    openDialog([&](class frmDicList& d) {
        selectItem(d, "和英");
        d.ButtonChange.press();
        d.Command1.press();
    });
    EXPECT_EQ(main->List1.listCount(), 1);
    EXPECT_EQ(main->StatusBar1.text(), "status");
}

TEST_F(DicListWindowTest, TheCloseBoxKeepsTheChangesInMemoryAndTheNextOpeningListsThem)
{
    main = &start();  // nothing registered
    // The close box ends the dialog without asking anything.
    openDialog([&](class frmDicList& d) { addEntry(d, "最初の辞書", dbFile("first.mdb")); });
    EXPECT_TRUE(main->enabled());
    // Nothing is written to lexicons.dat, and the main window's name box and DicRegistered stay as
    // they were before the first entry.
    EXPECT_EQ(readBytes(file("lexicons.dat")), "");  // nothing saved
    EXPECT_EQ(main->Combo1.text(), "");
    EXPECT_FALSE(DicRegistered);
    // This Yes answers the delete confirmation in the second opening.
    host.answerMessageBox(ui::mb::Yes);
    openDialog([&](class frmDicList& d) {
        // Changes from an earlier opening do not carry over as a changed state.
        EXPECT_EQ(d.DicListDirty, 0);  // a new opening starts unchanged
        EXPECT_EQ(items(d.DicList), (V{"最初の辞書"}));
        addEntry(d, "二番目", dbFile("second.mdb"));
        selectItem(d, "最初の辞書");
        d.ButtonDelete.press();
    });
    openDialog([&](class frmDicList& d) { EXPECT_EQ(items(d.DicList), (V{"二番目"})); });  // no row for the freed slot
    // The freed first slot keeps its place with -1 in its last field. 二番目 sits in the next slot,
    // followed by the empty trailing slot.
    EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{"", "", 0, -1}, {"二番目", file("second.mdb"), 0, 0}, {"", "", 0, 0}}));
}
