// The new-database dialog: opening from the File menu, the path rules, the creation and its
// report, an existing file left alone, failed creations reported with the path kept, the
// file dialog and closing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dictionary_admin/frm_create_db.h"
#include "engine/paths/new_database.h"
#include "engine/paths/path_rules.h"
#include "platform/db/db.h"
#include "tests/dictionary_admin/database_tools_fixture.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/leftovers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::exists;
using wm::testing::readBytes;
using wm::testing::writeBytes;

namespace {

// Adds nothing of its own; every test below works through the base fixture's helpers, such as
// start, openCreateDB, file, expectBoxes and the recording host.
class CreateDBTest : public wm::testing::DatabaseToolsTest {};

// The report of a creation: the name always with ".mdb".
Notice created(const std::string& name)
{
    // The report always adds a lower-case ".mdb" to the name it is given. In the "the extension
    // replaced" case the file made is Waei.MDB, yet the expected text is built from
    // created("Waei") and reads 「Waei.mdb」.
    return Notice{"データベースファイル「" + name +
                      ".mdb」が無事作成されました。Wordmoorのデータベースとして使用するためには辞書の登録が必要です。\r\n\r\n"
                      "メニューバーのツールから辞書設定を選び、辞書の登録を行ってください。",
                  "新規辞書データベースファイルの作成完了", notice::OKOnly | notice::Information, notice::ExclamationBeep};
}

bool isEmptyDictionary(const std::string& path)
{
    // Both checks must hold: no keys are read from the file, and the dictionary summary is {0, 0}.
    return wm::testing::keysInOrder(path).empty() && db::SummarizeDictionary(path) == db::TableSummary{0, 0};
}

}  // namespace

TEST_F(CreateDBTest, OpensFromTheFileMenuWithTheMainWindowDisabled)
{
    // Later checks read main to see whether the dialog has disabled the main window.
    main = &start();
    // The dialog is modal, so its checks run inside the callback. The checks after openCreateDB
    // are only reached once the dialog has closed.
    openCreateDB([&](class frmCreateDB& d) {
        EXPECT_FALSE(main->enabled());
        EXPECT_EQ(d.caption(), "辞書データベースの新規作成");
        EXPECT_EQ(d.scaleWidth(), 7680);
        EXPECT_EQ(d.scaleHeight(), 1515);
        EXPECT_EQ(d.Label1.caption(), "新規辞書データベースファイル名（ドライブ名、ファイルパスを含む）：");
        EXPECT_EQ(d.Command1.caption(), "...");
        EXPECT_EQ(d.Command1.toolTipText(), "ダイアログボックスを表示してフォルダを指定します");
        EXPECT_EQ(d.Command2.caption(), "作成");
        EXPECT_EQ(d.Command3.caption(), "閉じる");
        using P = std::vector<int>;
        // Gives left, top, width and height in that order, so each expected vector below reads as
        // one control's rectangle.
        auto place = [](const ui::Control& c) { return P{c.left(), c.top(), c.width(), c.height()}; };
        EXPECT_EQ(place(d.Label1), (P{240, 225, 6855, 255}));
        EXPECT_EQ(place(d.Text1), (P{240, 480, 6855, 270}));
        EXPECT_EQ(place(d.Command1), (P{7200, 480, 255, 255}));
        EXPECT_EQ(place(d.Command2), (P{5040, 960, 975, 375}));
        EXPECT_EQ(place(d.Command3), (P{6120, 960, 975, 375}));
        EXPECT_EQ(d.Text1.text(), "");
    });
    // The close box unloads it and enables the main window again.
    EXPECT_TRUE(main->enabled());
    EXPECT_FALSE(frmCreateDBExists());
    // Exactly one modal showing is recorded, under the dialog's name.
    EXPECT_EQ(host.modals, (std::vector<std::string>{"frmCreateDB"}));
}

