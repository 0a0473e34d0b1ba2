// The command beside the side files of another database: a new target is not made where
// SQLite would delete them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/special_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wal_dictionary.h"
#include "tests/tools/convert_tool_runner.h"

using namespace wm::testing::tool;

// The log of another database's killed writer (300 committed rows) or its hot journal beside
// a new target: SQLite would delete it when the run made the target, and it may hold the
// only copy of that database's rows. The run is refused before anything is made, naming it,
// and it stays byte for byte.
TEST(ConvertTool, ANewTargetBesideAnotherDatabasesLogOrHotJournalIsRefusedAndItStays)
{
    wm::testing::TempDir dir, elsewhere;
    const std::string source = dir.file("a.txt"), target = dir.file("neww.mdb");
    wm::testing::writeBytes(source, crlf({"■apple : りんご", "dog : いぬ"}));
    for (const auto f : {wm::testing::KilledWritersFile::Log, wm::testing::KilledWritersFile::HotJournal}) {
        SCOPED_TRACE(wm::testing::killedWritersFileName(f));
        const std::string side = target + wm::testing::endingOf(f);
        ASSERT_TRUE(wm::testing::leaveKilledWritersFile(f, side, elsewhere.path()));
        const std::string bytes = wm::testing::readBytes(side);
        const ToolRun r = runToolWithin({"--format", "eijiro", source, target}, dir.path(), 10);
        EXPECT_EQ(r.exit, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("wordmoor-convert: '" + target + "' is not made: そばにある '" + side +
                                  "' はこの辞書のファイルではありません（この名前のデータベースはまだないため、"
                                  "ほかのデータベースが残したファイルです）。このファイルを別のフォルダに移動するか"
                                  "削除してから、もう一度処理を行ってください。 nothing was written\n",
                              0),
                  0u)
            << r.err;
        EXPECT_TRUE(wm::testing::readBytes(side) == bytes) << "the file was changed or removed";
        std::vector<std::string> made;
        for (const std::string& name : wm::testing::folderEntries(dir.path()))
            if (name.rfind("neww", 0) == 0 || name == "ConvErr.log")
                made.push_back(name);
        EXPECT_EQ(made, (std::vector<std::string>{"neww.mdb" + std::string(wm::testing::endingOf(f))}));
        std::filesystem::remove(side);
    }
}
