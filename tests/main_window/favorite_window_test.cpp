// The favourites window, opened by the web-site view's favourites button: the window, the
// file read at opening and rewritten at closing byte for byte, add, delete, go, the tooltip.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListWidget>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings/favorites.h"
#include "main_window/frm_favorite.h"
#include "main_window/frm_find.h"
#include "platform/ui/app.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

using V = std::vector<std::string>;

// One record of favorite.dat: the name and the address in Shift-JIS, padded to 128 and 255.
std::string rec(const std::string& name, const std::string& url, char pad = ' ')
{
    // Both fields are padded to a fixed width, so each record takes 383 bytes; resize would also
    // cut longer text to fit.
    std::string n = sjis(name), u = sjis(url);
    n.resize(128, pad);
    u.resize(255, pad);
    return n + u;
}

class FavoriteWindowTest : public wm::testing::MainWindowTest {
protected:
    FavoriteWindowTest()
    {
        writeHelpFile();
        f = &start();
        f->ShowWebSiteView();
        ui_t::processEvents();
    }
    // Opens the window with its button; the script runs while it is open, and a window still
    // open afterwards is closed by its close box.
    void open(std::function<void(class frmFavorite&)> script)
    {
        // The script is captured by value, so the handler holds its own copy of it.
        host.onModal("frmFavorite", [script](ui::Form& form) { script(static_cast<class frmFavorite&>(form)); });
        // Only a press is sent: the press alone opens the window, with no release.
        ui_t::mousePress(f->Picture(27));
    }
    static V names(class frmFavorite& w)
    {
        V out;
        for (int i = 0; i < w.List1.listCount(); ++i)
            out.push_back(w.List1.list(i));
        return out;
    }
    // A page of the application folder with a title of its own.
    std::string page(const std::string& name, const std::string& title)
    {
        // The page is written in Shift-JIS; its path serves as the address, and its title as the
        // default name that 追加 offers.
        writeBytes(file(name), sjis("<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY>" + name + "</BODY></HTML>"));
        return file(name);
    }
    class frmFind* f;
};

}  // namespace

TEST_F(FavoriteWindowTest, TheWindowAndItsControls)
{
    open([&](class frmFavorite& w) {
        EXPECT_EQ(w.caption(), "お気に入り");
        EXPECT_EQ(w.borderStyle(), ui::BorderStyle::FixedSingle);
        // Both scale sizes are 5415, so the client area is square in the form's own units.
        EXPECT_EQ(w.scaleWidth(), 5415);
        EXPECT_EQ(w.scaleHeight(), 5415);
        EXPECT_EQ(w.List1.left(), 240);
        EXPECT_EQ(w.List1.top(), 120);
        EXPECT_EQ(w.List1.width(), 4935);
        EXPECT_EQ(w.List1.height(), 4560);
        EXPECT_FALSE(w.List1.sorted());
        const struct {
            ui::CommandButton& b;
            int left;
            const char* caption;
            const char* tooltip;
        } buttons[] = {
            {w.Command4, 840, "移動", "選択したお気に入りのサイトへ移動します"},
            {w.Command1, 1800, "追加", "表示中のウエブ サイトをお気に入りに追加します"},
            {w.Command2, 2760, "削除", "表示中のお気に入りウエブ サイトを削除します"},
            {w.Command3, 3720, "閉じる", "お気に入りのダイアログを閉じます"},
        };
        // The buttons share a top of 4920 and a size of 855 by 375, and they stand 960 apart
        // starting from 840.
        for (const auto& b : buttons) {
            EXPECT_EQ(b.b.left(), b.left) << b.caption;
            EXPECT_EQ(b.b.top(), 4920) << b.caption;
            EXPECT_EQ(b.b.width(), 855) << b.caption;
            EXPECT_EQ(b.b.height(), 375) << b.caption;
            EXPECT_EQ(b.b.caption(), b.caption);
            EXPECT_EQ(b.b.toolTipText(), b.tooltip) << b.caption;
        }
        // The horizontal extent is twice the client width, so a long name can be scrolled
        // sideways.
        EXPECT_EQ(w.List1.horizontalExtentPixels(), w.List1.clientWidthPixels() * 2);
        // While it is open the main window takes no input.
        EXPECT_FALSE(f->enabled());
    });
    EXPECT_EQ(host.modals, V{"frmFavorite"});
    EXPECT_TRUE(f->enabled());
}

