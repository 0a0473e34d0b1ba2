#include "platform/ui/window_owner.h"

#include <QWidget>
#include <QWindow>

#include "platform/ui/form.h"

namespace wm::ui {

void setWindowOwner(QWidget* window, const QWidget* owner)
{
    // The native window exists from here on, so the owner is set before it is mapped (the
    // window system reads it when the window is shown).
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    QWindow* ownerHandle = owner && owner->isVisible() ? owner->window()->windowHandle() : nullptr;
    handle->setTransientParent(ownerHandle != handle ? ownerHandle : nullptr);
}

QWidget* dialogOwner()
{
    Form* f = activeForm();
    return f && f->visible() ? f->window() : nullptr;
}

}  // namespace wm::ui
