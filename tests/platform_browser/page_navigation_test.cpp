// The page view's navigation: history with back and forward, home, stop, refresh, the
// address and title read back, and addresses that are never fetched.
#include <gtest/gtest.h>

#include <QTextBrowser>
#include <QTextDocument>

#include <string>
#include <vector>

#include "tests/platform_browser/page_support.h"

using namespace wm::browser;
using namespace wm::browser::testing;
namespace t = wm::ui::testing;

namespace {

class PageNavigationTest : public PageTest {
protected:
    std::vector<std::string> log;

    void SetUp() override
    {
        form.view.StatusTextChange = [this](const std::string& s) { log.push_back("status " + s); };
        form.view.TitleChange = [this](const std::string& s) { log.push_back("title " + s); };
        form.view.NavigateComplete = [this](const std::string& s) { log.push_back("complete " + s); };
    }
    // A page file of its own with one word on it and that word as its title.
    std::string page(const std::string& word)
    {
        const std::string path = dir.file(word + ".html");
        wm::testing::writeBytes(path, pageBytes("<SPAN ID=sty1>" + word + "</SPAN>", word));
        return path;
    }
    // The notifications raised so far, once the event loop has run.
    std::vector<std::string> settled()
    {
        t::processEvents();
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

}  // namespace

TEST_F(PageNavigationTest, BackAndForwardWalkTheHistoryAndFailAtItsEnds)
{
    const std::string a = page("alpha"), b = page("beta"), c = page("gamma"), d = page("delta");
    enum Op { Navigate, Back, Forward };
    struct Step {
        Op op;
        std::string address;  // for Navigate
        bool fails;
        std::string shown;    // the word on the page afterwards
        std::vector<std::string> history;
        int index;
    } steps[] = {
        {Back, "", true, "", {}, -1},  // nothing shown yet
        {Navigate, a, false, "alpha", {a}, 0},
        {Back, "", true, "alpha", {a}, 0},  // at the first page
        {Navigate, b, false, "beta", {a, b}, 1},
        {Navigate, c, false, "gamma", {a, b, c}, 2},
        {Forward, "", true, "gamma", {a, b, c}, 2},  // at the last page
        {Back, "", false, "beta", {a, b, c}, 1},
        {Back, "", false, "alpha", {a, b, c}, 0},
        {Forward, "", false, "beta", {a, b, c}, 1},
        {Navigate, b, false, "beta", {a, b, c}, 1},    // the shown address again: no entry
        {Navigate, d, false, "delta", {a, b, d}, 2},   // what lay ahead is dropped
        {Forward, "", true, "delta", {a, b, d}, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(&s - steps));
        const std::string before = form.view.locationURL();
        bool failed = false;
        try {
            if (s.op == Navigate)
                form.view.navigate(s.address);
            else if (s.op == Back)
                form.view.goBack();
            else
                form.view.goForward();
        } catch (const NavigationError&) {
            failed = true;
        }
        EXPECT_EQ(failed, s.fails);
        EXPECT_EQ(form.view.documentText(), s.shown);
        EXPECT_EQ(form.view.history(), s.history);
        EXPECT_EQ(form.view.historyIndex(), s.index);
        const std::string now = s.index < 0 ? "" : s.history[static_cast<std::size_t>(s.index)];
        EXPECT_EQ(form.view.locationURL(), now);
        // A failed move raises nothing; every move raises its notifications after the call.
        if (failed) {
            EXPECT_EQ(form.view.locationURL(), before);
            EXPECT_TRUE(settled().empty());
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(settled(), (std::vector<std::string>{"status ", "title " + s.shown, "complete " + now}));
            EXPECT_EQ(form.view.locationName(), s.shown);
        }
    }
}

TEST_F(PageNavigationTest, BackReadsThePageAgainAsItIsNow)
{
    const std::string a = page("alpha"), b = page("beta");
    form.view.navigate(a);
    form.view.navigate(b);
    wm::testing::writeBytes(a, pageBytes("<SPAN ID=sty1>rewritten</SPAN>"));
    form.view.goBack();
    EXPECT_EQ(form.view.documentText(), "rewritten");
    EXPECT_EQ(form.view.locationName(), a);  // no title: the address names the page
}

TEST_F(PageNavigationTest, HomeIsTheHomePageOfTheApplicationFolder)
{
    wm::testing::AppFolder app;
    wm::testing::writeBytes(app.file("home.html"), pageBytes("<SPAN ID=sty1>ホーム</SPAN>"));
    const std::string a = page("alpha");
    form.view.navigate(a);
    form.view.goHome();
    EXPECT_EQ(form.view.documentText(), "ホーム");
    EXPECT_EQ(form.view.locationURL(), app.file("home.html"));
    EXPECT_EQ(form.view.history(), (std::vector<std::string>{a, app.file("home.html")}));
    EXPECT_EQ(settled(), (std::vector<std::string>{"status ", "title alpha", "complete " + a, "status ",
                                                   "title " + app.file("home.html"),
                                                   "complete " + app.file("home.html")}));
    form.view.goHome();  // already there: no second entry
    EXPECT_EQ(form.view.history().size(), 2u);
}

TEST_F(PageNavigationTest, RefreshReadsTheFileAgainAndStopDoesNothing)
{
    form.view.refresh();  // nothing shown yet: nothing to read
    form.view.stop();
    EXPECT_EQ(form.view.locationURL(), "");
    EXPECT_TRUE(settled().empty());

    const std::string a = page("alpha"), b = page("beta");
    form.view.navigate(a);
    form.view.navigate(b);
    form.view.goBack();
    settled();
    wm::testing::writeBytes(a, pageBytes("<SPAN ID=sty1>fresh</SPAN>", "Fresh"));
    form.view.stop();
    EXPECT_EQ(form.view.documentText(), "alpha");
    EXPECT_TRUE(settled().empty());

    form.view.refresh();
    EXPECT_EQ(form.view.documentText(), "fresh");
    EXPECT_EQ(form.view.locationURL(), a);
    EXPECT_EQ(form.view.locationName(), "Fresh");
    EXPECT_EQ(form.view.history(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(form.view.historyIndex(), 0);
    EXPECT_EQ(form.view.navigateCount(), 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(settled(), (std::vector<std::string>{"status ", "title Fresh"}));
}

TEST_F(PageNavigationTest, AnAddressThatIsNotALocalFileIsNeverFetched)
{
    const std::string a = page("alpha");
    const std::string addresses[] = {
        "https://example.com/search?q=<b>&x=\"1\"",
        "http://127.0.0.1:1/",
        "HTTP://EXAMPLE.COM/",
        "ftp://example.com/file.html",
        "mailto:someone@example.com",
        "javascript:alert(1)",
        "file://server/share/page.html",  // a file of another host
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_FALSE(PageView::isLocalAddress(address));
        form.view.navigate(a);
        settled();
        form.view.navigate(address);
        EXPECT_EQ(form.view.locationURL(), address);
        EXPECT_EQ(form.view.locationName(), address);
        EXPECT_EQ(form.view.history().back(), address);
        EXPECT_EQ(form.view.documentText(),
                  "このアドレスのページは表示できません。\n"
                  "Wordmoor はネットワークに接続しないため、このコンピュータのファイル以外は開きません。\n" +
                      address);
        // The page is our own: nothing relative to the address can be loaded from it.
        EXPECT_TRUE(form.view.browser()->document()->baseUrl().isEmpty());
        EXPECT_TRUE(form.view.refusedResources().empty());
        EXPECT_EQ(settled(), (std::vector<std::string>{"status ", "title " + address, "complete " + address}));
    }
    // The address is shown as text, never as markup.
    form.view.navigate(a);
    form.view.navigate("https://example.com/<img src=\"x.png\">");
    EXPECT_NE(form.view.documentHtml().find("https://example.com/&lt;img src=&quot;x.png&quot;&gt;"),
              std::string::npos);
    // Back from such a page shows the local page before it again.
    form.view.goBack();
    EXPECT_EQ(form.view.documentText(), "alpha");
}

TEST_F(PageNavigationTest, PathsAndFileAddressesOfThisMachineAreRead)
{
    const std::string a = page("alpha");
    struct Case {
        std::string address;
        std::string shown;
    } cases[] = {
        {a, "alpha"},
        {"file://" + a, "alpha"},
        {"FILE://" + a, "alpha"},
        {"file:" + a, "alpha"},
        {dir.file("missing.html"), ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_TRUE(PageView::isLocalAddress(c.address));
        form.view.navigate(c.address);
        EXPECT_EQ(form.view.documentText(), c.shown);
        EXPECT_EQ(form.view.locationURL(), c.address);
    }
}
