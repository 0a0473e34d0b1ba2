// The headword list filled again by a lookup: wherever the user had turned the wheel to, the new
// headwords show from their first row, in incremental mode as the user types on and in a list
// mode as the list pages on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "main_window/frm_find.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/main_window_fixture.h"
#include "tools/sample_dictionary.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

class HeadwordListTest : public wm::testing::MainWindowTest {
protected:
    class frmFind* f = nullptr;
};

}  // namespace

TEST_F(HeadwordListTest, TypingOnShowsTheNewListFromItsFirstRow)
{
    writeHelpFile();
    const std::string path = app.file("sample.mdb");
    sample::buildSampleDatabase(sample::readSampleDictionary(WORDMOOR_SAMPLE_FILE), path);
    registerDictionaries({{sample::kSampleDictionaryName, path}});
    f = &start();
    ui_t::typeText(f->txtFind, "a");
    ASSERT_EQ(f->List1.listCount(), 50);
    ASSERT_EQ(f->List1.list(0), "a");
    ASSERT_GT(ui_t::wheelToTheEnd(f->List1), 20) << "the wheel did not scroll the list";
    ui_t::typeText(f->txtFind, "p");
    ui_t::processEvents();
    EXPECT_EQ(f->txtFind.text(), "ap");
    EXPECT_EQ(f->List1.list(0), "apple");
    EXPECT_EQ(f->List1.topIndex(), 0);
    EXPECT_EQ(f->List1.itemFromPoint(1, 1), 0) << "the row drawn at the top";
    EXPECT_EQ(f->List1.listIndex(), -1);
}

TEST_F(HeadwordListTest, TheNextListPageShowsFromItsFirstRow)
{
    std::vector<wm::testing::Entry> entries;
    for (int i = 0; i < 120; ++i) {
        char word[16];
        std::snprintf(word, sizeof word, "k00%03d", i);
        entries.push_back({word, "", 1, "訳", ""});
    }
    useDictionary(entries, "テスト");
    f = &start();
    f->ListModeCommand(2);  // middle match
    f->txtFind.setText("00");
    ui_t::pressKey(f->txtFind, Qt::Key_Return);
    ASSERT_EQ(f->List1.listCount(), 50);
    ASSERT_GT(ui_t::wheelToTheEnd(f->List1), 20) << "the wheel did not scroll the list";
    ui_t::mousePress(f->Picture(15));
    ui_t::processEvents();
    EXPECT_EQ(f->StatusBar1.text(),
              "検索条件に該当する120件の見出し語中、51件目から100件目までを見出し語リストボックス内に表示中．．．");
    EXPECT_EQ(f->List1.list(0), "k00050");
    EXPECT_EQ(f->List1.topIndex(), 0);
    EXPECT_EQ(f->List1.itemFromPoint(1, 1), 0) << "the row drawn at the top";
}
