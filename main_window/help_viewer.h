// The help viewer: shows the program's help file (an HTML document) in a window of its own.
#pragma once

#include <string>

namespace wm {

// Opens the viewer on the help file, or brings it to the front when it is open already.
// A missing file opens the viewer with a short note that says so.
void ShowHelpViewer(const std::string& path);
// Closes the help viewer when it is open.
void CloseHelpViewer();
// True while the viewer is open.
bool HelpViewerOpen();

}  // namespace wm
