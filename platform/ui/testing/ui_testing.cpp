/*
 * TestHost stands in as the program's host while it lives. Each request for a message box, input
 * box, common dialog, pop-up menu or modal form is recorded in a public vector and answered from
 * the front of a queue filled beforehand. A request that finds its queue empty adds a gtest
 * failure and returns a fallback answer instead of blocking, and expectAllAnswersUsed reports any
 * answers left over. The free functions build Qt key, input method, mouse and wheel events and
 * send them to the widget that takes a control's input, once ensureApplication has made an
 * offscreen QApplication.
 */
#include "platform/ui/testing/ui_testing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "platform/ui/app.h"

namespace wm::ui::testing {

namespace {
std::string styleText(int style)
{
    return "style " + std::to_string(style);
}
}  // namespace

TestHost::TestHost()
{
    ensureApplication();
    setHost(this);
    setRecordDrawnLines(true);
}

TestHost::~TestHost()
{
    // Uninstalled before the object goes, so no later request reaches a destroyed host.
    setHost(nullptr);
    setRecordDrawnLines(false);
}

void TestHost::expectAllAnswersUsed()
{
    EXPECT_TRUE(boxAnswers_.empty()) << boxAnswers_.size() << " message box answer(s) never asked for";
    EXPECT_TRUE(inputAnswers_.empty()) << "an input box answer was never asked for";
    EXPECT_TRUE(fileAnswers_.empty()) << "a file dialog answer was never asked for";
    EXPECT_TRUE(fontAnswers_.empty()) << "a font dialog answer was never asked for";
    EXPECT_TRUE(colourAnswers_.empty()) << "a colour dialog answer was never asked for";
    EXPECT_TRUE(folderAnswers_.empty()) << "a folder dialog answer was never asked for";
    EXPECT_TRUE(popupAnswers_.empty()) << "a pop-up menu answer was never asked for";
    // Each form name with leftover scripts is reported on its own.
    for (const auto& [name, scripts] : modalScripts_)
        EXPECT_TRUE(scripts.empty()) << "the modal window " << name << " was scripted but never shown";
}

void TestHost::clearRecords()
{
    // Only the records are emptied; queued answers and modal scripts stay, so expectAllAnswersUsed
    // still sees them.
    boxes.clear();
    beeps.clear();
    inputBoxes.clear();
    fileDialogs.clear();
    fontDialogs.clear();
    colourDialogs.clear();
    folderDialogs.clear();
    modals.clear();
    popups.clear();
    doEventsCount = 0;
    sleptMilliseconds = 0;
}

int TestHost::messageBox(const MessageBoxRequest& r)
{
    ShownBox b{r.text, r.title, r.style, 0};
    if (boxAnswers_.empty()) {
        ADD_FAILURE() << "unscripted message box \"" << r.title << "\": " << r.text << " (" << styleText(r.style) << ")";
        // Fallback for an unscripted box: No for Yes/No, OK for OK-only, and Cancel for every
        // other button set.
        b.answer = r.buttons() == mb::YesNo ? mb::No : (r.buttons() == mb::OKOnly ? mb::OK : mb::Cancel);
    } else {
        b.answer = boxAnswers_.front();
        boxAnswers_.pop_front();
    }
    boxes.push_back(b);
    return b.answer;
}

void TestHost::beep(int kind)
{
    beeps.push_back(kind);
}

std::optional<std::string> TestHost::inputBox(const InputBoxRequest& r)
{
    // The request is recorded before the queue is checked, so an unscripted one still appears in
    // inputBoxes; the dialog methods below follow the same order.
    inputBoxes.push_back(r);
    if (inputAnswers_.empty()) {
        ADD_FAILURE() << "unscripted input box \"" << r.title << "\": " << r.prompt;
        // An unscripted box answers as a scripted nullopt would.
        return std::nullopt;
    }
    auto a = inputAnswers_.front();
    inputAnswers_.pop_front();
    return a;
}

std::optional<std::string> TestHost::fileDialog(const FileDialogRequest& r)
{
    fileDialogs.push_back(r);
    if (fileAnswers_.empty()) {
        ADD_FAILURE() << "unscripted file dialog \"" << r.title << "\"";
        return std::nullopt;
    }
    auto a = fileAnswers_.front();
    fileAnswers_.pop_front();
    return a;
}

std::optional<FontChoice> TestHost::fontDialog(const FontDialogRequest& r)
{
    fontDialogs.push_back(r);
    if (fontAnswers_.empty()) {
        ADD_FAILURE() << "unscripted font dialog";
        return std::nullopt;
    }
    auto a = fontAnswers_.front();
    fontAnswers_.pop_front();
    return a;
}

std::optional<Colour> TestHost::colourDialog(Colour initial)
{
    colourDialogs.push_back(initial);
    if (colourAnswers_.empty()) {
        ADD_FAILURE() << "unscripted colour dialog";
        return std::nullopt;
    }
    auto a = colourAnswers_.front();
    colourAnswers_.pop_front();
    return a;
}

std::optional<std::string> TestHost::folderDialog(const FolderDialogRequest& r)
{
    folderDialogs.push_back(r);
    if (folderAnswers_.empty()) {
        ADD_FAILURE() << "unscripted folder dialog \"" << r.title << "\"";
        return std::nullopt;
    }
    auto a = folderAnswers_.front();
    folderAnswers_.pop_front();
    return a;
}

void TestHost::runModal(Form& form)
{
    modals.push_back(form.name());
    auto it = modalScripts_.find(form.name());
    form.show();
    // If showing the form already unloaded it, the call ends without taking a script and without a
    // failure.
    if (form.isUnloaded())
        return;
    if (it == modalScripts_.end() || it->second.empty()) {
        ADD_FAILURE() << "unscripted modal window " << form.name();
    } else {
        // The script is moved out and popped before it runs, so a script that shows the same form
        // modally again takes the next script, not itself.
        auto script = std::move(it->second.front());
        it->second.pop_front();
        script(form);
    }
    // A form still shown after its script is closed through the control-menu unload path; if that
    // leaves it loaded and visible, it is only hidden.
    if (form.isLoaded() && form.visible())
        form.unload(kUnloadFromControlMenu);
    if (form.isLoaded() && form.visible())
        form.hide();
}

MenuItem* TestHost::popupMenu(Form& form, MenuItem& menu)
{
    popups.push_back(menu.name());
    if (popupAnswers_.empty()) {
        ADD_FAILURE() << "unscripted pop-up menu " << menu.name();
        return nullptr;
    }
    const std::string pick = popupAnswers_.front();
    popupAnswers_.pop_front();
    for (MenuItem* item : menu.items())
        if (item->name() == pick)
            return item;
    // An empty answer closes the menu quietly with nullptr; a non-empty name that matches no item
    // fails and also gives nullptr.
    if (!pick.empty())
        ADD_FAILURE() << "pop-up menu " << menu.name() << " has no item " << pick;
    return nullptr;
}

void TestHost::doEvents()
{
    ++doEventsCount;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // yielding_ stops onDoEvents from nesting: a callback that yields again still pumps events but
    // does not rerun the callback.
    if (onDoEvents && !yielding_) {
        yielding_ = true;
        onDoEvents();
        yielding_ = false;
    }
}

void TestHost::sleep(int milliseconds)
{
    // No time passes; the total only grows, so tests never wait.
    sleptMilliseconds += milliseconds;
}

void ensureApplication()
{
    if (!qApp) {
        // Set before the QApplication is built, since the platform plugin is chosen then; argc and
        // argv are static because QApplication keeps references to them for its whole life.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "wordmoor-tests";
        static char* argv[] = {arg0, nullptr};
        new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    // Runs on every call, also when the application already existed.
    initialise();
}

namespace {
QWidget* target(Control& c)
{
    // A list box takes mouse and key input on its view's viewport; other controls hand over to
    // their focus proxy when they have one.
    if (auto* lb = dynamic_cast<ListBox*>(&c))
        return lb->listWidget()->viewport();
    QWidget* w = c.widget();
    return w->focusProxy() ? w->focusProxy() : w;
}

Qt::MouseButton qtButton(int button)
{
    return button == kRightButton ? Qt::RightButton : button == kMiddleButton ? Qt::MiddleButton : Qt::LeftButton;
}
}  // namespace

void typeText(Control& c, const std::string& text)
{
    QWidget* w = target(c);
    w->setFocus();
    for (const char32_t cp : QString::fromStdString(text).toUcs4()) {
        // ASCII goes through QTest key clicks; any other character, such as U+00E9, is sent as a
        // press and release of Key_unknown carrying the character as text.
        if (cp < 0x80) {
            QTest::keyClick(w, static_cast<char>(cp));
            continue;
        }
        // A character no key of the keyboard types, as an input method hands it over.
        const QString ch = QString::fromUcs4(&cp, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

void commitText(Control& c, const std::string& text)
{
    c.setFocus();
    // Unlike target, this does not send to a list box's viewport.
    QWidget* w = c.widget()->focusProxy() ? c.widget()->focusProxy() : c.widget();
    QInputMethodEvent e;
    e.setCommitString(QString::fromStdString(text));
    QApplication::sendEvent(w, &e);
}

void pressKey(Control& c, int qtKey, int qtModifiers)
{
    QWidget* w = target(c);
    w->setFocus();
    QTest::keyClick(w, static_cast<Qt::Key>(qtKey), Qt::KeyboardModifiers(qtModifiers));
}

void mousePress(Control& c, int button, int x, int y)
{
    QTest::mousePress(target(c), qtButton(button), Qt::NoModifier, QPoint(x, y));
}

void mouseRelease(Control& c, int button, int x, int y)
{
    QTest::mouseRelease(target(c), qtButton(button), Qt::NoModifier, QPoint(x, y));
}

void mouseClick(Control& c, int button, int x, int y)
{
    QTest::mouseClick(target(c), qtButton(button), Qt::NoModifier, QPoint(x, y));
}

void mouseDoubleClick(Control& c, int x, int y)
{
    QTest::mouseDClick(target(c), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

namespace {
// A pointer move straight to the widget, with no button down (a real cursor is not moved).
void sendMove(QWidget* w, int x, int y)
{
    const QPointF local(x, y);
    QMouseEvent e(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

void mouseMove(Control& c, int x, int y)
{
    sendMove(target(c), x, y);
}

void mouseMoveOnForm(Form& f, int x, int y)
{
    sendMove(f.client(), x, y);
}

int wheelToTheEnd(ListBox& list)
{
    QWidget* w = target(list);
    QScrollBar* bar = list.listWidget()->verticalScrollBar();
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    // Stops at the scroll bar's maximum or after 1000 notches, whichever comes first; each notch
    // is one standard step downwards (negative y), and events are processed after it so the scroll
    // applies before the next check.
    for (int notch = 0; notch < 1000 && bar->value() < bar->maximum(); ++notch) {
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
        processEvents();
    }
    return list.topIndex();
}

void processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace wm::ui::testing
