// The compound searches the README shows, run against the sample dictionary it installs:
// a newcomer who types them finds what the README says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main_window/frm_find.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/main_window_fixture.h"
#include "tools/sample_dictionary.h"

namespace ui_t = wm::ui::testing;
using V = std::vector<std::string>;

namespace {

class ReadmeExampleTest : public wm::testing::MainWindowTest {
protected:
    ReadmeExampleTest()
    {
        writeHelpFile();
        const std::string path = app.file("sample.mdb");
        wm::sample::buildSampleDatabase(wm::sample::readSampleDictionary(WORDMOOR_SAMPLE_FILE), path);
        registerDictionaries({{wm::sample::kSampleDictionaryName, path}});
    }
};

}  // namespace

TEST_F(ReadmeExampleTest, ItsCompoundSearchesFindWhatItSays)
{
    const std::string readme = wm::testing::readBytes(WORDMOOR_README_FILE);
    struct Case {
        std::string typed;  // as the README writes it, between backquotes
        V rows;             // the headword list after Enter in prefix mode
    } cases[] = {
        {"be/T:得意/E:math", {"be good at"}},
        // A space before the marker belongs to the headword text: headwords that begin with "be ".
        {"be /T:得意", {"be good at"}},
        // A space after the marker belongs to the condition: no translation holds " 得意".
        {"be/T: 得意", {}},
    };
    class wm::frmFind& f = start();
    for (const Case& c : cases) {
        EXPECT_NE(readme.find("`" + c.typed + "`"), std::string::npos) << c.typed << " is no longer in the README";
        f.ListModeCommand(1);
        f.txtFind.setText(c.typed);
        ui_t::pressKey(f.txtFind, Qt::Key_Return);
        EXPECT_EQ(listRows(), c.rows) << c.typed;
    }
    // Without the condition the same prefix lists every headword that begins with "be".
    f.txtFind.setText("be");
    ui_t::pressKey(f.txtFind, Qt::Key_Return);
    EXPECT_EQ(listRows(), (V{"be afraid of", "be good at", "bear", "bear", "beautiful", "because of", "before", "begin",
                             "believe", "believe in", "belong to"}));
}
