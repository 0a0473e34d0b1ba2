// Ownership of top-level windows in the window system's terms: an owned window is transient
// for its owner (WM_TRANSIENT_FOR on X), so the window manager keeps it above the owner. It is
// no Qt child of the owner: closing or deleting the owner leaves it alone.
#pragma once

class QWidget;

namespace wm::ui {

// Makes a top-level window owned by another before it is shown (a dialog-type window: the
// window system keeps only those above their owners). A hidden or missing owner leaves the
// window without one.
void setWindowOwner(QWidget* window, const QWidget* owner);

// The window that owns the message boxes, input boxes and standard dialogs shown now: the
// program's active window, the one the user works in (a click on a disabled window does not
// make it active). nullptr when none is shown.
QWidget* dialogOwner();

}  // namespace wm::ui