TEST_F(FavoriteWindowTest, RowsAreOnePointEightTimesTheStandardHeight)
{
    open([&](class frmFavorite& w) {
        const int standard = QFontMetrics(w.List1.listWidget()->font()).height();
        // Worked numbers: a font height of 15 pixels gives nearbyint(27.0) = 27, and a height of
        // 13 gives 23.4, which rounds to 23.
        EXPECT_EQ(w.List1.itemHeightPixels(), static_cast<int>(std::nearbyint(standard * 1.8)));
        EXPECT_NE(w.List1.itemHeightPixels(), standard);
    });
}

TEST_F(FavoriteWindowTest, ARoundTripWithExactBytes)
{
    // A name padded with NULs and an ideographic space reads by the padded-field rule.
    writeBytes(file("favorite.dat"), rec("辞書サイト", "https://example.jp/") +
                                         rec("nul\u3000", "file:///n/", '\0') + rec("Third", ""));
    const std::string alpha = page("alpha.html", "Alpha のページ");
    open([&](class frmFavorite& w) {
        EXPECT_EQ(names(w), (V{"辞書サイト", "nul", "Third"}));
        // The address list always holds one more entry than the names, an empty spare at its end:
        // 3 names give 4 addresses.
        EXPECT_EQ(w.FavoriteURLs, (V{"https://example.jp/", "file:///n/", "", ""}));  // one spare

        // 追加: the shown page's title is the default name, the address box's text the address.
        w.List1.setListIndex(1);
        ui_t::processEvents();
        // The address is taken from Combo2's text, and the default name from the page the browser
        // shows, so both are pointed at alpha.
        f->Combo2.setText(alpha);
        f->WebBrowser1.navigate(alpha);
        // The input box appears during the press, so its answer is queued first.
        host.answerInputBox("Alpha のページ");
        w.Command1.press();
        ASSERT_EQ(host.inputBoxes.size(), 1u);
        EXPECT_EQ(host.inputBoxes[0].prompt,
                  "現在表示中のウエブ サイトを Wordmoor のお気に入りへ追加します。名前を入力してください...");
        EXPECT_EQ(host.inputBoxes[0].title, "お気に入りへの追加");
        EXPECT_EQ(host.inputBoxes[0].defaultText, "Alpha のページ");
        EXPECT_EQ(names(w), (V{"辞書サイト", "nul", "Third", "Alpha のページ"}));
        EXPECT_EQ(w.List1.listIndex(), 3);
        // The new address goes before the spare, which stays last.
        EXPECT_EQ(w.FavoriteURLs, (V{"https://example.jp/", "file:///n/", "", alpha, ""}));

        // An empty address box gives an empty address.
        f->Combo2.setText("");
        host.answerInputBox("空");
        w.Command1.press();
        EXPECT_EQ(w.FavoriteURLs, (V{"https://example.jp/", "file:///n/", "", alpha, "", ""}));

        // 削除 of an earlier entry: the later addresses move up with their names.
        w.List1.setListIndex(1);
        host.answerMessageBox(ui::mb::Yes);
        w.Command2.press();
        EXPECT_EQ(names(w), (V{"辞書サイト", "Third", "Alpha のページ", "空"}));
        EXPECT_EQ(w.FavoriteURLs, (V{"https://example.jp/", "", alpha, "", ""}));
        // No keeps it.
        w.List1.setListIndex(0);
        // No keeps all four entries; both questions are recorded, the kept one included.
        host.answerMessageBox(ui::mb::No);
        w.Command2.press();
        EXPECT_EQ(names(w).size(), 4u);
        ASSERT_EQ(host.boxes.size(), 2u);
        for (const auto& b : host.boxes) {
            EXPECT_EQ(b.text, "選択中のお気に入り項目を削除してよろしいですか？");
            EXPECT_EQ(b.title, "削除確認");
            EXPECT_EQ(b.style, ui::mb::Question | ui::mb::YesNo);
        }
        // Each delete question is recorded with the exclamation beep, although its icon is
        // Question.
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation, ui::beep::Exclamation}));
        // Command3 closes the window and writes the file that is checked below.
        w.Command3.press();
    });
    EXPECT_TRUE(f->enabled());
    // The rewritten file holds four space-padded records and no spare; the deleted entry's NUL
    // padding is gone with it.
    EXPECT_EQ(readBytes(file("favorite.dat")), rec("辞書サイト", "https://example.jp/") + rec("Third", "") +
                                                   rec("Alpha のページ", alpha) + rec("空", ""));

    // The next opening reads the same list back; closing by the close box saves it as it is.
    open([&](class frmFavorite& w) {
        EXPECT_EQ(names(w), (V{"辞書サイト", "Third", "Alpha のページ", "空"}));
        EXPECT_EQ(w.FavoriteURLs, (V{"https://example.jp/", "", alpha, "", ""}));
    });
    EXPECT_EQ(readBytes(file("favorite.dat")), rec("辞書サイト", "https://example.jp/") + rec("Third", "") +
                                                   rec("Alpha のページ", alpha) + rec("空", ""));
    EXPECT_TRUE(f->enabled());
}

