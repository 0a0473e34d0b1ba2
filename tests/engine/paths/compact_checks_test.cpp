// The compaction window's tests before a run: the two paths, write permission, free space,
// and the window's own texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/paths/compact_checks.h"
#include "engine/settings/app_files.h"
#include "platform/sys/file_system.h"
#include "platform/text/file_io.h"
#include "tests/engine/paths/scripted_prompt.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::ScriptedPrompt;

namespace {

// The box for a database path that is empty or blanks only; no file is probed then.
const Notice kEmptyDatabase{
    "最適化を行うファイルのファイルパスならびにファイル名が指定されていません！\r\n\r\nリストの中からファイルを指定してください。",
    "最適化ファイル名なし", notice::Exclamation, notice::ExclamationBeep};
// The box shown when probing the database or the backup path gives an error.
const Notice kDriveError{"最適化またはバックアップファイルの指定したパスのドライブ名が不正です！\r\n\r\n"
                         "ドライブがCD-ROMなどの読み取り専用かリムーバブルデスクの可能性があります。",
                         "ドライブ名の不正", notice::Question, notice::QuestionBeep};

// Built for each path, since the box names the missing file.
Notice missingDatabase(const std::string& path)
{
    return Notice{"「" + path + "」は存在しません！\r\n\r\n"
                                "このファイルは辞書の設定後に名前が変更されたか別のフォルダに移動、または削除された可能性があります。",
                  "最適化ファイルなし", notice::Question, notice::QuestionBeep};
}

}  // namespace

TEST(CheckCompactPaths, TheDatabaseFirstThenTheBackupPath)
{
    using S = sys::FileState;
    // CheckCompactPaths trims both paths and writes them back, returns 0 to go on and 1 to stop,
    // and probes the database before the backup path. The backup path's rules run even when no
    // backup is wanted, but the backup path is probed only when one is. A backup path equal to the
    // database counts as an existing file, and a path repaired after OK is probed in its repaired
    // form: "/d/b.txt" becomes "/d/b.MDB".
    const std::string db = "/d/w.mdb", bk = "/d/BKUP_w.mdb";
    struct Case {
        const char* what;
        std::string db, bk;
        bool backupWanted;
        // Probe states by path; a path not in the map probes as no file.
        std::map<std::string, S> files;
        // The answers the scripted prompt gives in turn; boxes is every notice it was shown, in
        // order.
        std::deque<int> answers;
        std::vector<Notice> boxes;
        std::uint8_t result;
        std::string dbOut, bkOut;
        // Every path passed to the probe, in order, to show which checks ran.
        std::vector<std::string> probed;
    };
    const Case cases[] = {
        {"no database chosen", "", bk, true, {}, {}, {kEmptyDatabase}, 1, "", bk, {}},
        {"a blank database path", "   ", bk, true, {}, {}, {kEmptyDatabase}, 1, "", bk, {}},
        {"no file at the database path", db, bk, true, {}, {}, {missingDatabase(db)}, 1, db, bk, {db}},
        {"the database path cannot be tested", db, bk, true, {{db, S::Error}}, {}, {kDriveError}, 1, db, bk, {db}},
        {"both free, backup wanted", " " + db + " ", " " + bk + " ", true, {{db, S::File}}, {}, {}, 0, db, bk, {db, bk}},
        {"the backup rules run with a backup", db, "", true, {{db, S::File}}, {},
         {PathRuleNotice(PathCaller::Backup, 1)}, 1, db, "", {db}},
        {"the backup rules run without a backup too", db, "", false, {{db, S::File}}, {},
         {PathRuleNotice(PathCaller::Backup, 1)}, 1, db, "", {db}},
        {"a relative backup path", db, "b/w.mdb", false, {{db, S::File}}, {}, {PathRuleNotice(PathCaller::Backup, 4)}, 1,
         db, "b/w.mdb", {db}},
        {"an existing backup file stops a backup", db, bk, true, {{db, S::File}, {bk, S::File}}, {},
         {ExistingFileNotice(PathCaller::Backup, bk)}, 1, db, bk, {db, bk}},
        {"an existing backup file is no reason to stop without one", db, bk, false, {{db, S::File}, {bk, S::File}}, {},
         {}, 0, db, bk, {db}},
        {"the database itself as the backup", db, db, true, {{db, S::File}}, {}, {ExistingFileNotice(PathCaller::Backup, db)},
         1, db, db, {db, db}},
        {"the backup path cannot be tested", db, bk, true, {{db, S::File}, {bk, S::Error}}, {}, {kDriveError}, 1, db, bk,
         {db, bk}},
        {"the backup path is not tested without a backup", db, bk, false, {{db, S::File}, {bk, S::Error}}, {}, {}, 0, db,
         bk, {db}},
        {"a repaired backup path is tested", db, "/d/b.txt", true, {{db, S::File}, {"/d/b.MDB", S::File}}, {notice::OK},
         {PathRuleNotice(PathCaller::Backup, 7, "TXT"), ExistingFileNotice(PathCaller::Backup, "/d/b.MDB")}, 1, db,
         "/d/b.MDB", {db, "/d/b.MDB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> probed, repairs;
        PathRuleOptions options;
        // Records each probed path, then answers from the case's map.
        options.probe = [&](const std::string& p) {
            probed.push_back(p);
            const auto it = c.files.find(p);
            return sys::FileProbe{it == c.files.end() ? S::NoFile : it->second, 0};
        };
        options.onRepair = [&](const std::string& p) { repairs.push_back(p); };
        ScriptedPrompt prompt(c.answers);
        std::string dbPath = c.db, bkPath = c.bk;
        EXPECT_EQ(CheckCompactPaths(dbPath, bkPath, c.backupWanted, prompt, options), c.result);
        EXPECT_EQ(prompt.shown, c.boxes);
        EXPECT_EQ(dbPath, c.dbOut);
        EXPECT_EQ(bkPath, c.bkOut);
        EXPECT_EQ(probed, c.probed);
    }
}

TEST(CheckCompactPaths, AnUnexpectedErrorIsReportedAndStops)
{
    PathRuleOptions options;
    // A probe that throws an exception of no expected kind.
    options.probe = [](const std::string&) -> sys::FileProbe { throw std::runtime_error("boom"); };
    ScriptedPrompt prompt;
    std::string db = "/d/w.mdb", bk = "/d/b.mdb";
    // The throw is caught, reported in one error box, and the check stops with 1.
    EXPECT_EQ(CheckCompactPaths(db, bk, true, prompt, options), 1);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0], (Notice{"エラー番号 75 Wordmoor でエラーが発生しました。\rboom", "エラー", notice::OKOnly,
                                       notice::NoBeep}));
}

