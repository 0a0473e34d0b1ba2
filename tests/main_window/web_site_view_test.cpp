// The main window's web-site view: entering it, the browser commands with the address list,
// the title event in both views, the built-in favourites, and that no menu reaches the view.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/search/search_state.h"
#include "engine/settings/favorites.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "platform/text/cp932.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
using wm::testing::readBytes;
using wm::testing::writeBytes;
namespace ui_t = wm::ui::testing;

namespace {

using V = std::vector<std::string>;

// A length in twips as a control reads it back: whole pixels of 15 twips.
int pixels(int twips)
{
    return static_cast<int>(std::lround(twips / 15.0)) * 15;
}

class WebSiteViewTest : public wm::testing::MainWindowTest {
protected:
    WebSiteViewTest()
    {
        writeHelpFile();
        f = &start();
    }
    // A page of the application folder with its word as text and title.
    std::string page(const std::string& word)
    {
        const std::string path = file(word + ".html");
        writeBytes(path, "<HTML><HEAD><TITLE>" + word + "</TITLE></HEAD><BODY>" + word + "</BODY></HTML>");
        return path;
    }
    // Goes to an address as the favourites window's 移動 does.
    void go(const std::string& address)
    {
        f->Combo2.setText(address);
        f->WebBrowser1.navigate(f->Combo2.text());
    }
    V items()
    {
        V out;
        for (int i = 0; i < f->Combo2.listCount(); ++i)
            out.push_back(f->Combo2.list(i));
        return out;
    }
    class frmFind* f;
};

}  // namespace

