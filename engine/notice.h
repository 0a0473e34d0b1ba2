// A message the engine hands to the windows to show: the beep before it, the text, the
// title, the icon and the buttons. The numbers are those of the window layer's message boxes
// and beeps, so a window shows a notice as it stands. The engine never shows one itself.
#pragma once

#include <string>

namespace wm {

namespace notice {
// Buttons and icons (added together into a style).
inline constexpr int OKOnly = 0, OKCancel = 1, YesNoCancel = 3, YesNo = 4;
inline constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
inline constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
// Answers.
inline constexpr int OK = 1, Cancel = 2, Yes = 6, No = 7;
// Beeps: none, the simple beep and the system sounds.
inline constexpr int NoBeep = -2, SimpleBeep = -1, HandBeep = 16, QuestionBeep = 32, ExclamationBeep = 48,
                     AsteriskBeep = 64;
}  // namespace notice

struct Notice {
    std::string text;
    std::string title;  // "" shows the program's title
    int style = notice::OKOnly;
    int beep = notice::NoBeep;
    bool operator==(const Notice&) const = default;
};

// The windows' side of a procedure that asks the user partway through: shows the notice
// (after its beep) and returns the answer.
class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    virtual int ask(const Notice& n) = 0;
};

}  // namespace wm