TEST(CompactionTexts, WordForWord)
{
    EXPECT_EQ(NoBackupConfirmNotice(),
              (Notice{"「バックアップファイルを作成しない」オプションが選択されています！\r\n\r\n"
                      "本当にバックアップファイルを作成せずに処理を進めてよろしいですか？",
                      "バックアップファイル作成確認", notice::OKCancel | notice::Question, notice::QuestionBeep}));
    EXPECT_EQ(SameFileNotice(), (Notice{"最適化ファイルとバックアップファイルが同じです！\r\n\r\nファイルを正しく選択してください。",
                                        "同一ファイル", notice::Exclamation, notice::ExclamationBeep}));
    EXPECT_EQ(CloseRefusedNotice(), (Notice{"[×]ボタンをクリックして処理をキャンセルできません！\r\n\r\n"
                                            "最適化処理が終了するまでしばらくお待ちください。",
                                            "キャンセル不可", notice::Exclamation, notice::NoBeep}));
    // Sizes are printed with commas every three digits; a 0-byte size is printed as plain 0.
    EXPECT_EQ(CompactionDoneNotice(1234567890123, 0),
              (Notice{"データベースの最適化は無事完了しました。\r\n\r\n"
                      "最適化前のファイルのサイズ： 1,234,567,890,123 バイト\r\n"
                      "最適化後のファイルのサイズ： 0 バイト",
                      "最適化完了", notice::Exclamation, notice::AsteriskBeep}));
    EXPECT_EQ(DictionaryNameLine("英辞郎"), "このデータベースファイルは辞書名が「英辞郎」として使用されています。");
    EXPECT_EQ(DictionaryNameLine(""), "このデータベースファイルは辞書名が「」として使用されています。");
    // The processing line always says ".mdb".
    EXPECT_EQ(ProcessingLine("/dic/eiwa.MDB"), "データベース「eiwa.mdb」の最適化処理中です。");
    // Only the file name's extension is replaced: the dot in "dic.old" is part of a folder and is
    // left alone.
    EXPECT_EQ(ProcessingLine("/dic.old/eiwa.db"), "データベース「eiwa.mdb」の最適化処理中です。");
}

