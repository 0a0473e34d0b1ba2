/*
 * Defines the main window's shared globals with their start values. ResetMainWindowState writes
 * the same values again, so a new global needs both an initialiser here and a matching line there.
 * Otherwise tests see state left over from an earlier run.
 */
#include "main_window/main_window_state.h"

namespace wm {

int ListBoxHidden = 0;
int LayoutClientWidth = 0;
int LayoutClientHeight = 0;
int LayoutBrowserTop = 0;
int LayoutBrowserLeft = 0;
int LayoutBrowserHeight = 0;
int LayoutBrowserWidth = 0;
int LayoutListTop = 0;
int LayoutListLeft = 0;
int LayoutListHeight = 0;
int LayoutListWidth = 0;
int ResizeDeltaWidth = 0;
ui::Colour FormBackColor = ui::kButtonFace;
int Picture17HomeLeft = 0;
int Picture18HomeLeft = 0;
std::string HelpFilePath;

void ResetMainWindowState()
{
    ListBoxHidden = 0;
    LayoutClientWidth = LayoutClientHeight = LayoutBrowserTop = LayoutBrowserLeft = 0;
    LayoutBrowserHeight = LayoutBrowserWidth = 0;
    LayoutListTop = LayoutListLeft = LayoutListHeight = LayoutListWidth = ResizeDeltaWidth = 0;
    FormBackColor = ui::kButtonFace;
    Picture17HomeLeft = Picture18HomeLeft = 0;
    HelpFilePath.clear();
}

}  // namespace wm
