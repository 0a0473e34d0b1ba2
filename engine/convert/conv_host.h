// What a conversion run needs of the window that runs it. The conversion window
// (frmDataConv with frmRecCount) implements it; so do the command-line converter and the
// tests. The run calls these in the order of its steps, on the one thread it runs on.
//
// A run through the window, step by step (conv_run.h):
//   checkFiles()                         the window's CheckConvFiles; 0 ends the run here
//   setState(Counting)                   ConvStopFlag is 0 from here on
//   showCountDialog(counting texts)      frmRecCount; its load clears StopFlag
//   ... CountSourceRecords: yield() once per line end; ask() when the count fails; a source
//       whose text holds both classes of line end is gone through twice more the same way
//       (conv_line_ends.h)
//   closeCountDialog(front)
//   no data:          ask(NoSourceDataMessage), setState(Idle)                    -> window stays open
//   a line end of the other class may end a line: ask(MixedLineEndsPrompt);
//                     not Yes or No: setState(Idle)                               -> window stays open
//   count cancelled:  setState(Idle), ask(CountCancelledMessage)                  -> window stays open
//   PDIC text, odd count: ask(OddLineCountPrompt); not OK: setState(Idle)         -> window stays open
//   showCountDialog(preparing texts), closeCountDialog(false)                     (not for CSV)
//   setState(Preparing), setProgressMax(count)
//   failure while making or opening the target, opening the source or the log:
//                     ask(ConversionErrorMessage), setState(Idle)                 -> window stays open
//   setState(Converting)
//   per line: setProgress(n), ask() for the 100-rejected-lines question or an error,
//             setPercent() every ProgressStep lines, yield()
//   the end:  [setPercent("100%")], setState(Reporting), ask(end message), setPercent("0%"),
//             setProgress(0), setState(Idle), closeWindow()
// The window refuses to close while ConversionRunning() (conv_run.h) is true: from the start
// of a run to its end, also while a stopped run unwinds; it is false again by closeWindow().
#pragma once

#include <cstdint>
#include <string>

#include "engine/convert/conv_messages.h"
#include "engine/notice.h"

namespace wm {

// The window's controls in each state of a run.
enum class ConvState {
    // Start "スタート" enabled; Quit, the five inputs and the window enabled; default pointer.
    Idle,
    // Start "キャンセル" enabled; the five inputs disabled; the window disabled; hourglass.
    Counting,
    // Start "キャンセル" disabled; the five inputs disabled; the window disabled; hourglass.
    Preparing,
    // Start "キャンセル" enabled; Quit and the five inputs disabled; the window enabled; hourglass.
    Converting,
    // As Converting, with the default pointer: the end message is up.
    Reporting,
};

// What the window's CheckConvFiles answers.
struct ConvFileCheck {
    int result = 0;             // -1 go on, 0 stop (the user has been told why)
    std::string source;         // the accepted paths, as the path boxes hold them now
    std::string target;
    bool targetCreated = false; // the target database is new: made empty for this run
    // The target is missing and the check found that it can be made: the run makes it, once
    // the source is counted, right before it opens it. Nothing is made before.
    bool createTarget = false;
};

class ConversionHost : public UserPrompt {
public:
    // ask() (UserPrompt): shows a message or a question, its beep first, and returns the
    // answer (notice::OK, Cancel, Yes, No).

    // The window's CheckConvFiles (conv_files.h on its two path boxes).
    virtual ConvFileCheck checkFiles() = 0;
    virtual void setState(ConvState state) = 0;
    // frmRecCount shown with these texts (its load clears StopFlag), the conversion window
    // disabled while it shows; closed again, and with `bringToFront` the conversion window
    // shown in front.
    virtual void showCountDialog(const CountDialogTexts& texts) = 0;
    virtual void closeCountDialog(bool bringToFront) = 0;
    // ProgressBar1 (minimum 0) and the percentage label Label1.
    virtual void setProgressMax(std::int64_t max) = 0;
    virtual void setProgress(std::int64_t value) = 0;
    virtual void setPercent(const std::string& text) = 0;
    // Processes pending window messages: a click on Cancel sets ConvStopFlag (the run) or
    // StopFlag (the count) here.
    virtual void yield() = 0;
    // The last step of a run that reached its loop: the conversion window is closed.
    virtual void closeWindow() = 0;
};

}  // namespace wm
