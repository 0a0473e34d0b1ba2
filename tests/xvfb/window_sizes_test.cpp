// Windows keep their client area, on the real host, with and without a window manager: the
// area a window is drawn for (its outer size less a standard caption and border, or the client
// size it sets) every time it is shown, after hides and reports, mode switches and moves. The
// compaction window shown again after each of five reports, the dictionary settings switched
// to a new entry and back five times, and the other windows of fixed size opened five times.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_dic_list.h"
#include "main_window/frm_find.h"
#include "platform/ui/form.h"
#include "platform/ui/host.h"
#include "tests/xvfb/real_host_fixture.h"
#include "tests/xvfb/x_window_system.h"

using namespace wm;
using wm::testing::waitMs;
using wm::testing::waitUntil;
namespace x11 = wm::testing::x11;

namespace {

class WindowSizesTest : public wm::testing::RealHostTest {};

ui::Form* shownForm(const std::string& name)
{
    for (ui::Form* f : ui::loadedForms())
        if (f->name() == name && f->visible())
            return f;
    return nullptr;
}

// A window as it stands on the screen once the window system has shown (and framed) it.
struct Shown {
    int clientWidth, clientHeight;  // twips, as the form reads them
    QSize pixels;                   // the client window's size on the X server
    QPoint position;                // of its frame on the screen, as the X server has it

    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Shown& s)
{
    return os << s.clientWidth << "×" << s.clientHeight << " twips (" << s.pixels.width() << "×" << s.pixels.height()
              << " px) at " << s.position.x() << "," << s.position.y();
}

Shown settle(ui::Form& f)
{
    QWidget* w = f.window();
    EXPECT_TRUE(waitUntil([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 3000))
        << f.name() << " never appeared";
    // A window manager frames the window and may move or size it after it is exposed.
    waitMs(300);
    // Qt learns the frame around a window shown again only once the window moves, so the
    // frame's place is read from the server.
    x11::Connection x;
    const auto [left, top] = x.framePosition(static_cast<x11::WindowId>(w->winId()));
    return {f.scaleWidth(), f.scaleHeight(), w->size(), QPoint(left, top)};
}

// Opens a window with `open`, which may not return before the window closes (a modal one),
// and runs `whileUp` on it once it is shown, from within the program's own loop.
void withWindow(const std::string& name, const std::function<void()>& open, const std::function<void(ui::Form&)>& whileUp)
{
    bool ran = false;
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        ui::Form* f = shownForm(name);
        if (ran || !f)
            return;
        ran = true;
        driver.stop();
        whileUp(*f);
    });
    driver.start();
    open();
    EXPECT_TRUE(waitUntil([&] { return ran; }, 5000)) << name << " never came up";
}

void choose(ui::MenuItem* item)
{
    item->action()->trigger();
}

}  // namespace

