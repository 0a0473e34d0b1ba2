#include "platform/ui/app.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTranslator>
#include <QWindow>

#include "platform/ui/activation.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/guard.h"
#include "platform/ui/host.h"
#include "platform/ui/input_router.h"

namespace wm::ui {

// ------------------------------------------------------------------ input routing

namespace {
const char* kControlProperty = "wmControl";
const char* kFormProperty = "wmForm";

bool isInputEvent(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

// The program's key code of a Qt key (the codes of KeyDown and KeyUp).
int virtualKey(const QKeyEvent* e)
{
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;  // 'A'..'Z'
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return kKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return kKeyBack;
    case Qt::Key_Tab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return kKeyDelete;
    default: return 0;
    }
}

// Whether a key's text is a character to type (not a control character).
bool typesCharacter(const QString& t)
{
    return !t.isEmpty() && t.at(0).unicode() >= 32 && t.at(0).unicode() != 127;
}

// The KeyPress code of a key event: the character typed, or 8, 13, 27 and 24 for Backspace,
// Enter, Esc and a cut; 0 when the key types nothing.
int keyAscii(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace: return kKeyBack;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Escape: return kKeyEscape;
    default: break;
    }
    // A cut takes text out of the box as typing puts it in, so it goes through KeyPress too.
    if (e->matches(QKeySequence::Cut))
        return kKeyCut;
    // A key held with Ctrl, Alt or Meta types nothing: with Alt it is a menu or access key.
    // (AltGr is no Alt: the window system hands its characters over as plain typed text.)
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const QString t = e->text();
    if (!typesCharacter(t))
        return 0;
    return static_cast<int>(t.toUcs4().value(0));
}

// A key with Alt that carries a character found no enabled, visible control or menu with that
// access key (Qt hands the access keys out before the key reaches a widget). It types nothing,
// though Qt's boxes would take the character as typed (a line edit inserts it, a combo box
// picks the item it starts), and it gives the system's default beep. An open menu or the menu
// bar still takes its items' letters, with or without Alt.
bool refusedAltKey(QObject* receiver, const QKeyEvent* e)
{
    if (!(e->modifiers() & Qt::AltModifier) || !typesCharacter(e->text()))
        return false;
    if (qobject_cast<QMenu*>(receiver) || qobject_cast<QMenuBar*>(receiver))
        return false;
    MessageBeep(beep::Default);
    return true;
}

}  // namespace

InputRouter& InputRouter::instance()
{
    static InputRouter* router = new InputRouter;
    return *router;
}

void InputRouter::tag(QObject* widget, Control* control)
{
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(control)));
}

Control* InputRouter::controlOf(QObject* widget)
{
    for (QObject* o = widget; o; o = o->parent()) {
        const QVariant v = o->property(kControlProperty);
        if (v.isValid())
            return static_cast<Control*>(v.value<void*>());
        if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            break;
    }
    return nullptr;
}

Form* InputRouter::formOf(QObject* obj)
{
    QWidget* w = nullptr;
    if (obj->isWidgetType())
        w = static_cast<QWidget*>(obj)->window();
    else if (auto* win = qobject_cast<QWindow*>(obj)) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == win) {
                w = top;
                break;
            }
    }
    if (!w)
        return nullptr;
    const QVariant v = w->property(kFormProperty);
    return v.isValid() ? static_cast<Form*>(v.value<void*>()) : nullptr;
}

void InputRouter::forget(Control* c)
{
    if (pressOwner_ == c)
        pressOwner_ = nullptr;
    std::erase_if(recentPresses_, [c](const PressRecord& r) { return r.control == c; });
}

bool InputRouter::eventFilter(QObject* receiver, QEvent* event)
{
    if (!isInputEvent(event->type()))
        return false;
    bool filtered = false;
    // An input event whose handler failed is consumed: the program has already acted on it.
    if (!runGuarded([&] { filtered = filterInput(receiver, event); }))
        return true;
    return filtered;
}

