// The font chooser: family, a size that may be fractional, bold, italic, strikethrough,
// underline and a colour from a list of named colours.
#pragma once

#include <optional>

#include "platform/ui/host.h"

class QWidget;

namespace wm::ui {

// Shows the chooser modal, owned by the given window; nullopt when cancelled.
std::optional<FontChoice> runFontChooser(const FontDialogRequest& request, QWidget* owner);

}  // namespace wm::ui
