// The look of the frame control (a group box) as the classic system draws it: an etched
// rectangle whose top line runs through the middle of the caption's height, the caption
// standing on that line with the line broken around it. The controls inside a frame are
// placed from its top edge, so the caption and the line take only the frame's top pixels; a
// frame without a caption has its top line at its top edge.
#pragma once

class QStyle;

namespace wm::ui::detail {

// The style every frame control draws with (the application's style for everything but the
// frame itself). Made on first use; it goes with the application.
QStyle* frameStyle();

}  // namespace wm::ui::detail
