// The file-system pieces of the database tools: the existence test, real paths, write
// permission, the private folder, exclusive copies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/sys/file_system.h"
#include "platform/text/file_io.h"
#include "tests/support/database_limits.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::writeBytes;
namespace fs = std::filesystem;

TEST(ProbeFile, TellsNoFileFromAFileSystemError)
{
    wm::testing::TempDir dir;
    writeBytes(dir.file("file.mdb"), "x");
    fs::create_directory(dir.file("folder"));
    // link.mdb points at the file, dangling.mdb at nothing, and loop1 and loop2 at each other.
    fs::create_symlink("file.mdb", dir.file("link.mdb"));
    fs::create_symlink("gone.mdb", dir.file("dangling.mdb"));
    fs::create_symlink("loop2", dir.file("loop1"));
    fs::create_symlink("loop1", dir.file("loop2"));
    using S = sys::FileState;
    struct Case {
        std::string path;
        S state;
        int error;
    } cases[] = {
        {dir.file("file.mdb"), S::File, 0},
        {dir.file("link.mdb"), S::File, 0},
        {dir.file("missing.mdb"), S::NoFile, 0},
        {dir.file("missing/x.mdb"), S::NoFile, 0},
        {dir.file("folder"), S::NoFile, 0},
        {dir.file("dangling.mdb"), S::NoFile, 0},
        {"", S::NoFile, 0},
        {dir.file("file.mdb/x.mdb"), S::Error, ENOTDIR},
        {dir.file("loop1"), S::Error, ELOOP},
        {dir.file(std::string(300, 'n') + ".mdb"), S::Error, ENAMETOOLONG},
    };
    // Absence in any form is NoFile with no error: a missing file or folder, a folder where a file
    // is asked for, a dangling link and an empty path. Error is kept for failures the file system
    // reports: a file used as a folder, a link loop and an over-long name.
    for (const Case& c : cases) {
        const sys::FileProbe p = sys::probeFile(c.path);
        EXPECT_EQ(p.state, c.state) << c.path;
        EXPECT_EQ(p.error, c.error) << c.path;
    }
    // entryExists looks at the entry itself, so a dangling link counts even where probeFile says
    // NoFile.
    EXPECT_TRUE(sys::entryExists(dir.file("dangling.mdb")));
    EXPECT_FALSE(sys::entryExists(dir.file("missing.mdb")));
}

TEST(RealPath, ResolvesLinksAndFolderOfSplitsOffTheName)
{
    wm::testing::TempDir dir;
    fs::create_directory(dir.file("real"));
    writeBytes(dir.file("real/w.mdb"), "x");
    fs::create_symlink("real/w.mdb", dir.file("w.mdb"));
    // The result is the resolved target, matching std::filesystem::canonical; a missing path gives
    // nullopt.
    EXPECT_EQ(sys::realPath(dir.file("w.mdb")), fs::canonical(dir.file("real/w.mdb")).string());
    EXPECT_EQ(sys::realPath(dir.file("none.mdb")), std::nullopt);
    EXPECT_EQ(sys::folderOf("/a/b/c.mdb"), "/a/b");
    // A name directly under the root keeps the root, and a bare name gives the current folder.
    EXPECT_EQ(sys::folderOf("/c.mdb"), "/");
    EXPECT_EQ(sys::folderOf("c.mdb"), ".");
}

TEST(CanWrite, AFileWithoutWriteBitsIsReadOnlyForEveryone)
{
    wm::testing::TempDir dir;
    const std::string f = dir.file("w.mdb");
    writeBytes(f, "x");
    EXPECT_TRUE(sys::canWriteFile(f));
    EXPECT_TRUE(sys::canWriteFolder(dir.path()));
    ::chmod(f.c_str(), 0444);
    // With only read bits set, the file is not writable.
    EXPECT_FALSE(sys::canWriteFile(f));
    ::chmod(f.c_str(), 0200);
    // Write-only 0200 counts as writable: the write bit matters, not the read bit.
    EXPECT_TRUE(sys::canWriteFile(f));
    // Each check refuses the other kind: a folder is no writable file and a file no writable
    // folder.
    EXPECT_FALSE(sys::canWriteFile(dir.path()));
    EXPECT_FALSE(sys::canWriteFolder(f));
    EXPECT_FALSE(sys::canWriteFile(dir.file("missing")));
    // fileMode gives the permission bits alone, here the 0200 set above.
    EXPECT_EQ(sys::fileMode(f), 0200u);
    EXPECT_TRUE(sys::setFileMode(f, 0640));
    EXPECT_EQ(sys::fileMode(f), 0640u);
}

