// A program on the real window host, on an X server: its own application folder with one
// registered dictionary, the commands of every window folder wired, the main window shown,
// and message boxes answered from a script (everything else, modal windows above all, runs
// on the program's own host). Input goes through the window system, not to widgets.
#pragma once

#include <gtest/gtest.h>

#include <QWindow>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main_window/frm_find.h"
#include "platform/ui/host.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

// The program's own host, except that message and input boxes are answered from a script (by
// their title) and sleeps are cut short. An unscripted box fails the test and is answered as
// its cancel (or only) button. With realDialogs set, message boxes, file, font and colour
// dialogs and input boxes no answer is scripted for are the real ones (the test closes them).
class AnsweringHost : public ui::Host {
public:
    explicit AnsweringHost(ui::Host& real) : real_(real) {}
    void answer(std::string title, int answer) { answers_.push_back({std::move(title), answer}); }
    void answerInput(std::string title, std::string text) { inputs_.push_back({std::move(title), std::move(text)}); }
    bool realDialogs = false;
    // Runs wherever the program hands control to the host (yields, sleeps, boxes): a test
    // looks at windows that are up only while the program waits there.
    std::function<void()> onHostCall;
    // The titles of the boxes shown.
    std::vector<std::string> shown;
    void expectAllAnswersUsed();

    int messageBox(const ui::MessageBoxRequest& r) override;
    void beep(int kind) override { beeps.push_back(kind); }
    // The kinds of the beeps given.
    std::vector<int> beeps;
    std::optional<std::string> inputBox(const ui::InputBoxRequest& r) override;
    std::optional<std::string> fileDialog(const ui::FileDialogRequest& r) override;
    std::optional<ui::FontChoice> fontDialog(const ui::FontDialogRequest& r) override;
    std::optional<ui::Colour> colourDialog(ui::Colour c) override;
    std::optional<std::string> folderDialog(const ui::FolderDialogRequest& r) override;
    void runModal(ui::Form& f) override { real_.runModal(f); }
    ui::MenuItem* popupMenu(ui::Form& f, ui::MenuItem& m) override { return real_.popupMenu(f, m); }
    void doEvents() override
    {
        real_.doEvents();
        hostCall();
    }
    void sleep(int milliseconds) override
    {
        hostCall();
        real_.sleep(std::min(milliseconds, 50));
    }

private:
    void hostCall()
    {
        if (onHostCall)
            onHostCall();
    }
    ui::Host& real_;
    std::deque<std::pair<std::string, int>> answers_;
    std::deque<std::pair<std::string, std::string>> inputs_;
};

class RealHostTest : public ::testing::Test {
protected:
    RealHostTest();
    ~RealHostTest() override;

    // Writes the application folder: a dictionary of a few headwords, registered, and the help file.
    void prepare();
    // Shows the main window on that dictionary and waits until it is on screen.
    class frmFind& start();
    // Shows the main window on the application folder as it stands and waits until it is on screen.
    class frmFind& showMainWindow();
    std::string file(const std::string& name) const { return app.file(name); }
    std::vector<std::string> listRows();
    // Sends a letter to the main window through the window system (it reaches the box that
    // has the window's focus, unless a modal window blocks the main window).
    void sendLetterToMainWindow(char letter);
    // Empties the search box, gives it the focus, sends a letter through the window system
    // and tells whether the headword list changed.
    bool letterChangesTheList(char letter);

    AppFolder app;
    AnsweringHost host;
};

// Lets events run for a while.
void waitMs(int ms);
// Lets events run until the condition holds or the time is up; whether it holds.
bool waitUntil(const std::function<bool()>& condition, int ms);

}  // namespace wm::testing
