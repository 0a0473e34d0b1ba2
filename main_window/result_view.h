// Returns the main window's result view to an empty state for the current search mode.
#pragma once

namespace wm {

// Hides the list-mode paging buttons, drops the result cache of a list mode, clears the
// headword list, shows the blank page, shows the dictionary-order paging buttons when they
// belong to the current mode and scope, and empties the search box and the status text.
void ResetSearchResultView();

}  // namespace wm