TEST(PrivateFolder, IsNewForThisUserOnlyAndGoesWithItsFiles)
{
    wm::testing::TempDir dir;
    const auto a = sys::makePrivateFolder(dir.path(), ".work-");
    const auto b = sys::makePrivateFolder(dir.path(), ".work-");
    ASSERT_TRUE(a && b);
    // Two calls with the same prefix give two distinct folders, both directly in the given folder
    // and named with the prefix.
    EXPECT_NE(*a, *b);
    EXPECT_EQ(fs::path(*a).parent_path(), fs::path(dir.path()));
    EXPECT_EQ(fs::path(*a).filename().string().rfind(".work-", 0), 0u);
    // Owner only: read, write and search for the user, nothing for group or others.
    EXPECT_EQ(sys::fileMode(*a), 0700u);
    writeBytes(*a + "/one", "1");
    writeBytes(*a + "/two", "2");
    EXPECT_TRUE(sys::removeFolderWithFiles(*a));
    EXPECT_FALSE(fs::exists(*a));
    // A subfolder is not looked into: the folder then stays.
    fs::create_directory(*b + "/sub");
    writeBytes(*b + "/sub/keep", "k");
    // Removal stops at a subfolder: it returns false and leaves the subfolder's file in place.
    EXPECT_FALSE(sys::removeFolderWithFiles(*b));
    EXPECT_EQ(readBytes(*b + "/sub/keep"), "k");
    std::string error;
    // The error text names the missing parent.
    EXPECT_FALSE(sys::makePrivateFolder(dir.file("missing"), ".work-", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(CopyFileExclusive, CopiesEveryByteAndNeverOverwrites)
{
    wm::testing::TempDir dir;
    std::string bytes;
    // 3 MiB plus 17 is odd, so no power-of-two block size above 1 divides it and a blockwise copy
    // ends on a partial block. Since 7 shares no factor with 256, i * 7 cast to char cycles
    // through every byte value.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    writeBytes(dir.file("a"), bytes);
    EXPECT_TRUE(sys::copyFileExclusive(dir.file("a"), dir.file("b")));
    EXPECT_EQ(readBytes(dir.file("b")), bytes);
    writeBytes(dir.file("c"), "mine");
    std::string error;
    // An existing target keeps its content, and the error names it.
    EXPECT_FALSE(sys::copyFileExclusive(dir.file("a"), dir.file("c"), &error));
    EXPECT_EQ(readBytes(dir.file("c")), "mine");
    EXPECT_NE(error.find(dir.file("c")), std::string::npos);
    EXPECT_FALSE(sys::copyFileExclusive(dir.file("missing"), dir.file("d")));
    EXPECT_FALSE(fs::exists(dir.file("d")));
    // Through a dangling link nothing is created either.
    fs::create_symlink("nowhere", dir.file("e"));
    // A copy through the link would create nowhere; the check after it shows the file stays
    // absent.
    EXPECT_FALSE(sys::copyFileExclusive(dir.file("a"), dir.file("e")));
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
}

TEST(SyncAndRename, WorkOnFilesAndFolders)
{
    wm::testing::TempDir dir;
    writeBytes(dir.file("a"), "a");
    writeBytes(dir.file("b"), "b");
    EXPECT_TRUE(sys::syncFile(dir.file("a")));
    EXPECT_TRUE(sys::syncFolder(dir.path()));
    // syncFolder fails on a file, and syncFile on a missing path.
    EXPECT_FALSE(sys::syncFolder(dir.file("a")));
    EXPECT_FALSE(sys::syncFile(dir.file("missing")));
    // Renaming onto an existing name replaces it.
    EXPECT_TRUE(sys::renameFile(dir.file("a"), dir.file("b")));
    EXPECT_EQ(readBytes(dir.file("b")), "a");
    EXPECT_FALSE(fs::exists(dir.file("a")));
    EXPECT_FALSE(sys::renameFile(dir.file("a"), dir.file("c")));
    // A path whose folders do not yet exist resolves to the same file system as the test folder,
    // the part of it that does exist.
    EXPECT_EQ(sys::fileSystemOf(dir.file("not/yet/there.mdb")), sys::fileSystemOf(dir.path()));
}

TEST(PathStatus, TellsWhatStandsAtAPath)
{
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("f.txt"), "x");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(dir.file("f.txt").c_str(), dir.file("link").c_str()), 0);
    // A link that points at itself gives ELOOP.
    ASSERT_EQ(::symlink(dir.file("loop").c_str(), dir.file("loop").c_str()), 0);
    struct Case {
        std::string path;
        sys::PathKind kind;
        int error;
    } cases[] = {
        {dir.file("f.txt"), sys::PathKind::File, 0},
        {dir.file("link"), sys::PathKind::File, 0},
        {dir.path(), sys::PathKind::Folder, 0},
        {dir.file("pipe"), sys::PathKind::Other, 0},
        {"/dev/null", sys::PathKind::Other, 0},
        {dir.file("missing.txt"), sys::PathKind::Missing, 0},
        {dir.file("f.txt/below"), sys::PathKind::Error, ENOTDIR},  // a file where a folder should be
        {dir.file("loop"), sys::PathKind::Error, ELOOP},
        {dir.file(std::string(5000, 'n')), sys::PathKind::Error, ENAMETOOLONG},
    };
    // A fifo and a device are Other, a link to a file is File, and only a failure other than
    // absence is Error.
    for (const auto& c : cases) {
        const sys::PathStatus s = sys::pathStatus(c.path);
        // Paths are cut to 80 bytes in messages so the 5000-byte case stays readable.
        EXPECT_EQ(s.kind, c.kind) << c.path.substr(0, 80);
        EXPECT_EQ(s.error, c.error) << c.path.substr(0, 80);
    }
}

TEST(TooLongName, CountsUtf8BytesAgainstTheLimitsOfTheNearestFolderThatExists)
{
    wm::testing::TempDir dir;
    // The limits are asked of the test folder's file system, so the expected counts follow it
    // rather than fixed numbers.
    const long nameMax = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    const long pathMax = ::pathconf(dir.path().c_str(), _PC_PATH_MAX);
    ASSERT_GT(nameMax, 10);
    ASSERT_GT(pathMax, 300);
    const std::size_t nm = static_cast<std::size_t>(nameMax), pm = static_cast<std::size_t>(pathMax);
    std::string a114;
    // Each あ is 3 UTF-8 bytes, so the name with .mdb is 346 bytes and the bare folder name 342;
    // the cases below expect both to exceed NAME_MAX.
    for (int i = 0; i < 114; ++i)
        a114 += "あ";  // 228 Shift-JIS bytes, 342 UTF-8 bytes
    // Folders of names that fit, down to a path of `bytes` bytes in all.
    auto deepPath = [&](std::size_t bytes) {
        std::string p = dir.path();
        // Adds 200-byte folder names while one more, plus a slash and at least one byte of final
        // name, stays under the target.
        while (p.size() + 1 + 200 + 1 < bytes)
            p += "/" + std::string(200, 'd');
        // The last name fills up to exactly `bytes`: for a 20-byte test folder and 300 bytes, one
        // folder gives 221 bytes and the last name is 300 - 221 - 1 = 78 bytes.
        return p + "/" + std::string(bytes - p.size() - 1, 'f');
    };
    struct Case {
        const char* what;
        std::string path;
        std::optional<sys::TooLongName> found;
    } cases[] = {
        {"a name at the limit", dir.file(std::string(nm - 4, 'n') + ".mdb"), std::nullopt},
        {"a name a byte longer", dir.file(std::string(nm - 3, 'n') + ".mdb"),
         sys::TooLongName{false, true, std::string(nm - 3, 'n') + ".mdb", nm + 1, nm}},
        {"114 hiragana", dir.file(a114 + ".mdb"), sys::TooLongName{false, true, a114 + ".mdb", 346, nm}},
        {"a folder still to be made", dir.file(a114 + "/x.mdb"), sys::TooLongName{false, false, a114, 342, nm}},
        {"a path at the limit", deepPath(pm - 1), std::nullopt},
        {"a path a byte longer", deepPath(pm), sys::TooLongName{true, false, deepPath(pm), pm, pm - 1}},
    };
    // In the expected values, a true first flag marks the whole path as too long and a true second
    // flag the last name. A name of nm bytes fits and nm + 1 is flagged against nm; a whole path
    // is allowed pm - 1 bytes, so pm is flagged against pm - 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<sys::TooLongName> found = sys::tooLongName(c.path);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->wholePath, c.found->wholePath);
        EXPECT_EQ(found->lastName, c.found->lastName);
        EXPECT_EQ(found->name, c.found->name);
        EXPECT_EQ(found->bytes, c.found->bytes);
        EXPECT_EQ(found->limit, c.found->limit);
    }
}

