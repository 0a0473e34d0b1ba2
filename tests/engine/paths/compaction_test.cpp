// The compaction in place: rows and AutoIDs kept, the file smaller, the backup a byte copy,
// permission bits and links kept, and every failure leaving the database as it was with no
// file of the run left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "engine/errors.h"
#include "engine/paths/compaction.h"
#include "platform/db/db.h"
#include "platform/text/file_io.h"
#include "tests/engine/paths/compaction_fixture.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::readBytes;
using wm::testing::writeBytes;

namespace {

using Names = std::vector<std::string>;

// The names in a folder, sorted.
Names entries(const std::string& folder)
{
    Names out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    // The directory iterator yields entries in no fixed order and skips "." and "..", so sorting
    // lets the tests compare against literal sorted lists such as {"BKUP_words.mdb", "words.mdb"}.
    std::sort(out.begin(), out.end());
    return out;
}

// Permission bits of a file, used to check that compaction keeps the mode of the file it replaces.
unsigned modeOf(const std::string& path)
{
    // Zero-initialised, so if stat fails the function returns 0, which matches none of the modes
    // the tests expect.
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The mask drops the file-type bits and keeps setuid, setgid, sticky and rwx; a regular file
    // with st_mode 0100640 gives 0640.
    return st.st_mode & 07777;
}

// Stands in for a failing step: the AppError's description "injected" is what the tests expect as
// the last line of the failure text.
[[noreturn]] void injected()
{
    throw AppError(kErrFileAccess, "injected");
}

// Expected failure text: a head naming the database and saying the original is unchanged, a blank
// line, the stage line, then the description, all joined by CRLF. With an empty description the
// text ends in the stage line's CRLF, so it can be used as a prefix.
std::string failureText(const std::string& db, const std::string& stageLine, const std::string& description)
{
    return "データベース「" + db + "」の最適化を中止しました。元のファイルは変更されていません。\r\n\r\n" + stageLine + "\r\n" +
           description;
}

// Each test starts from the thinned dictionary: 1,500 rows made, only those whose AutoID is
// divisible by 10 kept, so 150 rows over mostly free pages.
class CompactionTest : public ::testing::Test {
protected:
    CompactionTest() { wm::testing::makeThinnedDictionary(db); }
    // Clears the replace hook so a hook set by one test never fires in the next.
    ~CompactionTest() override { SetBeforeDatabaseReplace(nullptr); }

    // Declared before db and bk because members initialise in declaration order and both paths are
    // built from dir.
    wm::testing::TempDir dir;
    std::string db = dir.file("words.mdb");
    std::string bk = dir.file("BKUP_words.mdb");
};

}  // namespace

TEST_F(CompactionTest, WithoutBackupKeepsRowsAndAutoIDsAndShrinksTheFile)
{
    ::chmod(db.c_str(), 0640);
    const auto keys = wm::testing::keysInOrder(db);
    const db::TableSummary summary = db::SummarizeDictionary(db);
    // Taken before the run, since the file is replaced in place; out.sizeBefore must equal this
    // value.
    const std::uint64_t before = *text::fileSize(db);

    const CompactionOutcome out = CompactDictionaryDatabase(db, "", DefaultCompactionSteps());

    ASSERT_TRUE(out.done) << out.failure.text;
    // 150 = 1,500 / 10, the rows the fixture leaves.
    EXPECT_EQ(keys.size(), 150u);
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
    EXPECT_EQ(db::SummarizeDictionary(db), summary);
    EXPECT_NO_THROW(db::CheckIntegrity(db));
    const std::uint64_t after = *text::fileSize(db);
    // The compacted file must be under a third of the old size, e.g. before 600,000 bytes needs
    // after below 200,000.
    EXPECT_LT(after * 3, before) << "before " << before << ", after " << after;
    EXPECT_EQ(out.sizeBefore, before);
    EXPECT_EQ(out.sizeAfter, after);
    EXPECT_EQ(modeOf(db), 0640u);
    // No work folder, partial copy or backup may remain when no backup path is given.
    EXPECT_EQ(entries(dir.path()), (Names{"words.mdb"}));
    // The compacted file still takes new rows after the old ones.
    db::Connection conn(db);
    auto rs = conn.openTable();
    rs->addNew();
    rs->set("Word", "new");
    rs->update();
    // The AutoID counter survives compaction: a new row gets an ID above the old maximum rather
    // than reusing a freed one.
    EXPECT_GT(rs->integer("AutoID"), summary.maxAutoID);
}

TEST_F(CompactionTest, TheBackupIsAByteCopyOfTheOldFile)
{
    const std::string old = readBytes(db);
    const auto keys = wm::testing::keysInOrder(db);

    const CompactionOutcome out = CompactDictionaryDatabase(db, bk, DefaultCompactionSteps());

    ASSERT_TRUE(out.done) << out.failure.text;
    EXPECT_EQ(readBytes(bk), old);
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
    EXPECT_LT(*text::fileSize(db), old.size());
    EXPECT_EQ(entries(dir.path()), (Names{"BKUP_words.mdb", "words.mdb"}));
}

