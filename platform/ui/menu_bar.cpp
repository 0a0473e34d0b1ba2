#include "platform/ui/menu_bar.h"

#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionMenuItem>

#include "platform/ui/activation.h"
#include "platform/ui/host.h"

namespace wm::ui::detail {

namespace {

// Keys that only change what another key means: pressed alone, they ask for nothing.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

class MenuBar : public QMenuBar {
public:
    explicit MenuBar(QWidget* parent) : QMenuBar(parent)
    {
        // The control the mode takes the keyboard from.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (now == this && old && old != this && old->window() == window())
                returnTo_ = old;
        });
    }

protected:
    // Qt's keyboard mode: the bar takes the focus when the mode begins and hands it back when
    // it ends, and a title stays chosen all the while.
    bool keyboardMode() const { return hasFocus() && activeAction() != nullptr; }
    // The keyboard mode with no menu open: the bar itself answers the keys.
    bool answersKeys() const { return keyboardMode() && !QApplication::activePopupWidget(); }

    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override
    {
        QMenuBar::initStyleOption(option, action);
        // The style highlights a chosen title only while its menu is open (a title the mouse
        // is over, not at all): in the keyboard mode the chosen title takes that look, so the
        // mode is seen for as long as it holds the keyboard.
        if (keyboardMode() && (option->state & QStyle::State_Selected))
            option->state |= QStyle::State_Sunken;
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const bool answering = answersKeys();
        QMenuBar::keyPressEvent(e);
        settleSoon();
        if (!answering || e->isAccepted())
            return;
        // A capital letter is its title's access key too.
        if (e->modifiers() == Qt::ShiftModifier && e->text().size() == 1) {
            QKeyEvent plain(QEvent::KeyPress, e->key(), Qt::NoModifier, e->text());
            QMenuBar::keyPressEvent(&plain);
            if (plain.isAccepted()) {
                e->accept();
                return;
            }
        }
        // Any other key has nothing to do in the mode: it goes nowhere (the window would take
        // Enter or Esc for its buttons), with a sign that it was heard.
        if (!isModifierKey(e->key()))
            MessageBeep(beep::Default);
        e->accept();
    }

    // The bar holds the keyboard only in its mode. Qt can leave it holding the keyboard once
    // the mode is over: a menu opened by Alt with its letter while the mode lasts takes the bar
    // as the control to give the keyboard back to, and a window that goes inactive in the mode
    // keeps the bar as its focus for when it comes back. Every key would then go to the bar
    // and do nothing; the control the mode took the keyboard from has it again instead.
    void settleSoon() { QMetaObject::invokeMethod(this, &MenuBar::settle, Qt::QueuedConnection); }
    void settle()
    {
        if (window()->focusWidget() != this || activeAction() || QApplication::activePopupWidget())
            return;
        if (returnTo_ && returnTo_->window() == window() && returnTo_->isEnabled() && returnTo_->isVisible())
            returnTo_->setFocus(Qt::MenuBarFocusReason);
        else
            giveFocusToAControl(window());
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QMenuBar::focusOutEvent(e);
        settleSoon();
    }
    void actionEvent(QActionEvent* e) override
    {
        QMenuBar::actionEvent(e);
        // A command chosen in a menu ends the mode as the menu closes.
        if (e->type() == QEvent::ActionAdded && e->action()->menu())
            connect(e->action()->menu(), &QMenu::aboutToHide, this, &MenuBar::settleSoon, Qt::UniqueConnection);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        // The pointer over the bar where no title is would leave no title chosen while the
        // mode goes on: the chosen title stays (over another title, that one is chosen).
        if (e->buttons() == Qt::NoButton && answersKeys() && !actionAt(e->position().toPoint()))
            return;
        QMenuBar::mouseMoveEvent(e);
    }

private:
    QPointer<QWidget> returnTo_;
};

}  // namespace

QMenuBar* makeMenuBar(QWidget* window)
{
    return new MenuBar(window);
}

}  // namespace wm::ui::detail
