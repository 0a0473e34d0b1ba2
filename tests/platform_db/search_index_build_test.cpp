// A build that cannot write its index ends quietly: a full disk (a small tmpfs, so the disk
// really fills), an unwritable cache folder, a cache path that is a file. Nothing is left
// in the folder, the program goes on, searches read the table.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "tests/platform_db/search_index_fixture.h"

using namespace wm;
using namespace wm::testing;

namespace {

// A tmpfs of a given size mounted on a folder of its own for the test's life.
class SmallTmpfs {
public:
    explicit SmallTmpfs(std::uint64_t bytes, bool readOnly = false)
    {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::strerror(errno);
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const std::string& path() const { return dir_.path(); }

private:
    TempDir dir_;
    bool mounted_ = false;
    std::string why_;
};

using SearchIndexBuildTest = IndexedDictionaryTest;

// Builds with the cache folder at `folder`: no index, nothing left, the table read.
void expectNoIndexAndTheTableRead(const std::string& path, const std::string& folder)
{
    db::SetSearchIndexFolder(folder);
    db::StartSearchIndex(path);
    EXPECT_FALSE(db::WaitForSearchIndex(path));
    EXPECT_EQ(indexFileIn(folder), "");
    EXPECT_FALSE(buildLeftoverIn(folder));
    for (const std::string& q : indexedQueries()) {
        SCOPED_TRACE(q);
        const LayerAnswer a = layerAnswer(path, q);
        EXPECT_FALSE(a.throughIndex);
        EXPECT_EQ(a.ids, plainQueryAutoIds(path, q));
    }
}

}  // namespace

TEST_F(SearchIndexBuildTest, AFullDiskEndsTheBuildQuietly)
{
    db::StartSearchIndex(path);
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    const std::uint64_t size = std::filesystem::file_size(indexFileIn(cache.path()));
    // The disk fills at different points of the build: early, halfway, at the last pages.
    for (const std::uint64_t room : {std::uint64_t{8192}, size / 2, size - 4096}) {
        SCOPED_TRACE(room);
        SmallTmpfs disk(room);
        if (!disk.mounted())
            GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << disk.why()
                         << "): the full disk is not tested";
        restart();
        expectNoIndexAndTheTableRead(path, disk.path() + "/cache");
        db::StopSearchIndexes();
    }
}

TEST_F(SearchIndexBuildTest, AnUnwritableCacheFolderOrACachePathThatIsAFileEndTheBuildQuietly)
{
    writeBytes(dir.file("file"), "x");
    struct Case {
        const char* what;
        std::string folder;
    } cases[] = {
        {"a cache path that is a file", dir.file("file")},
        {"a cache path under a file", dir.file("file") + "/cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        expectNoIndexAndTheTableRead(path, c.folder);
        EXPECT_EQ(readBytes(dir.file("file")), "x");
    }
    // A folder that may not be written: by its mode, or (root writes anyway) on a file
    // system mounted read-only.
    SCOPED_TRACE("an unwritable cache folder");
    restart();
    if (::geteuid() != 0) {
        const std::string folder = dir.file("unwritable");
        ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
        expectNoIndexAndTheTableRead(path, folder);
        return;
    }
    SmallTmpfs readOnly(1 << 20, true);
    if (!readOnly.mounted())
        GTEST_SKIP() << "a read-only tmpfs cannot be mounted here (" << readOnly.why() << ")";
    expectNoIndexAndTheTableRead(path, readOnly.path());
}