bool InputRouter::filterInput(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();

    // A disabled form takes no input at all, nor the access keys of its controls and menus.
    if (Form* f = formOf(receiver); f && !f->enabled())
        return true;

    // The release goes to the control that took the press, once, wherever Qt sends it
    // (the window sees it first; a release sent straight to a widget comes here too).
    if (type == QEvent::MouseButtonRelease) {
        if (pressOwner_) {
            auto* me = static_cast<QMouseEvent*>(event);
            Control* owner = pressOwner_;
            pressOwner_ = nullptr;
            QPointF local;
            if (QWidget* w = owner->widget())
                local = w->mapFromGlobal(me->globalPosition());
            owner->fireMouseUp(mouseButtonCode(me->button()), shiftCode(me->modifiers()),
                               static_cast<float>(toTwips(static_cast<int>(local.x()))),
                               static_cast<float>(toTwips(static_cast<int>(local.y()))));
        }
        return false;
    }
    if (!receiver->isWidgetType())
        return false;
    Control* c = controlOf(receiver);
    if (!c)
        return type == QEvent::KeyPress && refusedAltKey(receiver, static_cast<QKeyEvent*>(event));

    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonPress && isRepeatedPress(c, me))
            return true;
        const QPointF local = c->widget()->mapFromGlobal(me->globalPosition());
        const float x = static_cast<float>(toTwips(static_cast<int>(local.x())));
        const float y = static_cast<float>(toTwips(static_cast<int>(local.y())));
        if (!c->enabled())
            return false;
        pressOwner_ = c;
        c->fireMouseDown(mouseButtonCode(me->button()), shiftCode(me->modifiers()), x, y);
        return false;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (!c->enabled())
            return false;
        const QPointF local = c->widget()->mapFromGlobal(me->globalPosition());
        c->fireMouseMove(mouseButtonCode(me->buttons()), shiftCode(me->modifiers()),
                         static_cast<float>(toTwips(static_cast<int>(local.x()))),
                         static_cast<float>(toTwips(static_cast<int>(local.y()))));
        return false;
    }
    case QEvent::KeyPress:
        return !resending_ && keyPress(c, event);  // a key typed in another's place has been through
    case QEvent::InputMethod: {
        // Text committed by an input method goes through KeyPress like typed text, in every
        // kind of box: what the handler leaves is committed in its place.
        auto* ie = static_cast<QInputMethodEvent*>(event);
        if (!c->KeyPress || ie->commitString().isEmpty() || resending_)
            return false;
        std::string committed = ie->commitString().toStdString();
        const std::string before = committed;
        const bool any = c->filterInsert(committed);
        if (committed == before)
            return false;
        QInputMethodEvent replaced(ie->preeditString(), ie->attributes());
        replaced.setCommitString(any ? QString::fromStdString(committed) : QString(), ie->replacementStart(),
                                 ie->replacementLength());
        const QScopedValueRollback<bool> resending(resending_, true);
        QCoreApplication::sendEvent(receiver, &replaced);
        return true;
    }
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (c->KeyUp) {
            int code = virtualKey(ke);
            c->KeyUp(code, shiftCode(ke->modifiers()));
        }
        return false;
    }
    default:
        return false;
    }
}

bool InputRouter::isRepeatedPress(Control* c, const QMouseEvent* me)
{
    // The window system may hand a press over a second time, with its first time stamp: X11
    // replays a press whose handler ran a modal window once that window has gone. Its handler
    // ran already, and running it again would repeat its command (a second modal window).
    // Other presses may come in between (the modal window's own), so the last few are kept.
    const PressRecord now{c, me->timestamp(), static_cast<int>(me->button()), me->globalPosition()};
    if (now.timestamp == 0)
        return false;
    if (std::find(recentPresses_.begin(), recentPresses_.end(), now) != recentPresses_.end())
        return true;
    recentPresses_.push_back(now);
    if (recentPresses_.size() > kRecentPresses)
        recentPresses_.pop_front();
    return false;
}

