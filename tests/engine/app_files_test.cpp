/*
 * Tests the helpers for application file paths, fixed-width field trimming, path pieces, disk
 * space and double-byte text. The application folder is global state: tests set it with
 * sys::setAppFolder and then set it back to an empty string, which restores the default folder for
 * any later test.
 */
#include <gtest/gtest.h>

#include "engine/settings/app_files.h"
#include "platform/sys/paths.h"
#include "tests/support/temp_dir.h"

using namespace wm;

TEST(GetAppFilePath, JoinsWithOneSlash)
{
    // The folder and the name are joined with exactly one slash, whether or not the folder ends in
    // one. An empty name keeps the slash, and a name with its own subfolder passes through
    // unchanged.
    sys::setAppFolder("/opt/wordmoor");
    EXPECT_EQ(GetAppFilePath("lexicons.dat"), "/opt/wordmoor/lexicons.dat");
    EXPECT_EQ(GetAppFilePath(""), "/opt/wordmoor/");
    EXPECT_EQ(GetAppFilePath("sub/x.dat"), "/opt/wordmoor/sub/x.dat");
    sys::setAppFolder("/opt/wordmoor/");
    EXPECT_EQ(GetAppFilePath("a"), "/opt/wordmoor/a");
    sys::setAppFolder("/");
    EXPECT_EQ(GetAppFilePath("lexicons.dat"), "/lexicons.dat");
    sys::setAppFolder("");
    EXPECT_FALSE(sys::appFolder().empty());  // the executable's folder
}

TEST(FieldCut, LastCharPosAndTrim)
{
    struct Case {
        std::string field;
        const char* pos;
        const char* trimmed;
    } cases[] = {
        {"", "0", ""},
        {"     ", "0", ""},
        {std::string(4, '\0'), "0", ""},
        {"abc \u3000\0 \u3000", "3", "abc"},
        {std::string("abc\0\0  ", 7), "3", "abc"},
        {"abc\t  ", "4", "abc\t"},                       // a tab counts as text
        {"  名前\u3000  ", "4", "名前"},
        {"\u3000名前  ", "3", "\u3000名前"},              // a leading ideographic space stays
        {"  x  ", "3", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetLastCharPos(c.field), c.pos) << c.field;
        EXPECT_EQ(TrimFixedString(c.field), c.trimmed) << c.field;
    }
}

TEST(PathHelpers, DriveBaseNameExtension)
{
    // An absolute path gives the root "/", while a relative or empty path gives an empty string.
    EXPECT_EQ(GetDriveLetter("/data/a.mdb"), "/");
    EXPECT_EQ(GetDriveLetter("data/a.mdb"), "");
    EXPECT_EQ(GetDriveLetter(""), "");

    // Mode 1 cuts at the last dot and keeps the folder, and mode 2 keeps only the name between the
    // last slash and that dot. A dot in a folder name counts, so "/data.old/readme" gives "/data"
    // and "data". With no dot, both modes give an empty string. Spaces around the path are trimmed
    // first.
    struct Case {
        const char* path;
        const char* mode1;
        const char* mode2;
    } cases[] = {
        {"/data/english.mdb", "/data/english", "english"},
        {"english.mdb", "english", ""},
        {"/data.old/readme", "/data", "data"},
        {"/data/readme", "", ""},
        {"  /data/english.mdb  ", "/data/english", "english"},
        {"/data/.mdb", "/data/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileBaseName(c.path, 1), c.mode1) << c.path;
        EXPECT_EQ(GetFileBaseName(c.path, 2), c.mode2) << c.path;
    }
    // The extension keeps its case, and a path that ends in a dot has none.
    EXPECT_EQ(GetFileExtension("/data/english.MDB"), "MDB");
    EXPECT_EQ(GetFileExtension("/data/readme"), "");
    EXPECT_EQ(GetFileExtension("/data/readme."), "");
}

TEST(DiskSpace, MeasuresTheNearestExistingFolder)
{
    wm::testing::TempDir dir;
    // Mode 1 gives free bytes and mode 2 gives total bytes. A path that does not exist yet is
    // measured at its nearest existing folder, and any other mode gives 0.
    const auto free1 = GetDiskSpace(dir.path(), 1);
    const auto total = GetDiskSpace(dir.path(), 2);
    EXPECT_GT(free1, 0u);
    EXPECT_GE(total, free1);
    EXPECT_GT(total, 4ull << 20);
    EXPECT_EQ(GetDiskSpace(dir.file("not/yet/there.mdb"), 2), total);
    EXPECT_EQ(GetDiskSpace(dir.path(), 3), 0u);
}

TEST(TextHelpers, ByteLengthAndDoubleByte)
{
    // Each double-byte character counts as 2 bytes, so "辞書abc" is 2×2+3 = 7. Half-width kana count
    // as single bytes and give 0, while a full-width space gives 1.
    EXPECT_EQ(GetAnsiByteLength("辞書abc"), 7);
    EXPECT_EQ(GetAnsiByteLength(""), 0);
    struct Case {
        const char* text;
        int expect;
    } cases[] = {{"", 0}, {"plain English.", 0}, {"Ａ", 1}, {"漢", 1}, {"ｱｲｳ", 0}, {"abc　", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(HasDoubleByteChar(c.text), c.expect) << c.text;
}

TEST(TextHelpers, MakeLongAndWindowsFolder)
{
    // The second argument fills the high 16 bits: 3×65536+10 = 196618.
    EXPECT_EQ(MakeLong(10, 3), 196618);
    EXPECT_EQ(MakeLong(0, 0), 0);
    sys::setAppFolder("/opt/wm");
    // The Windows folder is the application folder with "/system" appended.
    EXPECT_EQ(GetWindowsFolder(), "/opt/wm/system");
    sys::setAppFolder("");
}
