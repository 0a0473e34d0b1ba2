// An index belongs to one state of its dictionary: a file overwritten in place with another
// of the same size and change counter, its modification time put back, is another state
// (its change time moved), also for a new run; a change of permissions costs one build.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "tests/platform_db/search_index_fixture.h"

using namespace wm;
using namespace wm::testing;

namespace {

using SearchIndexStateTest = IndexedDictionaryTest;

// Bytes 24 to 27 of a SQLite file: its change counter; 92 to 95: the counter its page count
// was written under (they must agree for the page count in the header to count).
void copyCounters(const std::string& from, std::string& to)
{
    std::memcpy(to.data() + 24, from.data() + 24, 4);
    std::memcpy(to.data() + 92, from.data() + 92, 4);
}

}  // namespace

TEST_F(SearchIndexStateTest, ADictionaryOverwrittenInPlaceWithItsTimePutBackIsNotReadThroughItsOldIndex)
{
    db::StartSearchIndex(path);
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    const std::string middle = "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%ea%_%' ORDER BY Word ASC";
    const std::string translation = "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%水%'";
    ASSERT_TRUE(layerAnswer(path, middle).throughIndex);

    // Another dictionary of the same size and change counter: the same file with other
    // headwords and translations of the same lengths.
    const std::string original = readBytes(path);
    const std::string other = dir.file("other.mdb");
    writeBytes(other, original);
    makeSqliteFile(other, "UPDATE Dictionary SET Word = replace(Word, 'ea', 'ae'),"
                          " Description = replace(replace(replace(Description, '水', '#'), '海', '水'), '#', '海')");
    std::string replacement = readBytes(other);
    copyCounters(original, replacement);
    ASSERT_EQ(replacement.size(), original.size());
    ASSERT_NE(plainQueryAutoIds(other, middle), plainQueryAutoIds(path, middle));
    ASSERT_NE(plainQueryAutoIds(other, translation), plainQueryAutoIds(path, translation));

    // Written over the dictionary in place (same inode), its modification time put back.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, replacement.data(), replacement.size(), 0), static_cast<ssize_t>(replacement.size()));
    ::close(fd);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // In this run and in a new one, both searches read the dictionary as it is now.
    for (const bool newRun : {false, true}) {
        SCOPED_TRACE(newRun ? "a new run" : "the same run");
        if (newRun)
            restart();
        gate.close();
        for (const std::string& q : {middle, translation}) {
            const LayerAnswer a = layerAnswer(path, q);
            EXPECT_FALSE(a.throughIndex) << q;
            EXPECT_EQ(a.ids, plainQueryAutoIds(path, q)) << q;
        }
        gate.open();
        ASSERT_TRUE(db::WaitForSearchIndex(path));
    }
    expectPlainRows(true);
}

TEST_F(SearchIndexStateTest, AChangeOfPermissionsCostsOneBuild)
{
    db::StartSearchIndex(path);
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    const ino_t built = [&] {
        struct stat st {};
        ::stat(indexFileIn(cache.path()).c_str(), &st);
        return st.st_ino;
    }();
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    restart();
    gate.close();
    expectPlainRows(false);
    ASSERT_TRUE(gate.waitForBuild());
    gate.open();
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    expectPlainRows(true);
    struct stat st {};
    ASSERT_EQ(::stat(indexFileIn(cache.path()).c_str(), &st), 0);
    EXPECT_NE(st.st_ino, built) << "built again";
}
