#include "platform/ui/control.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QWidget>

#include "platform/ui/form.h"
#include "platform/ui/input_router.h"

namespace wm::ui {

Control::Control(Form* form, std::string name, QWidget* widget)
    : form_(form), name_(std::move(name)), widget_(widget)
{
    InputRouter::tag(widget, this);
    widget->setMouseTracking(true);
    if (form_)
        form_->registerControl(this);
    widget->show();
}

Control::~Control()
{
    InputRouter::instance().forget(this);
    if (form_)
        form_->unregisterControl(this);
    if (widget_)
        delete widget_.data();
}

bool Control::filterInsert(std::string& inserted)
{
    if (!KeyPress)
        return !inserted.empty();
    QString out;
    for (const char32_t cp : QString::fromStdString(inserted).toUcs4()) {
        int code = static_cast<int>(cp);
        KeyPress(code);
        if (code == 0)
            continue;
        if (code < 32 && code != kKeyTab)
            continue;  // a control code typed over a character inserts nothing
        const auto left = static_cast<char32_t>(code);
        out += QString::fromUcs4(&left, 1);
    }
    inserted = out.toStdString();
    return !out.isEmpty();
}

int Control::left() const { return widget_ ? toTwips(widget_->x()) : 0; }
int Control::top() const { return widget_ ? toTwips(widget_->y()) : 0; }
int Control::width() const { return widget_ ? toTwips(widget_->width()) : 0; }
int Control::height() const { return widget_ ? toTwips(widget_->height()) : 0; }

void Control::setLeft(double twips)
{
    if (widget_)
        widget_->move(toPixels(twips), widget_->y());
}

void Control::setTop(double twips)
{
    if (widget_)
        widget_->move(widget_->x(), toPixels(twips));
}

void Control::setWidth(double twips)
{
    if (widget_)
        widget_->resize(std::max(0, toPixels(twips)), widget_->height());
}

void Control::setHeight(double twips)
{
    if (widget_)
        widget_->resize(widget_->width(), std::max(0, toPixels(twips)));
}

void Control::move(double left, double top, double width, double height)
{
    if (widget_)
        widget_->setGeometry(toPixels(left), toPixels(top), std::max(0, toPixels(width)), std::max(0, toPixels(height)));
}

void Control::move(double left, double top)
{
    if (widget_)
        widget_->move(toPixels(left), toPixels(top));
}

void Control::setVisible(bool v)
{
    const bool hides = visible_ && !v;
    QWidget* focusBefore = focusOfItsWindow();
    visible_ = v;
    if (widget_)
        widget_->setVisible(v);
    if (!v && holds(focusBefore))
        keepFocusClaim(focusBefore);
    else if (v)
        takeFocusBack();
    if (hides && Hidden)
        Hidden();
}

bool Control::pointerOver() const
{
    if (!widget_ || !widget_->isVisible())
        return false;
    const QWidget* at = QApplication::widgetAt(QCursor::pos());
    return at && (at == widget_ || widget_->isAncestorOf(at));
}

// Qt moves the focus of a control being disabled or hidden on along the tab order, and drops
// it, or leaves it on a hidden control, when no control can take it. The control keeps its
// claim to the focus meanwhile: enabled or shown again while no control of its window can hold
// the focus, it takes the focus back, as a disabled control keeps the focus on the classic
// system (a button that disables itself while its click shows a box, and enables itself again,
// still has the focus after it; a button that hides the inputs for a wait has it once they are
// shown again). Where the focus only went on to controls disabled or hidden in turn, the claim
// stays with the first.
void Control::setEnabled(bool e)
{
    QWidget* focusBefore = focusOfItsWindow();
    enabled_ = e;
    if (widget_)
        widget_->setEnabled(e);
    if (!e && holds(focusBefore))
        keepFocusClaim(focusBefore);
    else if (e)
        takeFocusBack();
    onEnabledChanged();
}

QWidget* Control::focusOfItsWindow() const
{
    QWidget* window = form_ && widget_ ? form_->window() : nullptr;
    return window ? window->focusWidget() : nullptr;
}

bool Control::holds(const QWidget* focus) const
{
    return focus && widget_ && (focus == widget_ || widget_->isAncestorOf(focus));
}

void Control::keepFocusClaim(QWidget* focusBefore)
{
    if (!form_->focusClaim_ || focusBefore != form_->focusAfterClaim_)
        form_->focusClaim_ = this;
    form_->focusAfterClaim_ = focusOfItsWindow();
}

void Control::takeFocusBack()
{
    QWidget* window = form_ && widget_ ? form_->window() : nullptr;
    if (!window || form_->focusClaim_ != this || !enabled_ || !visible_ || !widget_->isVisibleTo(window))
        return;  // not able to hold it yet: the claim stays
    form_->focusClaim_ = nullptr;
    const QWidget* now = window->focusWidget();
    if (!now || !now->isEnabled() || !now->isVisibleTo(window))
        widget_->setFocus(Qt::OtherFocusReason);
}

bool Control::setFocus()
{
    if (!widget_ || !enabled_ || !visible_)
        return false;
    if (form_ && (!form_->enabled() || !form_->visible()))
        return false;
    QWidget* target = widget_->focusProxy() ? widget_->focusProxy() : widget_.data();
    target->setFocus(Qt::OtherFocusReason);
    if (form_)
        form_->focusClaim_ = nullptr;  // the program has put the focus where it wants it
    if (form_ && form_->window())
        form_->window()->activateWindow();
    return true;
}

bool Control::hasFocus() const
{
    QWidget* f = QApplication::focusWidget();
    return f && widget_ && (f == widget_ || widget_->isAncestorOf(f));
}

void Control::setTabStop(bool on)
{
    tabStop_ = on;
    if (!widget_)
        return;
    QWidget* target = widget_->focusProxy() ? widget_->focusProxy() : widget_.data();
    target->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

int Control::textWidth(const std::string& text) const
{
    if (!widget_)
        return 0;
    return toTwips(QFontMetrics(widget_->font()).horizontalAdvance(QString::fromStdString(text)));
}

void Control::setToolTipText(const std::string& t)
{
    toolTip_ = t;
    if (widget_)
        widget_->setToolTip(QString::fromStdString(t));
}

void Control::setFont(const Font& f)
{
    font_ = f;
    applyFont();
}

void Control::setForeColor(Colour c)
{
    foreColor_ = c;
    applyColours();
}

void Control::setBackColor(Colour c)
{
    backColor_ = c;
    applyColours();
}

void Control::applyFont()
{
    if (!widget_)
        return;
    QFont qf(QString::fromStdString(font_.name));
    qf.setPointSizeF(font_.size > 0 ? font_.size : 9);
    qf.setBold(font_.bold);
    qf.setItalic(font_.italic);
    qf.setStrikeOut(font_.strikethrough);
    qf.setUnderline(font_.underline);
    widget_->setFont(qf);
}

void Control::applyColours()
{
    if (!widget_)
        return;
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Text, toQColor(foreColor_));
    pal.setColor(QPalette::WindowText, toQColor(foreColor_));
    pal.setColor(QPalette::ButtonText, toQColor(foreColor_));
    widget_->setPalette(pal);
}

void Control::fireMouseDown(int button, int shift, float x, float y)
{
    if (MouseDown)
        MouseDown(button, shift, x, y);
}

void Control::fireMouseMove(int button, int shift, float x, float y)
{
    if (MouseMove)
        MouseMove(button, shift, x, y);
}

void Control::fireMouseUp(int button, int shift, float x, float y)
{
    if (MouseUp)
        MouseUp(button, shift, x, y);
}

int mouseButtonCode(int qtButtons)
{
    int code = 0;
    if (qtButtons & Qt::LeftButton)
        code |= kLeftButton;
    if (qtButtons & Qt::RightButton)
        code |= kRightButton;
    if (qtButtons & Qt::MiddleButton)
        code |= kMiddleButton;
    return code;
}

int shiftCode(int qtModifiers)
{
    int code = 0;
    if (qtModifiers & Qt::ShiftModifier)
        code |= kShiftMask;
    if (qtModifiers & Qt::ControlModifier)
        code |= kCtrlMask;
    if (qtModifiers & Qt::AltModifier)
        code |= kAltMask;
    return code;
}

}  // namespace wm::ui
