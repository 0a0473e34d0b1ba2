// Every read and write of a kept file follows links to where they lead and leaves the links
// standing; what is no file at all (a FIFO, a link to a device, a folder) is never opened,
// written, replaced or removed, and never blocks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

#include "platform/text/file_io.h"
#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"

using namespace wm::text;
using wm::testing::FifoWatchdog;
using wm::testing::readBytes;
using wm::testing::Standing;
using wm::testing::TempDir;
using wm::testing::writeBytes;

namespace {

// One way of writing a kept file, and what the file holds afterwards when it held "old!"
// before (nullopt: the operation removes it).
struct Write {
    const char* name;
    // run gets the target path and the app folder. Only writeFileThrough uses the folder, to place
    // its named temporary file there.
    std::function<bool(const std::string& path, const std::string& folder)> run;
    std::optional<std::string> afterOld;  // over a file that held "old!"
    // Both expectations are nullopt for removeRegularFile, because it leaves no file.
    std::optional<std::string> afterNone; // where there was none
};

// The table is built once, as a function-local static. Over "old!", the 3-byte head from
// replaceFileStart keeps the fourth byte, giving "NEW!", and openForAppend gives "old!NEW".
const std::vector<Write>& writes()
{
    static const std::vector<Write> w = {
        {"writeFileAtomic", [](const std::string& p, const std::string&) { return writeFileAtomic(p, "NEW"); }, "NEW", "NEW"},
        {"replaceFileStart", [](const std::string& p, const std::string&) { return replaceFileStart(p, "NEW"); }, "NEW!",
         "NEW"},
        {"writeFileThrough",
         [](const std::string& p, const std::string& folder) { return writeFileThrough(p, folder + "/x_TMP.dat", "NEW"); },
         "NEW", "NEW"},
        {"overwriteFile", [](const std::string& p, const std::string&) { return overwriteFile(p, "NEW"); }, "NEW", "NEW"},
        {"AppendFile::create",
         [](const std::string& p, const std::string&) {
             AppendFile f;
             // && stops at the first failing step, so the lambda returns false as soon as one step
             // fails.
             return f.create(p) && f.append("NEW") && f.close();
         },
         "NEW", "NEW"},
        {"AppendFile::openForAppend",
         [](const std::string& p, const std::string&) {
             AppendFile f;
             return f.openForAppend(p) && f.append("NEW") && f.close();
         },
         "old!NEW", "NEW"},
        {"RecordFile",
         [](const std::string& p, const std::string&) {
             RecordFile f;
             return f.open(p, 3) && f.write(1, "NEW") && f.close();
         },
         "NEW!", "NEW"},
        {"removeRegularFile", [](const std::string& p, const std::string&) { return removeRegularFile(p); }, std::nullopt,
         std::nullopt},
    };
    return w;
}

}  // namespace

TEST(LinkedFiles, EveryWriteGoesWhereTheLinksLeadAndLeavesThemStanding)
{
    // app holds the link that is written through; elsewhere holds what it leads to.
    TempDir app, elsewhere;
    const std::string path = app.file("x.dat");
    const std::string target = wm::testing::linkedFile(path, elsewhere.path());
    for (const Write& w : writes()) {
        // For a dangling link the write must create the file at the link's end, which the
        // afterNone expectation checks.
        for (const Standing s : {Standing::LinkToFile, Standing::DanglingLink}) {
            SCOPED_TRACE(std::string(w.name) + " over " + wm::testing::standingName(s));
            wm::testing::putAt(s, path, elsewhere.path(), "old!");
            ASSERT_TRUE(w.run(path, app.path()));
            // The link itself must not be replaced by a regular file.
            EXPECT_TRUE(wm::testing::stillStanding(s, path, elsewhere.path()));
            const std::optional<std::string>& after = s == Standing::LinkToFile ? w.afterOld : w.afterNone;
            // For removeRegularFile the target must be gone in both standings.
            EXPECT_EQ(wm::testing::exists(target), after.has_value());
            if (after) {
                EXPECT_EQ(readBytes(target), *after);
                EXPECT_EQ(readFile(path), *after);  // read through the links
            }
            // No temporary file is left, in either folder.
            EXPECT_EQ(wm::testing::folderEntries(app.path()), std::vector<std::string>{"x.dat"});
            // elsewhere always keeps its "hop-x.dat" entry, and holds "x.dat" only when the write
            // left a file.
            std::vector<std::string> there = {"hop-x.dat"};
            if (after)
                there.push_back("x.dat");
            EXPECT_EQ(wm::testing::folderEntries(elsewhere.path()), there);
        }
    }
}

