// Routes Qt's input events to the program's controls and forms: mouse and key events to
// the handlers, a release to the control that took the press (even when it was hidden
// meanwhile), and no input at all to a disabled form.
#pragma once

#include <deque>
#include <string>

#include <QMouseEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace wm::ui {

class Control;
class Form;

class InputRouter : public QObject {
public:
    static InputRouter& instance();
    bool eventFilter(QObject* receiver, QEvent* event) override;

    // Marks a widget (and its inner widgets) as part of a control.
    static void tag(QObject* widget, Control* control);
    static Control* controlOf(QObject* widget);
    static Form* formOf(QObject* widget);
    void forget(Control* c);

private:
    InputRouter() = default;
    bool filterInput(QObject* receiver, QEvent* event);
    bool keyPress(Control* c, QEvent* event);
    // Types the text KeyPress left in place of a key into the control, as the user types it.
    void typeInstead(Control* c, const std::string& typed);
    // True for a press the window system delivers again to the control that took it.
    bool isRepeatedPress(Control* c, const QMouseEvent* me);
    struct PressRecord {
        Control* control = nullptr;
        quint64 timestamp = 0;
        int button = 0;
        QPointF global;
        bool operator==(const PressRecord&) const = default;
    };
    static constexpr std::size_t kRecentPresses = 16;
    std::deque<PressRecord> recentPresses_;
    Control* pressOwner_ = nullptr;
    QPointer<QWidget> pressWidget_;
    bool resending_ = false;
};

}  // namespace wm::ui
