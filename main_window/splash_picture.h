// The splash picture of the start-up window, drawn by us as SVG (449 × 221).
#pragma once

#include <string>

namespace wm {

std::string SplashPictureSvg();

}  // namespace wm
