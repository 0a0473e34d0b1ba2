// The compaction window: opening from the File menu, the rows and the proposed backup path,
// the no-backup option, the checks of スタート, the processing view, the report, failures
// that leave the database as it was, and closing refused while the compaction runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dictionary_admin/frm_db_compress.h"
#include "engine/errors.h"
#include "engine/paths/compact_checks.h"
#include "engine/paths/path_rules.h"
#include "engine/settings/app_files.h"
#include "engine/settings/lexicon_list.h"
#include "platform/db/db.h"
#include "platform/db/search_indexes.h"
#include "platform/text/file_io.h"
#include "platform/ui/app.h"
#include "tests/dictionary_admin/database_tools_fixture.h"
#include "tests/support/build_gate.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::exists;
using wm::testing::readBytes;
using wm::testing::writeBytes;

namespace {

using V = std::vector<std::string>;

class DBCompressTest : public wm::testing::DatabaseToolsTest {
protected:
    // Two registered dictionaries, the first current; the window opened on them.
    void registerTwo()
    {
        registerRecords({{"英和", file("eiwa.mdb"), -1}, {"和英", file("waei.mdb"), 0}});
        main = &start();
    }
    // The database files and hidden entries in the application folder, sorted.
    V folderNames()
    {
        V out;
        for (const auto& e : std::filesystem::directory_iterator(app.path())) {
            const std::string name = e.path().filename().string();
            if (name.front() == '.' || e.path().extension() == ".mdb")
                out.push_back(name);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool normalView(class frmDBCompress& d)
    {
        for (ui::Control* c : std::initializer_list<ui::Control*>{&d.Combo1, &d.Text1, &d.Check1, &d.Command1, &d.Command2,
                                                                  &d.Command3, &d.Label1, &d.Label2, &d.Label3})
            if (!c->visible())
                return false;
        return !d.Label4.visible() && !d.Label5.visible() && d.Label4.caption().empty() && d.enabled() &&
               d.Processing == 0 && ui::mousePointer() == ui::MousePointer::Default;
    }
};

}  // namespace

TEST_F(DBCompressTest, OpensWithEveryRegisteredPathAndNoRowChosen)
{
    registerTwo();
    openCompress([&](class frmDBCompress& d) {
        EXPECT_FALSE(main->enabled());
        EXPECT_EQ(d.caption(), "データベースの最適化");
        // 915 twips wider than drawn, for the name line of a name of up to 12 characters.
        EXPECT_EQ(d.scaleWidth(), 7980);
        // The rows below the name line sit 180 twips lower, to give a long name two lines.
        EXPECT_EQ(d.scaleHeight(), 2640);
        EXPECT_EQ(comboItems(d.Combo1), (V{file("eiwa.mdb"), file("waei.mdb")}));
        EXPECT_EQ(d.Combo1.listIndex(), -1);
        EXPECT_EQ(d.Label1.caption(), "");
        EXPECT_EQ(d.Text1.text(), "");
        EXPECT_EQ(d.Check1.value(), 0);
        EXPECT_EQ(d.Label3.caption(), "最適化するデータベースファイル：");
        EXPECT_EQ(d.Label2.caption(), "バックアップファイル：");
        EXPECT_EQ(d.Check1.caption(), "バックアップファイルを作成しない");
        EXPECT_EQ(d.Command1.toolTipText(), "ダイアログ ボックスを表示します");
        EXPECT_EQ(d.Command2.caption(), "スタート");
        EXPECT_EQ(d.Command3.caption(), "閉じる");
        using P = std::vector<int>;
        auto place = [](const ui::Control& c) { return P{c.left(), c.top(), c.width(), c.height()}; };
        EXPECT_EQ(place(d.Label3), (P{120, 105, 3255, 255}));
        EXPECT_EQ(place(d.Combo1).at(0), 120);
        EXPECT_EQ(place(d.Combo1).at(1), 360);
        EXPECT_EQ(place(d.Combo1).at(2), 7770);
        EXPECT_EQ(place(d.Label1), (P{120, 690, 7770, 555}));
        EXPECT_EQ(place(d.Label2), (P{120, 1245, 1935, 255}));
        EXPECT_EQ(place(d.Text1), (P{120, 1500, 7410, 270}));
        EXPECT_EQ(place(d.Command1), (P{7635, 1500, 255, 255}));
        EXPECT_EQ(place(d.Check1), (P{120, 1860, 3615, 255}));
        EXPECT_EQ(place(d.Command2), (P{5835, 2100, 975, 375}));
        EXPECT_EQ(place(d.Command3), (P{6915, 2100, 975, 375}));
        EXPECT_EQ(place(d.Label4), (P{0, 120, 4500, 480}));
        EXPECT_EQ(place(d.Label5), (P{0, 600, 4500, 375}));
        EXPECT_TRUE(normalView(d));
        d.Command3.press();
        EXPECT_TRUE(d.isUnloaded());
    });
    EXPECT_TRUE(main->enabled());
    EXPECT_EQ(host.modals, (V{"frmDBCompress"}));
}

TEST_F(DBCompressTest, ChoosingARowProposesTheBackupAndUnticksTheOption)
{
    registerTwo();
    // A slot freed in the dictionary settings and not yet saved is an empty row.
    LexiconList.insert(LexiconList.begin() + 1, LexiconRec{"", "", 0, -1});
    openCompress([&](class frmDBCompress& d) {
        EXPECT_EQ(comboItems(d.Combo1), (V{file("eiwa.mdb"), "", file("waei.mdb")}));
        d.Combo1.setListIndex(2);
        EXPECT_EQ(d.Label1.caption(), "このデータベースファイルは辞書名が「和英」として使用されています。");
        EXPECT_EQ(d.Text1.text(), file("BKUP_waei.mdb"));
        d.Check1.setValue(1);
        EXPECT_FALSE(d.Text1.enabled());
        EXPECT_EQ(d.Label2.foreColor(), ui::kGrayText);
        EXPECT_EQ(d.Check1.foreColor(), ui::kGrayText);
        EXPECT_EQ(d.Text1.text(), file("BKUP_waei.mdb"));  // the path stays in the box
        d.Combo1.setListIndex(0);
        EXPECT_EQ(d.Label1.caption(), "このデータベースファイルは辞書名が「英和」として使用されています。");
        EXPECT_EQ(d.Text1.text(), file("BKUP_eiwa.mdb"));
        EXPECT_EQ(d.Check1.value(), 0);
        EXPECT_TRUE(d.Text1.enabled());
        EXPECT_EQ(d.Label2.foreColor(), ui::kButtonText);
        EXPECT_EQ(d.Check1.foreColor(), ui::kButtonText);
        d.Combo1.setListIndex(1);
        EXPECT_EQ(d.Label1.caption(), "このデータベースファイルは辞書名が「」として使用されています。");
        EXPECT_EQ(d.Text1.text(), "BKUP_");
        // Typing into the list is discarded.
        int key = 'x';
        d.Combo1.KeyPress(key);
        EXPECT_EQ(key, 0);
    });
}

TEST_F(DBCompressTest, StartRefusesAnEmptyOrMissingDatabase)
{
    registerTwo();
    LexiconList.insert(LexiconList.begin() + 1, LexiconRec{"", "", 0, -1});
    std::filesystem::remove(file("waei.mdb"));
    const Notice empty{
        "最適化を行うファイルのファイルパスならびにファイル名が指定されていません！\r\n\r\nリストの中からファイルを指定してください。",
        "最適化ファイル名なし", notice::Exclamation, notice::ExclamationBeep};
    openCompress([&](class frmDBCompress& d) {
        host.answerMessageBox(notice::OK);
        d.Command2.press();  // no row chosen
        expectBoxes({empty});
        host.clearRecords();
        host.answerMessageBox(notice::OK);
        d.Combo1.setListIndex(1);  // the empty row
        d.Command2.press();
        expectBoxes({empty});
        host.clearRecords();
        host.answerMessageBox(notice::OK);
        d.Combo1.setListIndex(2);
        d.Command2.press();
        expectBoxes({Notice{"「" + file("waei.mdb") +
                                "」は存在しません！\r\n\r\n"
                                "このファイルは辞書の設定後に名前が変更されたか別のフォルダに移動、または削除された可能性があります。",
                            "最適化ファイルなし", notice::Question, notice::QuestionBeep}});
        EXPECT_TRUE(normalView(d));
        EXPECT_EQ(host.doEventsCount, 0);
    });
    host.expectAllAnswersUsed();
}

TEST_F(DBCompressTest, CompactsWithABackupAndReportsBothSizes)
{
    registerTwo();
    const std::string db = file("eiwa.mdb"), bk = file("BKUP_eiwa.mdb");
    const std::string old = readBytes(db);
    const auto keys = wm::testing::keysInOrder(db);
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        bool sawProcessing = false;
        host.onDoEvents = [&] {
            if (sawProcessing)
                return;
            sawProcessing = true;
            EXPECT_EQ(d.Processing, 1);
            EXPECT_EQ(d.Label4.caption(), "データベース「eiwa.mdb」の最適化処理中です。");
            EXPECT_EQ(d.Label5.caption(), "しばらくお待ちください．．．");
            EXPECT_TRUE(d.Label4.visible());
            EXPECT_TRUE(d.Label5.visible());
            for (ui::Control* c : std::initializer_list<ui::Control*>{&d.Combo1, &d.Text1, &d.Check1, &d.Command1,
                                                                      &d.Command2, &d.Command3, &d.Label1, &d.Label2, &d.Label3})
                EXPECT_FALSE(c->visible()) << c->name();
            EXPECT_EQ(d.width(), 4800);
            EXPECT_EQ(d.height(), 1500);
            EXPECT_FALSE(d.enabled());
        };
        const auto compact = d.Steps.compact;
        d.Steps.compact = [&](const std::string& a, const std::string& b) {
            EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Hourglass);
            compact(a, b);
        };
        const int width = d.width(), height = d.height();
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        EXPECT_TRUE(sawProcessing);
        expectBoxes({CompactionDoneNotice(old.size(), *text::fileSize(db))});
        EXPECT_TRUE(d.visible());
        EXPECT_TRUE(normalView(d));
        EXPECT_EQ(d.width(), width);
        EXPECT_EQ(d.height(), height);
        // The choices stay: a second start meets the backup of the first.
        EXPECT_EQ(d.Text1.text(), bk);
        host.clearRecords();
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({ExistingFileNotice(PathCaller::Backup, bk)});
        EXPECT_FALSE(main->enabled()) << "the main window waits for the compaction window to close";
    });
    EXPECT_TRUE(main->enabled());
    EXPECT_EQ(readBytes(bk), old);
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
    EXPECT_EQ(folderNames(), (V{"BKUP_eiwa.mdb", "eiwa.mdb", "waei.mdb"}));
    host.expectAllAnswersUsed();
}

