/*
 * Checks that a dictionary whose pages are read through a memory map reports an Error, not a
 * crash, when another process changes the file. Helpers fork a child that truncates the file or
 * overwrites its bytes, and walkAll reads every field of every row so that every page is touched.
 * One test changes the file between two uses; the other truncates it in the middle of a walk and
 * checks that the mapping fault counter rose.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/db/db.h"
#include "platform/db/map_guard.h"
#include "platform/text/file_io.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm::db;
using wm::testing::Entry;

namespace {

// Runs `change` in a child process, as another program changing the file would.
void inAnotherProgram(const std::function<void()>& change)
{
    // The change runs in a forked child, so it comes from a separate process. The child ends with
    // _exit, which skips the destructors and exit handlers it copied from the test process.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        change();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit is checked: the child always exits with 0 unless a signal ends it.
    ASSERT_TRUE(WIFEXITED(status));
}

void truncateTo(const std::string& path, off_t size)
{
    // The truncate result is ignored; a failure would show as the case's expected error not
    // appearing.
    inAnotherProgram([&] { (void)::truncate(path.c_str(), size); });
}

// Overwrites the file's bytes in place, keeping its size.
void scribble(const std::string& path)
{
    // Writes 1 MiB chunks of 'x' from offset 0 and cuts the last chunk to what is left, so the
    // size stays the same. For example, a 2.5 MiB file is written at 0, 1 MiB and 2 MiB, the last
    // write being 0.5 MiB.
    inAnotherProgram([&] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        const std::string junk(1 << 20, 'x');
        const off_t size = ::lseek(fd, 0, SEEK_END);
        for (off_t at = 0; at < size; at += static_cast<off_t>(junk.size()))
            (void)::pwrite(fd, junk.data(), std::min<off_t>(size - at, static_cast<off_t>(junk.size())), at);
        ::close(fd);
    });
}

// Walks the whole table, reading every field of every row; the rows read.
std::size_t walkAll(Connection& conn)
{
    // Every column in kColumns is read for every row, so the walk touches each page of the table,
    // including ones only the long fields reach.
    std::size_t n = 0;
    for (auto rs = conn.openTable(); !rs->eof(); rs->moveNext()) {
        for (const char* f : kColumns)
            rs->text(f);
        ++n;
    }
    return n;
}

// A dictionary of many pages.
void makeLargeDictionary(const std::string& path)
{
    // Each of the 3000 rows carries a 90-character translation, and every row whose number divides
    // by 3 also has an example, so the table spans many pages.
    std::vector<Entry> entries;
    for (int i = 0; i < 3000; ++i)
        entries.push_back({"word" + std::to_string(i), "", 1 + i % 2,
                           std::string(90, static_cast<char>('a' + i % 26)) + "の訳語",
                           i % 3 ? "" : "an example of word " + std::to_string(i)});
    wm::testing::makeDictionary(path, entries);
}

class MappedFileTest : public ::testing::Test {
protected:
    ~MappedFileTest() override { CloseAllKeptConnections(); }
    wm::testing::TempDir dir;
    std::string path = dir.file("mapped.mdb");
};

}  // namespace

TEST_F(MappedFileTest, AFileChangedByAnotherProgramAfterAUseGivesAnErrorNotACrash)
{
    // The half case rounds down to a multiple of 8192 by clearing the low 13 bits: a
    // 1,000,000-byte file gives 500,000, which becomes 499,712 (61 × 8192).
    struct Case {
        const char* what;
        std::function<void()> change;
        std::int32_t error;
    } cases[] = {
        {"truncated to nothing", [&] { truncateTo(path, 0); }, kErrCannotOpen},
        {"truncated to its first pages", [&] { truncateTo(path, 3 * 8192); }, kErrCannotOpen},
        {"truncated to half", [&] { truncateTo(path, (wm::text::fileSize(path).value_or(0) / 2) & ~8191); }, kErrCannotOpen},
        {"overwritten in place", [&] { scribble(path); }, kErrCannotOpen},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file, so a truncation from an earlier case cannot carry over.
        path = dir.file("case" + std::to_string(++n) + ".mdb");
        makeLargeDictionary(path);
        {
            Connection conn(path);
            ASSERT_EQ(walkAll(conn), 3000u);
        }
        // The change happens after the first connection's scope has ended, while it is kept; the
        // next open or walk must then throw the case's error before reaching the end.
        c.change();
        try {
            Connection conn(path);
            walkAll(conn);
            ADD_FAILURE() << "read to the end";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.error) << e.description();
        }
    }
}

TEST_F(MappedFileTest, AFileTruncatedWhileItIsReadGivesAnErrorNotACrash)
{
    makeLargeDictionary(path);
    const std::uint32_t faultsBefore = wm::db::detail::mappingFaults();
    {
        Connection conn(path);
        auto rs = conn.openTable();
        for (int i = 0; i < 10; ++i)
            rs->moveNext();
        // The recordset is ten rows in when the file is cut to a single page, so the rest of the
        // walk reads mapped pages that no longer exist.
        truncateTo(path, 8192);
        try {
            for (; !rs->eof(); rs->moveNext())
                rs->text("Description");
            ADD_FAILURE() << "read to the end";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), kErrEngine) << e.description();
        }
    }
    EXPECT_GT(wm::db::detail::mappingFaults(), faultsBefore) << "the read went through the map";
    // The connection that met the fault is gone; the next open sees the file as it is now:
    // one page, which no longer holds the table.
    try {
        Connection conn(path);
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), kErrCannotOpen) << e.description();
    }
}
