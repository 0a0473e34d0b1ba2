// Files of the program's own that exist while work runs: a new file that appears under its
// name only whole and never over anything, the held work folder, and the cleaner that
// removes what killed runs left and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/sys/held_files.h"
#include "platform/sys/new_file.h"
#include "tests/support/leftovers.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::makeOld;
using wm::testing::namesIn;
using wm::testing::namesMatching;
using wm::testing::readBytes;
using wm::testing::writeBytes;
using Names = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// True when some open description other than `path`'s new one holds the entry.
bool heldElsewhere(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Holds an entry from the test (as a live process of the program would) while it lives.
class Holder {
public:
    explicit Holder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
    }
    ~Holder() { ::close(fd_); }

private:
    int fd_;
};

struct NoReplaceMode {
    const char* what;
    int renameErrno;
    int linkErrno;
};
const NoReplaceMode kModes[] = {
    {"renameat2 with RENAME_NOREPLACE", 0, 0},
    {"no RENAME_NOREPLACE: link", EINVAL, 0},
    {"neither: the name tested, then a rename", EINVAL, EPERM},
    {"neither, as another file system says it", EOPNOTSUPP, EOPNOTSUPP},
};

class NewFileTest : public ::testing::Test {
protected:
    ~NewFileTest() override { sys::SetNoReplaceFailuresForTesting(0, 0); }
    wm::testing::TempDir dir;
};

}  // namespace

TEST_F(NewFileTest, AppearsUnderItsNameOnlyWholeAndHeldWhileWritten)
{
    std::string bytes;
    for (int i = 0; i < 2 * 1024 * 1024 + 5; ++i)
        bytes.push_back(static_cast<char>(i * 13));
    for (const NoReplaceMode& m : kModes) {
        SCOPED_TRACE(m.what);
        sys::SetNoReplaceFailuresForTesting(m.renameErrno, m.linkErrno);
        const std::string target = dir.file(std::string("copy-") + std::to_string(m.renameErrno + m.linkErrno) + ".mdb");
        sys::NewFile f(target);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write(bytes.data(), bytes.size() / 2));
        // Half written: nothing under the name, one partial file that the writer holds.
        EXPECT_FALSE(fs::exists(target));
        const Names partial = namesMatching(dir.path(), sys::kPartialFilePattern);
        ASSERT_EQ(partial.size(), 1u);
        EXPECT_TRUE(heldElsewhere(dir.file(partial[0])));
        ASSERT_TRUE(f.write(bytes.data() + bytes.size() / 2, bytes.size() - bytes.size() / 2));
        ASSERT_TRUE(f.publish());
        EXPECT_EQ(readBytes(target), bytes);
        EXPECT_EQ(namesMatching(dir.path(), sys::kPartialFilePattern), Names{});
        fs::remove(target);
    }
}

TEST_F(NewFileTest, NeverTakesThePlaceOfAnythingAndLeavesNothingWhenItFails)
{
    const std::string target = dir.file("BKUP_words.mdb");
    for (const NoReplaceMode& m : kModes) {
        SCOPED_TRACE(m.what);
        sys::SetNoReplaceFailuresForTesting(m.renameErrno, m.linkErrno);
        {
            // Made by somebody else while the copy was written.
            sys::NewFile f(target);
            ASSERT_TRUE(f.open());
            ASSERT_TRUE(f.write("copy", 4));
            writeBytes(target, "mine");
            std::string error;
            EXPECT_FALSE(f.publish(&error));
            EXPECT_EQ(error, target + ": " + std::strerror(EEXIST));
            EXPECT_EQ(readBytes(target), "mine");
            EXPECT_EQ(namesIn(dir.path()), Names{"BKUP_words.mdb"});
        }
        {
            // There before it began: refused at once.
            sys::NewFile f(target);
            EXPECT_FALSE(f.open());
            EXPECT_EQ(namesIn(dir.path()), Names{"BKUP_words.mdb"});
        }
        fs::remove(target);
        {
            // Dropped before it was published.
            sys::NewFile f(target);
            ASSERT_TRUE(f.open());
            ASSERT_TRUE(f.write("half", 4));
        }
        EXPECT_EQ(namesIn(dir.path()), Names{});
    }
    // A folder that cannot be written to gives the reason, naming the file.
    std::string error;
    sys::NewFile f(dir.file("missing/BKUP_words.mdb"));
    EXPECT_FALSE(f.open(&error));
    EXPECT_EQ(error, dir.file("missing/BKUP_words.mdb") + ": " + std::strerror(ENOENT));
}