// Dictionaries another program switched to write-ahead-log mode: the current one with rows
// that program committed into its log before it was killed (the main window has read them),
// the other with no log left. Both compact, the first with a backup, the second without;
// every row is in the results and in the backup, both stay in their mode and whole once
// every connection has closed, and no -wal or -shm file stays beside them.
TEST_F(DBCompressTest, DictionariesInWalModeKeepEveryRowWithAndWithoutABackup)
{
    const std::string eiwa = file("eiwa.mdb"), waei = file("waei.mdb"), bk = file("BKUP_eiwa.mdb");
    registerRecords({{"英和", eiwa, -1}, {"和英", waei, 0}});
    ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(eiwa, 300, "logged-"));
    wm::testing::makeSqliteFile(waei, "PRAGMA journal_mode=WAL");
    main = &start();
    main->txtFind.setText("logged-1");
    ASSERT_FALSE(listRows().empty());
    const auto eiwaKeys = wm::testing::keysInOrder(eiwa), waeiKeys = wm::testing::keysInOrder(waei);
    ASSERT_EQ(eiwaKeys.size(), 2u + 300u - 43u);
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        // The size before is that of the file holding every row, which the backup copies.
        expectBoxes({CompactionDoneNotice(*text::fileSize(bk), *text::fileSize(eiwa))});

        host.clearRecords();
        d.Combo1.setListIndex(1);
        d.Check1.setValue(1);
        const std::uint64_t before = *text::fileSize(waei);
        host.answerMessageBox(notice::OK);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({NoBackupConfirmNotice(), CompactionDoneNotice(before, *text::fileSize(waei))});
    });
    host.expectAllAnswersUsed();
    db::CloseAllKeptConnections();
    for (const std::string& path : {eiwa, bk, waei})
        EXPECT_EQ(wm::testing::integrityInOwnProcess(path), "ok") << path;
    EXPECT_TRUE(wm::testing::walHeader(eiwa));
    EXPECT_TRUE(wm::testing::walHeader(waei));
    EXPECT_EQ(wm::testing::keysInOrder(eiwa), eiwaKeys);
    EXPECT_EQ(wm::testing::keysInOrder(bk), eiwaKeys);
    EXPECT_EQ(wm::testing::keysInOrder(waei), waeiKeys);
    db::CloseAllKeptConnections();
    for (const auto& e : std::filesystem::directory_iterator(app.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name.size() < 4 || (name.substr(name.size() - 4) != "-wal" && name.substr(name.size() - 4) != "-shm"))
            << name;
    }
    // The main window reads the compacted dictionary.
    main->txtFind.setText("logged-2");
    EXPECT_FALSE(listRows().empty());
}

