// Shows the engine's notices as message boxes, and answers its questions through them.
#pragma once

#include "engine/notice.h"
#include "engine/settings/settings_file_size.h"

namespace wm {

// The beep (unless none), then the message box; the answer.
int ShowNotice(const Notice& n);

// Reports a settings or list file the program does not use (larger than its limit, or a
// path that holds no regular file), unless it was reported so already in this run.
void ReportUnusableFile(const UnusableSettingsFile& e);

// A UserPrompt that shows each question as a message box.
class MessageBoxPrompt : public UserPrompt {
public:
    int ask(const Notice& n) override { return ShowNotice(n); }
};

}  // namespace wm
