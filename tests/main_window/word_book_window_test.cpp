#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/search/search_state.h"
#include "engine/settings/list_settings.h"
#include "main_window/frm_find.h"
#include "main_window/frm_history.h"
#include "platform/ui/app.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::sjis;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

// One 255-byte record of WordBook.dat.
std::string rec(const std::string& utf8)
{
    std::string r = sjis(utf8);
    r.resize(255, ' ');
    return r;
}

std::string recs(const std::vector<std::string>& words)
{
    std::string out;
    for (const auto& w : words)
        out += rec(w);
    return out;
}

class WordBookWindowTest : public wm::testing::MainWindowTest {
protected:
    WordBookWindowTest()
    {
        useDictionary({{"apple", "", 1, "りんご", ""}, {"apples", "", 1, "りんご", ""}, {"banana", "", 1, "バナナ", ""},
                       {"cherry", "", 1, "さくらんぼ", ""}},
                      "テスト");
        f = &start();
    }
    // Opens the word book from its menu item and runs the script on it; a word book still
    // open afterwards is closed by its close box.
    void withWordBook(std::function<void(class frmHistory&)> script)
    {
        host.onModal("frmHistory", [&](ui::Form& form) { script(static_cast<class frmHistory&>(form)); });
        f->mnuHistory->choose();
    }
    // 追加 with the input box answered.
    void add(class frmHistory& w, const std::string& answer)
    {
        host.answerInputBox(answer);
        w.Command1.press();
    }
    std::string book() const { return readBytes(file("WordBook.dat")); }
    class frmFind* f;
};

std::vector<std::string> entries(class frmHistory& w)
{
    std::vector<std::string> out;
    for (int i = 0; i < w.List1.listCount(); ++i)
        out.push_back(w.List1.list(i));
    return out;
}

std::string selected(class frmHistory& w)
{
    return w.List1.listIndex() < 0 ? "<none>" : w.List1.list(w.List1.listIndex());
}

}  // namespace

