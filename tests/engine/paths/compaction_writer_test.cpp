// Another program writing the dictionary while it is compacted loses nothing: from before the
// compacted copy is made until it has taken the database's place, that program's writes
// wait and are refused (busy, or read-only once the file it opened has been replaced); rows
// it reports as committed are in the compacted database. The writer is a process of its own:
// a second connection in this process would not show a lock this process lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/paths/compaction.h"
#include "platform/db/db.h"
#include "tests/engine/paths/compaction_fixture.h"
#include "tests/support/temp_dir.h"

extern char** environ;

using namespace wm;
using namespace wm::paths;

namespace {

constexpr int kRows = 25;

// The dictionary writer, started with its standard output on a pipe.
class Writer {
public:
    Writer(const std::string& database, int busyMs)
    {
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        std::vector<std::string> args = {WORDMOOR_DICTIONARY_WRITER, database, std::to_string(kRows),
                                         std::to_string(busyMs)};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        out_ = out[0];
    }
    ~Writer()
    {
        if (pid_ > 0)
            finish();
        ::close(out_);
    }
    // Waits until the writer has its connection open on the file.
    void waitUntilOpen()
    {
        std::string got;
        char c;
        while (got.find('\n') == std::string::npos && ::read(out_, &c, 1) == 1)
            got += c;
        EXPECT_EQ(got, "open\n");
    }
    // Its exit code: 0 committed, 2 busy, 3 read-only, 4 another failure.
    int finish()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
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
            writer->waitUntilOpen();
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
