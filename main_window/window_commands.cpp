/*
 * Keeps registered wiring functions in a function-local static vector, so registering before any
 * main window exists works, and ApplyWindowCommands runs them in registration order.
 */
#include "main_window/window_commands.h"

#include <vector>

namespace wm {

namespace {
std::vector<WindowCommandWiring>& wirings()
{
    static std::vector<WindowCommandWiring> all;
    return all;
}
}  // namespace

void RegisterWindowCommands(WindowCommandWiring wiring)
{
    wirings().push_back(std::move(wiring));
}

void ApplyWindowCommands(class frmFind& f)
{
    for (const auto& wire : wirings())
        wire(f);
}

void ClearWindowCommands()
{
    wirings().clear();
}

}  // namespace wm