TEST(LinkedFiles, WhatIsNoFileIsNeitherOpenedNorTouchedAndNeverBlocks)
{
    TempDir app, elsewhere;
    const std::string path = app.file("x.dat");
    for (const Standing s : {Standing::Fifo, Standing::LinkToDevZero, Standing::Folder}) {
        // A folder reports EISDIR; a FIFO and a link to /dev/zero report kNotRegularFile, the
        // library's own code.
        const int expected = s == Standing::Folder ? EISDIR : kNotRegularFile;
        for (const Write& w : writes()) {
            SCOPED_TRACE(std::string(w.name) + " over " + wm::testing::standingName(s));
            wm::testing::putAt(s, path, elsewhere.path());
            // The watchdog guards path for the duration of the call, and its stop() must return
            // false.
            FifoWatchdog watchdog({path});
            // errno is reset so that a stale value cannot pass the check.
            errno = 0;
            EXPECT_FALSE(w.run(path, app.path()));
            // errno is saved at once, before watchdog.stop() and the checks can change it.
            const int error = errno;
            EXPECT_FALSE(watchdog.stop());
            EXPECT_EQ(error, expected);
            EXPECT_TRUE(isNotRegularFileError(error));
            EXPECT_TRUE(wm::testing::stillStanding(s, path, elsewhere.path()));
            // Nothing new appears in app, so no temporary file is left.
            EXPECT_EQ(wm::testing::folderEntries(app.path()), std::vector<std::string>{"x.dat"});
        }
        SCOPED_TRACE(std::string("reads of ") + wm::testing::standingName(s));
        FifoWatchdog watchdog({path});
        std::string error;
        EXPECT_FALSE(readFile(path, &error));
        EXPECT_EQ(error, path + ": " + errorText(expected));
        // The bounded read reports this case through notRegular, not tooLarge, with the same
        // path-prefixed text as readFile.
        const BoundedRead r = readFileUpTo(path, 1 << 20, true);
        EXPECT_FALSE(watchdog.stop());
        EXPECT_TRUE(r.notRegular);
        EXPECT_FALSE(r.tooLarge);
        EXPECT_FALSE(r.bytes);
        EXPECT_EQ(r.error, path + ": " + errorText(expected));
        EXPECT_EQ(resolveFile(path).kind, FileKind::NotRegular);
        // Something stands at the path, so it is not missing, even though it is no file.
        EXPECT_FALSE(fileMissing(path));
        EXPECT_TRUE(wm::testing::stillStanding(s, path, elsewhere.path()));
    }
    EXPECT_EQ(errorText(kNotRegularFile), "Not a regular file");
}

