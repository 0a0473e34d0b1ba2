// Top-level windows. A form has a client area on which controls sit at twip positions,
// an optional menu bar above it, a drawing surface under the controls, line controls,
// and the form events the program handles.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"

class QWidget;
class QMenu;
class QAction;
class QEventLoop;
class QMenuBar;

namespace wm::ui {

class CommandButton;
class FormWindow;
class SurfaceWidget;

// A line control: a straight line drawn on the form's client area.
struct LineControl {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Colour borderColor = 0;
    bool visible = true;
};

// A line drawn on a form's surface (kept for tests and for repaints).
struct DrawnLine {
    int x1, y1, x2, y2;  // twips
    Colour colour;
    bool operator==(const DrawnLine&) const = default;
};

// A menu item: a caption with an access key ("&F"), a check mark set only by the program,
// and the items below it. A caption of "-" is a separator.
class MenuItem {
public:
    MenuItem(std::string name, std::string caption, MenuItem* parent = nullptr);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& name() const { return name_; }
    std::string caption() const { return caption_; }
    void setCaption(const std::string& c);
    bool checked() const { return checked_; }
    void setChecked(bool c);
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool visible() const { return visible_; }
    void setVisible(bool v);
    void setShortcut(const std::string& keys);  // "Ctrl+C", "F1"
    bool isSeparator() const { return caption_ == "-"; }

    const std::vector<MenuItem*>& items() const { return items_; }
    MenuItem* parent() const { return parent_; }

    Handler Click;
    // Chooses the item as the user does: fires Click when the item is enabled and visible.
    void choose();

    QAction* action() const { return action_; }
    QMenu* menu() const { return menu_; }

private:
    friend class Form;
    void buildInto(QMenu* into);
    std::string name_;
    std::string caption_;
    MenuItem* parent_;
    std::vector<MenuItem*> items_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    std::string shortcut_;
    QPointer<QAction> action_;
    QPointer<QMenu> menu_;
};

enum class BorderStyle { Sizable, FixedDialog, FixedSingle, None };
enum class WindowState { Normal, Minimized, Maximized };

// Unload modes.
inline constexpr int kUnloadFromControlMenu = 0;
inline constexpr int kUnloadFromCode = 1;

class Form {
public:
    explicit Form(std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }
    QWidget* window() const;
    QWidget* client() const;

    // Lifecycle: load() runs Form_Load once; show() loads and shows modeless; showModal()
    // shows modal through the host and returns when the form has closed.
    //
    // A window shown from another is owned by it (the owner passed here; shown without one,
    // a form keeps the owner it had): the window system keeps it above its owner whatever the
    // user clicks, and a click on a disabled owner hands the activation back to it. Ownership
    // is the window system's only: an owned window is not a Qt child of its owner and outlives it.
    void load();
    void show();
    void show(Form& owner);
    void showModal();
    void showModal(Form& owner);
    // The form that owns this one, or nullptr (none given, or its window is gone).
    Form* owner() const;
    void hide();
    // Closes the form: Form_QueryUnload, then Form_Unload (either may cancel), then the form
    // is hidden and marked unloaded. False when cancelled.
    bool unload(int unloadMode = kUnloadFromCode);
    bool isLoaded() const { return loaded_; }
    bool isUnloaded() const { return unloaded_; }
    bool isModal() const { return modal_; }
    bool visible() const;

    // Events.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    virtual void Form_QueryUnload(int& cancel, int unloadMode) {}
    virtual void Form_Unload(int& cancel) {}
    virtual void Form_MouseMove(int button, int shift, float x, float y) {}
    virtual void Form_MouseDown(int button, int shift, float x, float y) {}

    std::string caption() const { return caption_; }
    void setCaption(const std::string& c);

    // Outer geometry and client size, in twips. The outer size is the client area with a
    // standard caption and border, whatever frame the window system draws: a size set, read
    // back, saved and set again leaves the same client area.
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(double twips);
    void setTop(double twips);
    void setWidth(double twips);
    void setHeight(double twips);
    void move(double left, double top);
    // Sets the client area's size (the window's frame and menu bar come on top).
    void setClientSize(double widthTwips, double heightTwips);
    int scaleWidth() const;
    int scaleHeight() const;

    // A disabled form takes no input; its controls keep their own Enabled flags and look.
    bool enabled() const { return enabled_; }
    void setEnabled(bool e);

    Colour backColor() const { return backColor_; }
    void setBackColor(Colour c);
    // The border: a sizable border resizes and maximises; a fixed one (dialog or single) and
    // none keep the size the program gives the window. A fixed dialog border comes without
    // minimise and maximise boxes, the others with both, until the form says otherwise.
    void setBorderStyle(BorderStyle s);
    BorderStyle borderStyle() const { return borderStyle_; }
    void setMinButton(bool on);
    void setMaxButton(bool on);
    bool minButton() const { return minButton_; }
    bool maxButton() const { return maxButton_; }
    // The control box (the system menu and the close box). A bordered window with an empty
    // caption, no control box and no minimise or maximise box has no title bar: its border is
    // drawn around the client area by the window itself.
    void setControlBox(bool on);
    bool controlBox() const { return controlBox_; }
    bool hasTitleBar() const;
    WindowState windowState() const;
    void setWindowState(WindowState s);

