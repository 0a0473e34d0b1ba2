// The page laid out in a wrap mode of its own where that is exact: whatever the page, the
// width and the words, the view must have exactly the layout a plain browser gives the same
// page, also after the view changes its width.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <string>
#include <utility>
#include <vector>

#include "tests/platform_browser/page_support.h"

using namespace wm::browser;
using namespace wm::browser::testing;
namespace t = wm::ui::testing;

namespace {

// Where every paragraph and every line of it lies, where every top-level table lies, and
// the page's size.
std::string geometry(QTextDocument* doc)
{
    QString out;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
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
    for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
        const QRectF r = layout->frameBoundingRect(frame);
        out += QString("table %1 at %2,%3 %4x%5\n").arg(frame->firstPosition()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    out += QString("page %1x%2\n").arg(doc->size().width()).arg(doc->size().height());
    return out.toStdString();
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

std::string longWord()
{
    return std::string(120, 'w');
}

// Pages whose words fit their columns, and pages where a word does not or nearly does (there
// the page must be laid out in the browser's own wrap mode).
std::vector<std::pair<std::string, std::string>> pagesToLayOut()
{
    const std::string nearWord(58, 'm');
    std::string paragraphs;
    for (int i = 0; i < 80; ++i)
        paragraphs += "<p><SPAN ID=sty3>paragraph " + std::to_string(i) + " 段落</SPAN></p>\r\n";
    return {
        {"a result page", entries(30)},
        {"a page that fits the view", entries(3)},
        {"a word wider than its column", entries(8) + entryLine("long", "", "訳" + longWord(), longWord()) + entries(8)},
        {"a word wider than the page", entryLine(longWord(), "", "訳", "") + entries(20)},
        {"a word nearly as wide as its column", entryLine("near", "", nearWord + " " + nearWord, "") + entries(20)},
        {"paragraphs", paragraphs},
        {"a table of columns as wide as their text",
         entries(10) + "<table><tr><td>a</td><td>column as wide as its words</td></tr></table>\r\n" + entries(10)},
    };
}

}  // namespace

TEST_F(PageLayoutTest, ThePageIsLaidOutAsAPlainBrowserLaysItOut)
{
    const struct Size {
        int width, height;
    } sizes[] = {{540, 495}, {900, 640}, {260, 300}};
    form.show();
    for (const Size& size : sizes) {
        sizeBoth(size.width, size.height);
        reference.show();
        runEvents();
        for (const auto& [what, body] : pagesToLayOut()) {
            SCOPED_TRACE(what + " at " + std::to_string(size.width));
            showBoth(entries(1));  // a short page before
            runEvents();
            showBoth(body);
            // Laid out whole as soon as it is shown.
            EXPECT_EQ(geometry(shown()), geometry(reference.document()));
            runEvents();
            EXPECT_EQ(geometry(shown()), geometry(reference.document()));
            EXPECT_EQ(widget()->verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
            EXPECT_EQ(widget()->horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum());
            EXPECT_EQ(widget()->horizontalScrollBar()->isVisible(), reference.horizontalScrollBar()->isVisible());
        }
    }
}

TEST_F(PageLayoutTest, AViewOfAnotherWidthLaysThePageOutAsAPlainBrowserDoes)
{
    form.show();
    reference.show();
    for (const auto& [what, body] : pagesToLayOut()) {
        for (const int width : {300, 900, 541}) {
            SCOPED_TRACE(what + " from 540 to " + std::to_string(width));
            sizeBoth(540, 495);
            runEvents();
            showBoth(body);
            runEvents();
            sizeBoth(width, 495);
            runEvents();
            // A page longer than the text layout's first step is laid out in steps.
            shown()->size();
            reference.document()->size();
            runEvents();
            EXPECT_EQ(geometry(shown()), geometry(reference.document()));
            EXPECT_EQ(widget()->verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum());
        }
    }
}

TEST_F(PageLayoutTest, AnotherFontLaysThePageOutAsAPlainBrowserDoes)
{
    form.show();
    reference.show();
    runEvents();
    showBoth(entries(20));
    runEvents();
    QFont font = widget()->font();
    font.setPointSize(font.pointSize() + 3);
    widget()->setFont(font);
    reference.setFont(font);
    runEvents();
    reference.document()->size();
    EXPECT_EQ(geometry(shown()), geometry(reference.document()));
}

TEST_F(PageLayoutTest, AViewNotShownLaysThePageOutWhole)
{
    showBoth(entries(40));
    reference.document()->size();
    EXPECT_EQ(geometry(shown()), geometry(reference.document()));
    EXPECT_EQ(form.view.documentText().substr(0, 5), "word0");
}
