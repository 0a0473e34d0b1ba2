// Room for SQLite's journal beside a database: its name may have NAME_MAX less the 8 bytes of
// "-journal", its whole path, as SQLite makes it, SQLite's path limit less those 8 bytes. A
// database of exactly those lengths is made and written; one a byte longer is one SQLite
// cannot write (nor, for the path, open), and is refused by the check first.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/db/side_files.h"
#include "tests/support/database_limits.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using wm::testing::databaseNameLimit;
using wm::testing::databasePathLimit;
using wm::testing::pathOfLength;
namespace fs = std::filesystem;

namespace {

// Makes a dictionary at the path and adds a row to it in a transaction of its own; "" when
// that worked, else the error's description.
std::string makeAndWrite(const std::string& path)
{
    try {
        db::CreateDictionaryDatabase(path);
        db::Connection conn(path);
        conn.beginTrans();
        auto table = conn.openTable();
        table->addNew();
        table->set("Word", "apple");
        table->set("Description", "りんご");
        table->update();
        conn.commitTrans();
    } catch (const db::Error& e) {
        return e.description();
    }
    return "";
}

void expectTooLong(const std::optional<sys::TooLongName>& found, const sys::TooLongName& expected)
{
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->wholePath, expected.wholePath);
    EXPECT_EQ(found->lastName, expected.lastName);
    EXPECT_EQ(found->name, expected.name);
    EXPECT_EQ(found->bytes, expected.bytes);
    EXPECT_EQ(found->limit, expected.limit);
}

}  // namespace

TEST(DatabaseNameRoom, ANameAtTheLimitIsMadeAndWrittenAndOneAByteLongerIsRefused)
{
    wm::testing::TempDir dir;
    const std::size_t limit = databaseNameLimit(dir.path());
    const std::string atLimit = std::string(limit - 4, 'n') + ".mdb", over = "o" + atLimit;
    ASSERT_EQ(over.size(), limit + 1);
    EXPECT_EQ(db::DatabasePathTooLong(dir.file(atLimit)), std::nullopt);
    EXPECT_EQ(makeAndWrite(dir.file(atLimit)), "");
    EXPECT_EQ(wm::testing::keysInOrder(dir.file(atLimit)).size(), 1u);
    db::CloseAllKeptConnections();

    expectTooLong(db::DatabasePathTooLong(dir.file(over)), {false, true, over, limit + 1, limit});
    // What the refusal spares: SQLite cannot keep a journal beside it.
    EXPECT_NE(makeAndWrite(dir.file(over)), "");
    EXPECT_FALSE(fs::exists(dir.file(over)));
}

TEST(DatabaseNameRoom, APathAtTheLimitIsMadeAndWrittenAndOneAByteLongerIsRefused)
{
    wm::testing::TempDir dir;
    const std::size_t limit = databasePathLimit();
    const std::string atLimit = pathOfLength(dir.path(), limit), over = pathOfLength(dir.path(), limit + 1);
    fs::create_directories(wm::testing::folderPart(atLimit));
    fs::create_directories(wm::testing::folderPart(over));
    EXPECT_EQ(db::DatabasePathTooLong(atLimit), std::nullopt);
    EXPECT_EQ(makeAndWrite(atLimit), "");
    EXPECT_EQ(wm::testing::keysInOrder(atLimit).size(), 1u);
    db::CloseAllKeptConnections();

    expectTooLong(db::DatabasePathTooLong(over), {true, false, over, limit + 1, limit});
    EXPECT_NE(makeAndWrite(over), "");
    EXPECT_FALSE(fs::exists(over));
}

// The whole path is the one SQLite works on: a relative path is counted from the working
// folder, and a link in it is counted as the path it leads to.
TEST(DatabaseNameRoom, ThePathIsCountedAsSqliteMakesIt)
{
    wm::testing::TempDir dir, elsewhere;
    const std::size_t limit = databasePathLimit();
    const std::string longPath = pathOfLength(dir.path(), limit + 1);
    const std::string folder = wm::testing::folderPart(longPath);
    fs::create_directories(folder);
    fs::create_symlink(folder, elsewhere.file("short"));
    const std::string throughLink = elsewhere.file("short") + longPath.substr(folder.size());
    ASSERT_LT(throughLink.size(), limit);
    expectTooLong(db::DatabasePathTooLong(throughLink), {true, false, longPath, limit + 1, limit});

    const std::string cwd = fs::current_path().string();
    fs::current_path(folder);
    const std::string relative = longPath.substr(folder.size() + 1);
    const std::optional<sys::TooLongName> found = db::DatabasePathTooLong(relative);
    fs::current_path(cwd);
    expectTooLong(found, {true, false, longPath, limit + 1, limit});
}
