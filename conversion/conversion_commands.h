// The main window's command that opens the conversion window.
#pragma once

namespace wm {

class frmFind;

// Connects the main window's conversion menu item to the conversion window.
void WireConversionCommands(class frmFind& f);

}  // namespace wm
