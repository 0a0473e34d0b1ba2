// Side files of an earlier database of a name: SQLite rolls a -wal or a hot -journal left
// beside a name into any file of that name that is not empty. A backup, which is written byte
// by byte as a database, is refused beside one before anything is made, and nothing there is
// removed; beside neither it is the dictionary, row for row, when SQLite opens it. No new
// dictionary is made beside one that holds anything; one made beside an empty one is empty
// and whole (SQLite takes it for none), and a creation that fails removes no journal that
// stood there before. A dictionary
// beside a log or journal that cannot be its own is not compacted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/paths/compact_checks.h"
#include "engine/paths/compaction.h"
#include "engine/paths/new_database.h"
#include "engine/paths/path_rules.h"
#include "platform/db/db.h"
#include "tests/engine/paths/scripted_prompt.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/fixture_db.h"
#include "tests/support/leftovers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wal_dictionary.h"

using namespace wm;
using namespace wm::paths;
using wm::testing::readBytes;
using Keys = std::vector<std::pair<std::string, std::int64_t>>;
using namespace std::chrono_literals;

namespace {

// What an earlier database of a name left beside it once the user deleted it.
enum class Leftover { WalWithRows, HotJournalOfAnother, EmptyJournal, EmptyWal };

struct LeftoverCase {
    const char* what;
    Leftover leftover;
    const char* side;  // the side file the refusal names
};
const LeftoverCase kLeftovers[] = {
    {"the log of a killed writer in write-ahead-log mode, with rows of its own", Leftover::WalWithRows, "-wal"},
    {"the hot journal of a killed writer of another dictionary", Leftover::HotJournalOfAnother, "-journal"},
    {"an empty journal", Leftover::EmptyJournal, "-journal"},
    {"an empty log", Leftover::EmptyWal, "-wal"},
};

// Leaves `l` beside `path`, where no file stands afterwards.
void leave(Leftover l, const std::string& path)
{
    std::vector<wm::testing::Entry> old;
    for (int i = 0; i < 200; ++i)
        old.push_back({"earlier" + std::to_string(i), "", 1, std::string(200, 'e'), ""});
    switch (l) {
    case Leftover::WalWithRows:
        wm::testing::makeDictionary(path, old);
        ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(path, 3000, "stale-"));
        break;
    case Leftover::HotJournalOfAnother:
        wm::testing::makeDictionary(path, old);
        ASSERT_TRUE(wm::testing::writeInJournalAndGetKilled(path, 3000, "torn-"));
        break;
    case Leftover::EmptyJournal:
        wm::testing::writeBytes(path + "-journal", "");
        return;
    case Leftover::EmptyWal:
        wm::testing::writeBytes(path + "-wal", "");
        return;
    }
    db::CloseAllKeptConnections();
    std::filesystem::remove(path);
}

// Every entry of a folder with the size and a hash of the bytes of its files.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> out;
    for (const std::string& name : wm::testing::namesIn(folder)) {
        const std::string path = folder + "/" + name;
        if (!std::filesystem::is_regular_file(path)) {
            out[name] = "<entry>";
            continue;
        }
        const std::string bytes = readBytes(path);
        out[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return out;
}

class SideFilesTest : public ::testing::Test {
protected:
    SideFilesTest()
    {
        std::vector<wm::testing::Entry> entries;
        for (int i = 0; i < 120; ++i)
            entries.push_back({"word" + std::to_string(i), "", 1, "訳" + std::to_string(i), ""});
        wm::testing::makeDictionary(db, entries);
        keys = wm::testing::keysInOrder(db);
        db::CloseAllKeptConnections();
    }
    ~SideFilesTest() override { db::CloseAllKeptConnections(); }

    wm::testing::TempDir dir;
    std::string db = dir.file("words.mdb");
    std::string bk = dir.file("BKUP_words.mdb");
    Keys keys;
};

}  // namespace

TEST(LeftoverSideFileNotice, NamesTheBackupAndTheFileLeftBesideIt)
{
    EXPECT_EQ(LeftoverSideFileNotice("/d/BKUP_w.mdb", "/d/BKUP_w.mdb-wal"),
              (Notice{"バックアップファイル名「/d/BKUP_w.mdb」の以前のデータベースが残したファイル「/d/BKUP_w.mdb-wal」が存在します！"
                      "\r\n\r\n"
                      "このファイルが残っているとバックアップファイルを正しく読み取れなくなります。"
                      "別の名前に変更するか残されたファイルを別のフォルダに移動、または削除してから処理を行ってください。",
                      "データベースファイル名の重複", notice::Exclamation, notice::QuestionBeep}));
}