// The user deleted an older backup by hand; SQLite's side files of it stayed: the log of a
// writer in write-ahead-log mode that was killed (with rows of its own), or the hot journal
// of a killed writer of another dictionary. Either would be rolled into a new backup of that
// name: スタート refuses, naming the file left, before anything is made; nothing there is
// removed and the dictionary is as it was. With the no-backup option the run goes on.
TEST_F(DBCompressTest, ABackupBesideTheLogOrJournalOfAnEarlierDatabaseIsRefusedAndNothingIsMade)
{
    registerTwo();
    const std::string db = file("eiwa.mdb"), bk = file("BKUP_eiwa.mdb");
    const std::string before = readBytes(db);
    const auto keys = wm::testing::keysInOrder(db);
    struct Case {
        const char* what;
        bool (*leave)(const std::string&, int, const std::string&);
        const char* side;
    } cases[] = {{"a log with rows of its own", wm::testing::commitInWalAndGetKilled, "-wal"},
                 {"a hot journal of another dictionary", wm::testing::writeInJournalAndGetKilled, "-journal"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::makeDictionary(bk, {{"earlier", "", 1, "以前のバックアップ", ""}});
        ASSERT_TRUE(c.leave(bk, 2000, "stale-"));
        db::CloseAllKeptConnections();
        std::filesystem::remove(bk);
        const std::string leftover = bk + c.side;
        const std::string leftoverBytes = readBytes(leftover);
        const V names = folderNames();
        openCompress([&](class frmDBCompress& d) {
            d.Combo1.setListIndex(0);
            host.clearRecords();
            host.answerMessageBox(notice::OK);
            d.Command2.press();
            expectBoxes({LeftoverSideFileNotice(bk, leftover)});
            EXPECT_EQ(host.doEventsCount, 0);
            EXPECT_TRUE(normalView(d));
            EXPECT_EQ(d.Text1.text(), bk);
            d.Command3.press();
        });
        EXPECT_EQ(folderNames(), names);
        EXPECT_FALSE(exists(bk));
        EXPECT_EQ(readBytes(leftover), leftoverBytes);
        EXPECT_EQ(readBytes(db), before);
        for (const auto& e : std::filesystem::directory_iterator(app.path()))
            if (e.path().filename().string().rfind("BKUP_eiwa.mdb", 0) == 0)
                std::filesystem::remove(e.path());
    }
    // Without a backup nothing is written under that name: the leftover is no reason to stop.
    wm::testing::writeBytes(bk + "-wal", "left");
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        d.Check1.setValue(1);
        host.clearRecords();
        host.answerMessageBox(notice::OK);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(host.boxes.back().title, "最適化完了");
        d.Command3.press();
    });
    EXPECT_EQ(readBytes(bk + "-wal"), "left");
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
    host.expectAllAnswersUsed();
}

