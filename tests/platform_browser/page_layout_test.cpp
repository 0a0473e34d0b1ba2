// The page laid out in two parts, the part that fills the view first: whatever the page, the
// width and the words, the view must end with exactly the layout a plain browser gives the
// same page at once, and the first part must already lie where that layout puts it.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QWheelEvent>

#include <functional>
#include <string>

#include "tests/platform_browser/page_support.h"

using namespace wm::browser;
using namespace wm::browser::testing;
namespace t = wm::ui::testing;

namespace {

// Where every paragraph and every line of it lies, for the paragraphs laid out (all of them
// unless `onlyLaidOut` names a document whose laid-out paragraphs are the ones to list), and
// where every top-level table lies.
std::string geometry(QTextDocument* doc, QTextDocument* onlyLaidOut = nullptr)
{
    QString out;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QTextBlock filter = onlyLaidOut ? onlyLaidOut->begin() : QTextBlock();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (onlyLaidOut) {
            const bool laidOut = filter.isVisible() && filter.layout()->lineCount() > 0;
            filter = filter.next();
            if (!laidOut)
                continue;
        }
        const QRectF r = layout->blockBoundingRect(block);
        out += QString("block %1 at %2,%3 %4x%5:").arg(block.position()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine l = lines->lineAt(i);
            out += QString(" [%1+%2 at %3,%4 %5/%6x%7]")
                       .arg(l.textStart())
                       .arg(l.textLength())
                       .arg(l.x())
                       .arg(l.y())
                       .arg(l.naturalTextWidth())
                       .arg(l.width())
                       .arg(l.height());
        }
        out += "\n";
    }
    if (!onlyLaidOut) {
        for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
            const QRectF r = layout->frameBoundingRect(frame);
            out += QString("table %1 at %2,%3 %4x%5\n").arg(frame->firstPosition()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        out += QString("page %1x%2\n").arg(doc->size().width()).arg(doc->size().height());
    }
    return out.toStdString();
}

int hiddenBlocks(QTextDocument* doc)
{
    int hidden = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        hidden += block.isVisible() ? 0 : 1;
    return hidden;
}

// The bottom of the last laid-out top-level paragraph or table.
qreal laidOutBottom(QTextDocument* doc)
{
    qreal bottom = 0;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextFrame::iterator it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame()) {
            const QTextBlock first = doc->findBlock(it.currentFrame()->firstPosition());
            if (first.isVisible())
                bottom = std::max(bottom, layout->frameBoundingRect(it.currentFrame()).bottom());
        } else if (it.currentBlock().isVisible()) {
            bottom = std::max(bottom, layout->blockBoundingRect(it.currentBlock()).bottom());
        }
    }
    return bottom;
}

std::string entries(int count, const std::string& extra = "")
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += entryLine("word" + std::to_string(i) + (i % 3 ? "" : " phrase here"), i % 2 ? " [w&#603;rd]" : "",
                          "訳語の" + std::to_string(i) + "番目、意味；another sense with English words" +
                              std::string(static_cast<std::size_t>(i % 4) * 12, 'x'),
                          i % 2 ? "【用例】 An example sentence.◆例文。" : "");
    return body + extra;
}

class PageLayoutTest : public PageTest {
protected:
    QTextBrowser reference;

    void SetUp() override { sizeBoth(540, 495); }

    void sizeBoth(int width, int height)
    {
        form.setClientSize(width * 15, height * 15);
        form.view.move(0, 0, width * 15, height * 15);
        reference.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        reference.resize(width, height);
    }

    QTextBrowser* widget() { return static_cast<QTextBrowser*>(form.view.widget()); }
    QTextDocument* shown() { return widget()->document(); }

    // Writes the page, shows it in the view, and gives the reference browser the same HTML at once.
    void showBoth(const std::string& body)
    {
        show(body);
        // The view trims the white space before </BODY> and at the end, as a browser drops it.
        static const QRegularExpression ignoredSpace(QStringLiteral("\\s+(?=</(?:body|html)\\b)|\\s+$"),
                                                     QRegularExpression::CaseInsensitiveOption);
        QString html = QString::fromStdString(form.view.documentHtml());
        html.remove(ignoredSpace);
        reference.setHtml(html);
        reference.document()->size();
    }

    void runEvents()
    {
        for (int i = 0; i < 4; ++i)
            t::processEvents();
    }
};

}  // namespace

