// Every window of the program under a window manager (openbox), read as the window manager
// reads it. A window shown from another is transient for it (WM_TRANSIENT_FOR) and stays above
// it after a click on the owner, sent through the window system, also when the owner is
// disabled or blocked (then the owned window keeps the activation). A fixed border cannot be
// resized or maximised (WM_NORMAL_HINTS minimum = maximum, no such action allowed) and offers no
// minimise or maximise box of its own; a sizable one can. The start-up and waiting windows show
// no title bar.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "conversion/frm_data_conv.h"
#include "conversion/frm_rec_count.h"
#include "dictionary_admin/frm_create_db.h"
#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_mstmnt.h"
#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/startup_form.h"
#include "platform/ui/form.h"
#include "platform/ui/host.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/ui_testing.h"
#include "tests/support/temp_dir.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using wm::testing::waitMs;
using wm::testing::waitUntil;
namespace x11 = wm::testing::x11;

namespace {

constexpr int kWatchdogMilliseconds = 20000;

// The border a window has, as the window manager sees it.
enum class Border {
    Sizable,   // resizes and maximises, with minimise and maximise boxes
    Fixed,     // keeps its size, no minimise or maximise box of its own
    Untitled,  // no title bar at all, and keeps its size
    NotOurs,   // a standard dialog: its border is Qt's
};

class WindowManagerTest;

struct WindowRow {
    std::string name;
    // The window to look at once it is shown (nullptr until then).
    std::function<QWidget*()> window;
    // Its owner (nullptr: the window has none).
    std::function<QWidget*()> owner;
    // Whether the owner takes no input while the window is up (disabled, or blocked by it).
    bool ownerBlocked;
    Border border;
    // Runs the program until the window has been looked at and closed (a modal window), or
    // until it is shown (a modeless one).
    std::function<void(WindowManagerTest&, class frmFind&)> open;
    // Closes the window once it has been looked at (nullptr: the program closes it).
    std::function<void(QWidget*)> close;
    // The program starts from its start-up window (else the main window is up first).
    bool fromStartUp = false;
};

void PrintTo(const WindowRow& row, std::ostream* os)
{
    *os << row.name;
}

ui::Form* shownForm(const std::string& name)
{
    for (ui::Form* f : ui::loadedForms())
        if (f->name() == name && f->visible())
            return f;
    return nullptr;
}

std::function<QWidget*()> form(const std::string& name)
{
    return [name]() -> QWidget* {
        ui::Form* f = shownForm(name);
        return f ? f->window() : nullptr;
    };
}

// The compaction window once it is shown again, modeless, after its report.
QWidget* compactionShownAgain()
{
    ui::Form* f = shownForm("frmDBCompress");
    return f && !f->isModal() && f->window()->windowModality() == Qt::NonModal ? f->window() : nullptr;
}

// A standard dialog or message box of the given class that is up now.
template <class D>
QWidget* shownDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (dynamic_cast<D*>(w) && w->isVisible())
            return w;
    return nullptr;
}

ui::Form* formOf(QWidget* w)
{
    for (ui::Form* f : ui::loadedForms())
        if (f->window() == w)
            return f;
    return nullptr;
}

const std::function<void(QWidget*)> kCloseRequest = [](QWidget* w) { w->close(); };

// Answers a box or standard dialog with No or Cancel, as the user would.
const std::function<void(QWidget*)> kDecline = [](QWidget* w) {
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->text() == "いいえ(&N)" || b->text() == "キャンセル")) {
            b->click();
            return;
        }
    static_cast<QDialog*>(w)->reject();
};

void choose(ui::MenuItem* item)
{
    item->action()->trigger();
}

std::ptrdiff_t indexOf(const std::vector<x11::WindowId>& v, x11::WindowId id)
{
    const auto it = std::find(v.begin(), v.end(), id);
    return it == v.end() ? -1 : it - v.begin();
}

// A point of the owner's client area that no window stacked above it covers, on the screen:
// where a click reaches the owner itself.
std::optional<QPoint> freePointOf(QWidget* owner)
{
    x11::Connection x;
    const std::vector<x11::WindowId> stacking = x.stacking();
    const std::ptrdiff_t ownerLevel = indexOf(stacking, static_cast<x11::WindowId>(owner->winId()));
    const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    std::vector<QRect> covered;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != owner && w->isVisible() && indexOf(stacking, static_cast<x11::WindowId>(w->winId())) > ownerLevel)
            covered.push_back(w->frameGeometry().adjusted(-8, -8, 8, 8));
    for (int y = area.bottom() - 12; y > area.top() + 8; y -= 16)
        for (int x = area.left() + 12; x < area.right() - 8; x += 24) {
            const QPoint p(x, y);
            if (std::none_of(covered.begin(), covered.end(), [&](const QRect& r) { return r.contains(p); }))
                return p;
        }
    return std::nullopt;
}

