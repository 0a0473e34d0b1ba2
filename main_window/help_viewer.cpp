#include "main_window/help_viewer.h"

namespace wm {

void CloseHelpViewer()
{
    // No viewer is open until the Help menu opens one.
}

}  // namespace wm
