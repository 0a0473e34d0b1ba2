// A search index being built is held while it is written; what a killed build left in the
// cache folder is removed by the next build there, once nobody holds it and it is a minute old.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/db/db.h"
#include "platform/db/search_indexes.h"
#include "tests/support/build_gate.h"
#include "tests/support/fixture_db.h"
#include "tests/support/leftovers.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::makeOld;
using wm::testing::namesIn;
using wm::testing::namesMatching;
using Names = std::vector<std::string>;

namespace {

const char* const kBuilding = "????????????????.wmidx.building-??????";

void makeSmallDictionary(const std::string& path)
{
    std::vector<wm::testing::Entry> entries;
    for (int i = 0; i < 200; ++i)
        entries.push_back({"word" + std::to_string(i), "", 1, "訳語 " + std::to_string(i), "an example"});
    wm::testing::makeDictionary(path, entries);
}

class IndexLeftoversTest : public ::testing::Test {
protected:
    IndexLeftoversTest()
    {
        std::filesystem::create_directory(cache);
        makeSmallDictionary(a);
        makeSmallDictionary(b);
        db::CloseAllKeptConnections();
    }
    ~IndexLeftoversTest() override
    {
        db::StopSearchIndexes();
        db::SetSearchIndexFolder("");
        db::CloseAllKeptConnections();
    }
    wm::testing::TempDir dir;
    std::string cache = dir.file("cache");
    std::string a = dir.file("a.mdb"), b = dir.file("b.mdb");
};

}  // namespace

TEST_F(IndexLeftoversTest, AKilledBuildsFileIsRemovedByTheNextBuildInTheFolder)
{
    const int status = wm::testing::inChildProcess([&] {
        db::SetSearchIndexFolder(cache);
        db::SetSearchIndexBuildPause([] { ::kill(::getpid(), SIGKILL); });
        db::StartSearchIndex(a);
        db::WaitForSearchIndex(a);
        return 0;
    });
    ASSERT_TRUE(wm::testing::killedBySigkill(status)) << status;
    const Names left = namesMatching(cache, kBuilding);
    ASSERT_EQ(left.size(), 1u);

    db::SetSearchIndexFolder(cache);
    // A minute young: it might be a build that has not held its file yet.
    db::StartSearchIndex(b);
    ASSERT_TRUE(db::WaitForSearchIndex(b));
    EXPECT_EQ(namesMatching(cache, kBuilding), left);

    makeOld(cache + "/" + left[0]);
    db::StartSearchIndex(a);
    ASSERT_TRUE(db::WaitForSearchIndex(a));
    EXPECT_EQ(namesMatching(cache, kBuilding), Names{});
    EXPECT_EQ(namesMatching(cache, "????????????????.wmidx").size(), 2u);
    EXPECT_EQ(namesIn(cache).size(), 2u);
}

TEST_F(IndexLeftoversTest, ABuildHoldsItsFileWhileItIsWritten)
{
    db::SetSearchIndexFolder(cache);
    wm::testing::BuildGate gate;
    gate.close();
    db::StartSearchIndex(a);
    ASSERT_TRUE(gate.waitForBuild());
    const Names building = namesMatching(cache, kBuilding);
    ASSERT_EQ(building.size(), 1u);
    makeOld(cache + "/" + building[0]);
    const int fd = ::open((cache + "/" + building[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ::close(fd);
    // Another build in the folder, come as far as its first step, has left it alone.
    gate.close();
    db::StartSearchIndex(b);
    ASSERT_TRUE(gate.waitForBuild());
    EXPECT_EQ(namesMatching(cache, kBuilding).size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(cache + "/" + building[0]));
    gate.open();
    ASSERT_TRUE(db::WaitForSearchIndex(b));
    ASSERT_TRUE(db::WaitForSearchIndex(a));
    EXPECT_EQ(namesIn(cache).size(), 2u);
}