TEST(CompactionTexts, ProposedBackupPathAndGroupedNumbers)
{
    // "BKUP_" is put before the file name and the folder is kept; an empty path gives "BKUP_"
    // alone.
    const std::pair<std::string, std::string> proposals[] = {
        {"/dic/words.mdb", "/dic/BKUP_words.mdb"}, {"/words.mdb", "/BKUP_words.mdb"},
        {"words.mdb", "BKUP_words.mdb"},           {"", "BKUP_"},
        {"/a.b/c d.mdb", "/a.b/BKUP_c d.mdb"},
    };
    for (const auto& [db, bk] : proposals)
        EXPECT_EQ(ProposedBackupPath(db), bk) << db;
    const std::pair<std::uint64_t, std::string> numbers[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"},
        {18446744073709551615ull, "18,446,744,073,709,551,615"},
    };
    for (const auto& [n, text] : numbers)
        EXPECT_EQ(GroupedNumber(n), text) << n;
}

TEST(ReadOnlyDatabase, IsRefusedAlsoBehindALink)
{
    wm::testing::TempDir dir;
    const std::string db = dir.file("w.mdb");
    wm::testing::makeDictionary(db, {{"a", "", 1, "x", ""}});
    // A writable file gives no box.
    EXPECT_EQ(ReadOnlyDatabaseNotice(db), std::nullopt);
    ::chmod(db.c_str(), 0444);
    const Notice refused{"「" + db + "」は書き込みができないため、最適化できません！\r\n\r\n"
                                     "ファイルが読み取り専用になっているか、ファイルまたはフォルダへの書き込みが許可されていない可能性があります。",
                         "書き込み不可", notice::Exclamation, notice::ExclamationBeep};
    EXPECT_EQ(ReadOnlyDatabaseNotice(db), refused);
    const std::string link = dir.file("link.mdb");
    std::filesystem::create_symlink(db, link);
    // The permissions checked are those of the file the link points to, so the link is refused
    // while the target is read-only and accepted once it is writable again.
    ASSERT_TRUE(ReadOnlyDatabaseNotice(link).has_value());
    EXPECT_EQ(ReadOnlyDatabaseNotice(link)->title, "書き込み不可");
    ::chmod(db.c_str(), 0644);
    EXPECT_EQ(ReadOnlyDatabaseNotice(link), std::nullopt);
    // Run only when not root, since root can write regardless of permission bits and the folder
    // check would not fail.
    if (::geteuid() != 0) {
        ::chmod(dir.path().c_str(), 0555);
        EXPECT_TRUE(ReadOnlyDatabaseNotice(db).has_value()) << "a folder that may not be written";
        ::chmod(dir.path().c_str(), 0755);
    }
}

