// The row count, the largest AutoID and the integrity check of a dictionary database.
#include <gtest/gtest.h>

#include "platform/db/db.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm::db;

TEST(SummarizeDictionary, CountsRowsAndTakesTheLargestAutoID)
{
    // SummarizeDictionary gives a TableSummary of row count and largest AutoID, and a table with
    // no rows gives {0, 0}.
    wm::testing::TempDir dir;
    const std::string path = dir.file("w.mdb");
    wm::testing::makeDictionary(path, {});
    EXPECT_EQ(SummarizeDictionary(path), (TableSummary{0, 0}));
    wm::testing::makeDictionary(dir.file("x.mdb"), {{"a", "", 1, "", ""}, {"b", "", 1, "", ""}, {"c", "", 1, "", ""}});
    {
        Connection conn(dir.file("x.mdb"));
        auto rs = conn.openTable();
        // After the last row, AutoID 3, is deleted, the summary shows 2 rows with a largest AutoID
        // of 2, so the value is taken from the rows that remain.
        rs->moveLast();
        rs->deleteCurrent();  // the row with AutoID 3
    }
    EXPECT_EQ(SummarizeDictionary(dir.file("x.mdb")), (TableSummary{2, 2}));
    // A missing file throws an Error instead of producing a summary.
    EXPECT_THROW(SummarizeDictionary(dir.file("missing.mdb")), Error);
}

TEST(CheckIntegrity, PassesAGoodFileAndRefusesADamagedOne)
{
    wm::testing::TempDir dir;
    const std::string path = dir.file("w.mdb");
    std::vector<wm::testing::Entry> entries;
    // 400 rows with 200-byte descriptions make the file longer than five 8192-byte blocks, which
    // the ASSERT_GT confirms before one block is overwritten.
    for (int i = 0; i < 400; ++i)
        entries.push_back({"w" + std::to_string(i), "", 1, std::string(200, 'x'), ""});
    wm::testing::makeDictionary(path, entries);
    EXPECT_NO_THROW(CheckIntegrity(path));
    // Overwrite a page in the middle of the file with garbage.
    std::string bytes = wm::testing::readBytes(path);
    ASSERT_GT(bytes.size(), 5u * 8192);
    // The loop fills every byte from offset 3 * 8192 up to 4 * 8192, one whole 8192-byte block in
    // the middle of the file.
    for (std::size_t i = 3 * 8192; i < 4 * 8192; ++i)
        bytes[i] = static_cast<char>(0xA5);
    wm::testing::writeBytes(path, bytes);
    try {
        CheckIntegrity(path);
        ADD_FAILURE() << "a damaged file passed";
    } catch (const Error& e) {
        // A file that fails the check is reported with kErrEngine.
        EXPECT_EQ(e.number(), kErrEngine);
    }
}