// Room for an ending (SQLite's "-journal" beside a database): the file's own name may have
// NAME_MAX less the ending, a folder's name NAME_MAX, and the whole path the smaller of
// PATH_MAX less one and the program's limit, less the ending.
TEST(TooLongName, LeavesRoomForAnEndingInTheFilesNameAndInTheWholePath)
{
    wm::testing::TempDir dir;
    const std::size_t nm = static_cast<std::size_t>(::pathconf(dir.path().c_str(), _PC_NAME_MAX));
    const std::size_t pm = static_cast<std::size_t>(::pathconf(dir.path().c_str(), _PC_PATH_MAX));
    // Room of 8 bytes for an ending, and with it a program limit of 512 bytes on the whole path.
    const sys::NameRoom ending{8, 0}, endingAndLimit{8, 512};
    // atNameLimit is nm - 8 bytes, the most a file name may have with an 8-byte ending; one more n
    // makes nm - 7.
    const std::string atNameLimit = std::string(nm - 8 - 4, 'n') + ".mdb", overNameLimit = "n" + atNameLimit;
    using wm::testing::pathOfLength;
    struct Case {
        const char* what;
        std::string path;
        sys::NameRoom room;
        std::optional<sys::TooLongName> found;
    } cases[] = {
        {"a file name at the limit", dir.file(atNameLimit), ending, std::nullopt},
        {"a file name a byte longer", dir.file(overNameLimit), ending,
         sys::TooLongName{false, true, overNameLimit, nm - 7, nm - 8}},
        {"a folder name the file system allows", dir.file(std::string(nm, 'd') + "/x.mdb"), ending, std::nullopt},
        {"a path at the file system's limit", pathOfLength(dir.path(), pm - 1 - 8), ending, std::nullopt},
        {"a path a byte longer", pathOfLength(dir.path(), pm - 8), ending,
         sys::TooLongName{true, false, pathOfLength(dir.path(), pm - 8), pm - 8, pm - 1 - 8}},
        {"a path at the program's limit", pathOfLength(dir.path(), 504), endingAndLimit, std::nullopt},
        {"a path a byte longer than the program allows", pathOfLength(dir.path(), 505), endingAndLimit,
         sys::TooLongName{true, false, pathOfLength(dir.path(), 505), 505, 504}},
        {"without room: a name the file system allows", dir.file(overNameLimit), {}, std::nullopt},
    };
    // The whole-path limit becomes pm - 1 - 8. With the 512 limit, the smaller of pm - 1 and 512
    // is 512 (the cases assume pm - 1 is at least that), and less 8 gives 504, so 505 is flagged.
    // Folder names get no ending, so nm bytes pass, and with no room the nm - 7 name is within
    // NAME_MAX.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<sys::TooLongName> found = sys::tooLongName(c.path, c.room);
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->wholePath, c.found->wholePath);
        EXPECT_EQ(found->lastName, c.found->lastName);
        EXPECT_EQ(found->name, c.found->name);
        EXPECT_EQ(found->bytes, c.found->bytes);
        EXPECT_EQ(found->limit, c.found->limit);
    }
}

