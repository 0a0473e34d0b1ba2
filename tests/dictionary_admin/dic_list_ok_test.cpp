// OK of the dictionary settings dialog: its checks in order with their exact messages and
// byte limits, and the commit of a new or edited entry into LexiconList.
#include <gtest/gtest.h>

#include <filesystem>

#include "dictionary_admin/frm_dic_list.h"
#include "engine/settings/lexicon_list.h"
#include "tests/dictionary_admin/dic_list_fixture.h"

using namespace wm;
using wm::testing::writeBytes;

namespace {

using V = std::vector<std::string>;
using Slot = std::tuple<std::string, std::string, int, int>;

// The shared tail of every used-name message, after the quoted name.
const std::string kUsedName = "\r\n\r\n別の名前をお使い下さい。";

std::string usedNameText(const std::string& name)
{
    return "辞書名「" + name + "」は既に使用されています。" + kUsedName;
}

// The message for an empty path or one of spaces only.
const std::string kNoFileText =
    "辞書データファイルが選択されていません！\r\n\r\n右下のボタンをクリックしてダイアログボックスを表示し、\r\n"
    "辞書データファイルを選択してください。";
// The message for a name that is empty once its spaces, ASCII or ideographic, are trimmed.
const std::string kNoNameText = "辞書名が入力されていません！\r\n\r\n任意の辞書名を入力してください。";

// bytes is the Shift-JIS length of the trimmed name, for example 51 for k51Bytes.
std::string nameLengthText(int bytes)
{
    return "辞書名が長すぎます！ (文字長: " + std::to_string(bytes) +
           " バイト)\r\n\r\n辞書名の長さは半角文字一文字を１、全角文字一文字を２\r\n"
           "と計算して、合計が５０文字(バイト)以内にしてください。";
}

// bytes is the Shift-JIS length of the path, for example 256 for path256.
std::string pathLengthText(int bytes)
{
    return "辞書のファイルパスが長すぎます！ (文字長: " + std::to_string(bytes) +
           " バイト)\r\n\r\nファイルパスの長さは半角文字一文字を１、全角文字一文字を２\r\n"
           "と計算して、合計が２５５文字(バイト)以内にしてください。";
}

// The path is quoted as typed, for a missing file or a folder alike.
std::string missingFileText(const std::string& path)
{
    return "辞書データベース「" + path +
           "」は存在しません！\r\n\r\n辞書の設定後にデータファイルを削除、またはパス（保存場所）が変更されています。\r\n"
           "確認後、正しい辞書データファイルを選択してください。";
}

// c is the character Shift-JIS cannot hold, such as é in Café.
std::string nameCharacterText(const std::string& c)
{
    return "辞書名に使用できない文字が含まれています！ (文字: " + c +
           ")\r\n\r\n辞書名には、シフトJISで表すことのできる文字だけを\r\n使用してください。";
}

// c is the path's character that Shift-JIS cannot hold, such as é in café.mdb.
std::string pathCharacterText(const std::string& c)
{
    return "辞書のファイルパスに使用できない文字が含まれています！ (文字: " + c +
           ")\r\n\r\nシフトJISで表すことのできない文字をフォルダ名とファイル名に含まない場所へ\r\n"
           "辞書データファイルを移してから、選択し直してください。";
}

// 48 + 2 = 50 Shift-JIS bytes: full-width kanji, a half-width katakana and an ASCII letter.
const std::string k50Bytes = "英和辞典英和辞典英和辞典英和辞典英和辞典英和辞典ｱa";
// One more ASCII byte makes 51, one past the limit.
const std::string k51Bytes = k50Bytes + "b";

// Two registered entries with 英和 current, plus two existing database files whose paths are exactly
// 255 and 256 Shift-JIS bytes long.
class DicListOkTest : public wm::testing::DicListTest {
protected:
    DicListOkTest()
    {
        // In the dialog's list ワエイ sorts before 英和, as the item checks below expect.
        registerRecords({{"英和", file("a.mdb"), -1}, {"ワエイ", file("b.mdb"), 0}});
        // A path of exactly 255 Shift-JIS bytes (its folder names hold full-width characters,
        // two bytes each in Shift-JIS and three in UTF-8), and one of 256.
        const std::string folder = file("辞書フォルダ");
        std::filesystem::create_directory(folder);
        // If the folder takes F Shift-JIS bytes, used is F + 1, and F + 1 + (255 - (F + 1) - 4) +
        // 4 = 255; the count must be in Shift-JIS, since the UTF-8 string is longer.
        const std::size_t used = wm::testing::sjis(folder).size() + 1;  // the folder and "/"
        path255 = folder + "/" + std::string(255 - used - 4, 'p') + ".mdb";
        path256 = folder + "/" + std::string(256 - used - 4, 'p') + ".mdb";
        // Both files exist, so only the length check can refuse path256.
        writeBytes(path255, "db");
        writeBytes(path256, "db");
    }
    std::string path255, path256;
};

}  // namespace