TEST_F(FavoriteWindowTest, AddRefusesDuplicatesAndTextShiftJisCannotHold)
{
    writeBytes(file("favorite.dat"), rec("Weblio", "https://weblio/") + rec("Goo", "https://goo/"));
    // The bytes are kept to show that none of the refused or cancelled adds changes the file, even
    // after the close box saves.
    const std::string before = readBytes(file("favorite.dat"));
    struct Case {
        const char* name;
        const char* address;
        int selection;
        const char* title;
        const char* text;
    } cases[] = {
        {"GOO", "https://other/", 1, "お気に入りに登録済み", "お気に入り名は既に登録されています！"},
        {"Café", "https://cafe/", -1, "登録できない文字", "「é」は お気に入りに登録できない文字です。"},
        {"Cafe", "https://café/", -1, "登録できない文字", "「é」は お気に入りに登録できない文字です。"},
        {"", "https://x/", 0, nullptr, nullptr},  // cancelled: nothing, the selection stays
    };
    open([&](class frmFavorite& w) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            host.clearRecords();
            w.List1.setListIndex(0);
            f->Combo2.setText(c.address);
            host.answerInputBox(std::string(c.name));
            // An OK is queued only for the cases that show a box; the empty answer is taken as a
            // cancel.
            if (c.title)
                host.answerMessageBox(ui::mb::OK);
            w.Command1.press();
            EXPECT_EQ(names(w), (V{"Weblio", "Goo"}));
            EXPECT_EQ(w.FavoriteURLs, (V{"https://weblio/", "https://goo/", ""}));
            EXPECT_EQ(w.List1.listIndex(), c.selection);
            if (!c.title) {
                EXPECT_TRUE(host.boxes.empty());
                continue;
            }
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].title, c.title);
            EXPECT_EQ(host.boxes[0].text, c.text);
            EXPECT_EQ(host.boxes[0].style, ui::mb::Exclamation | ui::mb::OKOnly);
            EXPECT_EQ(host.beeps, std::vector<int>{ui::beep::Exclamation});
        }
    });
    EXPECT_EQ(readBytes(file("favorite.dat")), before);
}

TEST_F(FavoriteWindowTest, GoSetsTheAddressBoxAndNavigates)
{
    const std::string alpha = page("alpha.html", "Alpha");
    writeBytes(file("favorite.dat"), rec("Alpha", alpha) + rec("Net", "https://example.com/"));
    open([&](class frmFavorite& w) {
        struct Step {
            const char* what;
            std::function<void()> act;
            std::string address;  // "" for: nothing happens
        } steps[] = {
            {"移動 on Alpha", [&] { w.List1.setListIndex(0); w.Command4.press(); }, alpha},
            {"double click on Net", [&] { w.List1.setListIndex(1); w.List1.DblClick(); }, "https://example.com/"},
            {"double click without a selection", [&] { w.List1.setListIndex(-1); w.List1.DblClick(); }, ""},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            const std::string before = f->WebBrowser1.locationURL();
            // The navigate count catches a navigation that locationURL alone would miss, such as
            // going again to the same address.
            const int navigates = f->WebBrowser1.navigateCount();
            s.act();
            ui_t::processEvents();
            if (s.address.empty()) {
                EXPECT_EQ(f->WebBrowser1.locationURL(), before);
                EXPECT_EQ(f->WebBrowser1.navigateCount(), navigates);
            } else {
                EXPECT_EQ(f->Combo2.text(), s.address);
                EXPECT_EQ(f->WebBrowser1.locationURL(), s.address);
                EXPECT_EQ(f->WebBrowser1.navigateCount(), navigates + 1);
            }
            EXPECT_TRUE(w.visible());  // the window stays open
        }
        EXPECT_EQ(f->WebBrowser1.documentText().rfind("このアドレスのページは表示できません。", 0), 0u);
        EXPECT_TRUE(host.boxes.empty());
    });
}

