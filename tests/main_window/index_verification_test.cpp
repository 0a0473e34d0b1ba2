// The search index of the dictionary the main window opens is verified from the moment it is
// opened: at start-up and when the user picks another dictionary in the selector (whose
// verification for the dictionary before is called off). A search that arrives while it runs
// waits for it with the window answering, reads its rows through the index, and the stop
// button ends the wait.
#include <gtest/gtest.h>

#include <QTimer>

#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "main_window/frm_find.h"
#include "platform/db/db.h"
#include "platform/db/search_indexes.h"
#include "tests/support/build_gate.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::Entry;
namespace ui_t = wm::ui::testing;
using V = std::vector<std::string>;

namespace {

const std::vector<Entry> kFruit = {
    {"apple", "", 1, "りんご", ""},
    {"apples", "", 1, "りんご(複数)", ""},
    {"apple pie", "", 2, "アップルパイ", ""},
    {"pineapple", "", 1, "パイナップル", ""},
    {"banana", "", 1, "バナナ", ""},
};
const std::vector<Entry> kAnimals = {
    {"cat", "", 1, "ねこ", ""},
    {"dog", "", 1, "いぬ", ""},
    {"scatter", "", 1, "まき散らす", ""},
};

// Two registered dictionaries, the first current, each with a sound index in the cache
// folder; the program then starts anew with that cache folder, as it does at every start.
class IndexVerificationTest : public wm::testing::MainWindowTest {
protected:
    IndexVerificationTest()
    {
        writeHelpFile();
        fruit = file("fruit.mdb");
        animals = file("animals.mdb");
        wm::testing::makeDictionary(fruit, kFruit);
        wm::testing::makeDictionary(animals, kAnimals);
        registerDictionaries({{"果物", fruit}, {"動物", animals}});
        db::SetSearchIndexFolder(file("index"));
        for (const std::string& path : {fruit, animals}) {
            db::StartSearchIndex(path);
            EXPECT_TRUE(db::WaitForSearchIndex(path));
        }
        db::StopSearchIndexes();
        db::CloseAllKeptConnections();
    }
    ~IndexVerificationTest() override
    {
        host.onDoEvents = nullptr;
        gate.open();
        db::StopSearchIndexes();  // before the gate goes
    }
    // Starts the program with the gate closed: the current dictionary's verification stands
    // at the gate.
    void startHeld()
    {
        gate.close();
        f = &start();
        ASSERT_TRUE(db::SearchIndexVerifying(fruit));
        ASSERT_TRUE(gate.waitForBuild());
    }
    void search(int mode, const std::string& text)
    {
        f->ListModeCommand(mode);
        f->txtFind.setText(text);
        ui_t::pressKey(f->txtFind, Qt::Key_Return);
    }

    wm::testing::BuildGate gate;
    std::string fruit, animals;
    class frmFind* f = nullptr;
};

}  // namespace

TEST_F(IndexVerificationTest, AtStartUpASearchWaitsForTheVerificationWithTheWindowAnsweringAndReadsThroughTheIndex)
{
    startHeld();
    const struct {
        int mode;
        std::string text;
        V rows;
    } cases[] = {
        {2, "ppl", {"apple", "apple pie", "apples", "pineapple"}},
        {4, "りんご", {"apple", "apples"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (&c != cases) {
            // A new run: the verification of the current dictionary starts with the window.
            ui::resetAllFormInstances();
            ui::destroyRetiredForms();
            db::StopSearchIndexes();
            db::CloseAllKeptConnections();
            startHeld();
        }
        const long before = db::SearchIndexAnswers();
        int yields = 0;
        bool answeredDuringVerification = false;
        host.onDoEvents = [&] {
            if (++yields == 1)
                QTimer::singleShot(0, [&] { answeredDuringVerification = db::SearchIndexVerifying(fruit); });
            if (yields == 3)
                gate.open();
        };
        search(c.mode, c.text);
        host.onDoEvents = nullptr;
        EXPECT_TRUE(answeredDuringVerification) << "the window handled its events while the search waited";
        EXPECT_GE(yields, 3);
        EXPECT_EQ(db::SearchIndexAnswers(), before + 1) << "read through the index";
        EXPECT_EQ(listRows(), c.rows);
        EXPECT_EQ(f->StatusBar1.text(), HitsStatusText(static_cast<std::int32_t>(c.rows.size())));
    }
    EXPECT_FALSE(gate.heldTooLong());
}

TEST_F(IndexVerificationTest, TheStopButtonEndsTheWaitForTheVerification)
{
    startHeld();
    const long before = db::SearchIndexAnswers();
    int yields = 0;
    host.onDoEvents = [&] {
        if (++yields == 2 && f->Picture00.visible())
            ui_t::mouseClick(f->Picture00);
    };
    search(2, "ppl");
    host.onDoEvents = nullptr;
    EXPECT_TRUE(f->Picture0.visible());
    EXPECT_FALSE(f->Picture00.visible());
    EXPECT_EQ(f->StatusBar1.text(), SearchStoppedStatusText(0));
    EXPECT_EQ(HitCount, 0);
    EXPECT_EQ(listRows(), V{});
    EXPECT_EQ(db::SearchIndexAnswers(), before);
    // The verification goes on for the next search, which reads through the index.
    EXPECT_TRUE(db::SearchIndexVerifying(fruit));
    gate.open();
    search(2, "ppl");
    EXPECT_EQ(listRows(), (V{"apple", "apple pie", "apples", "pineapple"}));
    EXPECT_EQ(db::SearchIndexAnswers(), before + 1);
}

TEST_F(IndexVerificationTest, PickingAnotherDictionaryVerifiesItsIndexAndCallsOffTheOther)
{
    startHeld();
    f->Combo1.setText("動物");
    f->Combo1_Click();
    EXPECT_FALSE(db::SearchIndexVerifying(fruit));
    EXPECT_TRUE(db::SearchIndexVerifying(animals));
    gate.open();
    const long before = db::SearchIndexAnswers();
    search(2, "at");
    EXPECT_EQ(listRows(), (V{"scatter"}));
    EXPECT_EQ(db::SearchIndexAnswers(), before + 1);
}

TEST_F(IndexVerificationTest, PickingTheDictionaryAgainWhileItsCalledOffVerificationEndsVerifiesItAgain)
{
    startHeld();
    f->Combo1.setText("動物");
    f->Combo1_Click();
    f->Combo1.setText("果物");
    f->Combo1_Click();
    EXPECT_TRUE(db::SearchIndexVerifying(fruit));
    EXPECT_FALSE(db::SearchIndexVerifying(animals));
    gate.open();
    const long before = db::SearchIndexAnswers();
    search(2, "ppl");
    EXPECT_EQ(listRows(), (V{"apple", "apple pie", "apples", "pineapple"}));
    EXPECT_EQ(db::SearchIndexAnswers(), before + 1) << "read through the index";
    EXPECT_FALSE(gate.heldTooLong());
}