TEST_F(PageLayoutTest, EndsWithTheLayoutOfAPlainBrowserAndShowsItsTopFirst)
{
    const std::string longWord(120, 'w');
    const std::string nearWord(58, 'm');
    const struct Case {
        const char* what;
        std::string body;
        bool inParts;  // at 540 x 495
    } cases[] = {
        {"a result page", entries(30), true},
        {"a page that fits the view", entries(3), false},
        {"a word wider than its column", entries(8) + entryLine("long", "", "訳" + longWord, longWord) + entries(8), true},
        {"a word wider than the page in the first part", entryLine(longWord, "", "訳", "") + entries(20), true},
        {"a word nearly as wide as its column", entryLine("near", "", nearWord + " " + nearWord, "") + entries(20), true},
        {"paragraphs", [] {
             std::string s;
             for (int i = 0; i < 80; ++i)
                 s += "<p><SPAN ID=sty3>paragraph " + std::to_string(i) + " 段落</SPAN></p>\r\n";
             return s;
         }(), true},
        {"a table of columns as wide as their text",
         entries(10) + "<table><tr><td>a</td><td>column as wide as its words</td></tr></table>\r\n" + entries(10), true},
    };
    const struct Size {
        int width, height;
    } sizes[] = {{540, 495}, {900, 640}, {260, 300}};
    form.show();
    for (const Size& size : sizes) {
        sizeBoth(size.width, size.height);
        reference.show();
        runEvents();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(size.width));
            showBoth(entries(1));  // a short page before
            runEvents();
            showBoth(c.body);

            // The first part: laid out as the plain browser lays it out, down past the view's bottom.
            if (size.width == 540)
                EXPECT_EQ(hiddenBlocks(shown()) > 0, c.inParts);
            if (hiddenBlocks(shown()) > 0) {
                EXPECT_GE(laidOutBottom(shown()), widget()->viewport()->height());
                EXPECT_EQ(geometry(shown(), shown()), geometry(reference.document(), shown()));
            }

            // Once painted, the rest; then the whole page lies as in the plain browser.
            runEvents();
            EXPECT_EQ(hiddenBlocks(shown()), 0);
            EXPECT_EQ(geometry(shown()), geometry(reference.document()));
            EXPECT_EQ(widget()->verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
            EXPECT_EQ(widget()->horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
        }
    }
}

TEST_F(PageLayoutTest, TheScrollBarsKeepThePageBeforeUntilTheRestIsLaidOut)
{
    form.show();
    reference.show();
    showBoth(entries(12));
    runEvents();
    const int before = widget()->verticalScrollBar()->maximum();

    showBoth(entries(40));
    ASSERT_GT(hiddenBlocks(shown()), 0);
    EXPECT_EQ(widget()->verticalScrollBar()->maximum(), before);
    EXPECT_EQ(widget()->verticalScrollBar()->value(), 0);
    runEvents();
    EXPECT_EQ(hiddenBlocks(shown()), 0);
    EXPECT_EQ(widget()->verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
    EXPECT_GT(widget()->verticalScrollBar()->maximum(), before);
}

TEST_F(PageLayoutTest, ReadingThePageOrTouchingTheViewLaysTheRestOutFirst)
{
    const struct Case {
        const char* what;
        std::function<void(PageLayoutTest&)> act;
    } cases[] = {
        {"text", [](PageLayoutTest& p) { EXPECT_NE(p.form.view.documentText().find("word39"), std::string::npos); }},
        {"select all", [](PageLayoutTest& p) { p.form.view.selectAll(); }},
        {"find", [](PageLayoutTest& p) { EXPECT_TRUE(p.form.view.findNext("word39", true, true)); }},
        {"the widget", [](PageLayoutTest& p) { p.form.view.browser(); }},
        {"a key", [](PageLayoutTest& p) { QTest::keyClick(p.widget(), Qt::Key_PageDown); }},
        {"the wheel", [](PageLayoutTest& p) {
             const QPointF at(20, 20);
             QWheelEvent e(at, p.widget()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(p.widget()->viewport(), &e);
         }},
        {"the scroll bar", [](PageLayoutTest& p) { QTest::mouseClick(p.widget()->verticalScrollBar(), Qt::LeftButton); }},
        {"a taller view", [](PageLayoutTest& p) {
             p.sizeBoth(540, 700);
             t::processEvents();
         }},
        {"a narrower view", [](PageLayoutTest& p) {
             p.sizeBoth(300, 495);
             t::processEvents();
         }},
    };
    form.show();
    reference.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sizeBoth(540, 495);
        runEvents();
        showBoth(entries(40));
        ASSERT_GT(hiddenBlocks(shown()), 0);
        c.act(*this);
        EXPECT_EQ(hiddenBlocks(shown()), 0);
        reference.document()->size();
        EXPECT_EQ(geometry(shown()), geometry(reference.document()));
    }
}

TEST_F(PageLayoutTest, AViewNotShownLaysThePageOutWhole)
{
    showBoth(entries(40));
    EXPECT_EQ(hiddenBlocks(shown()), 0);
    EXPECT_EQ(form.view.documentText().substr(0, 5), "word0");
}
