// Failures to write the target database or the log: each is reported naming the file that
// could not be written, never as a fault of the source, and leaves the target as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/convert/conv_run.h"
#include "engine/paths/path_rules.h"
#include "platform/db/db.h"
#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/read_only_place.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using wm::testing::ConvRowTuple;

namespace {

const std::string kLocked = "データベース エンジンのエラー: database is locked";

// A run of two 英辞郎 lines into `target` (an existing dictionary unless `created`).
struct TargetRun : wm::testing::TempDir {
    std::string source = file("src.txt");
    std::string log = file("ConvErr.log");
    wm::testing::ConvTestHost host;
    ConversionOptions options;

    TargetRun(const std::string& target, bool created)
    {
        wm::testing::writeBytes(source, wm::testing::sjis("■apple : りんご\r\n■dog : いぬ\r\n"));
        wm::testing::writeBytes(log, "an earlier run's line\r\n");
        host.files = {-1, source, target, created};
        options.logPath = log;
    }
    ConvSummary run() { return RunConversion(ConvFormatRulesOf(ConvFormat::Eijiro), host, options); }
};

}  // namespace

TEST(ConvTarget, ATargetAnotherWriterHoldsIsNamedInTheFirstLine)
{
    struct Case {
        const char* what;
        bool rows;     // the target holds a row: appended to with its index, else loaded without it
        ConvOutcome outcome;
        std::int64_t read;
    } cases[] = {
        {"appending to a dictionary", true, ConvOutcome::Stopped, 1},
        {"loading an empty dictionary", false, ConvOutcome::FailedBeforeLoop, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        wm::testing::TempDir dir;
        const std::string target = dir.file("db.mdb");
        if (k.rows)
            wm::testing::makeDictionary(target, {{"old", "", 1, "古い", ""}});
        else
            db::CreateDictionaryDatabase(target);
        const std::string before = wm::testing::readBytes(target);
        TargetRun r(target, false);
        // The run's connection gives up at once instead of waiting for the writer.
        r.options.targetOpened = [](db::Connection& conn) { sqlite3_busy_timeout(conn.handle(), 0); };
        ConvSummary s;
        {
            wm::testing::OtherWriter writer(target);
            s = r.run();
        }
        EXPECT_EQ(s.outcome, k.outcome);
        EXPECT_TRUE(s.failed);
        EXPECT_EQ(s.linesRead, k.read);
        EXPECT_EQ(s.stored, 0);
        ASSERT_FALSE(r.host.notices.empty());
        EXPECT_EQ(r.host.notices[0].text,
                  "変換先のWordmoor辞書ファイル「" + target + "」に書き込めませんでした。\r\n\r\n"
                  "エラー番号: -2147217887\r\nエラーソース: Wordmoor Database\r\nエラー内容: " + kLocked);
        EXPECT_EQ(r.host.notices[0].style, notice::OKOnly + notice::Critical);
        const std::vector<std::string> titles = k.outcome == ConvOutcome::Stopped
                                                    ? std::vector<std::string>{"変換処理エラー", "変換処理未完了"}
                                                    : std::vector<std::string>{"変換処理エラー"};
        EXPECT_EQ(r.host.titles(), titles);
        EXPECT_EQ(wm::testing::readBytes(target), before);
        EXPECT_EQ(wm::testing::readBytes(r.log), "");  // emptied as the run prepared
        EXPECT_TRUE(wm::testing::hasWordIndex(target));
    }
}

TEST(ConvTarget, AReadOnlyTargetOrLogIsNamedInTheFirstLine)
{
    wm::testing::ReadOnlyPlace place;
    const std::string target = place.file("db.mdb");
    const std::string sealedLog = place.file("ConvErr.log");
    wm::testing::makeDictionary(target, {{"old", "", 1, "古い", ""}});
    wm::testing::writeBytes(sealedLog, "kept\r\n");
    db::CloseAllKeptConnections();  // a file kept open for writing keeps a file system writable
    if (!place.seal())
        GTEST_SKIP() << place.why() << ": read-only files are not tested";
    const std::string reason = std::strerror(place.error());
    const std::string before = wm::testing::readBytes(target);

    // The target: opened read-only, refused before anything is written.
    TargetRun readOnlyTarget(target, false);
    EXPECT_EQ(readOnlyTarget.run().outcome, ConvOutcome::FailedBeforeLoop);
    ASSERT_EQ(readOnlyTarget.host.titles(), std::vector<std::string>{"変換処理エラー"});
    EXPECT_EQ(readOnlyTarget.host.notices[0].text,
              "変換先のWordmoor辞書ファイル「" + target + "」に書き込めませんでした。\r\n\r\n"
              "エラー番号:  3027\r\nエラーソース: Wordmoor Database\r\nエラー内容: データベース '" + target +
                  "' は読み取り専用のため更新できません。");
    EXPECT_EQ(wm::testing::readBytes(readOnlyTarget.log), "an earlier run's line\r\n");

    // The log: it cannot be emptied, and the target is left alone.
    wm::testing::TempDir dir;
    const std::string writable = dir.file("db.mdb");
    wm::testing::makeDictionary(writable, {{"old", "", 1, "古い", ""}});
    const std::string writableBefore = wm::testing::readBytes(writable);
    TargetRun readOnlyLog(writable, false);
    readOnlyLog.options.logPath = sealedLog;
    EXPECT_EQ(readOnlyLog.run().outcome, ConvOutcome::FailedBeforeLoop);
    ASSERT_EQ(readOnlyLog.host.titles(), std::vector<std::string>{"変換処理エラー"});
    EXPECT_EQ(readOnlyLog.host.notices[0].text,
              "変換不可レコードの保存ファイル「" + sealedLog + "」に書き込めませんでした。\r\n\r\n"
              "エラー番号:  70\r\nエラーソース: Wordmoor\r\nエラー内容: ファイルを作成できません '" + sealedLog +
                  "': " + reason);
    EXPECT_EQ(wm::testing::readBytes(writable), writableBefore);
    EXPECT_EQ(wm::testing::readBytes(sealedLog), "kept\r\n");
    EXPECT_EQ(wm::testing::readBytes(target), before);
}

// A -wal or -journal of an earlier database of the target's name that holds anything (the log
// of a killed writer in write-ahead-log mode, a hot journal) may hold the only copy of that
// database's rows, and SQLite would delete it when it first read the new, empty target: the
// check refuses the run before anything is made, naming it, and it stays byte for byte. An empty one SQLite takes for none: the target holds exactly
// the converted rows, and is whole.
TEST(ConvTarget, ANewTargetIsMadeOnlyBesideSideFilesOfAnEarlierDatabaseThatHoldNothing)
{
    struct Case {
        const char* what;
        const char* ending;
        bool holding;
    } cases[] = {{"a log with rows of its own", "-wal", true},
                 {"a hot journal of another dictionary", "-journal", true},
                 {"an empty log", "-wal", false},
                 {"an empty journal", "-journal", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::FormatRun r(ConvFormat::Eijiro, wm::testing::sjis("■apple : りんご\r\n■dog : いぬ\r\n"));
        const std::string side = r.target + c.ending;
        if (c.holding) {
            std::vector<wm::testing::Entry> old;
            for (int i = 0; i < 200; ++i)
                old.push_back({"earlier" + std::to_string(i), "", 1, std::string(200, 'e'), ""});
            wm::testing::makeDictionary(r.target, old);
            if (std::string(c.ending) == "-wal")
                ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(r.target, 3000, "stale-"));
            else
                ASSERT_TRUE(wm::testing::writeInJournalAndGetKilled(r.target, 3000, "torn-"));
            db::CloseAllKeptConnections();
            std::remove(r.target.c_str());
        } else {
            wm::testing::writeBytes(side, "");
        }
        const std::string bytes = wm::testing::readBytes(side);
        r.run();
        if (c.holding) {
            EXPECT_EQ(r.summary.outcome, ConvOutcome::Refused);
            ASSERT_EQ(r.host.titles(), std::vector<std::string>{"辞書データベースファイルの作成エラー"});
            EXPECT_EQ(r.host.notices[0].text,
                      "変換先のWordmoor辞書ファイル「" + r.target + "」を作成できませんでした。\r\n\r\n(そばにある '" + side +
                          "' はこの辞書のファイルではありません（この名前のデータベースはまだないため、"
                          "ほかのデータベースが残したファイルです）。"
                          "このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。)\r\n\r\n"
                          "ファイルパスを確認してから、もう一度処理を行ってください。");
            EXPECT_FALSE(wm::testing::exists(r.target));
            EXPECT_TRUE(wm::testing::readBytes(side) == bytes) << "the file was changed or removed";
            EXPECT_EQ(r.logBytes(), "an earlier run's line\r\n");
            continue;
        }
        EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
        EXPECT_EQ(r.rows(), (std::vector<ConvRowTuple>{{"apple", "", 1, "りんご", ""}, {"dog", "", 1, "いぬ", ""}}));
        db::CloseAllKeptConnections();
        EXPECT_EQ(wm::testing::integrityInOwnProcess(r.target), "ok");
        EXPECT_EQ(r.rows().size(), 2u);
        db::CloseAllKeptConnections();
    }
}

// The run makes a missing target right before it opens it; when the run cannot begin to fill
// it (here the source cannot be opened again after its count), the empty target it made is
// removed again, so a retry is not asked to append to it. The log is as it was.
TEST(ConvTarget, ATargetTheRunMadeIsRemovedWhenTheRunCannotBeginToFillIt)
{
    wm::testing::FormatRun r(ConvFormat::Eijiro, wm::testing::sjis("■apple : りんご\r\n"));
    int opens = 0;
    r.options.openSource = [&](const std::string& path) -> std::unique_ptr<text::ByteSource> {
        if (++opens == 2) {
            errno = EACCES;
            return nullptr;
        }
        return text::openFileSource(path);
    };
    r.run();
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(r.summary.outcome, ConvOutcome::FailedBeforeLoop);
    EXPECT_EQ(r.host.titles(), std::vector<std::string>{"変換処理エラー"});
    EXPECT_FALSE(wm::testing::exists(r.target));
    EXPECT_EQ(r.logBytes(), "an earlier run's line\r\n");
}

// A target whose name leaves room for SQLite's journal beside it (NAME_MAX less 8 bytes) is
// made and converted into; one a byte longer, new or existing, is refused with its length and
// the limit before anything is made or changed, and the log is not emptied.
TEST(ConvTarget, ATargetNamedAtTheLimitIsConvertedIntoAndOneAByteLongerIsRefused)
{
    struct Case {
        const char* what;
        std::size_t extra;  // bytes over the limit
        bool existing;
    } cases[] = {{"a new target at the limit", 0, false},
                 {"a new target a byte longer", 1, false},
                 {"an existing dictionary a byte longer", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::FormatRun r(ConvFormat::Eijiro, wm::testing::sjis("■apple : りんご\r\n■dog : いぬ\r\n"));
        const std::size_t limit = wm::testing::databaseNameLimit(r.path());
        const std::string name = wm::testing::nameOfLength(limit + c.extra);
        r.target = r.host.targetBox = r.file(name);
        std::string before;
        if (c.existing) {
            // Made under a shorter name: SQLite could not have written it under this one.
            wm::testing::makeDictionary(r.file("short.mdb"), {{"pear", "", 1, "なし", ""}});
            db::CloseAllKeptConnections();
            std::filesystem::rename(r.file("short.mdb"), r.target);
            before = wm::testing::readBytes(r.target);
        }
        r.run();
        db::CloseAllKeptConnections();
        if (c.extra == 0) {
            EXPECT_EQ(r.summary.outcome, ConvOutcome::Finished);
            EXPECT_EQ(r.rows(), (std::vector<ConvRowTuple>{{"apple", "", 1, "りんご", ""}, {"dog", "", 1, "いぬ", ""}}));
            continue;
        }
        EXPECT_EQ(r.host.notices, (std::vector<Notice>{paths::TooLongNameNotice(
                                      "変換先のWordmoor辞書ファイル", {false, true, name, limit + 1, limit})}));
        EXPECT_EQ(r.logBytes(), "an earlier run's line\r\n");
        if (c.existing)
            EXPECT_TRUE(wm::testing::readBytes(r.target) == before);
        else
            EXPECT_FALSE(wm::testing::exists(r.target));
    }
}

// A target beside a journal or log that cannot be its own is refused by the run before SQLite
// opens or makes it, with the database layer's error naming that file; the target, the file
// beside it and the log stay as they were.
TEST(ConvTarget, ATargetBesideAJournalOrLogThatCannotBeItsOwnIsRefusedAndLeftAsItWas)
{
    const std::string tail = "このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。";
    {
        SCOPED_TRACE("another database's log beside an existing dictionary");
        wm::testing::TempDir dir;
        const std::string target = dir.file("dict.mdb"), theirs = dir.file("theirs.mdb");
        wm::testing::makeDictionary(target, {{"pear", "", 1, "なし", ""}});
        wm::testing::makeDictionary(theirs, {{"zebra", "", 1, "しまうま", ""}});
        db::CloseAllKeptConnections();
        ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(theirs, 300, "theirs-"));
        std::filesystem::rename(theirs + "-wal", target + "-wal");
        const std::string bytes = wm::testing::readBytes(target), log = wm::testing::readBytes(target + "-wal");
        TargetRun r(target, false);
        EXPECT_EQ(r.run().outcome, ConvOutcome::FailedBeforeLoop);
        EXPECT_EQ(r.host.notices,
                  (std::vector<Notice>{ConversionErrorMessage(
                      {db::kErrSideFile, db::kErrorSource,
                       "データベース ファイル '" + target + "' を開けません。そばにある '" + target +
                           "-wal' はこの辞書のファイルではありません（この辞書は WAL モードではないため、"
                           "ほかのデータベースが残したログです）。" + tail})}));
        db::CloseAllKeptConnections();
        EXPECT_TRUE(wm::testing::readBytes(target) == bytes);
        EXPECT_TRUE(wm::testing::readBytes(target + "-wal") == log);
        EXPECT_EQ(wm::testing::readBytes(r.log), "an earlier run's line\r\n");
    }
    {
        SCOPED_TRACE("a FIFO as the journal of a new target");
        wm::testing::TempDir dir;
        const std::string target = dir.file("new.mdb");
        ASSERT_EQ(::mkfifo((target + "-journal").c_str(), 0600), 0);
        TargetRun r(target, false);
        r.host.files.createTarget = true;
        EXPECT_EQ(r.run().outcome, ConvOutcome::FailedBeforeLoop);
        EXPECT_EQ(r.host.notices,
                  (std::vector<Notice>{ConversionWriteErrorMessage(
                      false, target,
                      {db::kErrSideFile, db::kErrorSource,
                       "辞書データベース '" + target + "' を作成できません。そばにある '" + target +
                           "-journal' はこの辞書のファイルではありません（通常のファイルではありません）。" + tail})}));
        EXPECT_FALSE(wm::testing::exists(target));
        EXPECT_TRUE(wm::testing::stillStanding(wm::testing::Standing::Fifo, target + "-journal", ""));
        EXPECT_EQ(wm::testing::readBytes(r.log), "an earlier run's line\r\n");
    }
}
