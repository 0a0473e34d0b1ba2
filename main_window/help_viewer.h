// The help viewer: shows the program's help file in a window of its own.
#pragma once

namespace wm {

// Closes the help viewer when it is open.
void CloseHelpViewer();

}  // namespace wm