// A backup path longer than its file system allows is refused with its length in bytes and
// the limit before anything is made: a name too long, and a path too long through folders
// that are still to be made.
// A dictionary named at the limit a database's name has (NAME_MAX less the 8 bytes of
// SQLite's "-journal") is searched and compacted: the backup the window proposes ("BKUP_" and
// its name) is 5 bytes longer and refused with its length and that limit, before anything is
// made; one the user shortens to the limit is made, and both hold every entry.
TEST_F(DBCompressTest, ADictionaryNamedAtTheLimitIsCompactedWithABackupNameTheUserShortens)
{
    const std::size_t limit = wm::testing::databaseNameLimit(app.path());
    const std::string name = wm::testing::nameOfLength(limit), db = file(name);
    const std::string shortened = file("BKUP_" + wm::testing::nameOfLength(limit - 5));
    registerRecords({{"英和", db, -1}});
    main = &start();
    main->txtFind.setText("b");
    EXPECT_EQ(listRows(), (V{"banana"}));
    const auto keys = wm::testing::keysInOrder(db);
    db::CloseAllKeptConnections();
    const V names = folderNames();
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        EXPECT_EQ(d.Text1.text(), file("BKUP_" + name));
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({TooLongNameNotice("バックアップファイル", {false, true, "BKUP_" + name, limit + 5, limit})});
        EXPECT_TRUE(normalView(d));
        EXPECT_EQ(folderNames(), names);

        host.clearRecords();
        d.Text1.setText(shortened);
        const std::string before = readBytes(db);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({CompactionDoneNotice(before.size(), *text::fileSize(db))});
        d.Command3.press();
    });
    host.expectAllAnswersUsed();
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
    EXPECT_EQ(wm::testing::keysInOrder(shortened), keys);
    main->txtFind.setText("");
    main->txtFind.setText("a");
    EXPECT_EQ(listRows(), (V{"apple", "banana"}));
}

