/*
 * Keeps a single help window in a function-local static. Showing creates it on first use and
 * reuses it after that, closing destroys it, and the open query is false until it exists.
 */
#include "main_window/help_viewer.h"

#include <memory>

#include "platform/ui/help_window.h"

namespace wm {

namespace {
std::unique_ptr<ui::HelpWindow>& viewer()
{
    static std::unique_ptr<ui::HelpWindow> window;
    return window;
}
}  // namespace

void ShowHelpViewer(const std::string& path)
{
    if (!viewer())
        viewer() = std::make_unique<ui::HelpWindow>();
    viewer()->open(path);
}

void CloseHelpViewer()
{
    viewer().reset();
}

bool HelpViewerOpen()
{
    return viewer() && viewer()->isOpen();
}

}  // namespace wm