bool contains(const std::vector<std::string>& v, const std::string& s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

void checkKeepsItsSize(x11::Connection& x, x11::WindowId id, QWidget* w)
{
    const std::vector<std::string> actions = x.atomNames(id, "_NET_WM_ALLOWED_ACTIONS");
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(contains(actions, action)) << "the window manager offers " << action;
    const x11::SizeHints hints = x.normalHints(id);
    const std::pair<int, int> size(w->width(), w->height());
    EXPECT_EQ(hints.minimum, size) << "WM_NORMAL_HINTS minimum";
    EXPECT_EQ(hints.maximum, size) << "WM_NORMAL_HINTS maximum";
}

// What the window manager reads of the window, and what a click on its owner does.
void checkWindow(const WindowRow& row, QWidget* w)
{
    x11::Connection x;
    ASSERT_TRUE(x.ok());
    const x11::WindowId id = static_cast<x11::WindowId>(w->winId());
    ASSERT_TRUE(waitUntil([&] { return indexOf(x.stacking(), id) >= 0; }, 5000))
        << "the window manager does not manage the window";
    waitMs(150);

    QWidget* owner = row.owner ? row.owner() : nullptr;
    if (!row.owner) {
        EXPECT_TRUE(x.windows(id, "WM_TRANSIENT_FOR").empty()) << "a window that nothing owns is transient for a window";
    } else {
        ASSERT_NE(owner, nullptr) << "the owner is not shown";
        const x11::WindowId ownerId = static_cast<x11::WindowId>(owner->winId());
        EXPECT_EQ(x.windows(id, "WM_TRANSIENT_FOR"), std::vector<x11::WindowId>{ownerId}) << "WM_TRANSIENT_FOR";
        std::optional<QPoint> p = freePointOf(owner);
        if (!p) {
            // The window covers its owner whole: it is moved aside first, as a user drags it.
            w->move(owner->mapToGlobal(owner->rect().center()).x(), w->y());
            waitMs(300);
            p = freePointOf(owner);
        }
        ASSERT_TRUE(p.has_value()) << "no point of the owner is free to click on";
        x.click(p->x(), p->y());
        waitMs(600);
        const std::vector<x11::WindowId> stacking = x.stacking();
        EXPECT_GT(indexOf(stacking, id), indexOf(stacking, ownerId))
            << "after a click on its owner the window is below it in _NET_CLIENT_LIST_STACKING";
        if (row.ownerBlocked) {
            EXPECT_EQ(x.activeWindow(), id) << "a click on the blocked owner took the activation from the window";
        }
    }

    const x11::MotifHints motif = x.motifHints(id);
    const bool minBox = motif.decorationsGiven && (motif.decorations & (x11::kMotifDecorAll | x11::kMotifDecorMinimize));
    const bool maxBox = motif.decorationsGiven && (motif.decorations & (x11::kMotifDecorAll | x11::kMotifDecorMaximize));
    switch (row.border) {
    case Border::Sizable: {
        const std::vector<std::string> actions = x.atomNames(id, "_NET_WM_ALLOWED_ACTIONS");
        for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
            EXPECT_TRUE(contains(actions, action)) << "the window manager does not offer " << action;
        const x11::SizeHints hints = x.normalHints(id);
        EXPECT_FALSE(hints.minimum && hints.maximum && hints.minimum == hints.maximum) << "a sizable window of fixed size";
        EXPECT_TRUE(!motif.decorationsGiven || (minBox && maxBox)) << "no minimise or maximise box";
        break;
    }
    case Border::Fixed:
        checkKeepsItsSize(x, id, w);
        EXPECT_TRUE(motif.decorationsGiven) << "the window leaves its boxes to the window manager";
        EXPECT_FALSE(minBox) << "a minimise box";
        EXPECT_FALSE(maxBox) << "a maximise box";
        break;
    case Border::Untitled: {
        checkKeepsItsSize(x, id, w);
        // No title bar, so no title text: the window asks for no decoration, and the window
        // manager frames it with none.
        EXPECT_TRUE(motif.decorationsGiven && !(motif.decorations & (x11::kMotifDecorAll | x11::kMotifDecorTitle)))
            << "the window asks for a title bar";
        EXPECT_EQ(x.numbers(id, "_NET_FRAME_EXTENTS"), (std::vector<std::uint32_t>{0, 0, 0, 0}))
            << "the window manager framed the window (a title bar)";
        break;
    }
    case Border::NotOurs:
        break;
    }
}

class WindowManagerTest : public wm::testing::RealHostTest, public ::testing::WithParamInterface<WindowRow> {
public:
    using RealHostTest::host;
    using RealHostTest::prepare;
    using RealHostTest::start;
    std::string path(const std::string& name) const { return file(name); }
    // While a row prepares (the window is up but not yet as the row wants it), it is not looked at.
    bool preparing = false;
};

// The rows: every window, opened as the user opens it.
std::vector<WindowRow> rows()
{
    using T = WindowManagerTest;
    using F = class frmFind;
    const auto menu = [](ui::MenuItem* F::*item) { return [item](T&, F& f) { choose(f.*item); }; };
    const auto listMode = [](ui::MenuItem* F::*item) {
        return [item](T&, F& f) {
            choose(f.mnuPreSrch);
            choose(f.*item);
        };
    };
    const auto main = form("frmFind");
    // The entry editor, shown and active (the window manager may leave the focus where it was
    // when a window opens without a user's click: then the user clicks the editor's title bar).
    const auto editor = [](T& t, F& f) {
        t.preparing = true;
        choose(f.mnuOpen);
        ASSERT_TRUE(waitUntil([] { return shownForm("frmMstmnt") != nullptr; }, 3000));
        x11::Connection x;
        QWidget* w = shownForm("frmMstmnt")->window();
        const auto id = static_cast<x11::WindowId>(w->winId());
        if (!waitUntil([&] { return x.activeWindow() == id; }, 1000)) {
            const QRect frame = w->frameGeometry();
            x.click(frame.center().x(), frame.top() + (w->geometry().top() - frame.top()) / 2);
        }
        ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == id; }, 3000)) << "the editor never became active";
        t.preparing = false;
    };
    return {
        {"MainWindow", main, nullptr, false, Border::Sizable, [](T&, F&) {}, nullptr},
        {"StartUpWindow", form("StartupForm"), nullptr, false, Border::Untitled,
         [](T&, F&) { StartupForm().show(); },  // the splash, its wait, then the main window
         nullptr, true},
        {"NewDatabase", form("frmCreateDB"), main, true, Border::Fixed, menu(&F::mnuFileCreate), kCloseRequest},
        {"Compaction", form("frmDBCompress"), main, true, Border::Fixed, menu(&F::mnuCompress), kCloseRequest},
        {"CompactionShownAgainAfterItsReport", compactionShownAgain, main, true, Border::Fixed,
         [](T& t, F& f) {
             t.host.answer("最適化完了", ui::mb::OK);
             bool started = false;
             QTimer starter;
             starter.setInterval(10);
             QObject::connect(&starter, &QTimer::timeout, [&] {
                 ui::Form* d = shownForm("frmDBCompress");
                 if (started || !d || !d->isModal())
                     return;
                 started = true;
                 auto& w = static_cast<class frmDBCompress&>(*d);
                 w.Combo1.setListIndex(0);
                 w.Command2.press();
             });
             starter.start();
             choose(f.mnuCompress);
         },
         kCloseRequest},
        {"DictionarySettings", form("frmDicList"), main, true, Border::Fixed, menu(&F::mnuDicAdd), kCloseRequest},
        {"FontsAndColours", form("frmColorSelect"), main, true, Border::Fixed, menu(&F::mnuColorSel), kCloseRequest},
        {"ListSettings", form("frmListSettings"), main, true, Border::Fixed, menu(&F::mnuListSettings), kCloseRequest},
        {"CharacterSettings", form("frmSpeakingSetting"), main, true, Border::Fixed, menu(&F::mnuSpeakingSetting),
         kCloseRequest},
        {"About", form("frmAbout"), main, true, Border::Fixed, menu(&F::mnuAbout), kCloseRequest},
        {"WordBook", form("frmHistory"), main, true, Border::Fixed, menu(&F::mnuHistory), kCloseRequest},
        {"WildcardBuilder", form("frmSearch"), main, true, Border::Fixed, menu(&F::mnuWildCardBuilder), kCloseRequest},
        {"CompoundBuilder", form("frmAddCondition"), main, true, Border::Sizable, listMode(&F::mnuAddSearchCondition),
         kCloseRequest},
        {"ReadAloud", form("frmSpeaking"), main, true, Border::Fixed,
         [](T&, F& f) {
             UseSpeech = 1;
             ui::testing::mousePress(f.Picture(28));
             ui::testing::mouseRelease(f.Picture(28));
         },
         kCloseRequest},
        {"PageFind", form("frmPageFind"), main, false, Border::Fixed, menu(&F::mnuFind), kCloseRequest},
        {"EntryEditor", form("frmMstmnt"), main, true, Border::Fixed, editor, kCloseRequest},
        {"WaitingWindowOverTheEditor", form("frmProcessing"), form("frmMstmnt"), true, Border::Untitled,
         [editor](T& t, F& f) {
             editor(t, f);
             t.host.answerInput("検索", "banana");
             static_cast<class frmMstmnt&>(*shownForm("frmMstmnt")).Command10.press();
         },
         nullptr},
        {"MessageBoxOfTheEditorAfterAClickOnTheMainWindow", shownDialog<ui::MessageBoxDialog>, form("frmMstmnt"), true,
         Border::NotOurs,
         [editor](T& t, F& f) {
             editor(t, f);
             // The user clicks the disabled main window, then asks the editor to delete.
             x11::Connection x;
             QWidget* mainWindow = f.window();
             ASSERT_TRUE(waitUntil([&] { return indexOf(x.stacking(), mainWindow->winId()) >= 0; }, 3000));
             const std::optional<QPoint> p = freePointOf(mainWindow);
             ASSERT_TRUE(p.has_value());
             x.click(p->x(), p->y());
             waitMs(800);
             t.host.realDialogs = true;
             static_cast<class frmMstmnt&>(*shownForm("frmMstmnt")).Command8.press();
         },
         kDecline},
        {"FileDialogOfTheNewDatabaseDialog", shownDialog<QFileDialog>, form("frmCreateDB"), true, Border::NotOurs,
         [](T& t, F& f) {
             t.host.realDialogs = true;
             QTimer opener;
             opener.setSingleShot(true);
             QObject::connect(&opener, &QTimer::timeout, [] {
                 if (ui::Form* d = shownForm("frmCreateDB"))
                     static_cast<class frmCreateDB&>(*d).Command1.press();
             });
             opener.start(300);
             choose(f.mnuFileCreate);
         },
         [](QWidget* w) {
             kDecline(w);
             // Then the new-database dialog closes, once its handler is back in its loop.
             QTimer::singleShot(50, [] {
                 if (ui::Form* d = shownForm("frmCreateDB"))
                     d->window()->close();
             });
         }},
        {"Conversion", form("frmDataConv"), main, true, Border::Fixed, menu(&F::mnuCnv), kCloseRequest},
        {"RecordCountOverTheConversionWindow", form("frmRecCount"), form("frmDataConv"), true, Border::Fixed,
         [](T& t, F& f) {
             choose(f.mnuCnv);
             std::string lines;
             for (int i = 0; i < 200; ++i)
                 lines += "word" + std::to_string(i) + " : yaku\r\n";
             wm::testing::writeBytes(t.path("source.txt"), lines);
             auto& w = static_cast<class frmDataConv&>(*shownForm("frmDataConv"));
             w.SourceFile.setText(t.path("source.txt"));
             w.TargetFile.setText(t.path("converted.mdb"));
             t.host.answer("変換内容の確認", ui::mb::Yes);
             t.host.answer("Wordmoor", ui::mb::OK);  // the count was cancelled
             w.StartButton.press();
         },
         [](QWidget* w) { static_cast<class frmRecCount&>(*formOf(w)).Command1.press(); }},
    };
}

}  // namespace