TEST_F(CompactionTest, ALinkStaysAndTheFileItLeadsToIsReplaced)
{
    std::filesystem::create_directory(dir.file("real"));
    std::filesystem::create_directory(dir.file("links"));
    const std::string real = dir.file("real/words.mdb"), link = dir.file("links/words.mdb");
    // The real file moves into real/ and links/ gets a relative link, so the run must resolve the
    // link and replace the target, not the link.
    std::filesystem::rename(db, real);
    ::chmod(real.c_str(), 0600);
    std::filesystem::create_symlink("../real/words.mdb", link);
    const std::string old = readBytes(real);
    const auto keys = wm::testing::keysInOrder(real);
    std::vector<std::string> closed;
    // Records each path handed to the hook just before the replace, to check it is called once and
    // with the resolved path.
    SetBeforeDatabaseReplace([&](const std::string& p) { closed.push_back(p); });

    const CompactionOutcome out = CompactDictionaryDatabase(link, dir.file("links/BKUP_words.mdb"), DefaultCompactionSteps());

    ASSERT_TRUE(out.done) << out.failure.text;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "../real/words.mdb");
    EXPECT_EQ(wm::testing::keysInOrder(real), keys);
    EXPECT_LT(*text::fileSize(real), old.size());
    EXPECT_EQ(modeOf(real), 0600u);
    EXPECT_EQ(readBytes(dir.file("links/BKUP_words.mdb")), old);
    // The work folder is beside the resolved file, and real/ must hold only the replaced file
    // afterwards.
    EXPECT_EQ(entries(dir.file("real")), (Names{"words.mdb"}));
    EXPECT_EQ(entries(dir.file("links")), (Names{"BKUP_words.mdb", "words.mdb"}));
    // The hook receives the canonical path of the target, not the link path it was given.
    EXPECT_EQ(closed, (Names{std::filesystem::canonical(real).string()}));
}

TEST_F(CompactionTest, AFailedStepLeavesTheDatabaseAndNoFileOfTheRun)
{
    const char* stageLines[] = {"最適化したファイルを作成できませんでした。", "最適化したファイルの検査で誤りが見つかりました。",
                                "バックアップファイルを作成できませんでした。",
                                "データベースファイルを最適化したファイルに置き換えられませんでした。"};
    struct Case {
        const char* what;
        std::function<void(CompactionSteps&)> inject;
        int stage;
        // When set, the failure comes from the hook that closes connections rather than from a
        // step; it is reported under the replace stage (index 3).
        bool hookFails = false;
    };
    const Case cases[] = {
        {"compact, a partial copy left", [](CompactionSteps& s) {
             s.compact = [](const std::string&, const std::string& copy) {
                 // Leaves a partial copy before throwing, so the test also checks the run removes
                 // what the failing step wrote.
                 writeBytes(copy, "partial");
                 injected();
             };
         }, 0},
        {"verify", [](CompactionSteps& s) { s.verify = [](const std::string&, const std::string&) { injected(); }; }, 1},
        {"backup, a partial backup left", [](CompactionSteps& s) {
             s.backup = [](const db::WriteLock&, const std::string& backup) {
                 writeBytes(backup, "partial");
                 injected();
             };
         }, 2},
        {"replace", [](CompactionSteps& s) { s.replace = [](const std::string&, const std::string&) { injected(); }; }, 3},
        {"closing the connections", [](CompactionSteps&) {}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read again for each case; since every case must leave the file unchanged, all cases
        // compare against the same bytes.
        const std::string old = readBytes(db);
        CompactionSteps steps = DefaultCompactionSteps();
        c.inject(steps);
        if (c.hookFails)
            SetBeforeDatabaseReplace([](const std::string&) { injected(); });

        const CompactionOutcome out = CompactDictionaryDatabase(db, bk, steps);

        // Reset before the assertions so that an early return cannot carry the throwing hook into
        // the next case.
        SetBeforeDatabaseReplace(nullptr);
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.failure.text, failureText(db, stageLines[c.stage], "injected"));
        EXPECT_EQ(out.failure.title, "最適化の中止");
        EXPECT_EQ(out.failure.style, notice::Exclamation);
        EXPECT_EQ(out.failure.beep, notice::ExclamationBeep);
        EXPECT_EQ(readBytes(db), old);
        // Only the database remains: no backup, copy or work folder after any failed stage.
        EXPECT_EQ(entries(dir.path()), (Names{"words.mdb"}));
    }
}