TEST_F(FavoriteWindowTest, DeleteAndGoWithoutASelectionOnlySaySo)
{
    writeBytes(file("favorite.dat"), rec("Alpha", "https://a/"));
    open([&](class frmFavorite& w) {
        w.List1.setListIndex(-1);
        // Two OK answers are queued, in order, for the two boxes that 削除 and 移動 each raise.
        host.answerMessageBox(ui::mb::OK);
        host.answerMessageBox(ui::mb::OK);
        w.Command2.press();
        w.Command4.press();
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(host.boxes[0].title, "削除項目未選択");
        EXPECT_EQ(host.boxes[0].text, "削除する項目が選択されていません！");
        EXPECT_EQ(host.boxes[1].title, "検索お気に入り項目未選択");
        EXPECT_EQ(host.boxes[1].text, "移動するお気に入り項目が選択されていません！");
        for (const auto& b : host.boxes)
            EXPECT_EQ(b.style, ui::mb::Exclamation | ui::mb::OKOnly);
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation, ui::beep::Exclamation}));
        EXPECT_EQ(names(w), V{"Alpha"});
    });
}

// The entry chosen and deleted leaves nothing chosen: a second 削除 and a 移動 only say so.
TEST_F(FavoriteWindowTest, AfterADeleteNothingIsChosen)
{
    writeBytes(file("favorite.dat"), rec("apple", "https://a/") + rec("bank", "https://b/") + rec("cold", "https://c/"));
    open([&](class frmFavorite& w) {
        // The first row is chosen by a mouse click, the way a user chooses it, rather than by
        // setListIndex.
        ui_t::mouseClick(w.List1, ui::kLeftButton, 4, 2);
        ASSERT_EQ(w.List1.listIndex(), 0);
        host.answerMessageBox(ui::mb::Yes);
        w.Command2.press();
        EXPECT_EQ(names(w), (V{"bank", "cold"}));
        // After the delete no row is chosen, so the next 削除 and 移動 find nothing to act on.
        EXPECT_EQ(w.List1.listIndex(), -1);

        host.clearRecords();
        host.answerMessageBox(ui::mb::OK);
        host.answerMessageBox(ui::mb::OK);
        w.Command2.press();
        w.Command4.press();
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(host.boxes[0].title, "削除項目未選択");
        EXPECT_EQ(host.boxes[0].text, "削除する項目が選択されていません！");
        EXPECT_EQ(host.boxes[1].title, "検索お気に入り項目未選択");
        EXPECT_EQ(host.boxes[1].text, "移動するお気に入り項目が選択されていません！");
        EXPECT_EQ(names(w), (V{"bank", "cold"}));
    });
    // The close box saved the two remaining records.
    EXPECT_EQ(readBytes(file("favorite.dat")), rec("bank", "https://b/") + rec("cold", "https://c/"));
}

// The list read again while the window is shown starts at its first row, wherever the wheel
// had scrolled it.
TEST_F(FavoriteWindowTest, TheListReadAgainWhileShownStartsAtItsFirstRow)
{
    std::string records;
    // Sixty records give enough rows for the wheel to scroll more than 20 of them.
    for (int i = 0; i < 60; ++i)
        records += rec("site " + std::to_string(i), "https://" + std::to_string(i) + "/");
    writeBytes(file("favorite.dat"), records);
    open([&](class frmFavorite& w) {
        // The value must exceed 20, which shows that the wheel really scrolled before the list is
        // read again.
        ASSERT_GT(ui_t::wheelToTheEnd(w.List1), 20) << "the wheel did not scroll the list";
        w.LoadFavoriteFile("favorite.dat");
        ui_t::processEvents();
        EXPECT_EQ(w.List1.listCount(), 60);
        EXPECT_EQ(w.List1.topIndex(), 0);
        // itemFromPoint checks the row actually drawn at the top, not only the index the list
        // reports.
        EXPECT_EQ(w.List1.itemFromPoint(1, 1), 0) << "the row drawn at the top";
    });
}

