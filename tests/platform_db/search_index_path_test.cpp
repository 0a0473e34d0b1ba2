// What lies at an index's path in the cache folder is used only when it is a regular file:
// a FIFO, a symbolic link (even one to a sound index of the dictionary), a link to a device
// or a folder there is passed by without blocking and without being followed, searches read
// the table, and a build puts a new index in its place wherever a rename can.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "tests/platform_db/search_index_fixture.h"
#include "tests/support/bounded_wait.h"

using namespace wm;
using namespace wm::testing;

namespace {

using namespace std::chrono_literals;

using SearchIndexPathTest = IndexedDictionaryTest;

// Runs `work` on a thread of its own and gives it fifteen seconds. A thread held in open()
// by a FIFO at `indexFile` is let go by a writer opening the FIFO, so that a search that
// blocks fails the test instead of hanging it; one that is not let go so ends the test.
bool endsInTime(const std::function<void()>& work, const std::string& indexFile)
{
    return endsWithin(15s, "a step on " + indexFile, work, [&] {
        const int fd = ::open(indexFile.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });
}

mode_t typeAt(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

}  // namespace

TEST_F(SearchIndexPathTest, WhatIsNoRegularFileAtTheIndexPathIsPassedByAndABuildTakesItsPlace)
{
    db::StartSearchIndex(path);
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    const std::string file = indexFileIn(cache.path());
    ASSERT_NE(file, "");
    // A sound index of this very dictionary, kept elsewhere.
    const std::string sound = dir.file("sound.wmidx");
    ASSERT_EQ(std::rename(file.c_str(), sound.c_str()), 0);
    const std::string soundBytes = readBytes(sound);

    struct Case {
        const char* what;
        std::function<int()> put;  // 0 when it is in place
        bool replaceable;          // a rename can put a file in its place
    } cases[] = {
        {"a FIFO", [&] { return ::mkfifo(file.c_str(), 0600); }, true},
        {"a symbolic link to a sound index", [&] { return ::symlink(sound.c_str(), file.c_str()); }, true},
        {"a symbolic link to /dev/zero", [&] { return ::symlink("/dev/zero", file.c_str()); }, true},
        {"a folder", [&] { return ::mkdir(file.c_str(), 0700); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        std::remove(file.c_str());
        ASSERT_EQ(c.put(), 0);
        const mode_t type = typeAt(file);

        // Opening the dictionary passes it by: nothing is verified.
        ASSERT_TRUE(endsInTime([&] { db::VerifySearchIndex(path); }, file)) << "opening blocked";
        EXPECT_FALSE(db::SearchIndexVerifying(path));
        // The first search of a run passes it by and reads the table; the build it starts is
        // held meanwhile.
        gate.close();
        for (const std::string& q : indexedQueries()) {
            SCOPED_TRACE(q);
            LayerAnswer a;
            ASSERT_TRUE(endsInTime([&] { a = layerAnswer(path, q); }, file)) << "the search blocked";
            EXPECT_FALSE(a.throughIndex);
            EXPECT_EQ(a.ids, plainQueryAutoIds(path, q));
        }
        EXPECT_EQ(typeAt(file), type) << "left as it was while the build is held";
        gate.open();

        bool ready = false;
        ASSERT_TRUE(endsInTime([&] { ready = db::WaitForSearchIndex(path); }, file)) << "the wait blocked";
        EXPECT_EQ(ready, c.replaceable);
        EXPECT_EQ(typeAt(file), c.replaceable ? S_IFREG : type);
        ASSERT_TRUE(endsInTime([&] { expectPlainRows(c.replaceable); }, file)) << "a search blocked";
        // What a link led to is never written through it.
        EXPECT_EQ(readBytes(sound), soundBytes);
        EXPECT_FALSE(buildLeftoverIn(cache.path()));
        if (type == S_IFDIR)
            ::rmdir(file.c_str());
    }
}