TEST_F(CreateDBTest, CreatesEmptyDictionariesOneAfterAnother)
{
    main = &start();
    const std::string dir = app.path();
    // answers are queued for the path-rule prompts in the order they appear. The OK for the final
    // box is queued separately. createdAt is the path the file must really have after any repair.
    struct Case {
        const char* what;
        std::string typed;
        std::vector<int> answers;
        std::vector<Notice> boxes;
        std::string createdAt;
    } cases[] = {
        {"a plain path", dir + "/eiwa.mdb", {}, {created("eiwa")}, dir + "/eiwa.mdb"},
        {"blanks around it", "  " + dir + "/blank name.mdb  ", {}, {created("blank name")}, dir + "/blank name.mdb"},
        {"the extension replaced", dir + "/Waei.txt", {notice::OK},
         {PathRuleNotice(PathCaller::New, 7, "TXT"), created("Waei")}, dir + "/Waei.MDB"},
        {"the extension added", dir + "/ending.", {notice::Yes}, {PathRuleNotice(PathCaller::New, 6), created("ending")},
         dir + "/ending.mdb"},
        {"in a dotted folder", dir + "/.hidden/words.mdb", {}, {created("words")}, dir + "/.hidden/words.mdb"},
    };
    // The folder must exist before the loop. The last case checks that a dot in a folder name is
    // not taken for the file's extension.
    std::filesystem::create_directory(dir + "/.hidden");
    openCreateDB([&](class frmCreateDB& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Clears the records of the earlier case, so expectBoxes and the beep checks see only
            // this press.
            host.clearRecords();
            for (int a : c.answers)
                host.answerMessageBox(a);
            // This OK answers the creation report, which comes after any rule prompt.
            host.answerMessageBox(notice::OK);
            d.Text1.setText(c.typed);
            d.Command2.press();
            expectBoxes(c.boxes);
            ASSERT_TRUE(exists(c.createdAt));
            EXPECT_TRUE(isEmptyDictionary(c.createdAt));
            // A success empties the box but keeps the dialog open, so the next case types into the
            // same dialog.
            EXPECT_EQ(d.Text1.text(), "");
            EXPECT_TRUE(d.visible());
        }
        // The box is empty after a success: another press names the empty path.
        host.clearRecords();
        host.answerMessageBox(notice::OK);
        // The box is empty after the last success, so this press checks the empty path.
        d.Command2.press();
        expectBoxes({PathRuleNotice(PathCaller::New, 1)});
    });
    // Nothing is registered.
    EXPECT_EQ(LexiconList.size(), 0u);
    // Creating a database registers nothing. The list file stays empty, as the check above shows
    // for LexiconList.
    EXPECT_EQ(readBytes(file("lexicons.dat")), "");
    // Every queued answer must have been used. A rule prompt that never appeared would leave an
    // answer behind and fail here.
    host.expectAllAnswersUsed();
}

TEST_F(CreateDBTest, AnExistingFileIsNeverTouched)
{
    main = &start();
    // The two names differ only in case. Both exist side by side only on a case-sensitive file
    // system.
    writeBytes(file("old.mdb"), "keep");
    writeBytes(file("old.MDB"), "keep too");
    openCreateDB([&](class frmCreateDB& d) {
        host.answerMessageBox(notice::OK);
        // The leading blank is trimmed for the check, but the box keeps the text exactly as typed.
        d.Text1.setText(" " + file("old.mdb"));
        d.Command2.press();
        expectBoxes({ExistingFileNotice(PathCaller::New, file("old.mdb"))});
        EXPECT_EQ(d.Text1.text(), " " + file("old.mdb"));

        // A repair is written into the box before the existing file refuses it.
        host.clearRecords();
        host.answerMessageBox(notice::OK);
        host.answerMessageBox(notice::OK);
        // old.txt is repaired to old.MDB, and that repair is written into the box. The repaired
        // name then matches the second existing file and is refused.
        d.Text1.setText(file("old.txt"));
        d.Command2.press();
        expectBoxes({PathRuleNotice(PathCaller::New, 7, "TXT"), ExistingFileNotice(PathCaller::New, file("old.MDB"))});
        EXPECT_EQ(d.Text1.text(), file("old.MDB"));
    });
    // Both files keep their bytes, so a refusal never opens or truncates an existing database.
    EXPECT_EQ(readBytes(file("old.mdb")), "keep");
    EXPECT_EQ(readBytes(file("old.MDB")), "keep too");
    host.expectAllAnswersUsed();
}