TEST_F(WordBookWindowTest, OpensOnANewEmptyFileWithTheMainWindowDisabled)
{
    withWordBook([&](class frmHistory& w) {
        EXPECT_TRUE(wm::testing::exists(file("WordBook.dat")));
        EXPECT_EQ(book(), "");
        EXPECT_EQ(w.List1.listCount(), 0);
        EXPECT_FALSE(f->enabled());
        EXPECT_EQ(w.caption(), "マイ ワードブック");
        EXPECT_EQ(w.scaleWidth(), 6645);
        EXPECT_EQ(w.scaleHeight(), 4245);
        EXPECT_EQ(w.List1.horizontalExtentPixels(), 2 * w.List1.clientWidthPixels());
        EXPECT_GT(w.List1.clientWidthPixels(), 300);
        struct Button {
            ui::CommandButton& button;
            const char* caption;
            const char* tooltip;
        } buttons[] = {
            {w.Command4, "検索", "マイ ワードブック中の選択項目を検索語入力ボックスに移動します"},
            {w.Command1, "追加", "検索語入力ボックス中の単語／熟語をマイ ワードブックの項目に追加します"},
            {w.Command2, "削除", "マイ ワードブック中の選択項目を削除します"},
            {w.Command3, "閉じる", "マイ ワードブックのダイアログを閉じます"},
            {w.Command5, "ソート", "見出し語を並び替えます"},
        };
        for (const auto& b : buttons) {
            EXPECT_EQ(b.button.caption(), b.caption);
            EXPECT_EQ(b.button.toolTipText(), b.tooltip);
        }
        EXPECT_FALSE(w.Command5.visible());
        EXPECT_FALSE(w.Command5.enabled());
        w.Command3.press();
        EXPECT_TRUE(w.isUnloaded());
    });
    EXPECT_TRUE(f->enabled());
    // Closed with nothing listed: no file is left.
    EXPECT_FALSE(wm::testing::exists(file("WordBook.dat")));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(WordBookWindowTest, AddsInSortedOrderAndWritesTheFileAtClosing)
{
    f->txtFind.setText("apples");
    withWordBook([&](class frmHistory& w) {
        // The input box offers the search box's text, trimmed.
        f->txtFind.setText("  banana ");
        add(w, "banana");
        ASSERT_EQ(host.inputBoxes.size(), 1u);
        EXPECT_EQ(host.inputBoxes[0].prompt, "マイ ワードブックに追加する見出し語を入力してください...");
        EXPECT_EQ(host.inputBoxes[0].title, "追加");
        EXPECT_EQ(host.inputBoxes[0].defaultText, "banana");
        for (const char* answer : {"Cherry", "apple", "りんご", "リンゴ", "ｱｲ", "辞書", " zest "})
            add(w, answer);
        // Case, width and kana type are ignored by the order; equal texts keep their order.
        EXPECT_EQ(entries(w), (std::vector<std::string>{" zest ", "apple", "banana", "Cherry", "ｱｲ", "りんご",
                                                        "リンゴ", "辞書"}));
        EXPECT_EQ(selected(w), " zest ");
        // Nothing is written before the window closes.
        EXPECT_EQ(book(), "");
        EXPECT_TRUE(host.boxes.empty());
        // An empty answer (cancelled or cleared) adds nothing and says nothing.
        host.answerInputBox(std::nullopt);
        w.Command1.press();
        add(w, "");
        EXPECT_EQ(w.List1.listCount(), 8);
        EXPECT_TRUE(host.boxes.empty());
    });
    EXPECT_EQ(book(), recs({" zest ", "apple", "banana", "Cherry", "ｱｲ", "りんご", "リンゴ", "辞書"}));
    EXPECT_TRUE(f->enabled());
    // The next opening reads the entries back trimmed; closed without a change, it leaves the
    // file as it was.
    withWordBook([&](class frmHistory& w) {
        EXPECT_EQ(entries(w), (std::vector<std::string>{"apple", "banana", "Cherry", "zest", "ｱｲ", "りんご", "リンゴ",
                                                        "辞書"}));
    });
    EXPECT_EQ(book(), recs({" zest ", "apple", "banana", "Cherry", "ｱｲ", "りんご", "リンゴ", "辞書"}));
}

TEST_F(WordBookWindowTest, RefusesDuplicatesFullListsAndUnregistrableText)
{
    WordBookMax = 4;
    writeBytes(file("WordBook.dat"), recs({"Apple", "りんご", "cherry"}));
    withWordBook([&](class frmHistory& w) {
        struct Case {
            std::string answer;
            std::string title;    // "" : added
            std::string text;
            std::string selected;
        } cases[] = {
            {"apple", "マイ ワードブックに登録済み", "見出し語は既にマイ ワードブックに登録されています！", "Apple"},
            {"RINGO", "", "", "RINGO"},
            {"CHERRY", "マイ ワードブックに登録済み", "見出し語は既にマイ ワードブックに登録されています！", "cherry"},
            {"zebra", "登録可能件数オーバー",
             "登録可能件数を超えました！現在の登録可能数は4件に設定されています。\r\n\r\n"
             "登録可能件数を増やすには既存のデータを検索するか、または\r\n"
             "メニューバーから [ツール] ＞ [検索結果のリスト件数設定] を選択して\r\n"
             "マイ ワードブックの最大登録・表示件数の設定変更をおこなってください。",
             "<none>"},
            // Still a duplicate when the list is full.
            {"りんご", "マイ ワードブックに登録済み", "見出し語は既にマイ ワードブックに登録されています！", "りんご"},
        };
        for (const auto& c : cases) {
            host.clearRecords();
            if (!c.title.empty())
                host.answerMessageBox(ui::mb::OK);
            add(w, c.answer);
            EXPECT_EQ(selected(w), c.selected) << c.answer;
            if (c.title.empty()) {
                EXPECT_TRUE(host.boxes.empty()) << c.answer;
                continue;
            }
            ASSERT_EQ(host.boxes.size(), 1u) << c.answer;
            EXPECT_EQ(host.boxes[0].title, c.title);
            EXPECT_EQ(host.boxes[0].text, c.text);
            EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
            EXPECT_EQ(host.boxes[0].buttons(), ui::mb::OKOnly);
            EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        }
        // りんご and リンゴ are different entries: only letter case counts as the same.
        w.List1.removeItem(0);  // room for one more
        host.clearRecords();
        add(w, "リンゴ");
        EXPECT_TRUE(host.boxes.empty());
        EXPECT_EQ(entries(w), (std::vector<std::string>{"cherry", "RINGO", "りんご", "リンゴ"}));
        // Text Shift-JIS cannot hold is refused, naming its first such character.
        w.List1.removeItem(0);
        host.clearRecords();
        host.answerMessageBox(ui::mb::OK);
        add(w, "a한b글");
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "登録できない文字");
        EXPECT_EQ(host.boxes[0].text, "「한」は マイ ワードブックに登録できない文字です。");
        EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        EXPECT_EQ(selected(w), "<none>");
        EXPECT_EQ(entries(w), (std::vector<std::string>{"RINGO", "りんご", "リンゴ"}));
    });
    EXPECT_EQ(book(), recs({"RINGO", "りんご", "リンゴ"}));
}

