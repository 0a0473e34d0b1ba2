// What only a real display shows: the program started on an X server (a virtual one in CI)
// puts its splash picture on the screen before the splash waits, and shows a looked-up
// entry in the page view. The screen is grabbed in-process.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <optional>
#include <set>
#include <string>

#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/startup_form.h"
#include "platform/sys/paths.h"
#include "platform/sys/single_instance.h"
#include "platform/ui/app.h"
#include "platform/ui/form.h"
#include "platform/ui/host.h"
#include "tests/support/fixture_db.h"
#include "tests/support/temp_dir.h"
#include "tests/xvfb/real_host_fixture.h"

using namespace wm;
using wm::testing::waitMs;

namespace {

// The program's own host, except that the splash's wait first grabs the screen and then
// waits only briefly.
class GrabbingHost : public ui::Host {
public:
    explicit GrabbingHost(ui::Host& real) : real_(real) {}
    int messageBox(const ui::MessageBoxRequest& r) override
    {
        ADD_FAILURE() << "message box: " << r.title << ": " << r.text;
        return ui::mb::OK;
    }
    void beep(int kind) override { real_.beep(kind); }
    std::optional<std::string> inputBox(const ui::InputBoxRequest& r) override { return real_.inputBox(r); }
    std::optional<std::string> fileDialog(const ui::FileDialogRequest& r) override { return real_.fileDialog(r); }
    std::optional<ui::FontChoice> fontDialog(const ui::FontDialogRequest& r) override { return real_.fontDialog(r); }
    std::optional<ui::Colour> colourDialog(ui::Colour c) override { return real_.colourDialog(c); }
    std::optional<std::string> folderDialog(const ui::FolderDialogRequest& r) override { return real_.folderDialog(r); }
    void runModal(ui::Form& f) override { real_.runModal(f); }
    ui::MenuItem* popupMenu(ui::Form& f, ui::MenuItem& m) override { return real_.popupMenu(f, m); }
    void doEvents() override { real_.doEvents(); }
    void sleep(int milliseconds) override
    {
        if (!splash) {
            // The splash is the window on screen now.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    splashArea = w->geometry();
            splash = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        }
        real_.sleep(std::min(milliseconds, 200));
    }
    std::optional<QImage> splash;
    QRect splashArea;

private:
    ui::Host& real_;
};

// The number of distinct colours in an area of a screen grab.
std::size_t coloursIn(const QImage& image, const QRect& area)
{
    std::set<QRgb> colours;
    const QRect a = area.intersected(image.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

}  // namespace

TEST(XvfbSmoke, TheSplashIsOnScreenAndALookedUpEntryShows)
{
    wm::testing::AppFolder app;
    wm::testing::writeBytes(app.file("Help.HLP"), "<html><body>help</body></html>");
    const std::string db = app.file("dict.mdb");
    wm::testing::makeDictionary(db, {{"apple", "", 1, "りんご、リンゴの木", "an apple a day"},
                                 {"apricot", "", 1, "あんず", ""},
                                 {"banana", "", 1, "バナナ", ""}});
    LexiconRec r;
    r.Name = "テスト";
    r.Path = db;
    r.Selected = -1;
    wm::testing::writeBytes(app.file("lexicons.dat"), encodeLexiconRec(r));
    sys::setInstanceLockPath(app.file("instance.lock"));

    GrabbingHost host(ui::host());
    ui::setHost(&host);
    StartupForm().show();  // the splash, its wait, then the main window
    ASSERT_TRUE(host.splash.has_value());
    ASSERT_FALSE(host.splashArea.isEmpty());
    EXPECT_GT(coloursIn(*host.splash, host.splashArea), 2u) << "the splash area is one flat colour";

    auto& f = frmFind();
    waitMs(300);
    f.txtFind.setText("apple");
    waitMs(500);
    QWidget* page = f.WebBrowser1.widget();
    const QRect pageArea(page->mapToGlobal(QPoint(0, 0)), page->size());
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_GT(coloursIn(shot, pageArea), 2u) << "the page area shows no text";

    f.unload();
    ui::destroyRetiredForms();
    ui::setHost(nullptr);
    sys::releaseInstanceLock();
}