bool InputRouter::keyPress(Control* c, QEvent* event)
{
    auto* ke = static_cast<QKeyEvent*>(event);
    if (c->KeyDown) {
        int code = virtualKey(ke);
        c->KeyDown(code, shiftCode(ke->modifiers()));
        if (!controlOf(c->widget()))
            return true;  // the handler destroyed the control
    }
    // In a window with a default button, Enter in a multi-line box presses the button: the
    // box takes no line break from Enter then (as the standard dialogs behave). The keypad's
    // Enter is Enter too (it comes with the keypad modifier).
    if (auto* tb = dynamic_cast<TextBox*>(c);
        tb && tb->multiLine() && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
        if (CommandButton* b = c->form() ? c->form()->defaultButton() : nullptr) {
            b->press();
            return true;
        }
    }
    // Paste goes through KeyPress character by character, in every box that takes text.
    if (ke->matches(QKeySequence::Paste)) {
        if (auto* tb = dynamic_cast<TextBox*>(c)) {
            if (!tb->locked())
                tb->pasteText(clipboardText());
            return true;
        }
        if (auto* cb = dynamic_cast<ComboBox*>(c); cb && cb->editable()) {
            cb->pasteText(clipboardText());
            return true;
        }
    }
    const int ascii = keyAscii(ke);
    if (ascii == 0)
        return refusedAltKey(c->widget(), ke);
    if (!c->KeyPress)
        return false;
    const QPointer<QWidget> widget = c->widget();
    // The code KeyPress leaves is what the box takes, whatever kind of box it is: the key
    // itself when it is left as it came, nothing for 0, and a replaced code typed in its place.
    std::string typed;
    if (ascii >= 32) {
        typed = ke->text().toStdString();
        const std::string before = typed;
        if (!c->filterInsert(typed))
            return true;  // every character discarded
        if (typed == before)
            return false;
    } else {
        int code = ascii;
        c->KeyPress(code);
        if (code == ascii)
            return false;
        if (code < 32)
            return true;  // a control key discarded (or turned into another, which types nothing)
        const auto left = static_cast<char32_t>(code);
        typed = QString::fromUcs4(&left, 1).toStdString();
    }
    if (!widget || controlOf(widget) != c)
        return true;  // the handler destroyed the control
    typeInstead(c, typed);
    return true;
}

void InputRouter::typeInstead(Control* c, const std::string& typed)
{
    if (auto* tb = dynamic_cast<TextBox*>(c)) {
        tb->insertRaw(typed);
        return;
    }
    // Any other box takes the text as typed (a combo box's field inserts it, a list chooses
    // the item it starts), through the widget the keys of the control reach.
    QWidget* w = c->widget();
    if (w->focusProxy())
        w = w->focusProxy();
    QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromStdString(typed));
    const QScopedValueRollback<bool> resending(resending_, true);
    QCoreApplication::sendEvent(w, &replaced);
}

// ------------------------------------------------------------------ services

namespace {
bool g_qtTranslations = false;

// The program speaks Japanese whatever the user's locale, so Qt's standard dialogs must too.
void installQtTranslations()
{
    auto* translator = new QTranslator(qApp);
    if (translator->load(QString::fromStdString(qtTranslationsFile())) && QCoreApplication::installTranslator(translator))
        g_qtTranslations = true;
    else
        delete translator;
}
}  // namespace

std::string qtTranslationsFile()
{
    return (QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")).toStdString();
}

bool qtTranslationsLoaded()
{
    return g_qtTranslations;
}

void initialise()
{
    static bool done = false;
    if (done || !qApp)
        return;
    done = true;
    qApp->installEventFilter(&InputRouter::instance());
    installActivationGuard();
    installQtTranslations();
}

namespace {
MousePointer g_pointer = MousePointer::Default;
int g_screenW = 0, g_screenH = 0;
}  // namespace

MousePointer mousePointer()
{
    return g_pointer;
}

void setMousePointer(MousePointer p)
{
    if (p == g_pointer)
        return;
    g_pointer = p;
    if (!qApp)
        return;
    if (p == MousePointer::Hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

int twipsPerPixelX()
{
    return kTwipsPerPixel;
}

int twipsPerPixelY()
{
    return kTwipsPerPixel;
}

void setScreenSizeOverride(int widthPixels, int heightPixels)
{
    g_screenW = widthPixels;
    g_screenH = heightPixels;
}

int screenWidth()
{
    if (g_screenW > 0)
        return toTwips(g_screenW);
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? toTwips(s->geometry().width()) : toTwips(1024);
}

int screenHeight()
{
    if (g_screenH > 0)
        return toTwips(g_screenH);
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? toTwips(s->geometry().height()) : toTwips(768);
}

bool clipboardHasText()
{
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    return m && m->hasText();
}

std::string clipboardText()
{
    return QGuiApplication::clipboard()->text().toStdString();
}

void setClipboardText(const std::string& t)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(t));
}

}  // namespace wm::ui