// Each case fills the name and path under New or edit and presses OK; where two faults are
// present, the expected message shows which check comes first.
TEST_F(DicListOkTest, ChecksComeInTheirOrderWithTheirExactMessages)
{
    const std::string accented = file("café.mdb");
    writeBytes(accented, "db");
    // A folder with a database-like name shows that the existence check needs a file.
    std::filesystem::create_directory(file("folder.mdb"));
    struct Case {
        const char* what;
        bool edit;  // edit the entry ワエイ; else New
        std::string name, path;
        std::string title, text;
        bool nameSelected;  // the focus goes to the name box with its text selected
    } cases[] = {
        {"edit: another entry's name comes before an empty path", true, "英和", "", "辞書名の重複", usedNameText("英和"), true},
        {"edit: its own name in another width and kana type is no other name", true, "ﾜえい", file("b.mdb"), "", "", false},
        {"new: an empty path comes before a used name", false, "英和", "  ", "辞書データファイルの未選択", kNoFileText, false},
        {"a name of spaces is no name", false, "   ", file("c.mdb"), "辞書名なし", kNoNameText, false},
        {"a name of ideographic spaces is no name", false, "　　", file("c.mdb"), "辞書名なし", kNoNameText, false},
        {"51 bytes of mixed widths", false, k51Bytes, file("c.mdb"), "不適切な辞書名", nameLengthText(51), false},
        {"the name's bytes are counted after trimming", false, "  " + k51Bytes + "  ", file("c.mdb"), "不適切な辞書名",
         nameLengthText(51), false},
        {"a name Shift-JIS cannot hold", false, "Café", file("c.mdb"), "不適切な辞書名", nameCharacterText("é"), true},
        {"a path of 256 bytes", false, "新", path256, "不適切なファイルパス長", pathLengthText(256), false},
        {"a path Shift-JIS cannot hold", false, "新", accented, "不適切なファイルパス", pathCharacterText("é"), false},
        {"a missing file", false, "新", file("gone.mdb"), "辞書データファイルパスの誤り", missingFileText(file("gone.mdb")),
         false},
        {"a folder is no file", false, "新", file("folder.mdb"), "辞書データファイルパスの誤り",
         missingFileText(file("folder.mdb")), false},
        {"new: a used name in another width and kana type", false, "ﾜえい", file("c.mdb"), "辞書名の重複",
         usedNameText("ﾜえい"), true},
        {"new: a used name followed by ideographic spaces", false, "英和　　", file("c.mdb"), "辞書名の重複",
         usedNameText("英和"), true},
    };
    // c.mdb exists so that the cases using it are refused only by the check under test.
    writeBytes(file("c.mdb"), "db");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main = &start();
        const auto before = lexiconSlots();
        // A refused case raises exactly one box, answered by this OK.
        if (!c.title.empty())
            host.answerMessageBox(ui::mb::OK);
        openDialog([&](class frmDicList& d) {
            if (c.edit) {
                selectItem(d, "ワエイ");
                d.ButtonChange.press();
            } else {
                d.ButtonAdd.press();
            }
            // The caption is read before OK so a refusal can be shown to leave the entry layout as
            // it was.
            const std::string caption = d.caption();
            d.Text1.setText(c.name);
            d.Text2.setText(c.path);
            d.ButtonOK.press();
            // An accepted case ends here, and openDialog closes the still-open dialog by its close
            // box.
            if (c.title.empty())
                return;
            // Refused: the entry layout stays as it was, nothing is committed.
            EXPECT_EQ(d.caption(), caption);
            EXPECT_TRUE(d.ButtonOK.enabled());
            EXPECT_FALSE(d.DicList.visible());
            EXPECT_EQ(d.Text1.text(), c.name);
            EXPECT_EQ(d.Text2.text(), c.path);
            // DicListDirty 0 and the unchanged list show that nothing was committed.
            EXPECT_EQ(d.DicListDirty, 0);
            EXPECT_EQ(items(d.DicList), (V{"ワエイ", "英和"}));
            // Only the cases marked nameSelected check the selection in the name box.
            if (c.nameSelected) {
                EXPECT_EQ(d.Text1.selText(), c.name);
            }
        });
        if (c.title.empty()) {
            EXPECT_TRUE(host.boxes.empty());
        } else {
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].title, c.title);
            EXPECT_EQ(host.boxes[0].text, c.text);
            // Each refusal is an exclamation box with OK only and exactly one beep, recorded as
            // 48.
            EXPECT_EQ(host.boxes[0].style, ui::mb::Exclamation | ui::mb::OKOnly);
            EXPECT_EQ(host.beeps, (std::vector<int>{48}));
            // The slots of LexiconList, compared as tuples, are unchanged by the refusal.
            EXPECT_EQ(lexiconSlots(), before);
        }
        // Everything is reset between cases, because each case begins with its own start().
        resetFrmDicList();
        resetFrmFind();
        wm::testing::resetProgramState();
        host.clearRecords();
    }
}

