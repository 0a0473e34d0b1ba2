// What only a real display shows: the web-site view with the favourites window over it, as
// a picture to look at. Runs only when WORDMOOR_SCREENSHOT names the picture's file and the
// program draws on an X display, e.g.
//   WORDMOOR_SCREENSHOT=/tmp/view.png QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24"
//     build/tests/main_window/main_window_tests --gtest_filter='WebSiteViewScreen.*'
// The main window alone goes to the same name with "-main" before the extension.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <string>

#include "engine/settings/favorites.h"
#include "main_window/frm_favorite.h"
#include "main_window/frm_find.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

class WebSiteViewScreen : public wm::testing::MainWindowTest {};

// The test support makes an offscreen application; asked for a picture, this program's
// application draws on the display QT_QPA_PLATFORM names instead.
class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!std::getenv("WORDMOOR_SCREENSHOT") || qApp)
            return;
        static int argc = 1;
        static char arg0[] = "wordmoor-tests";
        static char* argv[] = {arg0, nullptr};
        new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
};
const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

// Lets the display catch up: events, painting and the window manager's work.
void settle()
{
    for (int i = 0; i < 10; ++i) {
        ui_t::processEvents();
        QTest::qWait(50);
    }
}

bool grab(const std::string& path)
{
    return QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(path), "PNG");
}

}  // namespace

TEST_F(WebSiteViewScreen, TheFavouritesOverTheView)
{
    const char* out = std::getenv("WORDMOOR_SCREENSHOT");
    if (!out || QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs WORDMOOR_SCREENSHOT and an X display";
    const std::string picture = out;
    std::string mainPicture = picture;
    mainPicture.insert(mainPicture.rfind('.') == std::string::npos ? mainPicture.size() : mainPicture.rfind('.'),
                       "-main");

    useDictionary({{"apple", "", 1, "りんご", ""}}, "英和辞典");
    class frmFind& f = start();
    f.CreateDefaultFavorites();
    if (std::getenv("WORDMOOR_SCREENSHOT_DICTIONARY")) {
        settle();
        ASSERT_TRUE(grab(std::getenv("WORDMOOR_SCREENSHOT_DICTIONARY")));
    }
    f.ShowWebSiteView();
    settle();
    ASSERT_TRUE(grab(mainPicture));

    host.onModal("frmFavorite", [&](ui::Form& form) {
        auto& w = static_cast<class frmFavorite&>(form);
        w.List1.setListIndex(2);
        w.Command4.press();  // 移動: a network address, shown as our own page
        settle();
        EXPECT_TRUE(grab(picture));
    });
    ui_t::mousePress(f.Picture(27));
    EXPECT_EQ(host.modals, std::vector<std::string>{"frmFavorite"});
    EXPECT_EQ(f.WebBrowser1.locationURL(), DefaultFavorites()[2].URL);
}
