// The pictures of the toolbar and of the search start and stop buttons, drawn by us as SVG.
#pragma once

#include <string>

namespace wm {

// Toolbar pictures are numbered as their buttons (1 to 28).
enum class ToolbarIcon { Start = 100, Stop = 101 };

std::string ToolbarIconSvg(ToolbarIcon icon);

}  // namespace wm
