// State of the main window shared with the engine and the other windows: the hidden-list
// flag, the recorded layout, the window's back colour and the help file.
#pragma once

#include <string>

#include "platform/ui/types.h"

namespace wm {

// 1 while the user has hidden the headword list, 0 otherwise.
extern int ListBoxHidden;

// The main window's last accepted geometry, in twips.
extern int LayoutClientWidth;
extern int LayoutClientHeight;
extern int LayoutBrowserTop;
extern int LayoutBrowserLeft;
extern int LayoutBrowserHeight;
extern int LayoutBrowserWidth;
extern int LayoutListTop;
extern int LayoutListLeft;
extern int LayoutListHeight;
extern int LayoutListWidth;
extern int ResizeDeltaWidth;

// The main window's back colour, captured by its load step; lines drawn in it erase.
extern ui::Colour FormBackColor;

// The design-time left edges of the two result-page buttons.
extern int Picture17HomeLeft;
extern int Picture18HomeLeft;

// The help file's path, set by the load step.
extern std::string HelpFilePath;

// Back to the values of a fresh start (tests).
void ResetMainWindowState();

}  // namespace wm
