/*
 * Checks the text-file helpers against real files in a fresh temporary folder for each test, so
 * the tests share no state. The helpers covered are whole-file replacement (with and without a
 * named temporary file), exists/size/read/remove, size-bounded reads, rewriting a file's start,
 * in-place overwrite and an append-only log. Each test seeds bytes with writeBytes and checks them
 * back with readBytes. Several tests count folder entries to prove that no temporary file stays
 * behind. Failures are checked either through the err string (path, then the system reason) or
 * through errno, depending on what each helper reports.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/text/file_io.h"
#include "tests/support/temp_dir.h"

using namespace wm::text;

TEST(WriteFileAtomic, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("x.dat");
    wm::testing::writeBytes(path, "old contents that are longer");
    std::string err;
    // The new data holds a NUL and is built with an explicit length of 4, so the check proves a
    // byte-exact write. The old contents are longer, so any leftover tail would show up in the
    // read-back.
    ASSERT_TRUE(writeFileAtomic(path, std::string("new\0", 4), &err)) << err;
    EXPECT_EQ(wm::testing::readBytes(path), std::string("new\0", 4));
    // The target should be the only entry, so a temporary file left beside it would make the count
    // 2.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(WriteFileAtomic, AFailedWriteKeepsTheOldFile)
{
    // Root ignores the folder's write permission, so the write would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    wm::testing::TempDir dir;
    const std::string path = dir.file("x.dat");
    wm::testing::writeBytes(path, "precious");
    ::chmod(dir.path().c_str(), 0555);
    std::string err;
    // With the folder at 0555 nothing new can be created in it, so the call must fail and fill
    // err.
    EXPECT_FALSE(writeFileAtomic(path, "lost?", &err));
    EXPECT_FALSE(err.empty());
    ::chmod(dir.path().c_str(), 0755);
    // Write permission is given back first, then the old bytes must still be intact.
    EXPECT_EQ(wm::testing::readBytes(path), "precious");
}

TEST(WriteFileAtomic, AFailedRenameRemovesTheTemporaryFile)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("taken");
    // A folder, with a file inside, stands at the target name, so the final rename over it fails.
    std::filesystem::create_directory(path);
    wm::testing::writeBytes(path + "/inside", "keep");
    std::string err;
    EXPECT_FALSE(writeFileAtomic(path, "x", &err));
    EXPECT_EQ(wm::testing::readBytes(path + "/inside"), "keep");
    // Only the blocking folder may remain: the temporary file is gone after the failed rename and
    // the folder's content is untouched.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST(WriteFileAtomic, FailsWhenTheFolderIsMissing)
{
    std::string err;
    EXPECT_FALSE(writeFileAtomic("/nonexistent-folder/x.dat", "a", &err));
    // The error text must name the full target path, not just the reason.
    EXPECT_NE(err.find("/nonexistent-folder/x.dat"), std::string::npos);
}

TEST(WriteFileThrough, ReplacesTheFileThroughTheNamedTemporaryFile)
{
    wm::testing::TempDir dir;
    // The named temporary file already holds stale bytes. It must be overwritten rather than
    // appended to, then renamed onto path, so it no longer exists afterwards.
    const std::string path = dir.file("L.dat"), tmp = dir.file("L_TMP.dat");
    wm::testing::writeBytes(path, "old contents");
    wm::testing::writeBytes(tmp, "left by an earlier run");
    std::string err;
    // Three bytes with a NUL in the middle.
    ASSERT_TRUE(writeFileThrough(path, tmp, std::string("n\0w", 3), &err)) << err;
    EXPECT_EQ(wm::testing::readBytes(path), std::string("n\0w", 3));
    EXPECT_FALSE(wm::testing::exists(tmp));
    // An empty text leaves an empty file.
    ASSERT_TRUE(writeFileThrough(path, tmp, "", &err)) << err;
    // An empty text still leaves a file that exists, with zero length.
    EXPECT_TRUE(wm::testing::exists(path));
    EXPECT_EQ(wm::testing::readBytes(path), "");
}

TEST(WriteFileThrough, AFailureKeepsTheOldFile)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("L.dat");
    wm::testing::writeBytes(path, "precious");
    std::string err;
    // The temporary file cannot be made: a folder stands at its name.
    wm::testing::blockWithFolder(dir.file("L_TMP.dat"));
    EXPECT_FALSE(writeFileThrough(path, dir.file("L_TMP.dat"), "lost?", &err));
    // The error names the temporary path, since that is where the write failed.
    EXPECT_NE(err.find("L_TMP.dat"), std::string::npos);
    EXPECT_EQ(wm::testing::readBytes(path), "precious");
    // The rename cannot replace the target: the temporary file goes again.
    const std::string taken = dir.file("taken");
    wm::testing::blockWithFolder(taken);
    // Here the temporary file can be made, but the rename onto a folder fails; the temporary file
    // must then be removed and the folder's content kept.
    EXPECT_FALSE(writeFileThrough(taken, dir.file("taken_TMP"), "x", &err));
    EXPECT_FALSE(wm::testing::exists(dir.file("taken_TMP")));
    EXPECT_EQ(wm::testing::readBytes(taken + "/keep"), "keep");
}

TEST(FileIo, ExistsSizeReadRemove)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("f");
    EXPECT_FALSE(fileExists(path));
    // For a missing file, fileSize and readFile give empty results (false when tested), not a zero
    // or an empty string.
    EXPECT_FALSE(fileSize(path));
    EXPECT_FALSE(readFile(path));
    wm::testing::writeBytes(path, "abc");
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(fileSize(path), 3u);
    EXPECT_EQ(readFile(path), "abc");
    EXPECT_FALSE(fileExists(dir.path()));  // a folder is not a file
    EXPECT_TRUE(removeFile(path));
    // Removing a missing file counts as success, so callers need not check first.
    EXPECT_TRUE(removeFile(path));  // already gone
    EXPECT_FALSE(fileExists(path));
}

TEST(FileIo, AFailedReadGivesThePathAndTheReason)
{
    wm::testing::TempDir dir;
    std::string err;
    EXPECT_FALSE(readFile(dir.file("missing"), &err));
    // The message is the path, then ": ", then the system's text for the error.
    EXPECT_EQ(err, dir.file("missing") + ": No such file or directory");
    EXPECT_FALSE(readFile(dir.path(), &err));  // a folder opens but cannot be read
    EXPECT_EQ(err, dir.path() + ": Is a directory");
}

TEST(ReadFileUpTo, ReadsAFileUpToItsLimitAndNoFurther)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("x.dat");
    // A file exactly at the limit is read whole; one byte over is refused with no bytes. For
    // example, size 11 with limit 10 gives tooLarge, while size 0 with limit 0 reads fine.
    struct Case {
        std::size_t size;
        std::uint64_t limit;
        bool tooLarge;
    } cases[] = {
        {0, 0, false}, {1, 0, true}, {10, 10, false}, {11, 10, true},
        {65536, 65536, false}, {65537, 65536, true}, {200000, 65535, true}, {200000, 200000, false},
    };
    for (const auto& c : cases) {
        std::string bytes(c.size, 'a');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        wm::testing::writeBytes(path, bytes);
        const BoundedRead r = readFileUpTo(path, c.limit);
        EXPECT_EQ(r.tooLarge, c.tooLarge) << c.size << " " << c.limit;
        EXPECT_EQ(r.bytes.has_value(), !c.tooLarge) << c.size << " " << c.limit;
        if (r.bytes) {
            EXPECT_EQ(*r.bytes, bytes);
        }
        // Being too large is not an error, so error stays empty.
        EXPECT_EQ(r.error, "");
    }
    // A source that never ends is refused after the limit, not read without end.
    const BoundedRead endless = readFileUpTo("/dev/zero", 1 << 20);
    EXPECT_TRUE(endless.tooLarge);
    EXPECT_FALSE(endless.bytes);
    // A file that cannot be read says why.
    const BoundedRead missing = readFileUpTo(dir.file("missing"), 10);
    // A missing file is an error, not a too-large file.
    EXPECT_FALSE(missing.tooLarge);
    EXPECT_FALSE(missing.bytes);
    EXPECT_EQ(missing.error, dir.file("missing") + ": No such file or directory");
}

TEST(ReplaceFileStart, WritesTheHeadAndKeepsTheRestOfTheOldFile)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("x.dat");
    // When the head is shorter than the old file, the tail stays: "abcdefg" with "HEAD" gives
    // "HEADefg". A head as long or longer replaces everything, and an empty head leaves the file
    // as it was.
    struct Case {
        const char* old;  // nullptr: no file
        std::string head;
        std::string after;
    } cases[] = {
        {nullptr, "HEAD", "HEAD"},
        {"", "HEAD", "HEAD"},
        {"ab", "HEAD", "HEAD"},
        {"abcd", "HEAD", "HEAD"},
        {"abcdefg", "HEAD", "HEADefg"},
        {"abcdefg", "", "abcdefg"},
    };
    for (const auto& c : cases) {
        // The file is removed first so the nullptr case starts with no file at all.
        std::filesystem::remove(path);
        if (c.old)
            wm::testing::writeBytes(path, c.old);
        std::string err;
        ASSERT_TRUE(replaceFileStart(path, c.head, &err)) << err;
        EXPECT_EQ(wm::testing::readBytes(path), c.after) << (c.old ? c.old : "<none>");
    }
    // A rest longer than a copy block comes over whole.
    std::string big(300000, 'x');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i % 251);
    wm::testing::writeBytes(path, big);
    ASSERT_TRUE(replaceFileStart(path, "0123456789"));
    // Only the first 10 bytes change; the rest comes from offset 10 of the old file.
    EXPECT_EQ(wm::testing::readBytes(path), "0123456789" + big.substr(10));
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);
    // What stands in the way of the rename stays; the error names it.
    wm::testing::blockWithFolder(path);
    std::string err;
    EXPECT_FALSE(replaceFileStart(path, "HEAD", &err));
    // The error names the path and the reason EISDIR gives.
    EXPECT_EQ(err, path + ": Is a directory");
    EXPECT_EQ(wm::testing::readBytes(path + "/keep"), "keep");
}

TEST(FileIo, OverwriteLeavesExactlyTheNewBytes)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("home.html");
    const struct {
        std::string before, bytes;
    } cases[] = {
        {"a longer page that was there before\r\n", std::string("sh\0rt\r\n", 7)},
        {"abc", "a page longer than the one before\r\n"},
        {"", "into an empty file"},
        {"old", ""},
    };
    for (const auto& c : cases) {
        wm::testing::writeBytes(path, c.before);
        ASSERT_TRUE(overwriteFile(path, c.bytes)) << c.before;
        EXPECT_EQ(wm::testing::readBytes(path), c.bytes) << c.before;
    }
    EXPECT_TRUE(removeFile(path));
    // With no file present, overwriteFile creates one.
    ASSERT_TRUE(overwriteFile(path, "created\r\n"));
    EXPECT_EQ(wm::testing::readBytes(path), "created\r\n");
    EXPECT_FALSE(overwriteFile(dir.file("missing/home.html"), "x"));
    // overwriteFile reports failure through errno: ENOENT for a missing parent folder, EISDIR for
    // a folder.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(overwriteFile(dir.path(), "x"));  // a folder
    EXPECT_EQ(errno, EISDIR);
}

TEST(AppendFile, EmptiesOnCreateAndWritesEachAppendAtOnce)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("log.txt");
    // The old lines must be dropped by create().
    wm::testing::writeBytes(path, "old lines\r\n");
    AppendFile log;
    ASSERT_TRUE(log.create(path));
    EXPECT_EQ(wm::testing::readBytes(path), "");
    ASSERT_TRUE(log.append("one\r\n"));
    EXPECT_EQ(wm::testing::readBytes(path), "one\r\n");  // readable before the file is closed
    // Five bytes with a NUL, written whole.
    ASSERT_TRUE(log.append(std::string("t\0o\r\n", 5)));
    EXPECT_TRUE(log.close());
    EXPECT_EQ(wm::testing::readBytes(path), std::string("one\r\nt\0o\r\n", 10));
    // After close(), append fails; create() in a missing folder fails with ENOENT.
    EXPECT_FALSE(log.append("x"));
    EXPECT_FALSE(log.create(dir.file("missing/log.txt")));
    EXPECT_EQ(errno, ENOENT);
}