TEST(LinkedFiles, ResolvingFollowsChainsAndRelativeLinksAndStopsAtALoop)
{
    TempDir app, elsewhere;
    const std::string path = app.file("x.dat");
    wm::testing::putAt(Standing::LinkToFile, path, elsewhere.path(), "old!");
    const FileTarget linked = resolveFile(path);
    EXPECT_EQ(linked.kind, FileKind::Regular);
    // The paths are compared in normalized form, so different spellings of the same path still
    // match.
    EXPECT_EQ(std::filesystem::path(linked.path).lexically_normal(),
              std::filesystem::path(elsewhere.file("x.dat")).lexically_normal());
    wm::testing::putAt(Standing::DanglingLink, path, elsewhere.path());
    EXPECT_EQ(resolveFile(path).kind, FileKind::Missing);
    EXPECT_TRUE(fileMissing(path));
    EXPECT_EQ(resolveFile(app.file("none")).kind, FileKind::Missing);
    // A missing file resolves to its own path, unchanged.
    EXPECT_EQ(resolveFile(app.file("none")).path, app.file("none"));

    // a → b → a: a loop is an error of its own, and nothing is written or removed.
    std::filesystem::remove(path);
    // Both links are relative to app, so x.dat leads to b and b leads back to x.dat.
    std::filesystem::create_symlink("b", path);
    std::filesystem::create_symlink("x.dat", app.file("b"));
    const FileTarget loop = resolveFile(path);
    EXPECT_EQ(loop.kind, FileKind::Error);
    EXPECT_EQ(loop.error, ELOOP);
    // A loop is not "missing", so nothing treats it as a place to create a file.
    EXPECT_FALSE(fileMissing(path));
    for (const Write& w : writes()) {
        SCOPED_TRACE(w.name);
        errno = 0;
        EXPECT_FALSE(w.run(path, app.path()));
        // Every write fails with ELOOP, and both links are checked to still read the same after
        // each one.
        EXPECT_EQ(errno, ELOOP);
        EXPECT_EQ(std::filesystem::read_symlink(path), "b");
        EXPECT_EQ(std::filesystem::read_symlink(app.file("b")), "x.dat");
    }
}

TEST(LinkedFiles, TheNamedTemporaryFileServesOnlyBesideItsTarget)
{
    TempDir app, elsewhere;
    const std::string path = app.file("L.dat"), temp = app.file("L_TMP.dat");
    // Both linked into one folder: the named temporary file is written there and renamed.
    wm::testing::putAt(Standing::LinkToFile, path, elsewhere.path(), "old!");
    wm::testing::putAt(Standing::LinkToFile, temp, elsewhere.path(), "left over");
    std::string error;
    ASSERT_TRUE(writeFileThrough(path, temp, "NEW", &error)) << error;
    EXPECT_EQ(readBytes(elsewhere.file("L.dat")), "NEW");
    EXPECT_FALSE(wm::testing::exists(elsewhere.file("L_TMP.dat")));
    EXPECT_TRUE(wm::testing::stillStanding(Standing::LinkToFile, path, elsewhere.path()));
    // A temporary path that holds no file refuses the write, and stays.
    FifoWatchdog watchdog({temp});
    wm::testing::putAt(Standing::Fifo, temp, elsewhere.path());
    EXPECT_FALSE(writeFileThrough(path, temp, "lost?", &error));
    EXPECT_FALSE(watchdog.stop());
    // The error names the temporary path, not the target.
    EXPECT_EQ(error, temp + ": Not a regular file");
    // The target keeps the bytes of the previous write.
    EXPECT_EQ(readBytes(elsewhere.file("L.dat")), "NEW");
    EXPECT_TRUE(wm::testing::stillStanding(Standing::Fifo, temp, elsewhere.path()));
}

TEST(LinkedFiles, AReplacedFileKeepsItsPermissionsThroughTheLink)
{
    TempDir app, elsewhere;
    const std::string path = app.file("x.dat");
    wm::testing::putAt(Standing::LinkToFile, path, elsewhere.path(), "old!");
    // The target's mode is set to 0640. After the replacement the file must still have that mode,
    // and path must still be a symlink.
    std::filesystem::permissions(elsewhere.file("x.dat"), std::filesystem::perms(0640));
    ASSERT_TRUE(writeFileAtomic(path, "NEW"));
    EXPECT_EQ(std::filesystem::status(elsewhere.file("x.dat")).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::symlink);
}
