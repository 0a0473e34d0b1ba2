// Everything that waits for the user goes through the host: message boxes, beeps, input
// boxes, the common dialogs, modal windows, yielding and sleeping. The program runs on the
// Qt host; tests install a host that answers from a script and records what was shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace wm::ui {

class Form;
class MenuItem;

// Message box styles (buttons + icon + default button) and answers.
namespace mb {
inline constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5;
inline constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
inline constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
inline constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}  // namespace mb

// Beep kinds (the system sounds a message box may be preceded by).
namespace beep {
inline constexpr int Simple = -1, Default = 0, Hand = 16, Question = 32, Exclamation = 48, Asterisk = 64;
}

struct MessageBoxRequest {
    std::string text;
    std::string title;  // already "Wordmoor" when the caller gave none
    int style = 0;
    int buttons() const { return style & 0x0F; }
    int icon() const { return style & 0x70; }
};

struct InputBoxRequest {
    std::string prompt;
    std::string title;
    std::string defaultText;
};

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string filter;        // "Label (*.mdb)|*.mdb|All files (*.*)|*.*"
    int filterIndex = 1;
    std::string initialDir;
    std::string fileName;
    bool fileMustExist = false;
    bool overwritePrompt = false;
    // A name of a file that does not exist yet asks whether it is to be created.
    bool createPrompt = false;
};

struct FontChoice {
    Font font;
    Colour colour = 0;
};

struct FontDialogRequest {
    FontChoice initial;
    // The colours the user may choose from, with their names (empty: any colour).
    std::vector<std::pair<Colour, std::string>> colours;
};

struct FolderDialogRequest {
    std::string title;
    std::string initialDir;
};

class Host {
public:
    virtual ~Host() = default;
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    virtual void beep(int kind) = 0;
    // nullopt when the user cancelled.
    virtual std::optional<std::string> inputBox(const InputBoxRequest& request) = 0;
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<FontChoice> fontDialog(const FontDialogRequest& request) = 0;
    virtual std::optional<Colour> colourDialog(Colour initial) = 0;
    virtual std::optional<std::string> folderDialog(const FolderDialogRequest& request) = 0;
    // Shows the form modal and returns once it is closed.
    virtual void runModal(Form& form) = 0;
    // Shows a pop-up menu at the pointer; returns the item chosen (its Click not yet run) or nullptr.
    virtual MenuItem* popupMenu(Form& form, MenuItem& menu) = 0;
    // Lets pending window events run.
    virtual void doEvents() = 0;
    // Blocks the program for the given time (nothing is handled meanwhile).
    virtual void sleep(int milliseconds) = 0;
};

Host& host();
// Installs a host (nullptr restores the Qt host). The host is not owned.
void setHost(Host* h);

// The program's calls.
int MsgBox(const std::string& text, int style = mb::OKOnly, const std::string& title = "");
void MessageBeep(int kind);
// "" when cancelled or left empty.
std::string InputBox(const std::string& prompt, const std::string& title = "", const std::string& defaultText = "");
void DoEvents();

// How many times the program has waited for the user in a message or input box, a modal
// window or a pop-up menu so far: read before and after a call, it tells whether one came up
// (and has gone again) meanwhile.
unsigned long modalWaits();

namespace detail {
// Counts one such wait (the window layer calls it as it shows one).
void countModalWait();
}  // namespace detail

}  // namespace wm::ui
