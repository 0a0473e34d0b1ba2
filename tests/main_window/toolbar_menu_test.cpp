/*
 * Tests the main window's toolbar pictures and menus through the test fixture, which stands in for
 * message boxes, modal windows, pop-ups and beeps and records each of them. Every test starts from
 * a four-word dictionary with the main form already shown. Pictures are pressed with a press
 * followed by a release. Results are read back from the search-state globals, from the form's
 * controls, from the lines the form draws, or from the window's own pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QImage>
#include <QMimeData>

#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "engine/settings/list_settings.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/frm_search.h"
#include "main_window/help_viewer.h"
#include "main_window/main_window_state.h"
#include "platform/browser/page_find_form.h"
#include "platform/ui/app.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::Entry;
using wm::testing::readBytes;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

class ToolbarTest : public wm::testing::MainWindowTest {
protected:
    ToolbarTest()
    {
        // The words apple, apples and apple pie all begin with "ap" and "apple", so searches for
        // those words find more than one entry. Banana stands apart and gives a search with a
        // single hit.
        dbPath = useDictionary({{"apple", "", 1, "りんご", ""}, {"apples", "", 1, "りんご", ""},
                                {"apple pie", "", 2, "パイ", ""}, {"banana", "", 1, "バナナ", ""}},
                               "テスト");
        f = &start();
    }
    // A click is a press and then a release on the same picture, with the same button. Several
    // handlers react only to one of the two, so a test that needs both uses this helper.
    void press(int picture, int button = ui::kLeftButton)
    {
        ui_t::mousePress(f->Picture(picture), button);
        ui_t::mouseRelease(f->Picture(picture), button);
    }
    std::string dbPath;
    class frmFind* f;
};

}  // namespace

TEST_F(ToolbarTest, ModePicturesWithEveryMouseButton)
{
    struct Case {
        int picture;
        int mode;
    } cases[] = {{2, 1}, {3, 2}, {4, 3}, {5, 6}, {6, 4}, {7, 5}, {8, 6}, {1, 0}};
    for (int button : {ui::kLeftButton, ui::kRightButton, ui::kMiddleButton}) {
        for (int scope : {0, 1}) {
            for (const auto& c : cases) {
                // Each case starts again from the same search mode and a fresh search, so the
                // paging buttons and the status text are there for the press to clear.
                f->mnuPreSrch->choose();
                f->txtFind.setText("apple");
                ui_t::pressKey(f->txtFind, Qt::Key_Return);  // a result, a cache, paging buttons
                // The scope is set after the search, so only the picture's own handler can act on
                // it.
                SearchScope = scope;
                f->StatusBar1.setText("status");
                if (c.picture == 8)  // the wildcard builder opens in wildcard mode; it is cancelled
                    host.onModal("frmSearch", [](ui::Form& b) { static_cast<class frmSearch&>(b).Command2.press(); });
                press(c.picture, button);
                EXPECT_EQ(SearchMode, c.mode) << c.picture << " button " << button;
                EXPECT_EQ(f->StatusBar1.text(), "") << c.picture;
                for (int n : {14, 15, 17, 18})
                    EXPECT_FALSE(f->Picture(n).visible()) << c.picture << " hides " << n;
                // Picture 19 must show only in mode 0 with scope 0. Picture 1 with scope 0 expects
                // it visible, and picture 1 with scope 1 expects it hidden.
                const bool incrementalAll = c.mode == 0 && scope == 0;
                EXPECT_EQ(f->Picture(19).visible(), incrementalAll) << c.picture << " scope " << scope;
                // Going back to mode 0 must empty the search box and leave no ListData.dat behind.
                // Every other mode keeps the word.
                if (c.mode == 0) {
                    EXPECT_FALSE(wm::testing::exists(file("ListData.dat")));
                    EXPECT_EQ(f->txtFind.text(), "");
                } else {
                    EXPECT_EQ(f->txtFind.text(), "apple");
                }
            }
        }
    }
    // No case may raise a message box, for any of the three mouse buttons.
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ToolbarTest, PressAndMoveFrames)
{
    auto& p = f->Picture(2);
    f->clearDrawnLines();
    // A press alone, without a release, draws the sunken frame. Its first line is the grey top
    // edge, drawn from L-10 to L+300 at T-10, and its fourth line is the white right edge.
    ui_t::mousePress(p, ui::kRightButton);
    const int L = p.left(), T = p.top();
    ASSERT_GE(f->drawnLines().size(), 4u);
    EXPECT_EQ(f->drawnLines()[0], (ui::DrawnLine{L - 10, T - 10, L + 300, T - 10, 0x808080}));
    EXPECT_EQ(f->drawnLines()[3], (ui::DrawnLine{L + 300, T, L + 300, T + 275, 0xFFFFFF}));
    ui_t::mouseRelease(p, ui::kRightButton);
    f->clearDrawnLines();
    ui_t::mouseMove(p);
    // The sunken frame is erased and the raised one drawn.
    ASSERT_EQ(f->drawnLines().size(), 10u);
    EXPECT_EQ(f->drawnLines()[0].colour, FormBackColor);
    EXPECT_EQ(f->drawnLines()[6], (ui::DrawnLine{L - 10, T - 10, L + 300, T - 10, 0xFFFFFF}));
}

namespace {

// The colours drawn on the main window's surface at the middle of the top, left, bottom and
// right edges of a picture's frame, read from the window's pixels.
std::vector<QColor> frameColours(class frmFind& f, const ui::Control& picture)
{
    const QImage shot = f.client()->grab().toImage();
    const int L = picture.left(), T = picture.top();
    // The four points are the midpoints of the frame's edges. For example, x = L+145 lies halfway
    // between L-10 and L+300, and y = T+127 lies halfway between T-10 and T+265, rounded down.
    // Coordinates are turned into pixels by ui::toPixels.
    const std::pair<int, int> points[] = {{L + 145, T - 10}, {L - 20, T + 127}, {L + 155, T + 265}, {L + 300, T + 137}};
    std::vector<QColor> out;
    for (const auto& [x, y] : points)
        out.push_back(shot.pixelColor(ui::toPixels(x), ui::toPixels(y)));
    return out;
}

const QColor kWhite(255, 255, 255), kGrey(128, 128, 128);

}  // namespace

// A paging button's press leaves its sunken frame; whatever then hides the button takes the
// frame away with it: nothing of it stays on the toolbar.
TEST_F(ToolbarTest, AHiddenPagingButtonTakesItsFrameAway)
{
    CondListCount = 1;
    CondDisplayCount = 1;
    const std::vector<QColor> sunken = {kGrey, kGrey, kWhite, kWhite};
    struct Case {
        const char* hiddenBy;
        int pressed;
        std::function<void()> hide;
    } cases[] = {
        {"a mode's button", 15, [&] { press(3); }},
        {"a search of one page", 17,
         [&] {
             f->txtFind.setText("banana");
             ui_t::pressKey(f->txtFind, Qt::Key_Return);
         }},
        {"incremental mode from the menu", 17, [&] { f->mnuIncSrch->choose(); }},
        {"the word book's button", 15,
         [&] {
             host.onModal("frmHistory", [](ui::Form& w) { w.unload(); });
             press(9);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hiddenBy);
        f->mnuPreSrch->choose();
        f->txtFind.setText("ap");
        ui_t::pressKey(f->txtFind, Qt::Key_Return);
        ASSERT_TRUE(f->Picture(c.pressed).visible());
        press(c.pressed);
        const ui::Control& picture = f->Picture(c.pressed);
        ASSERT_EQ(frameColours(*f, picture), sunken);
        c.hide();
        ASSERT_FALSE(picture.visible());
        const QColor ground = ui::toQColor(FormBackColor);
        EXPECT_EQ(frameColours(*f, picture), std::vector<QColor>(4, ground));
    }
    // Every answer queued with the host must have been used, which shows that each hiding path
    // really opened its window.
    host.expectAllAnswersUsed();
}

// A press that brings up a window or a box: once it has closed, the picture's frame is the one
// a move of the pointer gives it where the pointer is then: none when the pointer is elsewhere
// (over the page, where the window or box stood), the raised one over the picture.
TEST_F(ToolbarTest, AFramePressedForAWindowOrBoxFollowsThePointerOnceItHasClosed)
{
    const std::vector<QColor> raised = {kWhite, kWhite, kGrey, kGrey};
    const std::vector<QColor> none(4, ui::toQColor(FormBackColor));
    struct Case {
        const char* opens;
        int picture;
        bool pointerOverPicture;
        std::function<void()> script;
    } cases[] = {
        {"the word book", 9, false, [&] { host.onModal("frmHistory", [](ui::Form& w) { w.unload(); }); }},
        {"the word book", 9, true, [&] { host.onModal("frmHistory", [](ui::Form& w) { w.unload(); }); }},
        {"the compound builder's refusal", 16, false, [&] { host.answerMessageBox(ui::mb::OK); }},
        {"the read-aloud warning", 28, true, [&] { host.answerMessageBox(ui::mb::OK); }},
        {"the read-aloud warning", 28, false, [&] { host.answerMessageBox(ui::mb::OK); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opens) + (c.pointerOverPicture ? ", the pointer over the picture" : ", the pointer away"));
        f->mnuIncSrch->choose();
        const ui::Control& picture = f->Picture(c.picture);
        // For the "away" cases the pointer rests over the browser's centre, where the window or
        // box appeared.
        const ui::Control& at = c.pointerOverPicture ? picture : static_cast<const ui::Control&>(f->WebBrowser1);
        // The real cursor is moved, and events are processed so the form sees where the pointer is
        // before anything opens.
        QCursor::setPos(at.widget()->mapToGlobal(at.widget()->rect().center()));
        ui_t::processEvents();
        // The answer is queued before the press, because the press blocks inside the modal window
        // or message box.
        c.script();
        press(c.picture);
        EXPECT_EQ(frameColours(*f, picture), c.pointerOverPicture ? raised : none);
    }
    host.expectAllAnswersUsed();
}

TEST_F(ToolbarTest, WordBookKeepsTheDictionaryOrderButtons)
{
    // Going through the pre-search mode and then back to incremental mode makes picture 19
    // visible, as the assert confirms.
    f->mnuPreSrch->choose();
    f->mnuIncSrch->choose();
    ASSERT_TRUE(f->Picture(19).visible());
    // The word book's handler closes nothing, yet the dictionary-order button must still be
    // visible afterwards.
    host.onModal("frmHistory", [](ui::Form&) {});
    press(9);
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmHistory"}));
    EXPECT_TRUE(f->Picture(19).visible());
    host.answerMessageBox(ui::mb::OK);
    press(16);  // the compound builder hides them, also when it refuses
    EXPECT_FALSE(f->Picture(19).visible());
}

TEST_F(ToolbarTest, CompoundPictureInIncrementalMode)
{
    // In the default incremental mode the compound picture refuses. It shows one box with an
    // exclamation beep, hides pictures 19 and 20, and leaves SearchMode at 0.
    host.answerMessageBox(ui::mb::OK);
    press(16);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "複合検索使用不可検索モード");
    EXPECT_FALSE(f->Picture(19).visible());
    EXPECT_FALSE(f->Picture(20).visible());
    EXPECT_EQ(SearchMode, 0);
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
}

TEST_F(ToolbarTest, ReadAloudDialogWithoutSpeechWarnsWithoutABeep)
{
    host.answerMessageBox(ui::mb::OK);
    press(28);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "英文発音機能未設定");
    EXPECT_EQ(host.boxes[0].text,
              "「英文発音機能を使用しない」を選択、またはキャラクタ ファイルが未設定です！\r\n\r\n"
              "メニューバーから [ツール] ＞ [キャラクタの設定] を選択して設定をおこなってください。");
    EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
    EXPECT_TRUE(host.beeps.empty());
}

TEST_F(ToolbarTest, ReadAloudPictureOpensThePopUp)
{
    host.answerPopup("mCancel");
    press(10);
    EXPECT_EQ(host.popups, (std::vector<std::string>{"mPopup"}));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ToolbarTest, PasteIntoTheSearchBox)
{
    // The spaces around the clipboard text are trimmed, so "  apple  " is pasted as "apple".
    QApplication::clipboard()->setText("  apple  ");
    press(12);
    EXPECT_EQ(f->txtFind.text(), "apple");
    EXPECT_EQ(f->List1.list(0), "apple");  // incremental mode follows at once
    // QClipboard takes ownership of the mime data. A clipboard that holds only an image leaves the
    // search box as it was and raises no box.
    auto* image = new QMimeData;
    image->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(image);
    f->txtFind.setText("kept");
    press(12);
    EXPECT_EQ(f->txtFind.text(), "kept");
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ToolbarTest, PasteWithoutADictionary)
{
    // An empty lexicons.dat, after the program state is reset and the form is started again,
    // leaves the program with no dictionary.
    writeBytes(file("lexicons.dat"), "");
    wm::testing::resetProgramState();
    resetFrmFind();
    f = &start();
    QApplication::clipboard()->setText("apple");
    host.answerMessageBox(ui::mb::OK);
    press(12);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "辞書未設定");
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
}

TEST_F(ToolbarTest, CopyAndFindInThePage)
{
    f->txtFind.setText("banana");
    // Selecting all and copying puts the shown entry on the clipboard, and that text holds
    // banana's value from the fixture dictionary.
    f->mnuSelectAll->choose();
    f->mnuCopy->choose();
    EXPECT_NE(QApplication::clipboard()->text().toStdString().find("バナナ"), std::string::npos);
    press(13);
    ASSERT_NE(f->WebBrowser1.findDialog(), nullptr);
    EXPECT_TRUE(f->WebBrowser1.findDialog()->visible());
}

TEST_F(ToolbarTest, CommandsAreRefusedWhileASearchRuns)
{
    f->mnuMidSrch->choose();
    f->txtFind.setText("p");
    bool checked = false;
    // The hook runs on each event pump inside the search loop. The flag makes the commands run
    // only once, on the first pump while SearchRunning is set.
    host.onDoEvents = [&] {
        if (checked || !SearchRunning)
            return;
        checked = true;
        QApplication::clipboard()->setText("other");
        for (int n : {1, 2, 9, 12})
            press(n);
        f->mnuListSettings->choose();
        f->mnuColorSel->choose();
        // Mode 2, the word "p" and the absence of any modal window show that every press and menu
        // choice was ignored during the search.
        EXPECT_EQ(SearchMode, 2);
        EXPECT_EQ(f->txtFind.text(), "p");
        EXPECT_TRUE(host.modals.empty());
    };
    ui_t::pressKey(f->txtFind, Qt::Key_Return);
    host.onDoEvents = nullptr;
    // If the hook never saw SearchRunning, none of the checks above would have run.
    EXPECT_TRUE(checked);
}

TEST_F(ToolbarTest, MenuStructure)
{
    std::vector<std::string> bar;
    for (auto* m : f->menuBar().items())
        bar.push_back(m->caption());
    EXPECT_EQ(bar, (std::vector<std::string>{"ファイル(&F)", "編集(&E)", "表示(&V)", "検索(&S)", "検索対象(&R)", "ツール(&T)",
                                             "ヘルプ(&H)"}));
    std::vector<std::string> visibleFile;
    for (auto* m : f->mnufile->items())
        if (m->visible())
            visibleFile.push_back(m->caption());
    EXPECT_EQ(visibleFile, (std::vector<std::string>{"辞書データベースの新規作成(&N)...", "辞書データベースを開く(&O)...",
                                                     "データ変換(&R)...", "辞書データベースの最適化(&C)...", "-",
                                                     "終了(&X)"}));
    EXPECT_FALSE(f->mnuPrint->visible());
    EXPECT_FALSE(f->mnuSrchWebSite->visible());
    // Each name is looked up among the View menu's items, so a name that is not found makes no
    // assertion at all.
    for (const char* hidden : {"mnuGoBack", "mnuGoForward", "mnuGoHome", "mnuCancel", "mnuReflesh", "mnufilesep3"})
        for (auto* m : f->mnuView->items())
            if (m->name() == hidden) {
                EXPECT_FALSE(m->visible()) << hidden;
            }
    // The menus reach Qt's menu bar with the same captions and states.
    ASSERT_NE(f->mnuPrint->action(), nullptr);
    EXPECT_FALSE(f->mnuPrint->action()->isVisible());
    EXPECT_TRUE(f->mnuIncSrch->action()->isChecked());
}

TEST_F(ToolbarTest, OpenAndCompressChecks)
{
    struct Case {
        // A pointer to member lets one loop drive both the Open and the Compress menu items.
        ui::MenuItem* frmFind::*item;
        std::string firstLine;
    } cases[] = {
        {&frmFind::mnuOpen, "辞書が一件も設定されていないため、どのデータベースを開くか判断できません！"},
        {&frmFind::mnuCompress, "辞書が一件も設定されていないため最適化するファイルを判断できません！"},
    };
    for (const auto& c : cases) {
        // An empty dictionary path gives the first box, about no dictionary being set.
        CurrentDicPath.clear();
        host.clearRecords();
        host.answerMessageBox(ui::mb::OK);
        (f->*c.item)->choose();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "辞書の未設定");
        EXPECT_EQ(host.boxes[0].text,
                  c.firstLine + "\r\n\r\nメニューバーから [ツール] ＞ [辞書設定] を選択して辞書の設定をおこなってください。");
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        // A path to a file the test never creates gives the second box, about a wrong database
        // path.
        CurrentDicPath = file("moved.mdb");
        host.clearRecords();
        host.answerMessageBox(ui::mb::OK);
        (f->*c.item)->choose();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "データベースファイルパスの誤り");
        EXPECT_EQ(host.boxes[0].text,
                  "現在選択されている辞書のデータベースのファイルパス見つかりません！\r\n\r\n"
                  "辞書の設定後にファイルまたはパスを削除あるいは変更した可能性があります。\r\n"
                  "メニューバーから [ツール] ＞ [辞書設定] を選択してデータベースのファイルパス\r\n"
                  "を確認してください");
    }
}

TEST_F(ToolbarTest, HelpOpensOurHelpFileAndClosesWithTheMainWindow)
{
    f->mnuTopicSearch->choose();
    EXPECT_TRUE(HelpViewerOpen());
    // Unloading the main form must also close the help viewer it opened.
    f->unload();
    EXPECT_FALSE(HelpViewerOpen());
}

TEST_F(ToolbarTest, WordBookMenuClearsPagingAndStatus)
{
    f->mnuPreSrch->choose();
    f->txtFind.setText("apple");
    ui_t::pressKey(f->txtFind, Qt::Key_Return);
    // The word book opens from the menu and, like its toolbar picture, hides the paging buttons
    // and clears the status bar.
    host.onModal("frmHistory", [](ui::Form&) {});
    f->mnuHistory->choose();
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmHistory"}));
    for (int n : {14, 15, 17, 18})
        EXPECT_FALSE(f->Picture(n).visible());
    EXPECT_EQ(f->StatusBar1.text(), "");
}
