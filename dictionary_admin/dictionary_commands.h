// The main window's commands that open the dictionary registration and maintenance windows.
#pragma once

namespace wm {

class frmFind;

// Connects the main window's menu items to the windows of this subsystem.
void WireDictionaryCommands(class frmFind& f);

}  // namespace wm