// The verify step compares the compacted copy with the database; a copy missing one row, garbage
// bytes, or an empty file must each stop the run at the check.
TEST_F(CompactionTest, TheCheckRefusesACopyThatDiffersFromTheDatabase)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& database, const std::string& copy)> compact;
    } cases[] = {
        {"a row lost", [](const std::string& database, const std::string& copy) {
             db::CompactDatabase(database, copy);
             db::Connection conn(copy);
             conn.openTable()->deleteCurrent();
         }},
        {"not a database", [](const std::string&, const std::string& copy) { writeBytes(copy, std::string(4096, 'x')); }},
        {"no table", [](const std::string&, const std::string& copy) { writeBytes(copy, ""); }},
    };
    const std::string old = readBytes(db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompactionSteps steps = DefaultCompactionSteps();
        steps.compact = c.compact;
        const CompactionOutcome out = CompactDictionaryDatabase(db, bk, steps);
        EXPECT_FALSE(out.done);
        // rfind with position 0 tests for a prefix, because the description after the stage line
        // differs between cases.
        EXPECT_EQ(out.failure.text.rfind(failureText(db, "最適化したファイルの検査で誤りが見つかりました。", ""), 0), 0u)
            << out.failure.text;
        EXPECT_EQ(readBytes(db), old);
        EXPECT_EQ(entries(dir.path()), (Names{"words.mdb"}));
    }
}

TEST_F(CompactionTest, TheBackupNeverOverwritesAFile)
{
    const std::string old = readBytes(db);
    // A file already at the backup path must stay as it is; the run fails at the backup stage
    // instead of overwriting it.
    writeBytes(bk, "mine");
    const CompactionOutcome out = CompactDictionaryDatabase(db, bk, DefaultCompactionSteps());
    EXPECT_FALSE(out.done);
    EXPECT_NE(out.failure.text.find("バックアップファイルを作成できませんでした。"), std::string::npos);
    EXPECT_EQ(readBytes(bk), "mine");
    EXPECT_EQ(readBytes(db), old);
    EXPECT_EQ(entries(dir.path()), (Names{"BKUP_words.mdb", "words.mdb"}));
}

TEST_F(CompactionTest, ConnectionsAreClosedRightBeforeTheReplace)
{
    Names order;
    SetBeforeDatabaseReplace([&](const std::string& p) { order.push_back("close " + p); });
    CompactionSteps steps = DefaultCompactionSteps();
    // The default steps are copied out before steps is changed, so the wrappers call the originals
    // rather than themselves.
    const auto backup = steps.backup;
    const auto replace = steps.replace;
    steps.backup = [&](const db::WriteLock& d, const std::string& b) {
        order.push_back("backup");
        backup(d, b);
    };
    steps.replace = [&](const std::string& c, const std::string& d) {
        order.push_back("replace");
        replace(c, d);
    };
    const std::string real = std::filesystem::canonical(db).string();
    ASSERT_TRUE(CompactDictionaryDatabase(db, bk, steps).done);
    // Connections are closed only after the backup and immediately before the replace, with the
    // canonical path of the database.
    EXPECT_EQ(order, (Names{"backup", "close " + real, "replace"}));
}

TEST_F(CompactionTest, OnceReplacedTheRunIsDoneWhateverTheCleanUpMeets)
{
    CompactionSteps steps = DefaultCompactionSteps();
    std::string work;
    // The replace succeeds, then a folder is put into the work folder so that its removal meets
    // something unexpected.
    steps.replace = [&](const std::string& copy, const std::string& database) {
        std::filesystem::rename(copy, database);
        // Something in the private folder that its removal does not expect.
        work = std::filesystem::path(copy).parent_path().string();
        std::filesystem::create_directory(work + "/held");
    };
    const auto keys = wm::testing::keysInOrder(db);
    const CompactionOutcome out = CompactDictionaryDatabase(db, "", steps);
    // Once the database has been replaced, the outcome is a success even if cleaning up the work
    // folder fails.
    EXPECT_TRUE(out.done) << out.failure.text;
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
    EXPECT_EQ(out.sizeAfter, *text::fileSize(db));
    // The copy was made in a work folder named with kWorkFolderPrefix, which lies directly beside
    // the database.
    EXPECT_EQ(std::filesystem::path(work).filename().string().rfind(kWorkFolderPrefix, 0), 0u);
    EXPECT_EQ(std::filesystem::path(work).parent_path(), std::filesystem::path(dir.path()));
}

TEST_F(CompactionTest, AMissingDatabaseIsReportedWithNothingMade)
{
    const CompactionOutcome out = CompactDictionaryDatabase(dir.file("gone.mdb"), bk, DefaultCompactionSteps());
    EXPECT_FALSE(out.done);
    // A missing database fails at the first stage, before any work folder or backup is made.
    EXPECT_EQ(out.failure.text, failureText(dir.file("gone.mdb"), "最適化するファイルを確認できませんでした。",
                                            "「" + dir.file("gone.mdb") + "」が見つかりません。"));
    EXPECT_EQ(entries(dir.path()), (Names{"words.mdb"}));
}
