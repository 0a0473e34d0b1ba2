#include "platform/ui/form.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qdrawutil.h>

#include <algorithm>

#include "platform/ui/activation.h"
#include "platform/ui/controls.h"
#include "platform/ui/guard.h"
#include "platform/ui/host.h"
#include "platform/ui/input_router.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/window_owner.h"

namespace wm::ui {

namespace {
bool g_recordLines = false;
std::vector<Form*> g_loaded;      // every loaded form
std::vector<Form*> g_activation;  // shown forms, the active one last
std::vector<Form*> g_retired;

void removeFrom(std::vector<Form*>& v, Form* f)
{
    v.erase(std::remove(v.begin(), v.end(), f), v.end());
}
}  // namespace

void setRecordDrawnLines(bool on)
{
    g_recordLines = on;
}

std::vector<Form*> loadedForms()
{
    return g_loaded;
}

Form* activeForm()
{
    return g_activation.empty() ? nullptr : g_activation.back();
}

namespace {
std::vector<std::pair<void*, void (*)(void*)>>& formInstances()
{
    static std::vector<std::pair<void*, void (*)(void*)>> holders;
    return holders;
}
}  // namespace

void registerFormInstance(void* holder, void (*reset)(void*))
{
    formInstances().emplace_back(holder, reset);
}

void resetAllFormInstances()
{
    for (auto& [holder, reset] : formInstances())
        reset(holder);
}

void retire(Form* form)
{
    g_retired.push_back(form);
    static bool scheduled = false;
    if (!scheduled && qApp) {
        scheduled = true;
        QTimer::singleShot(0, [] {
            scheduled = false;
            runGuarded(destroyRetiredForms);
        });
    }
}

void destroyRetiredForms()
{
    auto forms = std::move(g_retired);
    g_retired.clear();
    for (Form* f : forms)
        delete f;
}

// ------------------------------------------------------------------ Qt widgets of a form

class SurfaceWidget : public QWidget {
public:
    SurfaceWidget(Form* form, QWidget* parent) : QWidget(parent), form_(form)
    {
        setMouseTracking(true);
        setAutoFillBackground(false);
    }

    void drawLine(int x1, int y1, int x2, int y2, const QColor& c)
    {
        ensureCanvas(std::max({x1, x2, width()}) + 1, std::max({y1, y2, height()}) + 1);
        QPainter p(&canvas_);
        p.setPen(QPen(c, 1));
        p.drawLine(x1, y1, x2, y2);
        p.end();
        update();
    }

    void ensureCanvas(int w, int h)
    {
        if (canvas_.width() >= w && canvas_.height() >= h)
            return;
        QImage bigger(std::max(w, canvas_.width()), std::max(h, canvas_.height()), QImage::Format_RGB32);
        bigger.fill(toQColor(form_->backColor()));
        if (!canvas_.isNull()) {
            QPainter p(&bigger);
            p.drawImage(0, 0, canvas_);
        }
        canvas_ = bigger;
    }

    void resetCanvas()
    {
        canvas_ = QImage();
        ensureCanvas(std::max(1, width()), std::max(1, height()));
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ensureCanvas(width(), height());
        QPainter p(this);
        // One rectangle of the region to paint at a time: under a clip of one rectangle the
        // canvas is copied line by line, under a clip of many it goes through the general
        // fill (handed to other threads in bands, slow for the narrow strips behind controls).
        for (const QRect& r : e->region()) {
            p.setClipRect(r);
            p.drawImage(r.topLeft(), canvas_, r);
        }
        p.setClipping(false);
        for (const auto& [name, line] : form_->lines_) {
            if (!line->visible)
                continue;
            p.setPen(QPen(toQColor(line->borderColor), 1));
            p.drawLine(toPixels(line->x1), toPixels(line->y1), toPixels(line->x2), toPixels(line->y2));
        }
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        ensureCanvas(width(), height());
    }
    // Only the bare surface counts: an event that a control let through to its parent
    // belongs to that control.
    bool overControl(const QMouseEvent* e) const { return childAt(e->position().toPoint()) != nullptr; }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (form_->enabled() && !overControl(e))
            runGuarded([&] {
                form_->Form_MouseMove(mouseButtonCode(e->buttons()), shiftCode(e->modifiers()),
                                      static_cast<float>(toTwips(static_cast<int>(e->position().x()))),
                                      static_cast<float>(toTwips(static_cast<int>(e->position().y()))));
            });
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (form_->enabled() && !overControl(e))
            runGuarded([&] {
                form_->Form_MouseDown(mouseButtonCode(e->button()), shiftCode(e->modifiers()),
                                      static_cast<float>(toTwips(static_cast<int>(e->position().x()))),
                                      static_cast<float>(toTwips(static_cast<int>(e->position().y()))));
            });
    }

private:
    Form* form_;
    QImage canvas_;
};