TEST_P(WindowManagerTest, OwnerAndBorderAsTheWindowManagerSeesThem)
{
    const WindowRow& row = GetParam();
    ASSERT_EQ(x11::Connection().windowManagerName(), "Openbox") << "these tests need openbox running";
    if (row.fromStartUp)
        prepare();
    class frmFind& f = row.fromStartUp ? frmFind() : start();

    // The window is looked at as soon as it is up, wherever the program is then: in its own
    // modal loop, in a yield or sleep, at a box, or once the opening returns.
    bool looked = false;
    bool looking = false;
    const auto look = [&] {
        if (looked || looking || preparing)
            return;
        QWidget* w = row.window();
        if (!w || !w->isVisible())
            return;
        looking = true;
        looked = true;
        checkWindow(row, w);
        if (row.close)
            row.close(w);
        looking = false;
    };
    host.onHostCall = look;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, look);
    bool timedOut = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
        for (ui::Form* form : ui::loadedForms())
            if (form != &f && form->visible())
                form->hide();
    });
    driver.start();
    watchdog.start(kWatchdogMilliseconds);
    row.open(*this, f);
    waitUntil(
        [&] {
            look();
            return looked;
        },
        5000);
    driver.stop();
    watchdog.stop();
    host.onHostCall = nullptr;
    host.realDialogs = false;
    EXPECT_TRUE(looked) << row.name << ": the window never came up";
    EXPECT_FALSE(timedOut) << row.name << ": a window was still open after " << kWatchdogMilliseconds << " ms";
    host.expectAllAnswersUsed();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowManagerTest, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<WindowRow>& info) { return info.param.name; });