TEST_F(WordBookWindowTest, DeletesTheSelectedEntryAfterAsking)
{
    writeBytes(file("WordBook.dat"), recs({"apple", "banana", "cherry"}));
    withWordBook([&](class frmHistory& w) {
        host.answerMessageBox(ui::mb::OK);
        w.Command2.press();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "削除見出し語未選択");
        EXPECT_EQ(host.boxes[0].text, "削除する見出し語が選択されていません！");
        EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);

        w.List1.setListIndex(1);
        host.clearRecords();
        host.answerMessageBox(ui::mb::No);
        w.Command2.press();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "削除確認");
        EXPECT_EQ(host.boxes[0].text, "選択中のマイ ワードブックの項目を削除してよろしいですか？");
        EXPECT_EQ(host.boxes[0].icon(), ui::mb::Question);
        EXPECT_EQ(host.boxes[0].buttons(), ui::mb::YesNo);
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        EXPECT_EQ(w.List1.listCount(), 3);

        host.answerMessageBox(ui::mb::Yes);
        w.Command2.press();
        EXPECT_EQ(entries(w), (std::vector<std::string>{"apple", "cherry"}));
    });
    EXPECT_EQ(book(), recs({"apple", "cherry"}));

    // Every entry deleted: the file goes, and the next opening creates it empty.
    withWordBook([&](class frmHistory& w) {
        while (w.List1.listCount() > 0) {
            w.List1.setListIndex(0);
            host.answerMessageBox(ui::mb::Yes);
            w.Command2.press();
        }
        w.Command3.press();
    });
    EXPECT_FALSE(wm::testing::exists(file("WordBook.dat")));
    withWordBook([&](class frmHistory& w) { EXPECT_EQ(w.List1.listCount(), 0); });
}

// The entry chosen and deleted leaves nothing chosen: a second 削除 and a 検索 only say so, and
// no entry the user never chose is deleted or looked up.
TEST_F(WordBookWindowTest, AfterADeleteNothingIsChosen)
{
    writeBytes(file("WordBook.dat"), recs({"apple", "bank", "cold"}));
    withWordBook([&](class frmHistory& w) {
        ui_t::mouseClick(w.List1, ui::kLeftButton, 4, 2);
        ASSERT_EQ(selected(w), "apple");
        host.answerMessageBox(ui::mb::Yes);
        w.Command2.press();
        EXPECT_EQ(entries(w), (std::vector<std::string>{"bank", "cold"}));
        EXPECT_EQ(selected(w), "<none>");

        host.clearRecords();
        host.answerMessageBox(ui::mb::OK);
        host.answerMessageBox(ui::mb::OK);
        w.Command2.press();
        w.Command4.press();
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(host.boxes[0].title, "削除見出し語未選択");
        EXPECT_EQ(host.boxes[0].text, "削除する見出し語が選択されていません！");
        EXPECT_EQ(host.boxes[1].title, "検索見出し語未選択");
        EXPECT_EQ(host.boxes[1].text, "検索する見出し語が選択されていません！");
        EXPECT_EQ(entries(w), (std::vector<std::string>{"bank", "cold"}));
        EXPECT_EQ(f->txtFind.text(), "");
    });
    EXPECT_EQ(book(), recs({"bank", "cold"}));
}

// The list read again while the window is shown starts at its first row, wherever the wheel
// had scrolled it.
TEST_F(WordBookWindowTest, TheListReadAgainWhileShownStartsAtItsFirstRow)
{
    std::vector<std::string> words;
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b : {'a', 'b', 'c'})
            words.push_back(std::string{a, b});
    writeBytes(file("WordBook.dat"), recs(words));
    withWordBook([&](class frmHistory& w) {
        ASSERT_GT(ui_t::wheelToTheEnd(w.List1), 20) << "the wheel did not scroll the list";
        w.LoadHistoryFile("WordBook.dat");
        ui_t::processEvents();
        EXPECT_EQ(w.List1.listCount(), 78);
        EXPECT_EQ(w.List1.topIndex(), 0);
        EXPECT_EQ(w.List1.itemFromPoint(1, 1), 0) << "the row drawn at the top";
    });
}