TEST(WriteRefusal, TellsWhyAFileCouldNotBeWrittenBeforeAnythingIsWritten)
{
    wm::testing::TempDir dir;
    writeBytes(dir.file("file"), "x");
    fs::create_directory(dir.file("folder"));
    fs::create_symlink("file", dir.file("link"));
    fs::create_symlink("gone", dir.file("dangling"));
    fs::create_symlink("missing/gone", dir.file("into-nothing"));
    fs::create_symlink("loop2", dir.file("loop1"));
    fs::create_symlink("loop1", dir.file("loop2"));
    struct Case {
        std::string path;
        int write;    // writeRefusal
        int create;   // newFileRefusal
    } cases[] = {
        {dir.file("file"), 0, EEXIST},
        {dir.file("link"), 0, EEXIST},
        {dir.file("new"), 0, 0},
        {dir.file("dangling"), 0, EEXIST},
        {dir.file("into-nothing"), ENOENT, EEXIST},
        {dir.file("loop1"), ELOOP, EEXIST},
        {dir.file("folder"), EISDIR, EISDIR},
        {dir.file("missing/new"), ENOENT, ENOENT},
        {dir.file("file/new"), ENOTDIR, ENOTDIR},
        {"/dev/null", wm::text::kNotRegularFile, EEXIST},
    };
    // writeRefusal asks whether a file could be written at the path, existing or new.
    // newFileRefusal asks whether a new file could be made there, so any existing entry, a
    // dangling link included, gives EEXIST. A dangling link into a missing folder cannot be
    // written through (ENOENT), while one into an existing folder can.
    for (const Case& c : cases) {
        EXPECT_EQ(sys::writeRefusal(c.path), c.write) << c.path;
        EXPECT_EQ(sys::newFileRefusal(c.path), c.create) << c.path;
    }
    // Neither check writes: the file keeps its byte, and neither the new name nor the dangling
    // link's target is created.
    EXPECT_EQ(readBytes(dir.file("file")), "x");
    EXPECT_FALSE(fs::exists(dir.file("new")));
    EXPECT_FALSE(fs::exists(dir.file("gone")));
}