// A name of exactly 50 bytes and a path of exactly 255 are accepted and take the spare slot after
// the two records, with Selected 0 and a new spare behind them.
TEST_F(DicListOkTest, TheLimitsThemselvesAreAccepted)
{
    main = &start();
    openDialog([&](class frmDicList& d) {
        addEntry(d, k50Bytes, path255);
        // A successful OK returns the dialog to its list layout and caption.
        EXPECT_EQ(d.caption(), "辞書設定");
        EXPECT_EQ(d.DicListDirty, -1);
    });
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{"英和", file("a.mdb"), -1, 0},
                                          {"ワエイ", file("b.mdb"), 0, 0},
                                          {k50Bytes, path255, 0, 0},
                                          {"", "", 0, 0}}));
}

// ASCII and ideographic spaces around the name and the path are trimmed, while the inner
// ideographic spaces of the name stay.
TEST_F(DicListOkTest, NameAndPathAreStoredAsTheFileGivesThemBack)
{
    main = &start();
    openDialog([&](class frmDicList& d) {
        addEntry(d, "  新しい　辞書　 ", "  " + dbFile("c.mdb") + "  ");
        EXPECT_EQ(d.DicList.list(d.DicList.listIndex()), "新しい　辞書");
    });
    // Slot 2 follows the two registered entries, and the spare makes four.
    ASSERT_EQ(LexiconList.size(), 4u);
    EXPECT_EQ(LexiconList[2].Name, "新しい　辞書");
    EXPECT_EQ(LexiconList[2].Path, file("c.mdb"));
}

// With an empty lexicons.dat IsLexiconListLoaded gives "0", and the first accepted entry sizes
// LexiconList to its one record and one spare.
TEST_F(DicListOkTest, TheFirstEntryDimensionsTheListWithItsSpare)
{
    writeBytes(file("lexicons.dat"), "");
    main = &start();
    ASSERT_EQ(IsLexiconListLoaded(), "0");
    openDialog([&](class frmDicList& d) {
        d.ButtonAdd.press();
        EXPECT_EQ(d.Text1.text(), "新しい辞書");
        d.Text2.setText(file("a.mdb"));
        d.ButtonOK.press();
        EXPECT_EQ(items(d.DicList), (V{"新しい辞書"}));
        EXPECT_EQ(d.DicList.listIndex(), 0);
        // EditOrgName follows the committed name.
        EXPECT_EQ(d.EditOrgName, "新しい辞書");
    });
    EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{"新しい辞書", file("a.mdb"), 0, 0}, {"", "", 0, 0}}));
}