// The compaction window, moved by the user and compacting five times, comes back after every
// report with the client area it was opened with, at the same place; a fresh opening has it too.
TEST_F(WindowSizesTest, TheCompactionWindowKeepsItsSizeAfterEachReport)
{
    class frmFind& f = start();
    // The client area of the normal view, as drawn on the screen: 7980 × 2640 twips.
    const QSize drawn(532, 176);
    std::vector<Shown> shown;
    // The user reads each report for a while, and the window manager lets go of the hidden
    // window meanwhile (it is framed anew when it comes back).
    std::size_t reportsRead = 0;
    host.onHostCall = [&] {
        if (std::count(host.shown.begin(), host.shown.end(), "最適化完了") > static_cast<long>(reportsRead)) {
            ++reportsRead;
            waitMs(500);
        }
    };
    const auto readNoMore = qScopeGuard([&] { host.onHostCall = nullptr; });
    const auto compact = [&](class frmDBCompress& d) {
        host.answer("バックアップファイル作成確認", ui::mb::OK);
        host.answer("最適化完了", ui::mb::OK);
        d.Combo1.setListIndex(0);
        d.Check1.setValue(1);  // no backup, so that every start goes through
        d.Command2.press();
        ASSERT_TRUE(d.visible()) << "the window did not come back after its report";
        shown.push_back(settle(d));
    };
    withWindow("frmDBCompress", [&] { choose(f.mnuCompress); }, [&](ui::Form& w) {
        shown.push_back(settle(w));
        compact(static_cast<class frmDBCompress&>(w));
    });
    // Shown again after its report the window is modeless: the user moves it, starts again.
    ASSERT_NE(shownForm("frmDBCompress"), nullptr);
    auto& d = static_cast<class frmDBCompress&>(*shownForm("frmDBCompress"));
    for (int i = 2; i <= 5; ++i) {
        d.window()->move(d.window()->frameGeometry().topLeft() + QPoint(40, 30));
        waitMs(200);
        compact(d);
    }
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[0].pixels, drawn);
    EXPECT_EQ(shown[0].clientWidth, 7980);
    EXPECT_EQ(shown[0].clientHeight, 2640);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], shown[0]) << "shown again after report " << i;
    EXPECT_EQ(d.SavedWidth, 7980 + 6 * 15);
    EXPECT_EQ(d.SavedHeight, 2640 + 25 * 15);
    d.Command3.press();

    // Opened afresh: the same.
    withWindow("frmDBCompress", [&] { choose(f.mnuCompress); }, [&](ui::Form& w) {
        EXPECT_EQ(settle(w), shown[0]);
        static_cast<class frmDBCompress&>(w).Command3.press();
    });
    host.expectAllAnswersUsed();
}

// The dictionary settings switched to a new entry and back, five times, moved by the user in
// between: each layout has the same client area every time, the outer sizes less the
// standard frame (4950 × 2415 and 6315 × 3335 twips: 324 × 136 and 415 × 197 pixels).
TEST_F(WindowSizesTest, TheDictionarySettingsKeepTheirSizesThroughModeSwitches)
{
    class frmFind& f = start();
    std::vector<Shown> list, entry;
    withWindow("frmDicList", [&] { choose(f.mnuDicAdd); }, [&](ui::Form& w) {
        auto& d = static_cast<class frmDicList&>(w);
        list.push_back(settle(d));
        for (int i = 0; i < 5; ++i) {
            d.ButtonAdd.press();
            entry.push_back(settle(d));
            d.window()->move(d.window()->frameGeometry().topLeft() + QPoint(-30, 20));
            waitMs(200);
            d.ButtonCancel.press();
            list.push_back(settle(d));
        }
        d.ButtonQuit.press();
    });
    ASSERT_EQ(list.size(), 6u);
    ASSERT_EQ(entry.size(), 5u);
    EXPECT_EQ(list[0].pixels, QSize(324, 136));
    EXPECT_EQ(entry[0].pixels, QSize(415, 197));
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_EQ(list[i], list[0]) << "back in the list layout after switch " << i;
    for (std::size_t i = 1; i < entry.size(); ++i)
        EXPECT_EQ(entry[i], entry[0]) << "in the entry layout, switch " << i + 1;
}

// Windows of a fixed client size, opened and closed five times: the client area they set.
TEST_F(WindowSizesTest, FixedWindowsOpenWithTheirClientAreaEveryTime)
{
    class frmFind& f = start();
    struct Row {
        std::string form;
        std::function<void()> open;
        int clientWidth, clientHeight;  // twips
    };
    const std::vector<Row> rows = {
        {"frmListSettings", [&] { choose(f.mnuListSettings); }, 5055, 4815},
        {"frmDataConv", [&] { choose(f.mnuCnv); }, 8895, 4440},
        {"frmAddCondition",
         [&] {
             choose(f.mnuPreSrch);
             choose(f.mnuAddSearchCondition);
         },
         7500, 3825},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.form);
        std::vector<Shown> shown;
        for (int i = 0; i < 5; ++i)
            withWindow(row.form, row.open, [&](ui::Form& w) {
                shown.push_back(settle(w));
                w.unload();
            });
        ASSERT_EQ(shown.size(), 5u);
        EXPECT_EQ(shown[0].clientWidth, row.clientWidth);
        EXPECT_EQ(shown[0].clientHeight, row.clientHeight);
        EXPECT_EQ(shown[4], shown[0]) << "the fifth opening";
    }
}