TEST_F(DBCompressTest, ABackupNameOrPathTooLongForTheFileSystemIsRefusedBeforeAnythingIsMade)
{
    registerTwo();
    const std::string db = file("eiwa.mdb");
    const std::string before = readBytes(db);
    const std::size_t nameMax = static_cast<std::size_t>(::pathconf(app.path().c_str(), _PC_NAME_MAX));
    const std::size_t pathMax = static_cast<std::size_t>(::pathconf(app.path().c_str(), _PC_PATH_MAX));
    const std::string longName = std::string(nameMax - 3, 'b') + ".mdb";
    std::string deep = app.path();
    while (deep.size() < pathMax)
        deep += "/" + std::string(200, 'd');
    deep += "/BKUP_eiwa.mdb";
    struct Case {
        const char* what;
        std::string backup;
        sys::TooLongName tooLong;
    } cases[] = {
        {"a name", file(longName), {false, true, longName, nameMax + 1, wm::testing::databaseNameLimit(app.path())}},
        {"a path", deep, {true, false, deep, deep.size(), wm::testing::databasePathLimit()}},
    };
    const V names = folderNames();
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            host.clearRecords();
            host.answerMessageBox(notice::OK);
            d.Text1.setText(c.backup);
            d.Command2.press();
            expectBoxes({TooLongNameNotice("バックアップファイル", c.tooLong)});
            EXPECT_EQ(host.doEventsCount, 0);
            EXPECT_TRUE(normalView(d));
        }
        EXPECT_EQ(TooLongNameNotice("バックアップファイル", cases[1].tooLong),
                  (Notice{"バックアップファイルのパスが長すぎるため、ファイルシステムで使用できません！\r\n\r\n"
                          "パスの長さ： " + std::to_string(deep.size()) + " バイト\r\nファイルシステムの上限： " +
                              std::to_string(wm::testing::databasePathLimit()) +
                              " バイト\r\n\r\nファイルパスを短くして指定し直してください。",
                          "ファイルパスの長さ超過", notice::Exclamation, notice::ExclamationBeep}));
        d.Command3.press();
    });
    EXPECT_EQ(folderNames(), names);
    EXPECT_FALSE(exists(app.path() + "/" + std::string(200, 'd')));
    EXPECT_EQ(readBytes(db), before);
    host.expectAllAnswersUsed();
}