TEST_F(WordBookWindowTest, MovesTheSelectedEntryIntoTheSearchBox)
{
    writeBytes(file("WordBook.dat"), recs({"apples", "banana"}));
    withWordBook([&](class frmHistory& w) {
        host.answerMessageBox(ui::mb::OK);
        w.Command4.press();
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "検索見出し語未選択");
        EXPECT_EQ(host.boxes[0].text, "検索する見出し語が選択されていません！");
        EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation}));
        EXPECT_EQ(f->txtFind.text(), "");

        // In incremental mode the main window looks it up at once, behind the word book.
        w.List1.setListIndex(0);
        w.Command4.press();
        EXPECT_FALSE(w.isUnloaded());
        EXPECT_EQ(f->txtFind.text(), "apples");
        EXPECT_EQ(listRows(), (std::vector<std::string>{"apples", "banana", "cherry"}));
        EXPECT_EQ(pageHeadwords().front(), "apples");

        // A double click writes the selected entry, trimmed; an entry typed with spaces
        // around it is listed with them.
        add(w, "  cherry ");
        EXPECT_EQ(selected(w), "  cherry ");
        // A real double click: the press and release of its first click, then the double click.
        ui_t::mouseClick(w.List1, ui::kLeftButton, 4, 2);
        ui_t::mouseDoubleClick(w.List1, 4, 2);
        EXPECT_EQ(f->txtFind.text(), "cherry");
        EXPECT_EQ(listRows().front(), "cherry");
    });
}

TEST_F(WordBookWindowTest, KeepsTheRecordsBeyondTheLimit)
{
    WordBookMax = 2;
    const std::string kept = rec("alpha") + rec("delta");
    writeBytes(file("WordBook.dat"), recs({"echo", "bravo"}) + kept);
    withWordBook([&](class frmHistory& w) {
        EXPECT_EQ(entries(w), (std::vector<std::string>{"bravo", "echo"}));
        w.List1.setListIndex(0);
        host.answerMessageBox(ui::mb::Yes);
        w.Command2.press();
        add(w, "Zulu");
    });
    EXPECT_EQ(book(), recs({"echo", "Zulu"}) + kept);

    // A list emptied by the user still writes the kept records back.
    withWordBook([&](class frmHistory& w) {
        while (w.List1.listCount() > 0) {
            w.List1.setListIndex(0);
            host.answerMessageBox(ui::mb::Yes);
            w.Command2.press();
        }
    });
    EXPECT_EQ(book(), kept);

    // A limit of 0 lists nothing, refuses every entry and keeps the file as it is.
    WordBookMax = 0;
    withWordBook([&](class frmHistory& w) {
        EXPECT_EQ(w.List1.listCount(), 0);
        host.clearRecords();
        host.answerMessageBox(ui::mb::OK);
        add(w, "new");
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "登録可能件数オーバー");
    });
    EXPECT_EQ(book(), kept);
}

TEST_F(WordBookWindowTest, AFileThatCannotBeReadIsLeftUntouched)
{
    const std::string path = file("WordBook.dat");
    wm::testing::blockWithLinkLoop(path);
    host.answerMessageBox(ui::mb::OK);
    host.answerMessageBox(ui::mb::OK);
    withWordBook([&](class frmHistory& w) {
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].title, "マイ ワードブック読み込みエラー");
        EXPECT_EQ(host.boxes[0].text,
                  "マイ ワードブックのファイルを読み込めませんでした。\r\n\r\n" + path + ": Too many levels of symbolic links");
        EXPECT_EQ(host.boxes[0].icon(), ui::mb::Exclamation);
        EXPECT_EQ(w.List1.listCount(), 0);
        add(w, "apple");
        EXPECT_EQ(entries(w), (std::vector<std::string>{"apple"}));
        w.Command3.press();
    });
    ASSERT_EQ(host.boxes.size(), 2u);
    EXPECT_EQ(host.boxes[1].title, "マイ ワードブック保存エラー");
    EXPECT_EQ(host.boxes[1].text,
              "マイ ワードブックのファイルを開くときに読み込めなかったため、変更は保存されませんでした。\r\n\r\n" + path);
    EXPECT_EQ(host.beeps, (std::vector<int>{ui::beep::Exclamation, ui::beep::Exclamation}));
    EXPECT_TRUE(f->enabled());
    EXPECT_TRUE(wm::testing::linkLoopStands(path));
}

TEST_F(WordBookWindowTest, TheCloseBoxSavesLikeClose)
{
    withWordBook([&](class frmHistory& w) {
        add(w, "banana");
        add(w, "Apple");
    });
    EXPECT_EQ(book(), recs({"Apple", "banana"}));
    EXPECT_TRUE(f->enabled());
    // The toolbar button opens it in a list mode too.
    f->mnuPreSrch->choose();
    host.onModal("frmHistory", [&](ui::Form& form) {
        auto& w = static_cast<class frmHistory&>(form);
        EXPECT_EQ(entries(w), (std::vector<std::string>{"Apple", "banana"}));
        w.List1.setListIndex(1);
        w.Command4.press();
    });
    ui_t::mousePress(f->Picture(9), ui::kRightButton);
    ui_t::mouseRelease(f->Picture(9), ui::kRightButton);
    EXPECT_EQ(host.modals.back(), "frmHistory");
    EXPECT_EQ(f->txtFind.text(), "banana");
    EXPECT_EQ(SearchMode, 1);
    EXPECT_TRUE(listRows().empty());  // in a list mode the box is only filled
}

