// A page file that cannot be written (a full disk, a read-only application folder) makes the
// handlers that show the blank page fail without a handler of their own: the failure is
// reported with the unexpected-error message and the program goes on.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>

#include <filesystem>
#include <functional>

#include "main_window/frm_find.h"
#include "main_window/frm_list_settings.h"
#include "platform/ui/app.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

class EscapedErrorTest : public wm::testing::MainWindowTest {
public:
    using MainWindowTest::host;
    EscapedErrorTest()
    {
        useDictionary({{"apple", "", 1, "りんご", ""}, {"apricot", "", 1, "あんず", ""}, {"banana", "", 1, "バナナ", ""}},
                      "テスト");
        f = &start();
    }
    // home.html becomes a folder: every write of the page fails.
    void breakPageFile()
    {
        std::filesystem::remove(file("home.html"));
        std::filesystem::create_directory(file("home.html"));
    }
    // The empty folder is removed, so the next write of the page can create the file again.
    void mendPageFile() { std::filesystem::remove(file("home.html")); }
    void withListSettings(std::function<void(class frmListSettings&)> script)
    {
        host.onModal("frmListSettings", [&](ui::Form& form) { script(static_cast<class frmListSettings&>(form)); });
        f->mnuListSettings->choose();
    }
    class frmFind* f = nullptr;
};

}  // namespace

TEST_F(EscapedErrorTest, HandlersThatShowTheBlankPageReportAnUnwritablePageAndTheProgramGoesOn)
{
    struct Case {
        const char* what;
        // Prepare runs while the page can still be written, so the lookups it makes succeed and
        // only act meets the broken file.
        std::function<void(EscapedErrorTest&)> prepare;  // before the page file breaks
        std::function<void(EscapedErrorTest&)> act;
        // When set, a Yes is queued before the OK, in the order the boxes appear: the save
        // question first, then the error report.
        bool asksToSave = false;  // the dialog asks first (answered Yes)
    } cases[] = {
        {"Enter in a list mode", [](EscapedErrorTest& t) { t.f->ListModeCommand(1); t.f->txtFind.setText("ap"); },
         [](EscapedErrorTest& t) { ui_t::pressKey(t.f->txtFind, Qt::Key_Return); }},
        {"the start button", [](EscapedErrorTest& t) { t.f->ListModeCommand(2); t.f->txtFind.setText("an"); },
         [](EscapedErrorTest& t) { ui_t::mouseClick(t.f->Picture0); }},
        {"Esc in the list", [](EscapedErrorTest& t) { t.f->IncrementalCommand(true); ui_t::typeText(t.f->txtFind, "ap"); },
         [](EscapedErrorTest& t) { ui_t::pressKey(t.f->List1, Qt::Key_Escape); }},
        {"Backspace to an empty box",
         [](EscapedErrorTest& t) { t.f->IncrementalCommand(true); ui_t::typeText(t.f->txtFind, "a"); },
         [](EscapedErrorTest& t) { ui_t::pressKey(t.f->txtFind, Qt::Key_Backspace); }},
        {"Esc in the box", [](EscapedErrorTest& t) { t.f->IncrementalCommand(true); ui_t::typeText(t.f->txtFind, "b"); },
         [](EscapedErrorTest& t) { ui_t::pressKey(t.f->txtFind, Qt::Key_Escape); }},
        {"list settings: save", [](EscapedErrorTest&) {},
         [](EscapedErrorTest& t) {
             t.withListSettings([](class frmListSettings& d) {
                 d.Text1.setText("60");
                 // Command1 saves the new value, so Command2 afterwards closes without asking.
                 ui_t::mouseClick(d.Command1);
                 d.Command2.press();  // saved: closes without asking
             });
         }},
        {"list settings: close, then save", [](EscapedErrorTest&) {},
         [](EscapedErrorTest& t) {
             t.withListSettings([](class frmListSettings& d) {
                 d.Text1.setText("70");
                 // With an unsaved value Command2 asks first, answered Yes; the save's page reset
                 // then fails and the form stays loaded.
                 ui_t::mouseClick(d.Command2);
                 EXPECT_FALSE(d.isUnloaded());  // the failed reset left it open
                 // Setting CloseConfirmed before unload lets the form close without asking a
                 // second time.
                 d.CloseConfirmed = 1;
                 d.unload();
             });
         },
         true},
        {"list settings: close box, then save", [](EscapedErrorTest&) {},
         [](EscapedErrorTest& t) {
             t.withListSettings([](class frmListSettings& d) {
                 d.Text1.setText("80");
                 QCloseEvent close;
                 // The close event is sent straight to the window; it is left unaccepted because
                 // the failed reset kept the dialog open.
                 QCoreApplication::sendEvent(d.window(), &close);
                 EXPECT_FALSE(close.isAccepted());
                 d.CloseConfirmed = 1;
                 d.unload();
             });
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.clearRecords();
        c.prepare(*this);
        // Breaking the file only after prepare makes the failure come from the handler under test.
        breakPageFile();
        if (c.asksToSave)
            host.answerMessageBox(ui::mb::Yes);
        host.answerMessageBox(ui::mb::OK);
        c.act(*this);
        ui_t::processEvents();
        ASSERT_FALSE(host.boxes.empty());
        // back() is used because the error report comes last, after the save question in the cases
        // that ask.
        const auto& box = host.boxes.back();
        EXPECT_EQ(box.title, "エラー");
        EXPECT_EQ(box.text.rfind("エラー番号 ", 0), 0u) << box.text;
        EXPECT_NE(box.text.find(file("home.html")), std::string::npos) << box.text;
        // The mouse pointer must be back to default, even though the handler ended in the error.
        EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
        host.expectAllAnswersUsed();
        // The program goes on: once the page can be written again, a lookup shows its page.
        mendPageFile();
        // Incremental mode is turned on and "ban" typed, so a successful lookup shows the banana
        // page again.
        f->IncrementalCommand(true);
        ui_t::typeText(f->txtFind, "ban");
        EXPECT_EQ(pageHeadwords(), (std::vector<std::string>{"banana"}));
        EXPECT_TRUE(f->visible());
    }
}
