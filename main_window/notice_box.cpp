/*
 * Shows an engine notice as an optional beep plus a message box. An unusable-file error is shown
 * only when it yields a notice.
 */
#include "main_window/notice_box.h"

#include "platform/ui/host.h"

namespace wm {

int ShowNotice(const Notice& n)
{
    if (n.beep != notice::NoBeep)
        ui::MessageBeep(n.beep);
    return ui::MsgBox(n.text, n.style, n.title);
}

void ReportUnusableFile(const UnusableSettingsFile& e)
{
    if (const auto n = e.notice())
        ShowNotice(*n);
}

}  // namespace wm