TEST_F(SideFilesTest, ABackupBesideASideFileOfAnEarlierDatabaseIsRefusedBeforeAnythingIsMade)
{
    for (const LeftoverCase& c : kLeftovers) {
        SCOPED_TRACE(c.what);
        leave(c.leftover, bk);
        const std::string leftover = bk + c.side;
        const auto before = snapshot(dir.path());
        ASSERT_EQ(before.count("BKUP_words.mdb"), 0u);
        ASSERT_EQ(before.count("BKUP_words.mdb" + std::string(c.side)), 1u);

        // The window's checks.
        std::string dbPath = db, bkPath = bk;
        wm::testing::ScriptedPrompt prompt;
        EXPECT_EQ(CheckCompactPaths(dbPath, bkPath, true, prompt), 1);
        EXPECT_EQ(prompt.shown, (std::vector<Notice>{LeftoverSideFileNotice(bk, leftover)}));
        // Without a backup nothing is written at that name: no reason to stop.
        wm::testing::ScriptedPrompt none;
        EXPECT_EQ(CheckCompactPaths(dbPath, bkPath, false, none), 0);
        EXPECT_TRUE(none.shown.empty());

        // The compaction itself.
        const CompactionOutcome out = CompactDictionaryDatabase(db, bk, DefaultCompactionSteps());
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.failure,
                  (Notice{"データベース「" + db + "」の最適化を中止しました。元のファイルは変更されていません。\r\n\r\n"
                          "バックアップファイルを作成できませんでした。\r\n"
                          "「" + leftover + "」は同じ名前の以前のデータベースが残したファイルです。",
                          "最適化の中止", notice::Exclamation, notice::ExclamationBeep}));
        EXPECT_EQ(snapshot(dir.path()), before) << "something was made, changed or removed";
        EXPECT_EQ(wm::testing::keysInOrder(db), keys);
        db::CloseAllKeptConnections();
        for (const std::string& name : wm::testing::namesIn(dir.path()))
            if (name.rfind("BKUP_", 0) == 0)
                std::filesystem::remove(dir.file(name));
    }
}

TEST_F(SideFilesTest, ABackupBesideNoSideFileIsTheDictionaryWhenSqliteOpensIt)
{
    // Side files of other names are no reason to stop.
    leave(Leftover::WalWithRows, dir.file("BKUP_other.mdb"));
    wm::testing::writeBytes(bk + "-shm", "");
    std::string dbPath = db, bkPath = bk;
    wm::testing::ScriptedPrompt prompt;
    EXPECT_EQ(CheckCompactPaths(dbPath, bkPath, true, prompt), 0);
    EXPECT_TRUE(prompt.shown.empty());
    const CompactionOutcome out = CompactDictionaryDatabase(db, bk, DefaultCompactionSteps());
    ASSERT_TRUE(out.done);
    db::CloseAllKeptConnections();
    EXPECT_EQ(wm::testing::integrityInOwnProcess(bk), "ok");
    EXPECT_EQ(wm::testing::keysInOrder(bk), keys);
    EXPECT_EQ(wm::testing::keysInOrder(db), keys);
}

// A log or hot journal that holds anything beside a name where no database stands is an
// earlier database's, and may hold the only copy of its rows: no new dictionary is made there
// (SQLite would delete it), and the report names it. An empty one SQLite takes for none: the
// new dictionary is made there, empty and whole.
TEST_F(SideFilesTest, ANewDictionaryIsNotMadeBesideASideFileOfAnEarlierDatabaseThatHoldsAnything)
{
    for (const LeftoverCase& c : kLeftovers) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(std::string("new") + std::to_string(static_cast<int>(c.leftover)) + ".mdb");
        leave(c.leftover, path);
        const std::string side = path + c.side;
        const bool holding = !readBytes(side).empty();
        const auto before = snapshot(dir.path());
        const std::optional<Notice> failure = CreateNewDatabase(path);
        if (holding) {
            EXPECT_EQ(failure,
                      (Notice{"データベースファイル「" + path + "」を作成できませんでした。\r\n\r\n"
                              "辞書データベース '" + path + "' を作成できません。そばにある '" + side +
                                  "' はこの辞書のファイルではありません（この名前のデータベースはまだないため、"
                                  "ほかのデータベースが残したファイルです）。"
                                  "このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。",
                              "新規辞書データベースファイルの作成失敗", notice::Exclamation, notice::ExclamationBeep}));
            EXPECT_EQ(snapshot(dir.path()), before) << "something was made, changed or removed";
            continue;
        }
        EXPECT_EQ(failure, std::nullopt);
        db::CloseAllKeptConnections();
        EXPECT_EQ(wm::testing::integrityInOwnProcess(path), "ok");
        EXPECT_EQ(db::SummarizeDictionary(path), (db::TableSummary{0, 0}));
        EXPECT_TRUE(wm::testing::keysInOrder(path).empty());
        db::CloseAllKeptConnections();
        // Opened again, as the program and other programs open it later.
        EXPECT_EQ(wm::testing::integrityInOwnProcess(path), "ok");
        EXPECT_TRUE(wm::testing::keysInOrder(path).empty());
        db::CloseAllKeptConnections();
    }
}

