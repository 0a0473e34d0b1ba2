/*
 * Checks one window at a time by pressing Alt with keys that should do nothing, then reporting
 * every change and wrong beep. altKeyFaults collects the window's text-taking boxes, then sorts
 * the access keys of its buttons, frames and menu-bar titles by whether their control can act. The
 * keys to try come from that sorting. For each box and key it puts the focus in the box and
 * snapshots the contents of every box. It then clears the host's beeps, clicks the key with Alt,
 * and compares contents and beeps with what came before.
 */
#include "platform/ui/testing/alt_key_check.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

#include <set>

#include "platform/ui/control.h"
#include "platform/ui/input_router.h"
#include "platform/ui/testing/ui_testing.h"

namespace wm::ui::testing {

namespace {

// The key of a caption's access key ("保存(&V)" gives Qt::Key_V), or 0.
int accessKey(const QString& caption)
{
    const QKeySequence k = QKeySequence::mnemonic(caption);
    // Only the first key of the sequence is taken, without its modifiers, so it compares equal to
    // a key event's key(); a caption without an access key gives an empty sequence and 0, which
    // callers treat as no key.
    return k.isEmpty() ? 0 : k[0].key();
}

bool usable(const QWidget* w)
{
    return w->isVisible() && w->isEnabled();
}

// The boxes of a window that take text from the keyboard (a combo box's own line edit belongs
// to the combo box).
std::vector<QWidget*> boxesOf(QWidget* window)
{
    std::vector<QWidget*> boxes;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // findChildren also reaches widgets of child windows, so a widget whose own window differs
        // is skipped; a widget that takes no focus cannot receive the key the way the user's
        // typing does.
        if (w->window() != window || !usable(w) || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const QWidget* holder = edit->parentWidget();
            // The line edit inside a combo box or spin box is skipped; a combo box is collected
            // itself in the branch below.
            if (!qobject_cast<const QComboBox*>(holder) && !qobject_cast<const QAbstractSpinBox*>(holder))
                boxes.push_back(w);
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            boxes.push_back(w);
        }
    }
    return boxes;
}

std::string contentOf(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text().toStdString();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return e->toPlainText().toStdString();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return e->toPlainText().toStdString();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText().toStdString() + " (item " + std::to_string(c->currentIndex()) + ")";
    return {};
}

// A content as a fault names it: its first line, and at most 60 characters of it.
std::string shortened(const std::string& content)
{
    QString s = QString::fromStdString(content);
    const qsizetype lineEnd = s.indexOf(QRegularExpression("[\\r\\n]"));
    // Whether to add the ellipsis is decided before truncating: "ab\ncd" gives "\"ab...\"", and a
    // 70-character line gives its first 60 and the ellipsis.
    const bool cut = lineEnd >= 0 || s.size() > 60;
    if (lineEnd >= 0)
        s.truncate(lineEnd);
    s.truncate(60);
    return "\"" + s.toStdString() + (cut ? "...\"" : "\"");
}

// The name of the program's control a box is, or the class of one of Qt's own.
std::string nameOf(QWidget* w)
{
    if (const Control* c = InputRouter::controlOf(w))
        return c->name();
    return w->metaObject()->className();
}

std::string keyName(int key)
{
    return "Alt+" + QKeySequence(key).toString().toStdString();
}

}  // namespace

std::vector<std::string> altKeyFaults(QWidget* window, TestHost& host)
{
    std::vector<std::string> faults;
    const std::vector<QWidget*> boxes = boxesOf(window);
    if (boxes.empty())
        return faults;
    // An inactive window is reported, but the keys are still tried.
    if (QApplication::activeWindow() != window)
        faults.push_back("the window is not the active one: its access keys cannot be tried");

    // The access keys that act, and those of controls that cannot.
    std::set<int> acting, idle;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (const int k = accessKey(b->text()))
            (usable(b) ? acting : idle).insert(k);
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        if (const int k = accessKey(g->title()))
            (usable(g) ? acting : idle).insert(k);
    for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (const QAction* a : bar->actions())
            if (const int k = accessKey(a->text()); k && a->isVisible() && a->isEnabled())
                acting.insert(k);
    // The keys of idle controls first: a letter typed by mistake could enable them.
    std::vector<int> keys(idle.begin(), idle.end());
    // The set already holds each idle key once, so Q, Z or 5 are added only when no idle control
    // has them.
    for (int k : {Qt::Key_Q, Qt::Key_Z, Qt::Key_5})
        if (!idle.count(k))
            keys.push_back(k);
    // A letter shared by an idle control and a usable one is dropped, since the usable one answers
    // it.
    std::erase_if(keys, [&acting](int k) { return acting.count(k) > 0; });

    // Every box is read, not only the focused one, so a key typed in one box that changes another
    // is caught.
    auto contents = [&boxes] {
        std::vector<std::string> out;
        for (const QWidget* b : boxes)
            out.push_back(contentOf(b));
        return out;
    };
    for (QWidget* box : boxes) {
        for (int key : keys) {
            const std::string what =
                nameOf(box) + ", " + keyName(key) + (idle.count(key) ? " (its control cannot act)" : "");
            box->setFocus(Qt::OtherFocusReason);
            // Events are processed before the snapshot so that whatever the focus change itself
            // does is already in the "before" contents.
            processEvents();
            const std::vector<std::string> before = contents();
            host.beeps.clear();
            QTest::keyClick(box, static_cast<Qt::Key>(key), Qt::AltModifier);
            processEvents();
            // A hidden window ends the check at once; its boxes are not tried further.
            if (!window->isVisible()) {
                faults.push_back(what + ": the window went away");
                return faults;
            }
            const std::vector<std::string> after = contents();
            for (std::size_t i = 0; i < boxes.size(); ++i)
                if (after[i] != before[i])
                    faults.push_back(what + ": " + nameOf(boxes[i]) + " " + shortened(before[i]) + " became " +
                                     shortened(after[i]));
            // Exactly one beep of the default kind passes; none, two, or a beep of another kind is
            // reported.
            if (host.beeps != std::vector<int>{beep::Default})
                faults.push_back(what + ": " + std::to_string(host.beeps.size()) +
                                 " beeps instead of one default beep");
        }
    }
    return faults;
}

}  // namespace wm::ui::testing