TEST(FreeSpace, TheBackupAndTheCompactedCopyBothNeedRoom)
{
    wm::testing::TempDir dir;
    const std::string db = dir.file("w.mdb"), bk = dir.file("BKUP_w.mdb");
    wm::testing::makeDictionary(db, {{"a", "", 1, "x", ""}});
    // The space needed is worked out from the database file's real size.
    const std::uint64_t size = *text::fileSize(db);
    const std::string s = GroupedNumber(size);
    // Builds the expected box: the reason, the file's size, a line for the space needed only when
    // one is passed, then the free space found, all grouped with commas.
    auto spaceBox = [&](const std::string& reason, std::uint64_t free, std::uint64_t needed = 0) {
        std::string text = reason + "\r\n\r\n最適化するファイルのサイズ： " + s + " バイト\r\n";
        if (needed)
            text += "必要な空き容量： " + GroupedNumber(needed) + " バイト\r\n";
        text += "利用可能なドライブの空き容量： " + GroupedNumber(free) + " バイト";
        return Notice{text, "ドライブの空き容量不足", notice::Exclamation, notice::ExclamationBeep};
    };
    const std::string forBackup =
        "最適化を行うためには、バックアップファイルを保存するディスクドライブに最適化するファイルと同じサイズのファイルを保存できる空き領域が必要です。空き容量を確保してからもう一度処理を行ってください。";
    const std::string forBoth =
        "最適化を行うためには、最適化するファイルのあるディスクドライブにバックアップファイルと最適化後のファイルの両方を保存できる空き領域（最適化するファイルの２倍のサイズ）が必要です。空き容量を確保してからもう一度処理を行ってください。";
    const std::string forCopy =
        "最適化を行うためには、最適化するファイルのあるディスクドライブに最適化後のファイルを一時的に保存できる空き領域が必要です。空き容量を確保してからもう一度処理を行ってください。";
    struct Case {
        const char* what;
        bool backupWanted;
        std::uint64_t free;
        std::optional<Notice> box;
    } cases[] = {
        {"no room for the backup", true, size - 1, spaceBox(forBackup, size - 1)},
        {"room for the backup, not for the copy as well", true, 2 * size - 1, spaceBox(forBoth, 2 * size - 1, 2 * size)},
        {"room for both", true, 2 * size, std::nullopt},
        {"no room for the copy", false, size - 1, spaceBox(forCopy, size - 1)},
        {"room for the copy", false, size, std::nullopt},
        {"nothing free at all", false, 0, spaceBox(forCopy, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> asked;
        auto freeSpace = [&](const std::string& p) {
            asked.push_back(p);
            return c.free;
        };
        EXPECT_EQ(FreeSpaceNotice(db, bk, c.backupWanted, freeSpace), c.box);
        // The backup's room is measured where the backup goes, the copy's beside the database.
        EXPECT_EQ(asked.front(), c.backupWanted ? bk : dir.path());
    }
}

TEST(FreeSpace, OnTwoFileSystemsEachNeedsTheSizeOnce)
{
    wm::testing::TempDir dir;
    const std::string other = "/dev/shm";
    // Skipped when /dev/shm has no file system or shares one with the temporary folder, since then
    // both files would need room on one drive.
    if (!sys::fileSystemOf(other) || sys::fileSystemOf(other) == sys::fileSystemOf(dir.path()))
        GTEST_SKIP() << "no second file system to put the backup on";
    const std::string db = dir.file("w.mdb"), bk = other + "/BKUP_w.mdb";
    wm::testing::makeDictionary(db, {{"a", "", 1, "x", ""}});
    const std::uint64_t size = *text::fileSize(db);
    // Gives a free-space callback that answers atBackup for paths under /dev/shm and atDatabase
    // for every other path.
    auto freeOn = [&](std::uint64_t atBackup, std::uint64_t atDatabase) {
        return [=](const std::string& p) { return p.rfind(other, 0) == 0 ? atBackup : atDatabase; };
    };
    // On separate drives each needs the size once, so the size free on each is enough, where one
    // shared drive would need 2 * size.
    EXPECT_EQ(FreeSpaceNotice(db, bk, true, freeOn(size, size)), std::nullopt);
    const auto backupShort = FreeSpaceNotice(db, bk, true, freeOn(size - 1, 10 * size));
    ASSERT_TRUE(backupShort.has_value());
    // The backup's reason text is chosen: its drive phrase comes right after the opening words.
    EXPECT_EQ(backupShort->text.find("バックアップファイルを保存するディスクドライブ"), 0u + std::string("最適化を行うためには、").size());
    // The backup's drive has room, so the shortage is the copy's room beside the database.
    const auto copyShort = FreeSpaceNotice(db, bk, true, freeOn(10 * size, size - 1));
    ASSERT_TRUE(copyShort.has_value());
    EXPECT_NE(copyShort->text.find("最適化後のファイルを一時的に保存できる空き領域"), std::string::npos);
}
