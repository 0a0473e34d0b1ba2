// Creating a new dictionary database: exclusive, nothing left behind on failure, and its reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/paths/new_database.h"
#include "platform/db/db.h"
#include "tests/engine/paths/scripted_prompt.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"

using namespace wm;
using namespace wm::paths;

TEST(CreateNewDatabase, MakesAnEmptyDictionary)
{
    // Each test gets its own temporary folder, so the new file's name never collides with one left
    // by another test.
    wm::testing::TempDir dir;
    const std::string path = dir.file("new.mdb");
    // An empty optional means success; a failure would come back as the Notice to show.
    EXPECT_EQ(CreateNewDatabase(path), std::nullopt);
    // A fresh database already holds the dictionary table, with zero rows and zero in the second
    // count.
    EXPECT_EQ(db::SummarizeDictionary(path), (db::TableSummary{0, 0}));
    EXPECT_TRUE(wm::testing::keysInOrder(path).empty());
}

TEST(CreateNewDatabase, NeverChangesAnExistingFileAndLeavesNothingOnFailure)
{
    wm::testing::TempDir dir;
    wm::testing::writeBytes(dir.file("there.mdb"), "keep");
    // A link whose target does not exist: creating through it would make nowhere.mdb, which the
    // check after the loop rules out.
    std::filesystem::create_symlink("nowhere.mdb", dir.file("dangling.mdb"));
    struct Case {
        std::string path;
    } cases[] = {{dir.file("there.mdb")}, {dir.file("dangling.mdb")}, {dir.file("missing/new.mdb")}};
    // The three paths are an existing file, a dangling link and a file in a folder that does not
    // exist; each must be refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<Notice> failure = CreateNewDatabase(c.path);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->title, "新規辞書データベースファイルの作成失敗");
        EXPECT_EQ(failure->style, notice::Exclamation);
        EXPECT_EQ(failure->beep, notice::ExclamationBeep);
        // rfind with position 0 only tests the start of the text, so whatever follows the fixed
        // lines is not checked.
        EXPECT_EQ(failure->text.rfind("データベースファイル「" + c.path +
                                          "」を作成できませんでした。\r\n\r\n"
                                          "フォルダがあるか、書き込みが許可されているか、ディスクに空きがあるかを確認してください。\r\n",
                                      0),
                  0u);
    }
    // After all three failures, the existing file still holds its four bytes, and neither the
    // link's target nor the missing folder has been made.
    EXPECT_EQ(wm::testing::readBytes(dir.file("there.mdb")), "keep");
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere.mdb")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

// The name shown is the file name without its last extension, followed by ".mdb" whatever the
// case: "/d/Eiwa.MDB" gives "Eiwa", and "/d.old/a.b.mdb" gives "a.b", so a period in a folder name
// is ignored.
TEST(NewDatabaseCreatedNotice, NamesTheFileAlwaysWithMdb)
{
    const std::string rest = ".mdb」が無事作成されました。Wordmoorのデータベースとして使用するためには辞書の登録が必要です。\r\n\r\n"
                             "メニューバーのツールから辞書設定を選び、辞書の登録を行ってください。";
    const std::pair<std::string, std::string> cases[] = {
        {"/d/eiwa.mdb", "eiwa"}, {"/d/Eiwa.MDB", "Eiwa"}, {"/d.old/a.b.mdb", "a.b"}};
    for (const auto& [path, name] : cases)
        EXPECT_EQ(NewDatabaseCreatedNotice(path),
                  (Notice{"データベースファイル「" + name + rest, "新規辞書データベースファイルの作成完了",
                          notice::OKOnly | notice::Information, notice::ExclamationBeep}))
            << path;
}