    // Drawing on the surface under the controls, in twips. Lines stay until drawn over or
    // until refresh() paints the window afresh.
    void line(double x1, double y1, double x2, double y2, Colour colour);
    const std::vector<DrawnLine>& drawnLines() const { return drawnLines_; }
    void clearDrawnLines() { drawnLines_.clear(); }
    // Repaints the window at once, the surface in its back colour without the lines drawn on
    // it (the line controls stay), and hands the picture to the window system; a window shown
    // just now is first given up to kExposureWaitMilliseconds to appear on the screen.
    void refresh();
    static constexpr int kExposureWaitMilliseconds = 500;

    LineControl& addLine(const std::string& name);

    MenuItem& menuBar();
    bool hasMenuBar() const { return menuBar_ != nullptr; }
    // Shows a pop-up menu at the pointer; returns once it is closed (its item's Click has run).
    void popupMenu(MenuItem& menu);

    // Queues `count` Tab keystrokes for this window: they are handled once control is back
    // in the event loop (after the window is shown), each moving the focus one stop along
    // the tab order from the control that has it then (from the first stop when none has).
    void sendTabKeys(int count);

    // The control that has the keyboard focus on this form, or nullptr.
    Control* activeControl() const;
    // The button Enter presses and the one Esc presses, when it is visible and enabled.
    CommandButton* defaultButton() const;
    CommandButton* cancelButton() const;
    // Draws as the default the button Enter presses: the command button that has this
    // window's focus, else the default button (run as the focus enters or leaves a button).
    void drawDefaultFrame();

    const std::vector<Control*>& controls() const { return controls_; }
    const std::vector<std::pair<std::string, LineControl*>>& lineControls() const { return lines_; }

    // Runs the resize and activation events as the window system would.
    void dispatchResize();
    void dispatchActivate();

private:
    friend class Control;
    friend class FormWindow;
    friend class SurfaceWidget;
    friend class InputRouter;
    friend class QtHost;
    friend class TestHost;
    void ensureWindow();
    void layoutClient();
    void windowClosing(bool& accept);
    void windowActivated();
    void buildMenuBar();
    void registerControl(Control* c) { controls_.push_back(c); }
    // Places the window's frame (its outer top-left) at p, in pixels.
    void moveFrameTo(QPoint p);
    // The frame around the client area as Qt sees it now (none while no manager frames it).
    QMargins frameSeen() const;
    void unregisterControl(Control* c);
    int menuBarPixels() const;
    // The standard frame around the client area (caption and borders), in pixels.
    int frameWidthPixels() const;
    int frameHeightPixels() const;
    // The border a window without a title bar draws around its client area, in pixels.
    int insetPixels() const;
    // The window's flags for the window system: its type (an owned window is a dialog, which
    // the window system keeps above its owner), title bar and boxes; applied while hidden.
    Qt::WindowFlags windowFlagsWanted() const;
    void applyWindowFlags();
    // Sizes the window: a window that is not sizable gets the size as its minimum and maximum.
    void resizeWindow(int widthPixels, int heightPixels);
    void setOwner(Form* owner);

    std::string name_;
    std::string caption_;
    QPointer<FormWindow> window_;
    QPointer<SurfaceWidget> client_;
    std::unique_ptr<MenuItem> menuBar_;
    std::vector<Control*> controls_;
    // The control that had the focus when it was disabled or hidden, and where the focus went
    // then (Control::setEnabled, Control::setVisible).
    Control* focusClaim_ = nullptr;
    // The frame the window manager drew around the window when it last framed it.
    QMargins lastFrame_;
    QPointer<QWidget> focusAfterClaim_;
    std::vector<std::pair<std::string, LineControl*>> lines_;
    std::vector<DrawnLine> drawnLines_;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool modal_ = false;
    bool enabled_ = true;
    bool shownOnce_ = false;
    bool inUnload_ = false;
    QEventLoop* modalLoop_ = nullptr;
    QPointer<QMenuBar> qtMenuBar_;
    Colour backColor_ = kButtonFace;
    BorderStyle borderStyle_ = BorderStyle::Sizable;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool controlBox_ = true;
    bool titleBar_ = true;
    QPointer<FormWindow> owner_;
    int lastClientW_ = -1, lastClientH_ = -1;
};

// Records every line drawn on any form (tests read them); off in the program.
void setRecordDrawnLines(bool on);

// All loaded forms, and the form that is active within the program.
std::vector<Form*> loadedForms();
Form* activeForm();

// Every single-instance holder, so that tests can start each case with no windows at all.
void registerFormInstance(void* holder, void (*reset)(void*));
// Destroys every window held by a FormInstance (tests, between cases).
void resetAllFormInstances();

// Keeps a form class as a single instance created on first use: get() creates it when
// there is none or the last one was unloaded. An unloaded form is destroyed once control
// is back in the event loop (its own handlers may still be running).
template <class F>
class FormInstance {
public:
    FormInstance() { registerFormInstance(this, [](void* self) { static_cast<FormInstance*>(self)->reset(); }); }
    // A window still alive when the program ends goes with the process: the window system
    // is gone by the time static holders are destroyed.
    ~FormInstance() { (void)form_.release(); }
    F& get()
    {
        if (!form_ || form_->isUnloaded()) {
            if (form_)
                retire(form_.release());
            form_ = std::make_unique<F>();
        }
        return *form_;
    }
    bool exists() const { return form_ && !form_->isUnloaded(); }
    // Destroys the instance at once (tests use it between cases).
    void reset() { form_.reset(); }

private:
    std::unique_ptr<F> form_;
};

// Destroys an unloaded form later, when no handler of it can be running.
void retire(Form* form);
// Destroys every retired form now (called from the event loop and by tests).
void destroyRetiredForms();

}  // namespace wm::ui