// A path the dictionary settings could not register (a character Shift-JIS cannot hold, more
// than 255 Shift-JIS bytes) is refused before anything is made, once the rules have repaired it.
TEST_F(CreateDBTest, APathTheRegistrationWouldRefuseIsRefusedBeforeAnythingIsMade)
{
    main = &start();
    const std::string dir = app.path() + "/";
    // The names are sorted so the before and after lists compare equal whatever order the
    // directory is read in.
    const auto filesInDir = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(app.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = filesInDir();
    // Sized so that dir + longName + ".mdb" is exactly 255 bytes. For a 20-byte dir, longName is
    // 231 bytes, and 20 + 231 + 4 = 255. One more "n" makes the 256 bytes the second case reports.
    const std::string longName(255 - dir.size() - 4, 'n');  // with ".mdb": 255 bytes
    struct Case {
        const char* what;
        std::string typed;
        std::vector<int> answers;
        std::vector<Notice> boxes;
        // The box keeps the typed text after a refusal. A repaired path is shown repaired: blanks
        // trimmed and an extension added or replaced.
        std::string shown;  // in the box afterwards
    } cases[] = {
        {"characters outside Shift-JIS", dir + "𠮷😀.mdb", {},
         {Notice{"新規のWordmoor辞書ファイルのパスに使用できない文字が含まれています！ (文字: 𠮷)\r\n\r\n"
                 "辞書の登録に使えるのは、シフトJISで表すことのできる文字だけのファイルパスです。\r\n"
                 "フォルダ名とファイル名にこの文字を含まないファイルパスを指定してください。",
                 "不適切なファイルパス", notice::Exclamation, notice::ExclamationBeep}},
         dir + "𠮷😀.mdb"},
        {"one byte too long", dir + longName + "n.mdb", {},
         {Notice{"新規のWordmoor辞書ファイルのパスが長すぎます！ (文字長: 256 バイト)\r\n\r\n"
                 "辞書の登録に使えるファイルパスの長さは半角文字一文字を１、全角文字一文字を２\r\n"
                 "と計算して、合計が２５５文字(バイト)以内です。\r\n"
                 "ファイルパスを短くして指定し直してください。",
                 "不適切なファイルパス長", notice::Exclamation, notice::ExclamationBeep}},
         dir + longName + "n.mdb"},
        {"too long once repaired", " " + dir + longName + "n.", {notice::Yes},
         {PathRuleNotice(PathCaller::New, 6), UnregistrablePathNotice(PathCaller::New, {256, ""})}, dir + longName + "n.mdb"},
        {"outside Shift-JIS once repaired", dir + "😀.txt", {notice::OK},
         {PathRuleNotice(PathCaller::New, 7, "TXT"), UnregistrablePathNotice(PathCaller::New, {0, "😀"})}, dir + "😀.MDB"},
    };
    openCreateDB([&](class frmCreateDB& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            host.clearRecords();
            for (int a : c.answers)
                host.answerMessageBox(a);
            host.answerMessageBox(notice::OK);
            d.Text1.setText(c.typed);
            d.Command2.press();
            expectBoxes(c.boxes);
            EXPECT_EQ(d.Text1.text(), c.shown);
            // No case leaves a file behind, not even a partial database.
            EXPECT_EQ(filesInDir(), before);
        }
        // 255 bytes are made.
        host.clearRecords();
        host.answerMessageBox(notice::OK);
        // The boundary on the other side: exactly 255 bytes passes and is created.
        d.Text1.setText(dir + longName + ".mdb");
        d.Command2.press();
        expectBoxes({created(longName)});
        EXPECT_TRUE(isEmptyDictionary(dir + longName + ".mdb"));
    });
    host.expectAllAnswersUsed();
}