class FormWindow : public QWidget {
public:
    explicit FormWindow(Form* form) : QWidget(nullptr), form_(form)
    {
        setProperty("wmForm", QVariant::fromValue(static_cast<void*>(form)));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    Form* form() const { return form_; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QWidget::paintEvent(e);
        // A window without a title bar draws its own raised border around the client area.
        if (form_->insetPixels() > 0) {
            QPainter p(this);
            qDrawWinPanel(&p, rect(), palette(), false);
        }
    }
    void closeEvent(QCloseEvent* e) override
    {
        bool accept = true;
        // A close whose handlers failed is not taken.
        if (!runGuarded([&] { form_->windowClosing(accept); }))
            accept = false;
        if (accept)
            e->accept();
        else
            e->ignore();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        form_->layoutClient();
        if (isVisible())
            runGuarded([this] { form_->dispatchResize(); });
    }
    void changeEvent(QEvent* e) override
    {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
            // The focus may have moved while the window was inactive, with no focus events.
            form_->drawDefaultFrame();
            runGuarded([this] { form_->windowActivated(); });
        }
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Enter that reaches the window comes from a control that is no command button (the
        // command button with the focus is drawn as the default and takes Enter itself): it
        // presses the form's default button. Esc presses the cancel button.
        CommandButton* b = nullptr;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            b = form_->defaultButton();
        else if (e->key() == Qt::Key_Escape)
            b = form_->cancelButton();
        if (b) {
            runGuarded([b] { b->press(); });
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    Form* form_;
};

// ------------------------------------------------------------------ form

namespace {
// A standard caption and border, in pixels: the caption bar with its line, and the border on
// each side (a fixed dialog frame is thinner than a sizing one).
constexpr int kStandardCaptionPixels = 19;
constexpr int kFixedBorderPixels = 3;
constexpr int kSizingBorderPixels = 4;
}  // namespace

// The outer size of a window is its client area with a standard caption and border, whatever
// the window system draws around it (a window manager's own frame, a bare border, or none on
// an X server without a window manager) and whenever it tells: an outer size set, read back,
// saved and restored always leaves the client area the window's layout was made for, before
// and after the window is framed, after any number of hides and shows.
int Form::frameWidthPixels() const
{
    if (borderStyle_ == BorderStyle::None || !titleBar_)
        return 0;
    return 2 * (borderStyle_ == BorderStyle::Sizable ? kSizingBorderPixels : kFixedBorderPixels);
}

int Form::frameHeightPixels() const
{
    if (borderStyle_ == BorderStyle::None || !titleBar_)
        return 0;
    return kStandardCaptionPixels + frameWidthPixels();
}

// A window without a title bar has no frame from the window system (it asks for none): its
// border is part of the window, around the client area.
int Form::insetPixels() const
{
    return borderStyle_ == BorderStyle::None || titleBar_ ? 0 : kFixedBorderPixels;
}

bool Form::hasTitleBar() const
{
    return titleBar_;
}

Qt::WindowFlags Form::windowFlagsWanted() const
{
    // Only a dialog-type window is kept above the window it is transient for.
    Qt::WindowFlags f = owner_ ? Qt::Dialog : Qt::Window;
    const bool titleBar = borderStyle_ != BorderStyle::None &&
                          (controlBox_ || minButton_ || maxButton_ || !caption_.empty());
    if (!titleBar)
        return f | Qt::FramelessWindowHint;
    // The window's own hints say which boxes it has; nothing is added by default.
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (controlBox_) {
        f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (minButton_)
            f |= Qt::WindowMinimizeButtonHint;
        if (maxButton_)
            f |= Qt::WindowMaximizeButtonHint;
    }
    return f;
}

void Form::applyWindowFlags()
{
    const Qt::WindowFlags f = windowFlagsWanted();
    const bool titleBar = !(f & Qt::FramelessWindowHint);
    const bool insetChanged = titleBar != titleBar_ && borderStyle_ != BorderStyle::None;
    titleBar_ = titleBar;
    if (window_->windowFlags() != f) {
        const bool wasVisible = window_->isVisible();
        window_->setWindowFlags(f);  // hides the window
        if (wasVisible)
            window_->show();
    }
    if (insetChanged) {
        layoutClient();
        window_->update();
    }
}

void Form::resizeWindow(int widthPixels, int heightPixels)
{
    if (borderStyle_ == BorderStyle::Sizable)
        window_->resize(widthPixels, heightPixels);
    else
        window_->setFixedSize(widthPixels, heightPixels);  // minimum = maximum: no resizing, no maximising
}

void Form::setOwner(Form* owner)
{
    if (owner == this)
        return;
    owner_ = owner ? owner->window_ : nullptr;
}

Form* Form::owner() const
{
    return owner_ ? owner_->form() : nullptr;
}

Form::Form(std::string name) : name_(std::move(name))
{
    ensureWindow();
}

Form::~Form()
{
    removeFrom(g_loaded, this);
    removeFrom(g_activation, this);
    removeFrom(g_retired, this);
    menuBar_.reset();
    for (auto& [n, l] : lines_)
        delete l;
    // Controls are members of the derived form and are gone by now; the window goes last.
    if (window_)
        delete window_.data();
}

void Form::ensureWindow()
{
    if (window_)
        return;
    window_ = new FormWindow(this);
    client_ = new SurfaceWidget(this, window_);
    window_->setWindowTitle(QString::fromStdString(caption_));
    applyWindowFlags();
    layoutClient();
}

QWidget* Form::window() const
{
    return window_;
}

QWidget* Form::client() const
{
    return client_;
}

int Form::menuBarPixels() const
{
    return (qtMenuBar_ && qtMenuBar_->isVisible()) ? qtMenuBar_->sizeHint().height() : 0;
}

void Form::layoutClient()
{
    if (!window_)
        return;
    const int mh = menuBarPixels();
    const int in = insetPixels();
    const int w = std::max(0, window_->width() - 2 * in);
    if (qtMenuBar_)
        qtMenuBar_->setGeometry(in, in, w, mh);
    if (client_)
        client_->setGeometry(in, in + mh, w, std::max(0, window_->height() - mh - 2 * in));
    for (Control* c : controls_)
        if (auto* sb = dynamic_cast<StatusBar*>(c))
            sb->widget()->setGeometry(0, std::max(0, client_->height() - toPixels(255)), client_->width(), toPixels(255));
}

void Form::buildMenuBar()
{
    if (!menuBar_ || qtMenuBar_)
        return;
    qtMenuBar_ = detail::makeMenuBar(window_);
    for (MenuItem* top : menuBar_->items_) {
        top->menu_ = qtMenuBar_->addMenu(QString::fromStdString(top->caption_));
        top->action_ = top->menu_->menuAction();
        top->action_->setEnabled(top->enabled_);
        top->action_->setVisible(top->visible_);
        top->buildInto(top->menu_);
    }
    qtMenuBar_->show();
    layoutClient();
}

MenuItem& Form::menuBar()
{
    if (!menuBar_)
        menuBar_ = std::make_unique<MenuItem>("(menu bar)", "");
    return *menuBar_;
}

void Form::popupMenu(MenuItem& menu)
{
    detail::countModalWait();
    if (MenuItem* chosen = host().popupMenu(*this, menu))
        chosen->choose();
}

void Form::load()
{
    if (loaded_)
        return;
    loaded_ = true;
    unloaded_ = false;
    g_loaded.push_back(this);
    Form_Load();
}

void Form::show()
{
    load();
    if (unloaded_)
        return;  // Form_Load closed the form again
    buildMenuBar();
    const bool wasVisible = window_->isVisible();
    if (!wasVisible) {
        applyWindowFlags();
        // The owner is the window system's to know before the window is mapped.
        setWindowOwner(window_, owner_.data());
        window_->show();
        layoutClient();
        dispatchResize();
    }
    window_->raise();
    // A window shown again (after a report, a hide or a wait) has its focus in one of its
    // controls, and it takes the activation once it is on the screen.
    giveFocusToAControl(window_);
    requestActivation(window_);
    if (activeForm() != this) {
        removeFrom(g_activation, this);
        g_activation.push_back(this);
        dispatchActivate();
    }
    shownOnce_ = true;
}

void Form::show(Form& owner)
{
    setOwner(&owner);
    show();
}

void Form::showModal(Form& owner)
{
    setOwner(&owner);
    showModal();
}

void Form::showModal()
{
    load();
    if (unloaded_)
        return;
    modal_ = true;
    detail::countModalWait();
    host().runModal(*this);
    modal_ = false;
}

void Form::hide()
{
    if (!window_ || !window_->isVisible())
        return;
    const bool wasActive = activeForm() == this;
    if (const QMargins seen = frameSeen(); !seen.isNull())
        lastFrame_ = seen;  // the manager lets go of the frame of a hidden window
    window_->hide();
    // Qt takes a window off its list of modal windows only when it is hidden while still
    // modal, and a modality changed on a visible window does not apply: so a modal window
    // becomes modeless here, hidden. Its modal loop ends, and shown again it is modeless.
    if (window_->windowModality() != Qt::NonModal)
        window_->setWindowModality(Qt::NonModal);
    removeFrom(g_activation, this);
    if (modalLoop_)
        modalLoop_->quit();
    // The window shown before it comes back to the front, with the keyboard (a window manager
    // gives the focus to the owner of a window that goes; without one nothing would).
    if (wasActive)
        if (Form* next = activeForm(); next && next->visible()) {
            if (applicationActive())
                requestActivation(next->window_);
            next->dispatchActivate();
        }
}

bool Form::visible() const
{
    return window_ && window_->isVisible();
}

bool Form::unload(int unloadMode)
{
    if (!loaded_) {
        unloaded_ = true;
        return true;
    }
    if (inUnload_)
        return true;
    inUnload_ = true;
    int cancel = 0;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel == 0)
        Form_Unload(cancel);
    inUnload_ = false;
    if (cancel != 0)
        return false;
    loaded_ = false;
    unloaded_ = true;
    removeFrom(g_loaded, this);
    hide();
    removeFrom(g_activation, this);
    if (modalLoop_)
        modalLoop_->quit();
    // The program ends when its last window has closed.
    if (qApp && QApplication::quitOnLastWindowClosed()) {
        bool anyVisible = false;
        for (Form* f : g_loaded)
            anyVisible = anyVisible || f->visible();
        if (!anyVisible)
            QTimer::singleShot(0, qApp, [] {
                for (Form* f : g_loaded)
                    if (f->visible())
                        return;
                QCoreApplication::quit();
            });
    }
    return true;
}

void Form::windowClosing(bool& accept)
{
    if (!enabled_) {
        accept = false;
        return;
    }
    accept = unload(kUnloadFromControlMenu);
}

namespace {
bool ownedBy(const Form* f, const Form* owner)
{
    for (const Form* o = f->owner(); o; o = o->owner())
        if (o == owner)
            return true;
    return false;
}
}  // namespace

void Form::windowActivated()
{
    if (!loaded_)
        return;
    // A click on a disabled window does not make it the active one: the activation goes to
    // the window it owns that was active last (as the program's windows stack above it).
    if (!enabled_) {
        for (auto it = g_activation.rbegin(); it != g_activation.rend(); ++it) {
            Form* f = *it;
            if (f != this && f->enabled_ && f->visible() && ownedBy(f, this)) {
                requestActivation(f->window_);
                break;
            }
        }
        return;
    }
    // The user brought this window to the front: it becomes the active form.
    if (activeForm() == this)
        return;
    removeFrom(g_activation, this);
    g_activation.push_back(this);
    dispatchActivate();
}

void Form::dispatchResize()
{
    if (!window_)
        return;
    const int w = scaleWidth(), h = scaleHeight();
    if (w == lastClientW_ && h == lastClientH_)
        return;
    lastClientW_ = w;
    lastClientH_ = h;
    Form_Resize();
}

void Form::dispatchActivate()
{
    Form_Activate();
}

void Form::setCaption(const std::string& c)
{
    caption_ = c;
    if (window_)
        window_->setWindowTitle(QString::fromStdString(c));
}

int Form::left() const { return toTwips(window_->frameGeometry().x()); }
int Form::top() const { return toTwips(window_->frameGeometry().y()); }
int Form::width() const { return toTwips(window_->width() + frameWidthPixels()); }
int Form::height() const { return toTwips(window_->height() + frameHeightPixels()); }

void Form::setLeft(double twips)
{
    moveFrameTo(QPoint(toPixels(twips), window_->frameGeometry().y()));
}

void Form::setTop(double twips)
{
    moveFrameTo(QPoint(window_->frameGeometry().x(), toPixels(twips)));
}

void Form::move(double left, double top)
{
    moveFrameTo(QPoint(toPixels(left), toPixels(top)));
}

void Form::moveFrameTo(QPoint p)
{
    // Qt turns a frame position into the client's by the frame it sees now, and it sees none
    // while the window manager does not frame the window (hidden, or shown and not framed
    // yet): the window would come up higher and further left by its frame. Where the manager
    // framed the window before, the client goes inside the frame it will get again.
    const QMargins seen = frameSeen();
    if (!seen.isNull())
        lastFrame_ = seen;
    if (seen.isNull() && !lastFrame_.isNull()) {
        window_->setGeometry(QRect(p + QPoint(lastFrame_.left(), lastFrame_.top()), window_->size()));
        return;
    }
    window_->move(p);
}

QMargins Form::frameSeen() const
{
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

void Form::setWidth(double twips)
{
    const int w = std::max(1, toPixels(twips) - frameWidthPixels());
    resizeWindow(w, window_->height());
    layoutClient();
    if (window_->isVisible())
        dispatchResize();
}

void Form::setHeight(double twips)
{
    const int h = std::max(1, toPixels(twips) - frameHeightPixels());
    resizeWindow(window_->width(), h);
    layoutClient();
    if (window_->isVisible())
        dispatchResize();
}

void Form::setClientSize(double widthTwips, double heightTwips)
{
    const int in = insetPixels();
    resizeWindow(std::max(1, toPixels(widthTwips)) + 2 * in, std::max(1, toPixels(heightTwips)) + menuBarPixels() + 2 * in);
    layoutClient();
    if (window_->isVisible())
        dispatchResize();
}

int Form::scaleWidth() const
{
    return toTwips(std::max(0, window_->width() - 2 * insetPixels()));
}

int Form::scaleHeight() const
{
    return toTwips(std::max(0, window_->height() - menuBarPixels() - 2 * insetPixels()));
}

void Form::setEnabled(bool e)
{
    const bool reenabled = e && !enabled_;
    enabled_ = e;
    // The window the user works in, usable again after a wait: it takes the keyboard back.
    if (reenabled && visible() && activeForm() == this && applicationActive()) {
        giveFocusToAControl(window_);
        requestActivation(window_);
    }
}

void Form::setBackColor(Colour c)
{
    backColor_ = c;
    if (client_)
        client_->resetCanvas();
}

void Form::setBorderStyle(BorderStyle s)
{
    borderStyle_ = s;
    if (s == BorderStyle::FixedDialog || s == BorderStyle::None)
        minButton_ = maxButton_ = false;
    else if (s == BorderStyle::Sizable)
        minButton_ = maxButton_ = true;
    applyWindowFlags();
    if (s == BorderStyle::Sizable) {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        window_->setFixedSize(window_->size());
    }
}

void Form::setMinButton(bool on)
{
    minButton_ = on;
    applyWindowFlags();
}

void Form::setMaxButton(bool on)
{
    maxButton_ = on;
    applyWindowFlags();
}

void Form::setControlBox(bool on)
{
    controlBox_ = on;
    applyWindowFlags();
}

WindowState Form::windowState() const
{
    const auto s = window_->windowState();
    if (s & Qt::WindowMinimized)
        return WindowState::Minimized;
    if (s & Qt::WindowMaximized)
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::setWindowState(WindowState s)
{
    window_->setWindowState(s == WindowState::Minimized   ? Qt::WindowMinimized
                            : s == WindowState::Maximized ? Qt::WindowMaximized
                                                          : Qt::WindowNoState);
}

void Form::line(double x1, double y1, double x2, double y2, Colour colour)
{
    if (g_recordLines)
        drawnLines_.push_back({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2), colour});
    if (client_)
        client_->drawLine(toPixels(x1), toPixels(y1), toPixels(x2), toPixels(y2), toQColor(colour));
}

void Form::refresh()
{
    if (!window_ || !window_->isVisible())
        return;
    // The whole window is painted afresh: what was drawn on the surface goes (the line
    // controls and the controls stay), as on a window that keeps no picture of its drawing.
    if (client_)
        client_->resetCanvas();
    // A window shown just now may not be on the screen yet (an X server maps it later):
    // painting before it is exposed draws nothing, so wait for the exposure, briefly.
    if (QWindow* handle = window_->windowHandle(); handle && !handle->isExposed()) {
        QElapsedTimer waited;
        waited.start();
        while (!handle->isExposed() && waited.elapsed() < kExposureWaitMilliseconds)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    window_->repaint();
    // Hand the painted picture to the window system before the caller goes on (a caller
    // may block the event loop next, as the splash does).
    QGuiApplication::sync();
}

LineControl& Form::addLine(const std::string& name)
{
    auto* l = new LineControl;
    lines_.emplace_back(name, l);
    return *l;
}

void Form::sendTabKeys(int count)
{
    ensureWindow();
    QPointer<FormWindow> win = window_;
    QTimer::singleShot(0, win, [win, count] {
        if (!win || !win->isVisible())
            return;
        for (int i = 0; i < count; ++i) {
            QWidget* target = win->focusWidget();
            if (!target) {
                // Nothing has the focus yet: the keystroke goes to the first stop, as the
                // window gives it the focus when it becomes active.
                for (QWidget* w = win->nextInFocusChain(); w && w != win; w = w->nextInFocusChain()) {
                    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(win)) {
                        w->setFocus(Qt::TabFocusReason);
                        break;
                    }
                }
                target = win->focusWidget();
                if (!target)
                    return;
            }
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(win->focusWidget() ? win->focusWidget() : target, &release);
        }
    });
}

namespace {
CommandButton* buttonMarked(const std::vector<Control*>& controls, const char* property)
{
    for (Control* c : controls) {
        auto* b = dynamic_cast<CommandButton*>(c);
        if (b && b->widget()->property(property).toBool() && b->visible() && b->enabled())
            return b;
    }
    return nullptr;
}
}  // namespace

CommandButton* Form::defaultButton() const
{
    return buttonMarked(controls_, "wmDefault");
}

CommandButton* Form::cancelButton() const
{
    return buttonMarked(controls_, "wmCancel");
}

void Form::drawDefaultFrame()
{
    auto* focused = dynamic_cast<CommandButton*>(activeControl());
    for (Control* c : controls_)
        if (auto* b = dynamic_cast<CommandButton*>(c))
            b->drawAsDefault(focused ? b == focused : b->isDefault());
}

Control* Form::activeControl() const
{
    // The control that has (or will have, once the window is active) this window's focus.
    QWidget* f = window_ ? window_->focusWidget() : nullptr;
    return f ? InputRouter::controlOf(f) : nullptr;
}

void Form::unregisterControl(Control* c)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    if (focusClaim_ == c)
        focusClaim_ = nullptr;
}

}  // namespace wm::ui
