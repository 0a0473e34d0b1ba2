// Checks that a key held with Alt types nothing into any box of a shown window.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace wm::ui::testing {

class TestHost;

// Presses keys with Alt in every box of a shown, active window that takes the focus (line
// edits, multi-line boxes, combo boxes, Qt's own boxes too), one box after another with the
// focus in it, as the user does: the letters of the access keys of its disabled or hidden
// buttons, and Q, Z and 5, which no access key of the program uses. A letter that an enabled,
// visible button or the menu bar has as its access key is left out: that one acts. The faults,
// one line each, naming the box and the key: a key that changed the text of a box (or a combo
// box's item), that did not give exactly one default beep through the host, or that took the
// window away; and a window with boxes that is not the active one.
std::vector<std::string> altKeyFaults(QWidget* window, TestHost& host);

}  // namespace wm::ui::testing
