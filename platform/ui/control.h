// The base of every control: a Qt widget placed on a form's client area in twips, with the
// events the program handles.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

#include "platform/ui/types.h"

class QWidget;

namespace wm::ui {

class Form;

using MouseHandler = std::function<void(int button, int shift, float x, float y)>;
using KeyHandler = std::function<void(int& keyCode, int shift)>;
using KeyPressHandler = std::function<void(int& keyAscii)>;
using Handler = std::function<void()>;

class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    QWidget* widget() const { return widget_; }
    const std::string& name() const { return name_; }
    Form* form() const { return form_; }

    // Place and size in twips, as read back after rounding to pixels.
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void move(double left, double top, double width, double height);
    void move(double left, double top);

    bool visible() const { return visible_; }
    // Shows or hides the control; hiding a shown one then runs Hidden.
    void setVisible(bool v);
    // Whether the mouse pointer is over the control now (no other window above it there).
    bool pointerOver() const;
    // The control's own Enabled flag (a disabled form leaves it as it is).
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Gives the keyboard focus; false when the control (or its form) is disabled or hidden.
    bool setFocus();
    bool hasFocus() const;
    // A control that is no tab stop is skipped by Tab but still takes the focus on a click.
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool on);

    std::string toolTipText() const { return toolTip_; }
    void setToolTipText(const std::string& t);

    const Font& font() const { return font_; }
    virtual void setFont(const Font& f);
    Colour foreColor() const { return foreColor_; }
    virtual void setForeColor(Colour c);
    Colour backColor() const { return backColor_; }
    virtual void setBackColor(Colour c);
    // The width of the text in the control's font, in twips.
    int textWidth(const std::string& text) const;

    // Events.
    MouseHandler MouseDown, MouseMove, MouseUp;
    Handler Click, DblClick, GotFocus, LostFocus;
    KeyHandler KeyDown, KeyUp;
    KeyPressHandler KeyPress;
    // Runs KeyPress over each character of text put into the control (typed, committed by an
    // input method or pasted) and leaves what the handler left: a replaced code stands in its
    // character's place, a 0 or a control code drops it. False when nothing is left.
    bool filterInsert(std::string& inserted);
    // Runs when the program hides the control while it is shown.
    Handler Hidden;

    // Raises the mouse events as the platform would (used by the widgets and by tests).
    void fireMouseDown(int button, int shift, float x, float y);
    void fireMouseMove(int button, int shift, float x, float y);
    void fireMouseUp(int button, int shift, float x, float y);

protected:
    Control(Form* form, std::string name, QWidget* widget);
    void applyFont();
    void applyColours();
    virtual void onEnabledChanged() {}
    // The claim to the focus of a control disabled or hidden while it had it (setEnabled).
    QWidget* focusOfItsWindow() const;
    bool holds(const QWidget* focus) const;
    void keepFocusClaim(QWidget* focusBefore);
    void takeFocusBack();

    Form* form_;
    std::string name_;
    QPointer<QWidget> widget_;
    bool visible_ = true;
    bool enabled_ = true;
    bool tabStop_ = true;
    std::string toolTip_;
    Font font_;
    Colour foreColor_ = kWindowText;
    Colour backColor_ = kWindowBack;

    friend class Form;
    friend class InputRouter;
};

// Converts Qt's mouse button and modifier state to the program's codes.
int mouseButtonCode(int qtButtons);
int shiftCode(int qtModifiers);

}  // namespace wm::ui