// The deletes free slots 2 and 0; 四 takes slot 0 and 五 slot 2, both with no growth, and 六 takes
// the spare at 3, which adds a new spare at 4.
TEST_F(DicListOkTest, NewEntriesReuseFreedSlotsFirstAndThenGrowTheList)
{
    registerRecords({{"一", file("1.mdb"), 0}, {"二", file("2.mdb"), -1}, {"三", file("3.mdb"), 0}});
    main = &start();
    host.answerMessageBox(ui::mb::Yes);
    host.answerMessageBox(ui::mb::Yes);
    openDialog([&](class frmDicList& d) {
        selectItem(d, "三");
        d.ButtonDelete.press();
        selectItem(d, "一");
        d.ButtonDelete.press();
        addEntry(d, "四", dbFile("4.mdb"));  // the lowest freed slot
        EXPECT_EQ(LexiconList.size(), 4u);
        addEntry(d, "五", dbFile("5.mdb"));  // the other freed slot
        EXPECT_EQ(LexiconList.size(), 4u);
        addEntry(d, "六", dbFile("6.mdb"));  // the spare, and a new spare
        EXPECT_EQ(LexiconList.size(), 5u);
        EXPECT_EQ(items(d.DicList), (V{"五", "四", "二", "六"}));  // in the order of the Shift-JIS tables
        EXPECT_EQ(d.DicList.list(d.DicList.listIndex()), "六");
        EXPECT_EQ(d.Text1.text(), "六");
    });
    EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{"四", file("4.mdb"), 0, 0},
                                          {"二", file("2.mdb"), -1, 0},
                                          {"五", file("5.mdb"), 0, 0},
                                          {"六", file("6.mdb"), 0, 0},
                                          {"", "", 0, 0}}));
}

TEST_F(DicListOkTest, AnEditKeepsTheSlotAndItsCurrentMark)
{
    struct Case {
        const char* what;
        std::string typed;  // the name typed over "Eiwa"
        bool newFile;       // a new file chosen too
        V listed;           // the list afterwards
    } cases[] = {
        {"another name and file", "和英辞典", true, {"和英", "和英辞典"}},
        {"only the letter case and width of the name", "ＥＩＷＡ", false, {"ＥＩＷＡ", "和英"}},
    };
    // Eiwa is the current entry, with Selected -1.
    registerRecords({{"Eiwa", file("a.mdb"), -1}, {"和英", file("b.mdb"), 0}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main = &start();
        if (c.newFile)
            host.answerFileDialog(dbFile("c.mdb"));
        openDialog([&](class frmDicList& d) {
            selectItem(d, "Eiwa");
            d.ButtonChange.press();
            // ＥＩＷＡ differs from Eiwa only in width and letter case, and the test expects it to
            // count as the entry's own name, not a used one.
            d.Text1.setText(c.typed);
            if (c.newFile)
                d.Command1.press();
            d.ButtonOK.press();
            EXPECT_EQ(d.caption(), "辞書設定");
            EXPECT_TRUE(d.DicList.visible());
            EXPECT_EQ(items(d.DicList), c.listed);
            EXPECT_EQ(d.DicList.list(d.DicList.listIndex()), c.typed);  // selected in its sorted place
            EXPECT_EQ(d.EditOrgName, c.typed);
            EXPECT_EQ(d.DicListDirty, -1);
        });
        EXPECT_TRUE(host.boxes.empty());
        // Slot 0 keeps Selected -1 under the typed name; its path changes only when a new file was
        // chosen.
        EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{c.typed, c.newFile ? file("c.mdb") : file("a.mdb"), -1, 0},
                                              {"和英", file("b.mdb"), 0, 0},
                                              {"", "", 0, 0}}));
        resetFrmDicList();
        resetFrmFind();
        wm::testing::resetProgramState();
        host.clearRecords();
    }
}

