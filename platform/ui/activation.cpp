#include "platform/ui/activation.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include "platform/ui/form.h"
#include "platform/ui/guard.h"

#include <xcb/xcb.h>

#include <utility>

namespace wm::ui {

bool applicationActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

namespace {

bool canTakeFocus(const QWidget* w, const QWidget* window)
{
    return w && w->window() == window && w->isEnabled() && w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus);
}

// Activates its window the first time the window is exposed, if it is still shown then.
class ActivateOnExposure : public QObject {
public:
    explicit ActivateOnExposure(QWidget* window) : QObject(window->windowHandle()), window_(window)
    {
        setObjectName(kName);
        window->windowHandle()->installEventFilter(this);
    }
    static constexpr const char* kName = "wmActivateOnExposure";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            QPointer<QWidget> window = window_;
            deleteLater();
            watched->removeEventFilter(this);
            if (window && window->isVisible())
                window->activateWindow();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
};

// The window that is to hold the activation now: a modal box or window that is up, else the
// program's active form (a disabled one hands it on to the window it owns).
QWidget* windowToActivate()
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (Form* f = activeForm(); f && f->visible())
        return f->window();
    return nullptr;
}

bool g_checkScheduled = false;
// A window of the program was hidden while it had the focus since the last check (the window
// may be gone since, as a box of Qt's own is once it has been answered).
bool g_hiddenWithTheFocus = false;
// Marks a box whose window takes the activation back through its ActivationReturn once it has
// closed: the guard leaves that hand-back to it (one request, to the window that had the box).
constexpr const char* kHandedBack = "wmActivationHandedBack";

// Qt's focus window is hidden, or a window hidden while it had the focus took it away with it
// (no window manager gave it to another window, and no hand-back of the program did, as after
// a box of Qt's own that goes): the activation goes to the window the user works in.
void checkActivation()
{
    g_checkScheduled = false;
    const bool hidden = std::exchange(g_hiddenWithTheFocus, false);
    QWindow* focus = QGuiApplication::focusWindow();
    const bool focusOnAHiddenWindow = focus && !focus->isVisible();
    const bool focusGoneWithAHiddenWindow = !focus && hidden;
    if (!focusOnAHiddenWindow && !focusGoneWithAHiddenWindow)
        return;
    // Once on the screen: a window shown meanwhile (a waiting window) may go before it appears.
    if (QWidget* w = windowToActivate())
        requestActivation(w);
}

void scheduleActivationCheck()
{
    if (g_checkScheduled)
        return;
    g_checkScheduled = true;
    QTimer::singleShot(0, qApp, [] { runGuarded(checkActivation); });
}

class ActivationGuard : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
            const auto* window = static_cast<QWidget*>(watched);
            const QWindow* focus = QGuiApplication::focusWindow();
            if (focus && focus == window->windowHandle()) {
                // Hidden by the program, not minimised by the user (a minimised window is
                // still visible to Qt, and the focus goes with it rightly), and not a box whose
                // ActivationReturn gives the activation back.
                if (!event->spontaneous() && !window->property(kHandedBack).toBool())
                    g_hiddenWithTheFocus = true;
                scheduleActivationCheck();
            }
        }
        return false;
    }
};

// A window draws the focus frame of the control that has the focus from the moment it is
// shown, also when it is shown again after the program hid it (the compaction window while its
// report is up): as a window on the classic system, which shows its keyboard cues for its
// life. Qt draws the frame of most controls (a list, a combo box, a check box) only once keys
// have moved the focus in a window, and forgets that whenever the window is shown.
class KeyboardCuesShown : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const Qt::WindowType type = window->windowType();
        if (window->isWindow() && (type == Qt::Window || type == Qt::Dialog))
            window->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

// Whether a modal window that is up keeps the user from this top-level window (a window of
// the modal one's own, owned by it, is not kept from).
bool blockedByAModalWindow(const QWindow* w)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || !modal->isVisible())
        return false;
    for (const QWindow* x = w; x; x = x->transientParent())
        if (x == modal)
            return false;
    return true;
}

// On X, Qt answers the loss of the focus by a window a modal window keeps the user from with
// a request to activate the modal window. When the user minimises the owner of a modal box,
// the window manager takes the focus from the owner before it has minimised the box with it:
// the request then reaches the manager while the box is still up, and the manager restores
// both windows at once. Such a window never held Qt's focus (Qt hands it on to the modal
// window when it gets it), so the loss tells the program nothing and is passed over.
class BlockedFocusLossFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_FOCUS_OUT)
            return false;
        const xcb_window_t id = reinterpret_cast<const xcb_focus_out_event_t*>(event)->event;
        for (const QWindow* w : QGuiApplication::topLevelWindows())
            if (w->handle() && w->winId() == id)
                return blockedByAModalWindow(w);
        return false;
    }
};

}  // namespace

void requestActivation(QWidget* window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    window->winId();
    QWindow* handle = window->windowHandle();
    if (!handle)
        return;
    if (handle->isExposed()) {
        window->activateWindow();
        return;
    }
    if (!handle->findChild<QObject*>(ActivateOnExposure::kName, Qt::FindDirectChildrenOnly))
        new ActivateOnExposure(window);
}

void giveFocusToAControl(QWidget* window, QWidget* preferred)
{
    if (!window)
        return;
    if (canTakeFocus(window->focusWidget(), window))
        return;
    if (canTakeFocus(preferred, window)) {
        preferred->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (canTakeFocus(w, window)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

ActivationReturn::ActivationReturn() : wasActive_(applicationActive())
{
    window_ = QApplication::activeWindow();
    if (!window_)
        window_ = windowToActivate();
    focus_ = window_ ? window_->focusWidget() : nullptr;
}

void ActivationReturn::box(QWidget* box) const
{
    if (!wasActive_ || !box)
        return;
    box->setProperty(kHandedBack, true);
    box->winId();
    if (QWindow* handle = box->windowHandle(); handle && !handle->findChild<QObject*>(ActivateOnExposure::kName))
        new ActivateOnExposure(box);
}

ActivationReturn::~ActivationReturn()
{
    if (!wasActive_)
        return;
    QWidget* window = window_ && window_->isVisible() ? window_.data() : windowToActivate();
    if (!window)
        return;
    giveFocusToAControl(window, focus_);
    requestActivation(window);
}

void installActivationGuard()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new ActivationGuard);
    qApp->installEventFilter(new KeyboardCuesShown);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        qApp->installNativeEventFilter(new BlockedFocusLossFilter);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* w) {
        if (w && !w->isVisible())
            scheduleActivationCheck();
    });
}

}  // namespace wm::ui