TEST_F(FavoriteWindowTest, AnEmptyListDeletesTheFileAndTheNextOpeningRecreatesIt)
{
    writeBytes(file("favorite.dat"), rec("Alpha", "https://a/"));
    open([&](class frmFavorite& w) {
        w.List1.setListIndex(0);
        host.answerMessageBox(ui::mb::Yes);
        w.Command2.press();
        // With the only entry deleted, just the spare address is left.
        EXPECT_EQ(w.FavoriteURLs, V{""});
    });
    // Closing with an empty list deletes the file; opening creates it again with no bytes, and
    // closing deletes it once more.
    EXPECT_FALSE(wm::testing::exists(file("favorite.dat")));
    open([&](class frmFavorite& w) {
        EXPECT_TRUE(names(w).empty());
        EXPECT_TRUE(wm::testing::exists(file("favorite.dat")));
        EXPECT_EQ(readBytes(file("favorite.dat")), "");
    });
    EXPECT_FALSE(wm::testing::exists(file("favorite.dat")));
}

TEST_F(FavoriteWindowTest, AFileThatCannotBeReadIsReportedAndLeftAlone)
{
    // A symbolic-link loop makes reading fail; the message ends with the system's text for that
    // error.
    wm::testing::blockWithLinkLoop(file("favorite.dat"));
    // Two answers are queued: one for the read error at opening and one for the save error at
    // closing.
    host.answerMessageBox(ui::mb::OK);
    host.answerMessageBox(ui::mb::OK);
    open([&](class frmFavorite& w) {
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "お気に入り読み込みエラー");
        EXPECT_EQ(host.boxes[0].text, "お気に入りのファイルを読み込めませんでした。\r\n\r\n" + file("favorite.dat") +
                                          ": Too many levels of symbolic links");
        EXPECT_EQ(host.boxes[0].style, ui::mb::Exclamation | ui::mb::OKOnly);
        EXPECT_TRUE(names(w).empty());
        // Meanwhile the file becomes readable; the list the window showed is not what it holds.
        std::filesystem::remove_all(file("favorite.dat"));
        writeBytes(file("favorite.dat"), rec("precious", "https://p/"));
        f->Combo2.setText("https://new/");
        host.answerInputBox("new");
        w.Command1.press();
        w.Command3.press();
    });
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].title, "お気に入り保存エラー");
    EXPECT_EQ(host.boxes[1].text,
              "お気に入りのファイルを開くときに読み込めなかったため、変更は保存されませんでした。\r\n\r\n" +
                  file("favorite.dat"));
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation, ui::beep::Exclamation}));
    EXPECT_EQ(readBytes(file("favorite.dat")), rec("precious", "https://p/"));
    EXPECT_TRUE(f->enabled());
}

TEST_F(FavoriteWindowTest, ANameWiderThanTheListShowsItsTextAsTooltip)
{
    // 120 characters fit in the 128-byte name field, yet they are wider than the list's 4935.
    const std::string longName(120, 'W');
    writeBytes(file("favorite.dat"), rec("short", "https://s/") + rec(longName, "https://l/"));
    open([&](class frmFavorite& w) {
        const int row = w.List1.itemHeightPixels();
        ASSERT_GT(w.List1.textWidth(longName), 4935);
        // row + row / 2 is the middle of the second row, the long name; row / 2 is the first row,
        // whose short name needs no tooltip.
        ui_t::mouseMove(w.List1, 10, row + row / 2);
        EXPECT_EQ(w.List1.toolTipText(), longName);
        ui_t::mouseMove(w.List1, 10, row / 2);
        EXPECT_EQ(w.List1.toolTipText(), "");
        ui_t::mouseMove(w.List1, 10, row + row / 2);
        // Moving to the long name first shows that the tooltip is cleared by leaving the rows, not
        // only by a short name.
        ui_t::mouseMove(w.List1, 10, row * 5);  // below the last entry
        EXPECT_EQ(w.List1.toolTipText(), "");
    });
}