TEST_F(SideFilesTest, AFailedCreationRemovesNoJournalThatStoodThereBefore)
{
    // A journal that leads into a folder that is not there: SQLite cannot write its journal
    // through it, so the creation fails, and the link is the user's.
    const std::string path = dir.file("new.mdb");
    std::filesystem::create_symlink("missing/journal", path + "-journal");
    EXPECT_THROW(db::CreateDictionaryDatabase(path), db::Error);
    EXPECT_FALSE(wm::testing::exists(path));
    EXPECT_TRUE(std::filesystem::is_symlink(path + "-journal"));
    EXPECT_EQ(std::filesystem::read_symlink(path + "-journal").string(), "missing/journal");
    EXPECT_EQ(wm::testing::namesIn(dir.path()), (std::vector<std::string>{"new.mdb-journal", "words.mdb"}));
}

// A dictionary beside a file SQLite would take for its log or journal and that cannot be its
// own (another database's log beside it in rollback mode, a FIFO as its journal) is not
// compacted: the report names that file, and nothing is made, changed or removed.
TEST_F(SideFilesTest, ADictionaryBesideAFileThatCannotBeItsOwnIsNotCompacted)
{
    const std::string other = dir.file("other.mdb");
    wm::testing::makeDictionary(other, {{"zebra", "", 1, "しまうま", ""}});
    db::CloseAllKeptConnections();
    ASSERT_TRUE(wm::testing::commitInWalAndGetKilled(other, 300, "theirs-"));
    std::filesystem::rename(other + "-wal", db + "-wal");
    std::filesystem::remove(other + "-shm");
    struct Case {
        const char* what;
        std::string side, why;
    } cases[] = {
        {"another database's log", db + "-wal", "この辞書は WAL モードではないため、ほかのデータベースが残したログです"},
        {"a FIFO as the journal", db + "-journal", "通常のファイルではありません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.side == db + "-journal") {
            std::filesystem::remove(db + "-wal");
            ASSERT_EQ(::mkfifo(c.side.c_str(), 0600), 0);
        }
        const auto before = snapshot(dir.path());
        // SQLite would wait for good on the FIFO: a run held there is let go by a writer
        // opening it, and fails here by name.
        CompactionOutcome out;
        EXPECT_TRUE(wm::testing::endsWithin(
            5s, std::string("the compaction beside ") + c.what,
            [&] { out = CompactDictionaryDatabase(db, bk, DefaultCompactionSteps()); },
            [&] {
                const int fd = ::open(c.side.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }));
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.failure,
                  (Notice{"データベース「" + db + "」の最適化を中止しました。元のファイルは変更されていません。\r\n\r\n"
                          "最適化するファイルを確認できませんでした。\r\n"
                          "そばにある '" + c.side + "' はこの辞書のファイルではありません（" + c.why +
                              "）。このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。",
                          "最適化の中止", notice::Exclamation, notice::ExclamationBeep}));
        EXPECT_EQ(snapshot(dir.path()), before) << "something was made, changed or removed";
    }
}

// A new dictionary is not made beside a journal or log that is no regular file (SQLite would
// delete it): the report names that file and says what to do with it, and it stays.
TEST_F(SideFilesTest, ANewDictionaryBesideAJournalThatIsNoFileIsNotMade)
{
    const std::string path = dir.file("new.mdb");
    ASSERT_EQ(::mkfifo((path + "-journal").c_str(), 0600), 0);
    EXPECT_EQ(CreateNewDatabase(path),
              (Notice{"データベースファイル「" + path + "」を作成できませんでした。\r\n\r\n"
                      "辞書データベース '" + path + "' を作成できません。そばにある '" + path +
                          "-journal' はこの辞書のファイルではありません（通常のファイルではありません）。"
                          "このファイルを別のフォルダに移動するか削除してから、もう一度処理を行ってください。",
                      "新規辞書データベースファイルの作成失敗", notice::Exclamation, notice::ExclamationBeep}));
    EXPECT_EQ(wm::testing::namesIn(dir.path()), (std::vector<std::string>{"new.mdb-journal", "words.mdb"}));
}
