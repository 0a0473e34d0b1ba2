// The address list of the web-site view's address box: after going back, forward or home,
// the address the box shows joins the top of its list unless the list already holds it.
#pragma once

#include <string>
#include <vector>

namespace wm {

// The browser commands of the web-site view.
inline constexpr int kWebGoBack = 1, kWebGoForward = 2, kWebGoHome = 3, kWebStop = 4, kWebRefresh = 5;

// True when the command records the shown address afterwards: every command but stop and
// refresh (a value that sends nothing records too).
bool WebNavigateRecordsAddress(int command);

// Puts the shown address at the top of the list when no item equals it exactly; true when
// it was put there. The list so keeps the addresses newest first, each once.
bool RecordShownAddress(std::vector<std::string>& items, const std::string& shown);

}  // namespace wm