TEST_F(WebSiteViewTest, EnteringTheViewSetsItUp)
{
    const std::string blank = readBytes(file("home.html"));
    writeBytes(file("home.html"), "an old page");
    const int right = f->WebBrowser1.left() + f->WebBrowser1.width();
    const int navigates = f->WebBrowser1.navigateCount();
    f->Combo2.setText("");
    f->ShowWebSiteView();

    EXPECT_EQ(SearchMode, 7);
    EXPECT_EQ(f->caption(), "Wordmoor- ウエブ サイトの検索");
    EXPECT_EQ(f->Label1.caption(), "ＵＲＬ：");
    // The box narrowed against the browser's right edge of the dictionary view, the start
    // button right of it, and the address box as wide as the box.
    EXPECT_EQ(f->txtFind.width(), pixels(right - f->txtFind.left() - f->Picture0.width() - 50));
    EXPECT_TRUE(f->Picture0.visible());
    EXPECT_EQ(f->Picture0.left(), f->txtFind.left() + f->txtFind.width() + 45);  // 50 read back as whole pixels
    EXPECT_EQ(f->Combo2.width(), f->txtFind.width());
    EXPECT_FALSE(f->txtFind.visible());
    EXPECT_TRUE(f->Combo2.visible());
    // The list hidden, the browser in its place over the full width.
    EXPECT_EQ(ListBoxHidden, 1);
    EXPECT_FALSE(f->List1.visible());
    EXPECT_TRUE(f->mnuHideListBox->checked());
    EXPECT_EQ(f->WebBrowser1.left(), 120);
    EXPECT_EQ(f->WebBrowser1.top(), 840);
    EXPECT_EQ(f->WebBrowser1.width(), f->scaleWidth() - 240);
    // The blank page written and shown.
    EXPECT_EQ(readBytes(file("home.html")), blank);
    EXPECT_EQ(f->WebBrowser1.navigateCount(), navigates + 1);
    EXPECT_EQ(f->WebBrowser1.locationURL(), file("home.html"));
    EXPECT_EQ(f->WebBrowser1.documentText(), "");
    // Menus: the dictionary items disabled, the browser items enabled and still hidden.
    for (ui::MenuItem* m : {f->mnuSrchFromAll, f->mnuSrchFromWord, f->mnuSrchFromPhrase, f->mnuHistory,
                            f->mnuHideListBox, f->mnuSrchWebSite, f->mnuFileCreate, f->mnuOpen, f->mnuCnv,
                            f->mnuCompress, f->mnuDicAdd, f->mnuColorSel, f->mnuListSettings})
        EXPECT_FALSE(m->enabled()) << m->name();
    for (ui::MenuItem* m : {f->mnuGoBack, f->mnuGoForward, f->mnuGoHome, f->mnuCancel, f->mnuReflesh}) {
        EXPECT_TRUE(m->enabled()) << m->name();
        EXPECT_FALSE(m->visible()) << m->name();
    }
    EXPECT_FALSE(f->mnuSrchWebSite->visible());
    // The browser buttons 400 twips apart from 8940 (read back as whole pixels), with their
    // tooltips; the word book and paste buttons disabled; no paging button left under them.
    const struct {
        int n;
        int left;
        const char* tooltip;
    } buttons[] = {{22, 8940, "前のページ戻る"}, {23, 9345, "先へ進む"}, {24, 9735, "中止"},
                   {25, 10140, "更新"},         {26, 10545, "ホーム"},  {27, 10935, "お気に入り"}};
    for (const auto& b : buttons) {
        EXPECT_TRUE(f->Picture(b.n).visible()) << b.n;
        EXPECT_EQ(f->Picture(b.n).left(), b.left) << b.n;
        EXPECT_EQ(f->Picture(b.n).toolTipText(), b.tooltip) << b.n;
    }
    EXPECT_FALSE(f->Picture(21).visible());
    EXPECT_FALSE(f->Picture(9).enabled());
    EXPECT_FALSE(f->Picture(12).enabled());
    for (int n : {14, 15, 17, 18, 19, 20})
        EXPECT_FALSE(f->Picture(n).visible()) << n;
    // The title event then shows the home page's address in the address box.
    EXPECT_EQ(f->Combo2.text(), "");
    ui_t::processEvents();
    EXPECT_EQ(f->Combo2.text(), file("home.html"));
    EXPECT_TRUE(items().empty());
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(WebSiteViewTest, NoMenuOrButtonOfTheDictionaryViewReachesIt)
{
    f->mnuSrchWebSite->choose();  // hidden: choosing it does nothing
    for (int n = 22; n <= 27; ++n)
        EXPECT_FALSE(f->Picture(n).visible()) << n;
    EXPECT_EQ(SearchMode, 0);
    EXPECT_TRUE(f->txtFind.visible());
    EXPECT_FALSE(f->Combo2.visible());
    EXPECT_EQ(f->caption(), "Wordmoor");
}

TEST_F(WebSiteViewTest, WebNavigateRecordsTheShownAddressOnceAndNeverFetches)
{
    f->ShowWebSiteView();
    ui_t::processEvents();
    const std::string H = file("home.html"), A = page("alpha"), B = page("beta");
    const std::string net = "https://example.com/";
    struct Step {
        const char* what;
        int command;          // 0 with an address: go there as 移動 does
        std::string address;
        std::string shown;    // the browser's address afterwards
        V list;               // the address box's list afterwards
    } steps[] = {
        {"back at the first page", 1, "", H, {H}},
        {"stop", 4, "", H, {H}},
        {"refresh", 5, "", H, {H}},
        {"go to alpha", 0, A, A, {H}},
        {"go to beta", 0, B, B, {H}},
        {"back", 1, "", A, {B, H}},
        {"back", 1, "", H, {A, B, H}},
        {"forward", 2, "", A, {A, B, H}},
        {"forward", 2, "", B, {A, B, H}},
        {"forward at the last page", 2, "", B, {A, B, H}},
        {"home", 3, "", H, {A, B, H}},
        {"go to a network address", 0, net, net, {A, B, H}},
        {"refresh a new address", 5, "", net, {A, B, H}},
        {"stop at a new address", 4, "", net, {A, B, H}},
        {"back from it", 1, "", H, {net, A, B, H}},
        {"a command that sends nothing", 9, "", H, {net, A, B, H}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.command == 0)
            go(s.address);
        else
            f->WebNavigate(s.command);
        ui_t::processEvents();
        EXPECT_EQ(f->WebBrowser1.locationURL(), s.shown);
        EXPECT_EQ(f->Combo2.text(), s.shown);  // the title event followed the page
        EXPECT_EQ(items(), s.list);
        if (s.shown == net) {
            EXPECT_EQ(f->WebBrowser1.documentText(),
                      "このアドレスのページは表示できません。\n"
                      "Wordmoor はネットワークに接続しないため、このコンピュータのファイル以外は開きません。\n" +
                          net);
        }
    }
    EXPECT_TRUE(host.boxes.empty());  // failed moves are skipped without a message
}

TEST_F(WebSiteViewTest, TheButtonsAndMenuItemsSendTheirCommands)
{
    f->ShowWebSiteView();
    const std::string H = file("home.html"), A = page("alpha"), B = page("beta");
    go(A);
    go(B);
    ui_t::processEvents();
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string shown;
    } steps[] = {
        {"Picture22: back", [&] { ui_t::mousePress(f->Picture(22)); }, A},
        {"Picture23: forward", [&] { ui_t::mousePress(f->Picture(23), ui::kRightButton); }, B},
        {"Picture26: home", [&] { ui_t::mousePress(f->Picture(26)); }, H},
        {"mnuGoBack", [&] { f->mnuGoBack->Click(); }, B},
        {"mnuGoForward", [&] { f->mnuGoForward->Click(); }, H},
        {"mnuGoHome", [&] { f->mnuGoHome->Click(); }, H},
        {"Picture22 again", [&] { ui_t::mousePress(f->Picture(22)); }, B},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        ui_t::processEvents();
        EXPECT_EQ(f->WebBrowser1.locationURL(), s.shown);
    }
    // Stop and refresh: the page read again only by refresh; the list never changes.
    const V list = items();
    writeBytes(B, "<HTML><BODY>rewritten</BODY></HTML>");
    for (auto stop : std::initializer_list<std::function<void()>>{[&] { ui_t::mousePress(f->Picture(24)); },
                                                                   [&] { f->mnuCancel->Click(); }}) {
        stop();
        EXPECT_EQ(f->WebBrowser1.documentText(), "beta");
    }
    ui_t::mousePress(f->Picture(25));
    EXPECT_EQ(f->WebBrowser1.documentText(), "rewritten");
    writeBytes(B, "<HTML><BODY>again</BODY></HTML>");
    f->mnuReflesh->Click();
    EXPECT_EQ(f->WebBrowser1.documentText(), "again");
    ui_t::processEvents();
    EXPECT_EQ(items(), list);
    EXPECT_EQ(f->WebBrowser1.locationURL(), B);
}