TEST_F(DicListOkTest, NamesThatShareTheirShiftJisBytesAreOneName)
{
    // Each pair has one Shift-JIS code: lexicons.dat would give both names back as the same
    // text, so the second is a used name, and the first is stored as the file gives it back.
    struct Case {
        // stored is the form lexicons.dat gives back for both names.
        std::string first, second, stored;
    } cases[] = {
        {"〜", "～", "～"}, {"～", "〜", "～"}, {"−", "－", "－"}, {"－", "−", "－"}, {"‖", "∥", "∥"},
        {"∥", "‖", "∥"},   {"¬", "￢", "￢"}, {"￢", "¬", "￢"}, {"—", "―", "―"}, {"―", "—", "―"},
    };
    writeBytes(file("c.mdb"), "db");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " " + c.second);
        // Each name is the symbol followed by 辞書.
        const std::string first = c.first + "辞書", second = c.second + "辞書", stored = c.stored + "辞書";
        main = &start();
        // Two OKs: one for the New refused as a used name and one for the refused rename.
        host.answerMessageBox(ui::mb::OK);
        host.answerMessageBox(ui::mb::OK);
        openDialog([&](class frmDicList& d) {
            addEntry(d, first, file("c.mdb"));
            EXPECT_EQ(d.DicList.list(d.DicList.listIndex()), stored);
            // New with the other form of the name.
            addEntry(d, second, file("c.mdb"));
            // The caption is still that of New, because the refusal kept the entry layout.
            EXPECT_EQ(d.caption(), "新規追加");
            d.ButtonCancel.press();
            // Renaming another entry to it.
            selectItem(d, "英和");
            d.ButtonChange.press();
            d.Text1.setText(second);
            d.ButtonOK.press();
            // The rename was refused, so the dialog is still editing 英和.
            EXPECT_EQ(d.caption(), "編集 - 英和");
            d.ButtonCancel.press();
            // Editing the entry under the form typed first keeps its own name: no message,
            // and the commit finds its slot.
            selectItem(d, stored);
            d.ButtonChange.press();
            d.Text1.setText(first);
            d.ButtonOK.press();
            EXPECT_EQ(d.caption(), "辞書設定");
            EXPECT_EQ(items(d.DicList), (V{stored, "ワエイ", "英和"}));  // symbols sort first
            d.ButtonQuit.press();
        });
        // Both boxes quote second as typed.
        ASSERT_EQ(host.boxes.size(), 2u);
        for (const auto& box : host.boxes) {
            EXPECT_EQ(box.title, "辞書名の重複");
            EXPECT_EQ(box.text, usedNameText(second));
        }
        // Saved and read back: three names, the new one in its stored form.
        EXPECT_EQ(lexiconSlots(), (std::vector<Slot>{{"英和", file("a.mdb"), -1, 0},
                                              {"ワエイ", file("b.mdb"), 0, 0},
                                              {stored, file("c.mdb"), 0, 0},
                                              {"", "", 0, 0}}));
        // 閉じる saved the three records; the new one is written in its stored form.
        EXPECT_EQ(wm::testing::readBytes(file("lexicons.dat")),
                  wm::testing::lexiconRecord("英和", file("a.mdb"), -1) +
                      wm::testing::lexiconRecord("ワエイ", file("b.mdb"), 0) +
                      wm::testing::lexiconRecord(stored, file("c.mdb"), 0));
        // The close saved a third record, so lexicons.dat is rewritten with the two starting
        // records for the next case.
        registerRecords({{"英和", file("a.mdb"), -1}, {"ワエイ", file("b.mdb"), 0}});
        resetFrmDicList();
        resetFrmFind();
        wm::testing::resetProgramState();
        host.clearRecords();
    }
}