// A dictionary another program switched to write-ahead-log mode, compacted with and without a
// backup while the program keeps its search indexes (as it does), and the program then ended
// as it ends: the main window closed, then the end of its database work. No connection of the
// program stays open, so no -wal or -shm file stays beside the dictionary or its backup.
class DBCompressEndTest : public DBCompressTest {
protected:
    void compactThenEnd(bool backup)
    {
        const std::string eiwa = file("eiwa.mdb"), bk = file("BKUP_eiwa.mdb");
        registerRecords({{"英和", eiwa, -1}});
        ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(eiwa, 300, "logged-"));
        db::SetSearchIndexFolder(app.file("index"));
        main = &start();
        main->txtFind.setText("logged-1");
        ASSERT_FALSE(listRows().empty());
        openCompress([&](class frmDBCompress& d) {
            d.Combo1.setListIndex(0);
            d.Check1.setValue(backup ? 0 : 1);
            if (!backup)
                host.answerMessageBox(notice::OK);
            host.answerMessageBox(notice::OK);
            d.Command2.press();
            ASSERT_FALSE(host.boxes.empty());
            EXPECT_EQ(host.boxes.back().title, "最適化完了");
            d.Command3.press();
        });
        host.expectAllAnswersUsed();
        // The program ends.
        main->unload();
        db::EndDatabaseWork();
        for (const std::string& path : backup ? V{eiwa, bk} : V{eiwa})
            for (const char* side : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(exists(path + side)) << path + side;
        EXPECT_TRUE(wm::testing::walHeader(eiwa));
        EXPECT_EQ(wm::testing::integrityInOwnProcess(eiwa), "ok");
    }
};

TEST_F(DBCompressEndTest, AfterACompactionInWalModeWithABackupTheProgramsEndLeavesNoLogBesideIt)
{
    compactThenEnd(true);
}

TEST_F(DBCompressEndTest, AfterACompactionInWalModeWithoutABackupTheProgramsEndLeavesNoLogBesideIt)
{
    compactThenEnd(false);
}

TEST_F(DBCompressTest, WithoutABackupAskFirstAndWriteNoBackup)
{
    registerTwo();
    const std::string db = file("waei.mdb");
    writeBytes(file("BKUP_waei.mdb"), "mine");  // an existing file is no reason to stop
    const auto keys = wm::testing::keysInOrder(db);
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(1);
        d.Check1.setValue(1);
        host.answerMessageBox(notice::Cancel);
        d.Command2.press();
        expectBoxes({NoBackupConfirmNotice()});
        EXPECT_EQ(host.doEventsCount, 0);

        host.clearRecords();
        const std::uint64_t before = *text::fileSize(db);
        std::vector<std::string> measured;
        d.Steps.freeSpace = [&](const std::string& p) {
            measured.push_back(p);
            return std::uint64_t{1} << 40;
        };
        host.answerMessageBox(notice::OK);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({NoBackupConfirmNotice(), CompactionDoneNotice(before, *text::fileSize(db))});
        // Only the folder of the compacted copy is measured.
        EXPECT_EQ(measured, (V{app.path()}));
        EXPECT_TRUE(normalView(d));
    });
    EXPECT_EQ(readBytes(file("BKUP_waei.mdb")), "mine");
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
    host.expectAllAnswersUsed();
}

TEST_F(DBCompressTest, TheSameFileAsBackupIsRefused)
{
    registerTwo();
    const std::string db = file("eiwa.mdb");
    const std::string old = readBytes(db);
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        d.Text1.setText(" " + db);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({ExistingFileNotice(PathCaller::Backup, db)});

        host.clearRecords();
        d.Check1.setValue(1);
        host.answerMessageBox(notice::OK);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({NoBackupConfirmNotice(), SameFileNotice()});
        EXPECT_EQ(host.doEventsCount, 0);
    });
    EXPECT_EQ(readBytes(db), old);
    host.expectAllAnswersUsed();
}