TEST_F(WordBookWindowTest, TooltipShowsAnEntryTooWideForTheList)
{
    const std::string wide(120, 'W');
    writeBytes(file("WordBook.dat"), recs({"apple", wide}));
    withWordBook([&](class frmHistory& w) {
        const int rowTwips = w.List1.itemHeightPixels() * ui::twipsPerPixelY();
        struct Case {
            int button;
            int row;
            std::string tooltip;
        } cases[] = {
            {0, 1, wide}, {0, 0, ""}, {0, 1, wide},
            {ui::kLeftButton, 0, wide},  // a held button leaves it as it was
            {0, 5, ""},                  // below the last entry
        };
        for (const auto& c : cases) {
            w.List1.fireMouseMove(c.button, 0, 60, static_cast<float>(rowTwips * c.row + rowTwips / 2));
            EXPECT_EQ(w.List1.toolTipText(), c.tooltip) << c.row;
        }
        EXPECT_GT(w.List1.textWidth(wide), w.List1.width());
        EXPECT_LT(w.List1.textWidth("apple"), w.List1.width());
    });
}

TEST_F(WordBookWindowTest, OpenedAndClosedWithoutAChangeTheFileStaysByteForByte)
{
    const std::string sixteen = recs({"p", "o", "n", "m", "l", "k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"});
    const std::string cases[] = {"", "garbage", sixteen, sixteen + std::string(16, 'x'),
                                 recs({"b", "a"}) + rec("c").substr(0, 200)};
    for (const std::string& before : cases) {
        writeBytes(file("WordBook.dat"), before);
        // Closed by 閉じる, then by the close box.
        withWordBook([&](class frmHistory& w) { w.Command3.press(); });
        EXPECT_EQ(book(), before) << before.size();
        withWordBook([&](class frmHistory& w) {
            // Added and deleted again: no change either.
            add(w, "zzz");
            host.answerMessageBox(ui::mb::Yes);
            w.Command2.press();
        });
        EXPECT_EQ(book(), before) << before.size();
    }
    // A change writes the records, then the tail the record count rounded down.
    writeBytes(file("WordBook.dat"), "garbage");
    withWordBook([&](class frmHistory& w) { add(w, "new"); });
    EXPECT_EQ(book(), rec("new") + "garbage");
    // No box but the delete questions.
    ASSERT_EQ(host.boxes.size(), std::size(cases));
    for (const auto& box : host.boxes)
        EXPECT_EQ(box.title, "削除確認");
}

// A record that another writer cut at 255 bytes inside a double-byte character ends in its
// lead byte: the entry is read without it, and an edit writes the entry back as this
// program's writer cuts it, never with a "?" in its place.
TEST_F(WordBookWindowTest, ARecordCutInsideACharacterIsReadWithoutItAndRewrittenWhole)
{
    std::string a127;
    for (int k = 0; k < 127; ++k)
        a127 += "あ";
    const std::string cut = sjis(a127) + "\x82";        // 127 × あ and the lead byte of a 128th
    const std::string whole = sjis("x" + a127);          // 255 bytes ending in a whole あ
    ASSERT_EQ(cut.size(), 255u);
    ASSERT_EQ(whole.size(), 255u);
    const std::string before = rec("apple") + cut + rec("cold") + whole;
    writeBytes(file("WordBook.dat"), before);
    withWordBook([&](class frmHistory& w) {
        EXPECT_EQ(entries(w), (std::vector<std::string>{"apple", "cold", "x" + a127, a127}));
        w.Command3.press();
    });
    EXPECT_EQ(book(), before);  // no change, no rewrite
    withWordBook([&](class frmHistory& w) { add(w, "banana"); });
    EXPECT_EQ(book(), rec("apple") + rec("banana") + rec("cold") + whole + sjis(a127) + " ");
    withWordBook([&](class frmHistory& w) {
        EXPECT_EQ(entries(w), (std::vector<std::string>{"apple", "banana", "cold", "x" + a127, a127}));
    });
    EXPECT_TRUE(host.boxes.empty());
}
