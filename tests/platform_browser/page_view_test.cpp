/*
 * Exercises the page view's behaviour around the page. It reads the file as CP932 on each navigate
 * and shows an empty page for a path it cannot read. Notifications are queued, selections are
 * copied, and only local resources are loaded. The view has no context menu and follows no links,
 * and it handles scrolling and focus. Tests use the PageTest fixture's home file and form. record
 * hooks the view's three callbacks into one shared log, so a test can compare the exact sequence
 * after running the event loop with t::processEvents.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include <filesystem>
#include <memory>

#include "platform/text/cp932.h"
#include "tests/platform_browser/page_support.h"

using namespace wm::browser;
using namespace wm::browser::testing;
namespace t = wm::ui::testing;

namespace {

// Records the page view's notifications as "status <text>", "title <title>", "complete <path>".
std::vector<std::string>& record(PageView& view)
{
    // The log is static so that the callbacks need no capture. The returned reference also stays
    // valid after a view is destroyed.
    static std::vector<std::string> log;
    // Each call clears the log, so it holds only notifications that arrive after the latest call.
    log.clear();
    // Assigning replaces any callback the view had, so only the latest recorded view feeds the
    // log.
    view.StatusTextChange = [](const std::string& s) { log.push_back("status " + s); };
    view.TitleChange = [](const std::string& s) { log.push_back("title " + s); };
    view.NavigateComplete = [](const std::string& s) { log.push_back("complete " + s); };
    return log;
}

}  // namespace

// Each case puts raw bytes into a sty1 span. The decoded text must match, documentHtml must hold
// the span as fromCp932 decodes it, and currentPath must name the file.
TEST_F(PageTest, NavigateDecodesTheFileAsCp932)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"kanji", "\x93\x8c\x8b\x9e", "東京"},
        {"half-width katakana", "\xb6\xc0\xb6\xc5", "ｶﾀｶﾅ"},
        {"backslash stays a backslash", "C:\x5c" "dic\x5c" "a.txt", "C:\\dic\\a.txt"},
        {"tilde stays a tilde", "a~b", "a~b"},
        {"wave dash", "\x81\x60", "～"},
        {"extension character", "\x87\x40\x87\x41", "①②"},
        {"character reference", "caf&#233;", "café"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry's bytes go in as they are, between the markup of the page.
        std::string bytes = pageBytes("<SPAN ID=sty1>@</SPAN>");
        // The case's bytes replace the '@' after conversion, so they reach the file exactly as
        // written.
        bytes.replace(bytes.find('@'), 1, c.bytes);
        wm::testing::writeBytes(home, bytes);
        form.view.navigate(home);
        EXPECT_EQ(form.view.documentText(), c.text);
        // In the character reference case the HTML keeps "&#233;" as written, while documentText
        // shows the decoded character.
        EXPECT_NE(form.view.documentHtml().find("<SPAN ID=sty1>" + wm::text::fromCp932(c.bytes) + "</SPAN>"),
                  std::string::npos);
        EXPECT_EQ(form.view.currentPath(), home);
    }
    // The count grows by one for each navigate call, one per case here.
    EXPECT_EQ(form.view.navigateCount(), static_cast<int>(std::size(cases)));
    // Decoding any of these pages must raise no message box on the test host.
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(PageTest, DocumentHtmlIsThePageDecoded)
{
    const std::string text = pageText(entryLine("apple", " [&#230;pl]", "りんご", "【用例】 an apple a day"));
    wm::testing::writeBytes(home, wm::text::toCp932Html(text));
    form.view.navigate(home);
    // The decoded HTML is exactly the UTF-8 page text, including " [&#230;pl]" as written.
    EXPECT_EQ(form.view.documentHtml(), text);
}

TEST_F(PageTest, NavigateReadsTheFileAtTheMomentOfTheCall)
{
    show("<SPAN ID=sty1>最初</SPAN>");
    EXPECT_EQ(form.view.documentText(), "最初");

    wm::testing::writeBytes(home, pageBytes("<SPAN ID=sty1>二番目</SPAN>"));
    t::processEvents();
    // The view does not watch the file; only a navigate re-reads it.
    EXPECT_EQ(form.view.documentText(), "最初");  // written, not navigated: the old page stays

    form.view.navigate(home);
    EXPECT_EQ(form.view.documentText(), "二番目");
    EXPECT_EQ(form.view.navigateCount(), 2);
    EXPECT_EQ(form.view.currentPath(), home);
}

// A missing file, a directory and an empty path all clear the previous page. They still send the
// full set of notifications, with the path as the title because the empty page has none.
TEST_F(PageTest, AMissingOrUnreadableFileShowsAnEmptyPage)
{
    std::filesystem::create_directory(dir.file("folder.html"));
    const std::string paths[] = {dir.file("missing.html"), dir.file("folder.html"), ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        show("<SPAN ID=sty1>前のページ</SPAN>", "前");
        // Running events before record flushes the previous page's notifications, so they stay out
        // of the log.
        t::processEvents();
        auto& log = record(form.view);
        form.view.navigate(path);
        EXPECT_EQ(form.view.documentText(), "");
        EXPECT_EQ(form.view.documentHtml(), "");
        EXPECT_EQ(form.view.documentTitle(), "");
        EXPECT_EQ(form.view.currentPath(), path);
        t::processEvents();
        EXPECT_EQ(log, (std::vector<std::string>{"status ", "title " + path, "complete " + path}));
    }
    EXPECT_TRUE(host.boxes.empty());
}

// Nothing is delivered during navigate. Each navigate's status, title and complete notifications
// come on the next event loop run, in order. An untitled page reports its path as the title.
TEST_F(PageTest, NotificationsArriveAfterNavigateReturnsInTheirOrder)
{
    auto& log = record(form.view);
    show("<SPAN ID=sty1>apple</SPAN>");
    EXPECT_TRUE(log.empty());
    t::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"status ", "title " + home, "complete " + home}));

    // Two navigates before the event loop runs: both sets, in order, each with its own title.
    log.clear();
    // show and the navigate after it both queue before events run, and each set keeps its own
    // page's title and path.
    show("<SPAN ID=sty1>apple</SPAN>", "りんご");
    wm::testing::writeBytes(dir.file("other.html"), pageBytes("x", "Other page"));
    form.view.navigate(dir.file("other.html"));
    EXPECT_TRUE(log.empty());
    t::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"status ", "title りんご", "complete " + home, "status ",
                                             "title Other page", "complete " + dir.file("other.html")}));
}

// The form is destroyed with notifications still queued, and none of them reaches the static log
// afterwards.
TEST_F(PageTest, PendingNotificationsAreDroppedWithTheView)
{
    auto other = std::make_unique<PageForm>();
    auto& log = record(other->view);
    wm::testing::writeBytes(home, pageBytes("x"));
    other->view.navigate(home);
    other.reset();
    t::processEvents();
    EXPECT_TRUE(log.empty());
}

// With no selection, copy leaves the clipboard unchanged. selectAll copies text in which BR
// becomes a newline and &nbsp; becomes a space. After a find, only the matched text is copied.
TEST_F(PageTest, CopyPutsExactlyTheSelectedTextOnTheClipboard)
{
    show("<SPAN ID=sty1>apple</SPAN><SPAN ID=sty2> [&#230;pl]</SPAN><BR>\r\n"
         "<SPAN ID=sty3>りんご&nbsp;林檎</SPAN><BR>\r\n"
         "<SPAN ID=sty4>C:\\dic</SPAN>");
    const std::string expected = "apple [æpl]\nりんご 林檎\nC:\\dic";
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));

    EXPECT_FALSE(form.view.hasSelection());
    EXPECT_EQ(form.view.selectedText(), "");
    form.view.copy();  // nothing selected: the clipboard keeps what it had
    EXPECT_EQ(clipboard->text().toStdString(), "before");

    form.view.selectAll();
    EXPECT_TRUE(form.view.hasSelection());
    EXPECT_EQ(form.view.documentText(), expected);
    EXPECT_EQ(form.view.selectedText(), expected);
    form.view.copy();
    EXPECT_EQ(clipboard->text().toStdString(), expected);

    // Navigating again reloads the page, which clears the selection that selectAll made.
    form.view.navigate(home);  // the caret back at the start, nothing selected
    ASSERT_TRUE(form.view.findNext("りんご", false, true));
    form.view.copy();
    EXPECT_EQ(clipboard->text().toStdString(), "りんご");
}

TEST_F(PageTest, TheWholeResultPageCopiesAsItsText)
{
    show(entryLine("apple", " [&#230;pl]", "りんご", "【用例】 an apple a day") + entryLine("apply", "", "適用する", ""));
    form.view.selectAll();
    form.view.copy();
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied, form.view.documentText());
    // The table rows of each entry produce the blank lines between fields. The second entry's
    // empty example still adds its lines at the end.
    EXPECT_EQ(copied, "apple [æpl]\n\nりんご\n\n【用例】 an apple a day\napply\n\n適用する\n\n\n");
}

// Network schemes are refused for both images and style sheets, whatever the case of the scheme
// ("HTTP"). Local files are returned as their raw bytes.
TEST_F(PageTest, OnlyLocalFilesAreLoaded)
{
    QTextBrowser* b = form.view.browser();
    for (const char* url : {"http://example.com/x.png", "https://example.com/x.png", "ftp://example.com/x.png",
                            "HTTP://EXAMPLE.COM/y.css"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(b->loadResource(QTextDocument::ImageResource, QUrl(QString::fromUtf8(url))).isValid());
        EXPECT_FALSE(b->loadResource(QTextDocument::StyleSheetResource, QUrl(QString::fromUtf8(url))).isValid());
    }

    // A local file is read, by an absolute address or relative to the page.
    wm::testing::writeBytes(dir.file("pic.png"), "picture bytes");
    // After show, a relative address resolves against the folder of the page file.
    show("<img src=\"pic.png\">");
    EXPECT_EQ(b->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(QString::fromStdString(dir.file("pic.png")))),
              QVariant(QByteArray("picture bytes")));
    EXPECT_EQ(b->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("pic.png"))),
              QVariant(QByteArray("picture bytes")));
}

// Laying out the page asks for its images. Both network addresses are refused and recorded in the
// order asked, and the page text is still shown.
TEST_F(PageTest, APageAskingForANetworkImageIsRefusedIt)
{
    form.show();
    show("<SPAN ID=sty1>apple</SPAN><img src=\"http://example.com/x.png\"><img src=\"https://example.com/y.png\">");
    form.view.browser()->document()->size();  // lays the page out, which asks for its images
    t::processEvents();
    EXPECT_EQ(form.view.refusedResources(),
              (std::vector<std::string>{"http://example.com/x.png", "https://example.com/y.png"}));
    EXPECT_EQ(form.view.documentText().substr(0, 5), "apple");
}

// The policy is set on both the browser and its viewport. A context menu event sent to either
// opens no popup and shows no menu.
TEST_F(PageTest, HasNoContextMenu)
{
    form.show();
    show("<SPAN ID=sty1>apple</SPAN>");
    QTextBrowser* b = form.view.browser();
    EXPECT_EQ(b->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(b->viewport()->contextMenuPolicy(), Qt::NoContextMenu);
    for (QWidget* target : {static_cast<QWidget*>(b), b->viewport()}) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &e);
        t::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QMenu*>(w) && w->isVisible());
    }
}

// Hovering a link reports its href as the status text. A click emits anchorClicked, but with
// openLinks off the page, the navigate count and the browser's empty source stay as they were.
TEST_F(PageTest, LinksAreNotFollowedAndHoveringOneShowsItsAddress)
{
    form.show();
    show("<SPAN ID=sty1><a href=\"other.html\">link</a></SPAN> text");
    t::processEvents();
    auto& log = record(form.view);
    QTextBrowser* b = form.view.browser();
    EXPECT_FALSE(b->openLinks());
    EXPECT_FALSE(b->openExternalLinks());
    std::vector<std::string> clicked;
    QObject::connect(b, &QTextBrowser::anchorClicked, b, [&](const QUrl& u) { clicked.push_back(u.toString().toStdString()); });

    QTextCursor c = b->document()->find(QStringLiteral("link"));
    // Two characters into "link" puts the point well inside the anchor rather than on its edge.
    c.setPosition(c.selectionStart() + 2);
    const QPoint onLink = b->cursorRect(c).center();
    QTest::mouseMove(b->viewport(), onLink);
    EXPECT_EQ(log, (std::vector<std::string>{"status other.html"}));
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, onLink);
    t::processEvents();
    EXPECT_EQ(clicked, (std::vector<std::string>{"other.html"}));  // the click reached the link
    EXPECT_EQ(form.view.documentText(), "link text");               // and went nowhere
    EXPECT_EQ(form.view.navigateCount(), 1);
    EXPECT_TRUE(b->source().isEmpty());
}

// Two hundred lines make the page taller than the view, so the scroll bar has room to move. Both
// scrollToTop and a fresh navigate bring it back to 0 and leave nothing selected.
TEST_F(PageTest, EveryPageStartsAtTheTop)
{
    std::string body;
    for (int i = 1; i <= 200; ++i)
        body += "<SPAN ID=sty2>line " + std::to_string(i) + "</SPAN><BR>\r\n";
    form.show();
    show(body);
    t::processEvents();
    QScrollBar* bar = form.view.browser()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    form.view.scrollToTop();
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(bar->maximum());
    form.view.navigate(home);
    t::processEvents();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_FALSE(form.view.hasSelection());
}

// setFocus reports whether the focus was taken. After processEvents the browser holds the focus in
// the window and the application, and once the view is hidden setFocus fails.
TEST_F(PageTest, TakesTheFocusOnlyWhenVisible)
{
    form.show();
    show("<SPAN ID=sty1>apple</SPAN>");
    EXPECT_TRUE(form.view.setFocus());
    t::processEvents();
    EXPECT_EQ(form.window()->focusWidget(), form.view.browser());
    EXPECT_EQ(QApplication::focusWidget(), form.view.browser());
    EXPECT_TRUE(form.view.hasFocus());
    form.view.setVisible(false);
    EXPECT_FALSE(form.view.setFocus());
}