TEST_F(DBCompressTest, AFailedStepIsReportedAndTheDatabaseStaysAsItWas)
{
    registerTwo();
    const std::string db = file("eiwa.mdb");
    const std::string old = readBytes(db);
    const V before = folderNames();
    struct Case {
        const char* what;
        std::function<void(paths::CompactionSteps&)> inject;
        const char* stageLine;
    } cases[] = {
        {"compact", [](paths::CompactionSteps& s) {
             s.compact = [](const std::string&, const std::string&) { throw AppError(kErrFileAccess, "injected"); };
         }, "最適化したファイルを作成できませんでした。"},
        {"verify", [](paths::CompactionSteps& s) {
             s.verify = [](const std::string&, const std::string&) { throw AppError(kErrFileAccess, "injected"); };
         }, "最適化したファイルの検査で誤りが見つかりました。"},
        {"backup", [](paths::CompactionSteps& s) {
             s.backup = [](const db::WriteLock&, const std::string& bk) {
                 writeBytes(bk, "half");
                 throw AppError(kErrFileAccess, "injected");
             };
         }, "バックアップファイルを作成できませんでした。"},
        {"replace", [](paths::CompactionSteps& s) {
             s.replace = [](const std::string&, const std::string&) { throw AppError(kErrFileAccess, "injected"); };
         }, "データベースファイルを最適化したファイルに置き換えられませんでした。"},
    };
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            host.clearRecords();
            d.Steps = paths::DefaultCompactionSteps();
            c.inject(d.Steps);
            host.answerMessageBox(notice::OK);
            d.Command2.press();
            expectBoxes({Notice{"データベース「" + db + "」の最適化を中止しました。元のファイルは変更されていません。\r\n\r\n" +
                                    c.stageLine + "\r\ninjected",
                                "最適化の中止", notice::Exclamation, notice::ExclamationBeep}});
            EXPECT_TRUE(d.visible());
            EXPECT_TRUE(normalView(d));
            EXPECT_EQ(readBytes(db), old);
            EXPECT_EQ(folderNames(), before);
        }
    });
    host.expectAllAnswersUsed();
}

// A registered file that is no database: the report says that first, not that another
// program's writing could not be stopped; nothing changes.
TEST_F(DBCompressTest, AFileThatIsNoDatabaseIsReportedAsSuchFirst)
{
    registerTwo();
    const std::string db = file("waei.mdb");
    std::string notADatabase;
    for (int i = 0; notADatabase.size() < 5000; ++i)
        notADatabase += "line " + std::to_string(i) + " of notes\r\n";
    notADatabase.resize(5000);
    writeBytes(db, notADatabase);
    const V before = folderNames();
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(1);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({Notice{"データベース「" + db + "」の最適化を中止しました。元のファイルは変更されていません。\r\n\r\n"
                            "データベース ファイル '" + db + "' を開けません。辞書データベースではありません。",
                            "最適化の中止", notice::Exclamation, notice::ExclamationBeep}});
        EXPECT_TRUE(normalView(d));
    });
    EXPECT_EQ(readBytes(db), notADatabase);
    EXPECT_EQ(folderNames(), before);
    host.expectAllAnswersUsed();
}

TEST_F(DBCompressTest, TooLittleFreeSpaceOrAReadOnlyDatabaseStopsBeforeAnythingChanges)
{
    registerTwo();
    const std::string db = file("eiwa.mdb");
    const std::string old = readBytes(db);
    const std::uint64_t size = old.size();
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        d.Steps.freeSpace = [&](const std::string&) { return size - 1; };
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        expectBoxes({Notice{"最適化を行うためには、バックアップファイルを保存するディスクドライブに最適化するファイルと同じサイズのファイルを保存できる空き領域が必要です。空き容量を確保してからもう一度処理を行ってください。\r\n\r\n"
                            "最適化するファイルのサイズ： " +
                                GroupedNumber(size) + " バイト\r\n利用可能なドライブの空き容量： " + GroupedNumber(size - 1) +
                                " バイト",
                            "ドライブの空き容量不足", notice::Exclamation, notice::ExclamationBeep}});
        EXPECT_EQ(host.doEventsCount, 0);
        EXPECT_TRUE(normalView(d));

        host.clearRecords();
        d.Steps = paths::DefaultCompactionSteps();
        ::chmod(db.c_str(), 0444);
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        ASSERT_TRUE(ReadOnlyDatabaseNotice(db).has_value());
        expectBoxes({*ReadOnlyDatabaseNotice(db)});
        EXPECT_EQ(host.doEventsCount, 0);
        ::chmod(db.c_str(), 0644);
    });
    EXPECT_EQ(readBytes(db), old);
    EXPECT_FALSE(exists(file("BKUP_eiwa.mdb")));
    host.expectAllAnswersUsed();
}