TEST(WorkFolder, IsHeldWhileItLivesAndGoesWithItsFiles)
{
    wm::testing::TempDir dir;
    std::string path;
    {
        std::optional<sys::WorkFolder> work = sys::WorkFolder::create(dir.path(), ".work-");
        ASSERT_TRUE(work);
        path = work->path();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir.path()));
        EXPECT_EQ(::fnmatch(".work-??????", fs::path(path).filename().c_str(), 0), 0);
        writeBytes(path + "/copy.mdb", "c");
        EXPECT_TRUE(heldElsewhere(path));
    }
    EXPECT_FALSE(fs::exists(path));
    std::string error;
    EXPECT_FALSE(sys::WorkFolder::create(dir.file("missing"), ".work-", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(RemoveLeftovers, RemovesOnlyOldUnheldEntriesOfOursOfTheKindAsked)
{
    wm::testing::TempDir dir;
    auto folder = [&](const std::string& name, bool old = true) {
        fs::create_directory(dir.file(name));
        writeBytes(dir.file(name + "/TemporaryDBBackupFile.mdb"), "copy");
        if (old)
            makeOld(dir.file(name));
    };
    auto file = [&](const std::string& name, bool old = true) {
        writeBytes(dir.file(name), "part");
        if (old)
            makeOld(dir.file(name));
    };
    folder(".wordmoor-compact-Abc123");                 // left by a killed run: goes
    folder(".wordmoor-compact-young1", false);          // made a moment ago, not held yet
    folder(".wordmoor-compact-held01");                 // in use by a live run
    folder(".wordmoor-compact-toolong");                // not a name of ours
    folder("wordmoor-compact-nodot1");                  // not a name of ours
    file(".wordmoor-compact-afile1");                   // not the kind asked
    folder("target");
    fs::create_directory_symlink("target", dir.file(".wordmoor-compact-link01"));  // a link
    makeOld(dir.file(".wordmoor-compact-link01"));
    file(".wordmoor-partial-Xyz789");                   // a partial copy of a killed run: goes
    file(".wordmoor-partial-held02");                   // being written
    file(".wordmoor-partial-young2", false);
    file("words.mdb");

    Holder folderInUse(dir.file(".wordmoor-compact-held01"));
    Holder fileInUse(dir.file(".wordmoor-partial-held02"));
    EXPECT_EQ(sys::removeLeftovers(dir.path(), ".wordmoor-compact-??????", sys::LeftoverKind::Folder,
                                   {"TemporaryDBBackupFile.mdb"}),
              1u);
    EXPECT_EQ(sys::removeLeftovers(dir.path(), ".wordmoor-partial-??????", sys::LeftoverKind::File), 1u);

    EXPECT_EQ(namesIn(dir.path()),
              (Names{".wordmoor-compact-afile1", ".wordmoor-compact-held01", ".wordmoor-compact-link01",
                     ".wordmoor-compact-toolong", ".wordmoor-compact-young1", ".wordmoor-partial-held02",
                     ".wordmoor-partial-young2", "target", "wordmoor-compact-nodot1", "words.mdb"}));
    EXPECT_EQ(readBytes(dir.file("target/TemporaryDBBackupFile.mdb")), "copy");
    EXPECT_EQ(readBytes(dir.file(".wordmoor-compact-held01/TemporaryDBBackupFile.mdb")), "copy");
    // A folder that cannot be read has nothing to remove.
    EXPECT_EQ(sys::removeLeftovers(dir.file("missing"), ".wordmoor-compact-??????", sys::LeftoverKind::Folder), 0u);
}

// A folder is removed only when it holds nothing but the files its work makes (here the
// compacted copy and its SQLite side files); anything else in it and nothing of it is touched.
TEST(RemoveLeftovers, AFolderThatHoldsAnythingElseIsLeftWhole)
{
    const std::string copy = "TemporaryDBBackupFile.mdb";
    const Names ours = {copy, copy + "-journal", copy + "-wal", copy + "-shm"};
    struct Case {
        const char* what;
        std::function<void(const std::string& folder)> fill;
        bool removed;
    } cases[] = {
        {"the copy and its side files", [&](const std::string& f) {
             for (const std::string& n : ours)
                 writeBytes(f + "/" + n, "copy");
         }, true},
        {"the copy alone", [&](const std::string& f) { writeBytes(f + "/" + copy, "copy"); }, true},
        {"nothing", [](const std::string&) {}, true},
        {"a file and a folder of the user's", [](const std::string& f) {
             writeBytes(f + "/notes.txt", "my notes");
             fs::create_directory(f + "/sub");
         }, false},
        {"the copy and a file of the user's", [&](const std::string& f) {
             writeBytes(f + "/" + copy, "copy");
             writeBytes(f + "/notes.txt", "my notes");
         }, false},
        {"an empty folder", [](const std::string& f) { fs::create_directory(f + "/sub"); }, false},
        {"a folder under the copy's name", [&](const std::string& f) { fs::create_directory(f + "/" + copy); }, false},
        {"a link under the copy's name", [&](const std::string& f) {
             writeBytes(f + "/../target.txt", "kept");
             fs::create_symlink("../target.txt", f + "/" + copy);
         }, false},
        {"another side file", [&](const std::string& f) { writeBytes(f + "/" + copy + "-mj12345", "x"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wm::testing::TempDir dir;
        const std::string folder = dir.file(".wordmoor-compact-MYDATA");
        fs::create_directory(folder);
        c.fill(folder);
        const Names before = namesIn(folder);
        std::vector<std::string> bytes;
        auto contents = [&](const std::string& n) {
            const std::string p = folder + "/" + n;
            return fs::is_directory(fs::symlink_status(p)) ? std::string("<folder>") : readBytes(p);
        };
        for (const std::string& n : before)
            bytes.push_back(contents(n));
        makeOld(folder, 180);

        EXPECT_EQ(sys::removeLeftovers(dir.path(), ".wordmoor-compact-??????", sys::LeftoverKind::Folder, ours),
                  c.removed ? 1u : 0u);

        EXPECT_EQ(fs::exists(folder), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(namesIn(folder), before);
            for (std::size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(contents(before[i]), bytes[i]) << before[i];
        }
    }
}