// A name the registration takes (Shift-JIS counts two bytes for あ) may still be longer than
// the file system allows in UTF-8 (three bytes): it is refused as too long, with its length
// in bytes and the limit, before anything is made; not as a folder that cannot be read.
TEST_F(CreateDBTest, ANameTooLongForTheFileSystemIsRefusedWithItsLengthAndTheLimit)
{
    main = &start();
    const std::string dir = app.path() + "/";
    std::string name;
    // Each あ is two bytes in Shift-JIS but three in UTF-8. The name is 90 × 3 + 4 = 274 bytes on
    // disk, the length the report gives.
    for (int i = 0; i < 90; ++i)
        name += "あ";
    // Guards the test's premise. If the Shift-JIS length passed 255, the registration rule would
    // refuse the path before the file-system limit was reached.
    ASSERT_LE(dir.size() + 2 * 90 + 4, 255u) << "the registration would refuse the path first";
    // The limit is read from the test folder's file system, so the expected text matches the
    // machine that runs it.
    const std::string limit = std::to_string(wm::testing::databaseNameLimit(app.path()));
    const std::vector<std::string> before = wm::testing::namesIn(app.path());
    openCreateDB([&](class frmCreateDB& d) {
        host.answerMessageBox(notice::OK);
        d.Text1.setText(dir + name + ".mdb");
        d.Command2.press();
        expectBoxes({Notice{"新規のWordmoor辞書ファイルのファイル名「" + name +
                                ".mdb」が長すぎるため、ファイルシステムで使用できません！\r\n\r\n"
                                "ファイル名の長さ： 274 バイト\r\nファイルシステムの上限： " + limit +
                                " バイト\r\n\r\nファイル名を短くして指定し直してください。",
                            "ファイル名の長さ超過", notice::Exclamation, notice::ExclamationBeep}});
        EXPECT_EQ(d.Text1.text(), dir + name + ".mdb");
        // The refusal creates nothing, including any database file or journal.
        EXPECT_EQ(wm::testing::namesIn(app.path()), before);
    });
    host.expectAllAnswersUsed();
}

// A name leaves room for the journal SQLite keeps beside a database ("-journal", 8 bytes): a
// name of NAME_MAX less 8 bytes is created, one a byte longer refused with its length and
// that limit, nothing made.
TEST_F(CreateDBTest, ANameAtTheLimitIsCreatedAndOneAByteLongerIsRefused)
{
    main = &start();
    const std::size_t limit = wm::testing::databaseNameLimit(app.path());
    // Two names exactly one byte apart, on either side of the limit.
    const std::string atLimit = wm::testing::nameOfLength(limit), over = wm::testing::nameOfLength(limit + 1);
    const std::vector<std::string> before = wm::testing::namesIn(app.path());
    openCreateDB([&](class frmCreateDB& d) {
        host.answerMessageBox(notice::OK);
        // The longer name goes first. Its refusal must leave the folder unchanged before the name
        // at the limit is created.
        d.Text1.setText(file(over));
        d.Command2.press();
        expectBoxes({TooLongNameNotice("新規のWordmoor辞書ファイル", {false, true, over, limit + 1, limit})});
        EXPECT_EQ(d.Text1.text(), file(over));
        EXPECT_EQ(wm::testing::namesIn(app.path()), before);

        host.clearRecords();
        host.answerMessageBox(notice::OK);
        d.Text1.setText(file(atLimit));
        d.Command2.press();
        expectBoxes({NewDatabaseCreatedNotice(file(atLimit))});
        // As with any success, the box is emptied.
        EXPECT_EQ(d.Text1.text(), "");
    });
    host.expectAllAnswersUsed();
    // Checked after the dialog has closed: the file made at the limit is an empty dictionary.
    EXPECT_EQ(db::SummarizeDictionary(file(atLimit)), (db::TableSummary{0, 0}));
}

