// Another program writing the dictionary while it is compacted loses nothing: from before the
// compacted copy is made until it has taken the database's place, that program's writes
// wait and are refused (busy, or read-only once the file it opened has been replaced); rows
// it reports as committed are in the compacted database. The writer is a process of its own:
// a second connection in this process would not show a lock this process lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/paths/compaction.h"
#include "platform/db/db.h"
#include "tests/engine/paths/compaction_fixture.h"
#include "tests/support/piped_program.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using namespace wm::paths;

namespace {

constexpr int kRows = 25;

// The dictionary writer, started with its standard input and output on pipes.
class Writer {
public:
    Writer(const std::string& database, int busyMs, bool hold = false)
    {
        std::vector<std::string> args = {WORDMOOR_DICTIONARY_WRITER, database, std::to_string(kRows),
                                         std::to_string(busyMs)};
        if (hold)
            args.push_back("hold");
        const wm::testing::PipedProgram p = wm::testing::startPiped(std::move(args));
        pid_ = p.pid;
        in_ = p.in;
        out_ = p.out;
    }
    ~Writer()
    {
        if (pid_ > 0)
            finish();
        ::close(out_);
    }
    // Waits for the writer's next line ("open" once it has its connection on the file,
    // "holding" once its rows are written and not committed).
    void waitFor(const std::string& line)
    {
        std::string got;
        char c;
        while (got.find('\n') == std::string::npos && ::read(out_, &c, 1) == 1)
            got += c;
        EXPECT_EQ(got, line + "\n");
    }
    // Lets a holding writer commit, and waits for its exit code: 0 committed, 2 busy,
    // 3 read-only, 4 another failure.
    int finish()
    {
        if (in_ >= 0)
            ::close(in_);
        in_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

std::int64_t rowsWrittenMeanwhile(const std::string& database)
{
    db::Connection conn(database, db::Connection::Reuse::Fresh);
    std::int64_t n = 0;
    for (auto rs = conn.execute("SELECT * FROM Dictionary WHERE Word Like 'written-meanwhile-%'"); !rs->eof();
         rs->moveNext())
        ++n;
    return n;
}

}  // namespace

TEST(CompactionWithAnotherWriter, NothingTheOtherProgramCommitsIsLost)
{
    struct Case {
        const char* what;
        bool backup;
        bool writerEndsBeforeTheReplace;
        int busyMs;
        int exitCode;  // 2 refused as busy, 3 refused as read-only
    } cases[] = {
        {"a writer that gives up before the replace, after the backup", true, true, 300, 2},
        {"a writer that gives up before the replace, no backup", false, true, 300, 2},
        {"a writer still waiting when its file is replaced", true, false, 20000, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::TempDir dir;
        const std::string database = dir.file("words.mdb");
        wm::testing::makeThinnedDictionary(database);
        const std::int64_t rowsBefore = db::SummarizeDictionary(database).rows;
        std::unique_ptr<Writer> writer;
        int exitCode = -1;
        SetBeforeDatabaseReplace([&](const std::string&) {
            writer = std::make_unique<Writer>(database, c.busyMs);
            writer->waitFor("open");
            if (c.writerEndsBeforeTheReplace)
                exitCode = writer->finish();
        });

        const CompactionOutcome out =
            CompactDictionaryDatabase(database, c.backup ? dir.file("BKUP_words.mdb") : "", DefaultCompactionSteps());

        SetBeforeDatabaseReplace(nullptr);
        ASSERT_TRUE(out.done) << out.failure.text;
        if (!c.writerEndsBeforeTheReplace)
            exitCode = writer->finish();
        // Committed rows are in the compacted database; refused ones are nowhere.
        const std::int64_t written = rowsWrittenMeanwhile(database);
        EXPECT_EQ(written, exitCode == 0 ? kRows : 0);
        EXPECT_EQ(exitCode, c.exitCode);
        EXPECT_EQ(db::SummarizeDictionary(database).rows, rowsBefore + written);
        EXPECT_NO_THROW(db::CheckIntegrity(database));
        db::CloseAllKeptConnections();
    }
}

TEST(CompactionWithAnotherWriter, AWriteInProgressStopsTheRunBeforeAnythingIsMade)
{
    wm::testing::TempDir dir;
    const std::string database = dir.file("words.mdb");
    wm::testing::makeThinnedDictionary(database);
    db::CloseAllKeptConnections();
    const std::string old = wm::testing::readBytes(database);
    Writer writer(database, 1000, true);
    writer.waitFor("open");
    writer.waitFor("holding");

    const CompactionOutcome out = CompactDictionaryDatabase(database, dir.file("BKUP_words.mdb"), DefaultCompactionSteps());

    EXPECT_FALSE(out.done);
    EXPECT_EQ(out.failure.text, "データベース「" + database + "」の最適化を中止しました。元のファイルは変更されていません。\r\n\r\n"
                                "最適化の間、ほかのプログラムによるデータベースへの書き込みを止められませんでした。\r\n"
                                "データベース '" + database + "' にはほかのプログラムが書き込んでいます。");
    EXPECT_EQ(wm::testing::readBytes(database), old);
    EXPECT_EQ(writer.finish(), 0);
    EXPECT_EQ(rowsWrittenMeanwhile(database), kRows);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"words.mdb"});
}
