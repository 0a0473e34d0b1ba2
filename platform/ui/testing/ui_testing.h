// Test support for the window layer: a host that answers message boxes, input boxes, the
// common dialogs, pop-up menus and modal windows from a script and records what was shown;
// and helpers that drive real widgets the way a user does. Anything unscripted fails the
// running test at once, with a message that names it; nothing ever blocks.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/host.h"

namespace wm::ui::testing {

struct ShownBox {
    std::string text;
    std::string title;
    int style = 0;
    int answer = 0;
    int buttons() const { return style & 0x0F; }
    int icon() const { return style & 0x70; }
};

class TestHost : public Host {
public:
    TestHost();   // installs itself as the host
    ~TestHost() override;

    // Answers for the next requests, taken in order.
    void answerMessageBox(int answer) { boxAnswers_.push_back(answer); }
    void answerInputBox(std::optional<std::string> a) { inputAnswers_.push_back(std::move(a)); }
    void answerFileDialog(std::optional<std::string> a) { fileAnswers_.push_back(std::move(a)); }
    void answerFontDialog(std::optional<FontChoice> a) { fontAnswers_.push_back(std::move(a)); }
    void answerColourDialog(std::optional<Colour> a) { colourAnswers_.push_back(std::move(a)); }
    void answerFolderDialog(std::optional<std::string> a) { folderAnswers_.push_back(std::move(a)); }
    // The next pop-up menu chooses the item of this name ("" closes it without a choice).
    void answerPopup(std::string itemName) { popupAnswers_.push_back(std::move(itemName)); }
    // The next modal showing of the named form runs the script (the form is shown, modeless,
    // while it runs); a form still open afterwards is closed by its close box.
    void onModal(const std::string& formName, std::function<void(Form&)> script)
    {
        modalScripts_[formName].push_back(std::move(script));
    }
    // Runs at every yield of the program (DoEvents), after pending events were handled.
    std::function<void()> onDoEvents;

    // What was shown.
    std::vector<ShownBox> boxes;
    std::vector<int> beeps;
    std::vector<InputBoxRequest> inputBoxes;
    std::vector<FileDialogRequest> fileDialogs;
    std::vector<FontDialogRequest> fontDialogs;
    std::vector<Colour> colourDialogs;
    std::vector<FolderDialogRequest> folderDialogs;
    std::vector<std::string> modals;
    std::vector<std::string> popups;
    int doEventsCount = 0;
    int sleptMilliseconds = 0;

    // Fails the test when answers were scripted but never asked for.
    void expectAllAnswersUsed();
    void clearRecords();

    int messageBox(const MessageBoxRequest& request) override;
    void beep(int kind) override;
    std::optional<std::string> inputBox(const InputBoxRequest& request) override;
    std::optional<std::string> fileDialog(const FileDialogRequest& request) override;
    std::optional<FontChoice> fontDialog(const FontDialogRequest& request) override;
    std::optional<Colour> colourDialog(Colour initial) override;
    std::optional<std::string> folderDialog(const FolderDialogRequest& request) override;
    void runModal(Form& form) override;
    MenuItem* popupMenu(Form& form, MenuItem& menu) override;
    void doEvents() override;
    void sleep(int milliseconds) override;

private:
    std::deque<int> boxAnswers_;
    std::deque<std::optional<std::string>> inputAnswers_;
    std::deque<std::optional<std::string>> fileAnswers_;
    std::deque<std::optional<FontChoice>> fontAnswers_;
    std::deque<std::optional<Colour>> colourAnswers_;
    std::deque<std::optional<std::string>> folderAnswers_;
    std::deque<std::string> popupAnswers_;
    std::map<std::string, std::deque<std::function<void(Form&)>>> modalScripts_;
    bool yielding_ = false;
};

// Makes sure a QApplication (offscreen) exists for the tests of this process.
void ensureApplication();

// Real input through Qt, as a user gives it.
void typeText(Control& c, const std::string& text);   // key by key
// Text an input method commits to the control once it has the focus.
void commitText(Control& c, const std::string& text);
void pressKey(Control& c, int qtKey, int qtModifiers = 0);
void mousePress(Control& c, int button = kLeftButton, int xPixels = 2, int yPixels = 2);
void mouseRelease(Control& c, int button = kLeftButton, int xPixels = 2, int yPixels = 2);
void mouseClick(Control& c, int button = kLeftButton, int xPixels = 2, int yPixels = 2);
void mouseDoubleClick(Control& c, int xPixels = 2, int yPixels = 2);
void mouseMove(Control& c, int xPixels = 2, int yPixels = 2);
// A move over a form's bare surface, at a client position in pixels.
void mouseMoveOnForm(Form& f, int xPixels, int yPixels);
// Turns the mouse wheel over the middle of a list, a notch at a time, until the list scrolls
// no farther towards its end, as the user does; the row then at the top.
int wheelToTheEnd(ListBox& list);
// Lets pending events run.
void processEvents();

}  // namespace wm::ui::testing