TEST_F(CreateDBTest, AFailedCreationIsReportedAndTheDialogKeepsItsPath)
{
    main = &start();
    // May be empty when the machine offers no folder that refuses a new file. That case is then
    // skipped.
    const std::string unwritable = unwritableFolder();
    // A folder stands where the database file would go.
    std::filesystem::create_directory(file("folder.mdb"));
    // A plain file used as a folder, so whether the path exists cannot be checked.
    writeBytes(file("plain"), "a file");
    struct Case {
        const char* what;
        std::string path;
        std::string titleOfBox;
    } cases[] = {
        {"a folder that does not exist", file("missing/new.mdb"), "新規辞書データベースファイルの作成失敗"},
        {"a folder stands at the path", file("folder.mdb"), "新規辞書データベースファイルの作成失敗"},
        {"an unwritable folder", unwritable.empty() ? "" : unwritable + "/new.mdb", "新規辞書データベースファイルの作成失敗"},
        {"a path through a file", file("plain/new.mdb"), "ファイルパスの確認不可"},
    };
    openCreateDB([&](class frmCreateDB& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.path.empty())
                continue;  // no folder on this machine that refuses a new file
            host.clearRecords();
            host.answerMessageBox(notice::OK);
            d.Text1.setText(c.path);
            d.Command2.press();
            // Each failure shows one box only, with no rule prompt before it.
            ASSERT_EQ(host.boxes.size(), 1u);
            EXPECT_EQ(host.boxes[0].title, c.titleOfBox);
            EXPECT_EQ(host.boxes[0].icon(), notice::Exclamation);
            EXPECT_EQ(host.beeps, (std::vector<int>{notice::ExclamationBeep}));
            // A path running through a file is reported as one whose existence cannot be checked.
            // The other failures share the creation-failure title.
            if (c.titleOfBox == "ファイルパスの確認不可")
                EXPECT_EQ(host.boxes[0].text, ExistenceUnknownNotice(PathCaller::New, c.path).text);
            else
                EXPECT_EQ(host.boxes[0].text.rfind("データベースファイル「" + c.path +
                                                       "」を作成できませんでした。\r\n\r\n"
                                                       "フォルダがあるか、書き込みが許可されているか、ディスクに空きがあるかを確認してください。\r\n",
                                                   0),
                          0u)
                    << host.boxes[0].text;
            // The path stays in the box after any failure, so it can be corrected and tried again.
            EXPECT_EQ(d.Text1.text(), c.path);
        }
    });
    // A failed creation makes no folders on the way.
    EXPECT_FALSE(exists(file("missing")));
    // The folder standing at the path is still empty.
    EXPECT_EQ(std::filesystem::directory_iterator(file("folder.mdb")) == std::filesystem::directory_iterator(), true);
    if (!unwritable.empty()) {
        EXPECT_FALSE(exists(unwritable + "/new.mdb"));
    }
    EXPECT_EQ(readBytes(file("plain")), "a file");
}

