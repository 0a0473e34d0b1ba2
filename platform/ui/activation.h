// The keyboard belongs to one window. These keep the window the user works in holding it:
// a window is activated only once it is on the screen (and only while it is still shown), a
// window that becomes usable again after a box or a wait takes the activation back with its
// focus in one of its controls, and the activation never stays on a window that has gone.
//
// Why this is needed on X: Qt takes its own request to activate a window as the activation
// itself (the request goes to the root window, and Qt's connection hears it too), whether or
// not the window manager then gives that window the focus. A request made for a window that is
// not mapped yet is carried out when the window's map notification comes in, even when the
// window has been hidden since. Either way Qt can end up sending every key to a window the
// user no longer sees while the window system has the focus on the window in front.
#pragma once

#include <QPointer>
#include <QWidget>

namespace wm::ui {

// Whether the program is the active application: one of its windows has the activation.
bool applicationActive();

// Activates a top-level window: at once when it is on the screen, else as soon as it appears,
// provided it is still shown then. A window hidden before it appeared is not activated.
void requestActivation(QWidget* window);

// Gives a window's focus to one of its controls when it has none that can take it: the one
// `preferred` names if it can, else the first stop of the window's tab order.
void giveFocusToAControl(QWidget* window, QWidget* preferred = nullptr);

// Taken before a box or a standard dialog is shown, released once it has closed: when the
// program was the active application, the box is activated as it appears, and once it is
// gone the window that was active takes the activation back, its focus in the control that
// had it (or in another of its controls).
class ActivationReturn {
public:
    ActivationReturn();
    ~ActivationReturn();
    ActivationReturn(const ActivationReturn&) = delete;
    ActivationReturn& operator=(const ActivationReturn&) = delete;
    // The box about to be shown: it comes up active when the program was.
    void box(QWidget* box) const;

private:
    bool wasActive_;
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// Watches the activation for the rest of the program's life: when Qt's focus window is one
// that is hidden (a stale activation carried out late, or a window hidden while it had the
// focus), or a window the program hid while it had the focus left the focus nowhere (on an X
// server without a window manager, after a box of Qt's own in a file dialog), the program's
// active window takes the activation back. Every window draws the focus frame of the control
// with the focus from the moment it is shown (again). Called by initialise().
void installActivationGuard();

}  // namespace wm::ui