TEST_F(WebSiteViewTest, InTheDictionaryViewEveryPageSetsOnlyTheHiddenAddressBox)
{
    ui_t::processEvents();
    EXPECT_EQ(f->Combo2.text(), file("home.html"));
    f->Combo2.setText("");
    f->ShowBlankPage();
    ui_t::processEvents();
    EXPECT_EQ(f->Combo2.text(), file("home.html"));
    EXPECT_FALSE(f->Combo2.visible());
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(SearchMode, 0);
}

TEST_F(WebSiteViewTest, TheBuiltInFavouritesKeepTheRecordsBeyondThem)
{
    auto rec = [](const std::string& name, const std::string& url) {
        std::string n = wm::testing::sjis(name), u = wm::testing::sjis(url);
        n.resize(128, ' ');
        u.resize(255, ' ');
        return n + u;
    };
    std::string own;
    for (int k = 1; k <= 17; ++k)
        own += rec("自分の " + std::to_string(k), "file:///own/" + std::to_string(k));
    writeBytes(file("favorite.dat"), own);
    std::string defaults;
    for (const FavoriteRec& r : DefaultFavorites())
        defaults += rec(r.Name, r.URL);

    f->CreateDefaultFavorites();
    EXPECT_EQ(readBytes(file("favorite.dat")), defaults + own.substr(15 * 383));
    EXPECT_TRUE(host.boxes.empty());

    // A file that cannot be written is reported and stays as it was.
    wm::testing::blockWithFolder(file("favorite.dat"));
    host.answerMessageBox(ui::mb::OK);
    f->CreateDefaultFavorites();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "エラー");
    EXPECT_NE(host.boxes[0].text.find("お気に入りを保存できません: " + file("favorite.dat") + ": Is a directory"),
              std::string::npos);
    EXPECT_EQ(readBytes(file("favorite.dat") + "/keep"), "keep");
}