// The log or the hot journal of another database's killed writer beside the name typed: it
// may hold the only copy of that database's rows, and SQLite would delete it when it first
// read a new file there. 作成 reports it, naming it; nothing is made, the file stays byte
// for byte, and the dialog keeps its path.
TEST_F(CreateDBTest, NothingIsMadeBesideAnotherDatabasesLogOrHotJournal)
{
    main = &start();
    // A second folder that stands for the other database the killed writer belonged to.
    wm::testing::TempDir elsewhere;
    const std::string path = file("neww.mdb");
    openCreateDB([&](class frmCreateDB& d) {
        for (const auto f : {wm::testing::KilledWritersFile::Log, wm::testing::KilledWritersFile::HotJournal}) {
            SCOPED_TRACE(wm::testing::killedWritersFileName(f));
            // The side file takes the typed path plus the ending of a log or a journal.
            const std::string side = path + wm::testing::endingOf(f);
            ASSERT_TRUE(wm::testing::leaveKilledWritersFile(f, side, elsewhere.path()));
            // A copy of the bytes taken before the press, for the byte-by-byte comparison after
            // it.
            const std::string bytes = readBytes(side);
            host.clearRecords();
            host.answerMessageBox(notice::OK);
            d.Text1.setText(path);
            d.Command2.press();
            // The report names both the database path and the side file. Its second part says the
            // side file was left by another database.
            expectBoxes({Notice{"データベースファイル「" + path + "」を作成できませんでした。\r\n\r\n"
                                "辞書データベース '" + path + "' を作成できません。そばにある '" + side +
                                    "' はこの辞書のファイルではありません（この名前のデータベースはまだないため、"
                                    "ほかのデータベースが残したファイルです）。"
                                    "このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。",
                                "新規辞書データベースファイルの作成失敗", notice::Exclamation, notice::ExclamationBeep}});
            EXPECT_EQ(d.Text1.text(), path);
            EXPECT_TRUE(readBytes(side) == bytes) << "the file was changed or removed";
            // Collects every file starting with "neww" to show that only the side file exists: no
            // database and no other companion file was made.
            std::vector<std::string> made;
            for (const auto& e : std::filesystem::directory_iterator(app.path()))
                if (e.path().filename().string().rfind("neww", 0) == 0)
                    made.push_back(e.path().filename().string());
            EXPECT_EQ(made, (std::vector<std::string>{"neww.mdb" + std::string(wm::testing::endingOf(f))}));
            // Removed so the next kind of file starts beside a clean path.
            std::filesystem::remove(side);
        }
    });
    host.expectAllAnswersUsed();
}

TEST_F(CreateDBTest, TheFileDialogFillsOrEmptiesTheBox)
{
    main = &start();
    openCreateDB([&](class frmCreateDB& d) {
        // A typed path the dialog must neither start from nor keep.
        d.Text1.setText("/typed/before.mdb");
        // The padded answer is trimmed before it fills the box.
        host.answerFileDialog(std::string("  /chosen/new.mdb "));
        d.Command1.press();
        EXPECT_EQ(d.Text1.text(), "/chosen/new.mdb");
        host.answerFileDialog(std::nullopt);
        // A cancelled dialog empties the box rather than keeping the earlier path.
        d.Command1.press();
        EXPECT_EQ(d.Text1.text(), "");
        ASSERT_EQ(host.fileDialogs.size(), 2u);
        for (const ui::FileDialogRequest& r : host.fileDialogs) {
            // Both requests are save dialogs that prompt before creating. The filter offers only
            // .mdb files.
            EXPECT_TRUE(r.save);
            EXPECT_EQ(r.title, "Wordmoor辞書データベースファイル");
            EXPECT_EQ(r.filter, "データベース ファイル (*.mdb) | *.mdb");
            EXPECT_EQ(r.filterIndex, 1);
            EXPECT_TRUE(r.createPrompt);
            EXPECT_EQ(r.fileName, "");  // never starts from the typed path
        }
    });
    host.expectAllAnswersUsed();
}

TEST_F(CreateDBTest, CloseUnloadsAndTheNextOpeningStartsEmpty)
{
    main = &start();
    openCreateDB([&](class frmCreateDB& d) {
        // Text left in the box must not carry over to the next opening.
        d.Text1.setText("/left/behind.mdb");
        // Command3 closes the dialog from inside the callback. The dialog is unloaded at once and
        // the main window enabled.
        d.Command3.press();
        EXPECT_TRUE(d.isUnloaded());
        EXPECT_TRUE(main->enabled());
    });
    // The new opening is a fresh load, with an empty box.
    openCreateDB([&](class frmCreateDB& d) { EXPECT_EQ(d.Text1.text(), ""); });
    EXPECT_TRUE(main->enabled());
    // Neither closing showed a box.
    EXPECT_TRUE(host.boxes.empty());
}