TEST_F(DBCompressTest, ClosingIsRefusedWhileTheCompactionRuns)
{
    registerTwo();
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        bool closed = true, closedByBox = true, tried = false;
        host.onDoEvents = [&] {
            if (tried)
                return;
            tried = true;
            closed = d.unload(ui::kUnloadFromControlMenu);
            // The window's own close box does nothing either.
            closedByBox = d.window()->close();
        };
        host.answerMessageBox(notice::OK);  // the refusal
        host.answerMessageBox(notice::OK);  // the report
        d.Command2.press();
        EXPECT_TRUE(tried);
        EXPECT_FALSE(closed);
        EXPECT_FALSE(closedByBox);
        ASSERT_EQ(host.boxes.size(), 2u);
        EXPECT_EQ(host.boxes[0].text, CloseRefusedNotice().text);
        EXPECT_EQ(host.boxes[0].title, "キャンセル不可");
        EXPECT_EQ(host.boxes[0].style, notice::Exclamation);
        EXPECT_EQ(host.boxes[1].title, "最適化完了");
        EXPECT_EQ(host.beeps, (std::vector<int>{notice::AsteriskBeep}));  // none before the refusal
        EXPECT_TRUE(d.isLoaded());
        // Once it has run, the window closes again.
        d.Command3.press();
        EXPECT_TRUE(d.isUnloaded());
    });
    EXPECT_TRUE(main->enabled());
    host.expectAllAnswersUsed();
}

TEST_F(DBCompressTest, TheFileDialogFillsOrEmptiesTheBackupBox)
{
    registerTwo();
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        host.answerFileDialog(std::string(" /backups/eiwa.mdb "));
        d.Command1.press();
        EXPECT_EQ(d.Text1.text(), "/backups/eiwa.mdb");
        host.answerFileDialog(std::nullopt);
        d.Command1.press();
        EXPECT_EQ(d.Text1.text(), "");
        for (const ui::FileDialogRequest& r : host.fileDialogs) {
            EXPECT_TRUE(r.save);
            EXPECT_EQ(r.title, "バックアップデータベースファイル");
            EXPECT_EQ(r.filter, "データベース ファイル (*.mdb) | *.mdb");
            EXPECT_EQ(r.filterIndex, 1);
            EXPECT_TRUE(r.createPrompt);
            EXPECT_EQ(r.fileName, "");
        }
    });
    host.expectAllAnswersUsed();
}

TEST_F(DBCompressTest, DoesNotOpenWithoutADictionary)
{
    writeHelpFile();
    main = &start();
    host.answerMessageBox(notice::OK);
    main->mnuCompress->choose();
    EXPECT_TRUE(host.modals.empty());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "辞書の未設定");
}

TEST_F(DBCompressTest, TheCurrentDictionarysIndexLeftSoundIsVerifiedAgainAfterACompaction)
{
    registerTwo();
    const std::string db = file("eiwa.mdb");
    db::SetSearchIndexFolder(file("index"));
    db::StartSearchIndex(db);
    ASSERT_TRUE(db::WaitForSearchIndex(db));
    wm::testing::BuildGate gate;
    openCompress([&](class frmDBCompress& d) {
        d.Combo1.setListIndex(0);
        // A compaction that fails at its last step leaves the dictionary as it was, and its
        // index with it: the index is verified again (held here at the gate).
        d.Steps.replace = [](const std::string&, const std::string&) { throw AppError(kErrFileAccess, "injected"); };
        gate.close();
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        EXPECT_TRUE(db::SearchIndexVerifying(db));
        gate.open();
        // A compaction that is done leaves a new file, whose index is built when a substring
        // search first asks for it: nothing is verified now.
        d.Steps = paths::DefaultCompactionSteps();
        host.answerMessageBox(notice::OK);
        d.Command2.press();
        EXPECT_FALSE(db::SearchIndexVerifying(db));
    });
    // Nothing runs for it: the wait starts the build it does not wait for.
    EXPECT_FALSE(db::WaitForSearchIndex(db));
    db::StopSearchIndexes();  // before the gate goes
    host.expectAllAnswersUsed();
}
