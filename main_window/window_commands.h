// The main window's commands that open windows of the other window folders (dictionary
// administration, conversion). The main window never includes those folders: start-up
// registers a wiring function for each before the main window is first created, and every
// new main window applies the registered wirings in its constructor, so a main window made
// again after Unload gets them too.
#pragma once

#include <functional>

namespace wm {

class frmFind;

using WindowCommandWiring = std::function<void(class frmFind&)>;

// Adds a wiring; wirings are applied in the order they were registered.
void RegisterWindowCommands(WindowCommandWiring wiring);
// Runs every registered wiring on the window (its constructor does this).
void ApplyWindowCommands(class frmFind& f);
// Forgets every wiring (tests).
void ClearWindowCommands();

}  // namespace wm
