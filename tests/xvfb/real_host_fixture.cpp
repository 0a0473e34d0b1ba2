/*
 * Implements the fixture's waits, its scripted host and its program setup. Waits pump the event
 * loop in slices until a time or a condition is reached. The answering host serves message and
 * input boxes from queues matched by title, in order, and fails on unscripted ones. The fixture's
 * constructor resets program state, wires window commands, puts the instance lock in the
 * application folder and installs the answering host. Its destructor checks that the scripted
 * answers were used and undoes that setup.
 */
#include "tests/xvfb/real_host_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include "conversion/conversion_commands.h"
#include "dictionary_admin/dictionary_commands.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/message_boxes.h"
#include "main_window/window_commands.h"
#include "platform/sys/single_instance.h"
#include "platform/ui/app.h"
#include "platform/ui/guard.h"
#include "platform/ui/form.h"
#include "tests/support/fixture_db.h"
#include "tests/support/main_window_fixture.h"

namespace wm::testing {

// Events run in slices of at most 10 ms until the time is up, so timers and window-system input
// are handled meanwhile; with zero or a negative time it returns at once.
void waitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool waitUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer t;
    t.start();
    // The condition is checked before the deadline, so a condition already true returns true even
    // when ms is 0.
    while (!condition()) {
        if (t.elapsed() >= ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void AnsweringHost::expectAllAnswersUsed()
{
    // Each answer still queued was scripted for a box that never came; each fails the test, and
    // the queues are emptied so that the destructor's own call reports nothing twice.
    for (const auto& [title, answer] : answers_)
        ADD_FAILURE() << "the box \"" << title << "\" was expected but never shown";
    answers_.clear();
    for (const auto& [title, text] : inputs_)
        ADD_FAILURE() << "the input box \"" << title << "\" was expected but never shown";
    inputs_.clear();
}

int AnsweringHost::messageBox(const ui::MessageBoxRequest& r)
{
    // The title is recorded and onHostCall runs even when the real dialog answers.
    shown.push_back(r.title);
    hostCall();
    if (realDialogs)
        return real_.messageBox(r);
    // Only the front of the queue is matched, so boxes must come in scripted order; a box with
    // another title fails and leaves the queue untouched, and its scripted answer is later
    // reported as unused.
    if (!answers_.empty() && answers_.front().first == r.title) {
        const int a = answers_.front().second;
        answers_.pop_front();
        return a;
    }
    ADD_FAILURE() << "unscripted message box \"" << r.title << "\": " << r.text;
    // An unscripted box gets its cancel-like answer: OK for an OK-only box, No for yes/no, Cancel
    // for the rest.
    return r.buttons() == ui::mb::OKOnly ? ui::mb::OK : r.buttons() == ui::mb::YesNo ? ui::mb::No : ui::mb::Cancel;
}

std::optional<std::string> AnsweringHost::inputBox(const ui::InputBoxRequest& r)
{
    hostCall();
    // The real input box is used only while nothing is scripted; once any input is scripted, a box
    // with a different title fails instead.
    if (realDialogs && inputs_.empty())
        return real_.inputBox(r);
    if (!inputs_.empty() && inputs_.front().first == r.title) {
        std::string text = inputs_.front().second;
        inputs_.pop_front();
        return text;
    }
    ADD_FAILURE() << "unscripted input box \"" << r.title << "\"";
    return std::nullopt;
}

std::optional<std::string> AnsweringHost::fileDialog(const ui::FileDialogRequest& r)
{
    if (realDialogs)
        return real_.fileDialog(r);
    ADD_FAILURE() << "unscripted file dialog \"" << r.title << "\"";
    return std::nullopt;
}

std::optional<ui::FontChoice> AnsweringHost::fontDialog(const ui::FontDialogRequest& r)
{
    if (realDialogs)
        return real_.fontDialog(r);
    ADD_FAILURE() << "unscripted font dialog";
    return std::nullopt;
}

std::optional<ui::Colour> AnsweringHost::colourDialog(ui::Colour c)
{
    if (realDialogs)
        return real_.colourDialog(c);
    ADD_FAILURE() << "unscripted colour dialog";
    return std::nullopt;
}

std::optional<std::string> AnsweringHost::folderDialog(const ui::FolderDialogRequest& r)
{
    // Folder dialogs fail even with realDialogs set, since they never reach the real host.
    ADD_FAILURE() << "unscripted folder dialog \"" << r.title << "\"";
    return std::nullopt;
}

// The program's own host is captured here, before setHost below replaces it, so real_ is never the
// answering host itself.
RealHostTest::RealHostTest() : host(ui::host())
{
    resetProgramState();
    InstallEscapedErrorReporter();
    ClearWindowCommands();
    RegisterWindowCommands(WireDictionaryCommands);
    RegisterWindowCommands(WireConversionCommands);
    sys::setInstanceLockPath(app.file("instance.lock"));
    ui::setHost(&host);
}

RealHostTest::~RealHostTest()
{
    host.expectAllAnswersUsed();
    ui::resetAllFormInstances();
    ui::destroyRetiredForms();
    ui::setMousePointer(ui::MousePointer::Default);
    ui::setHost(nullptr);
    ClearWindowCommands();
    sys::releaseInstanceLock();
    sys::setInstanceLockPath("");
    ui::setEscapedErrorReporter(nullptr);
    resetProgramState();
}

void RealHostTest::prepare()
{
    writeBytes(app.file("Help.HLP"), "<html><body>help</body></html>");
    const std::string db = app.file("dict.mdb");
    makeDictionary(db, {{"apple", "", 1, "りんご", ""},
                        {"apricot", "", 1, "あんず", ""},
                        {"banana", "", 1, "バナナ", ""},
                        {"cherry", "", 1, "さくらんぼ", ""},
                        {"grape", "", 1, "ぶどう", ""}});
    LexiconRec r;
    r.Name = "テスト";
    r.Path = db;
    r.Selected = -1;
    writeBytes(app.file("lexicons.dat"), encodeLexiconRec(r));
}

class frmFind& RealHostTest::start()
{
    prepare();
    return showMainWindow();
}

class frmFind& RealHostTest::showMainWindow()
{
    class frmFind& f = frmFind();
    f.show();
    QWindow* handle = f.window()->windowHandle();
    // Waits up to 3 s for the window to be exposed; a failure is recorded but the test goes on.
    EXPECT_TRUE(handle && waitUntil([handle] { return handle->isExposed(); }, 3000)) << "the main window never appeared";
    waitMs(100);
    return f;
}

std::vector<std::string> RealHostTest::listRows()
{
    std::vector<std::string> out;
    class frmFind& f = frmFind();
    for (int i = 0; i < f.List1.listCount(); ++i)
        out.push_back(f.List1.list(i));
    return out;
}

void RealHostTest::sendLetterToMainWindow(char letter)
{
    QTest::keyClick(frmFind().window()->windowHandle(), letter);
    waitMs(50);
}

bool RealHostTest::letterChangesTheList(char letter)
{
    class frmFind& f = frmFind();
    // Emptying the box first makes the letter the whole search text, so the list can change only
    // because of it.
    f.txtFind.setText("");
    f.txtFind.setFocus();
    waitMs(50);
    const std::vector<std::string> before = listRows();
    sendLetterToMainWindow(letter);
    return listRows() != before;
}

}  // namespace wm::testing
