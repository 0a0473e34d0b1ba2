#include "main_window/help_viewer.h"

#include <memory>

#include "platform/sys/help_window.h"

namespace wm {

namespace {
std::unique_ptr<sys::HelpWindow>& viewer()
{
    static std::unique_ptr<sys::HelpWindow> window;
    return window;
}
}  // namespace

void ShowHelpViewer(const std::string& path)
{
    if (!viewer())
        viewer() = std::make_unique<sys::HelpWindow>();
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
