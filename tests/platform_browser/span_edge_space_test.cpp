// A space at the edge of a span (before and after a highlighted word) is drawn at least a
// space wide between the ink of the glyphs beside it, whatever the styles on either side.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>

#include <string>

#include "platform/text/cp932.h"
#include "tests/platform_browser/page_support.h"

using namespace wm::browser;
using namespace wm::browser::testing;

namespace {

struct Style {
    const char* name;
    bool bold, italic, underline;
};

// A page style rule as the program writes it.
std::string rule(int n, const Style& s, const std::string& font, int points, const char* colour)
{
    return "#sty" + std::to_string(n) + " {line-height: 1.5; text-decoration: " + (s.underline ? "Underline" : "none") +
           ";font-family: \"" + font + "\"; font-size: " + std::to_string(points) + "pt;color: " + colour +
           ";font-weight: " + (s.bold ? "bold" : "normal") + ";font-style: " + (s.italic ? "Italic" : "normal") + ";}\r\n";
}

// Where the glyph of the character at `position` of the block is drawn: its ink's left and
// right edges in the laid-out block, and the advance of its font's space.
struct Drawn {
    qreal left = 0, right = 0, space = 0;
};

Drawn drawnAt(const QTextBlock& block, int position)
{
    const QList<QGlyphRun> runs = block.layout()->glyphRuns(position, 1);
    EXPECT_EQ(runs.size(), 1) << position;
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1)
        return {};
    const QGlyphRun& run = runs[0];
    const QRawFont font = run.rawFont();
    const QRectF ink = font.pathForGlyph(run.glyphIndexes()[0]).boundingRect().translated(run.positions()[0]);
    const QList<quint32> space = font.glyphIndexesForString(QStringLiteral(" "));
    return {ink.left(), ink.right(), font.advancesForGlyphIndexes(space).value(0).x()};
}

}  // namespace

namespace {

// The first five styles of the table; the page's font and size.
const Style kStyles[] = {
    {"plain", false, false, false},     {"italic", false, true, false},        {"bold", true, false, false},
    {"bold italic", true, true, false}, {"bold underlined", true, false, true},
};

class SpanEdgeSpaceTest : public PageTest {
protected:
    void SetUp() override { form.show(); }

    // Shows a page whose examples (sty4) are in the `base` style and whose highlighted words
    // (sty6) in the `mark` style, with `filler` plain entries before the one measured, and
    // checks the gaps around its highlighted word.
    void check(const std::string& font, int points, const Style& base, const Style& mark, int filler = 0)
    {
        SCOPED_TRACE(font + ": " + base.name + " text, " + mark.name + " highlight" +
                     (filler ? ", " + std::to_string(filler) + " entries before" : ""));
        std::string rules;
        for (int n = 1; n <= 6; ++n)
            rules += rule(n, n == 6 ? mark : base, font, points, n == 6 ? "Red" : "Black");
        std::string body;
        for (int i = 0; i < filler; ++i)
            body += entryLine("word" + std::to_string(i), " [w&#603;rd]", "訳語の" + std::to_string(i) + "番目",
                              "【用例】 An example sentence.◆例文。");
        // "r" and "f" end a word with a stroke that a slant carries to the right; "t" and "j"
        // begin one with a stroke that a slant or a side bearing carries to the left.
        body += entryLine("apply for", "", "～に応募する",
                          "【用例】 He applied for </SPAN><SPAN ID=sty6>the chief</SPAN><SPAN ID=sty4> job.");
        const std::string page = "<HTML><html lang=\"ja\"><HEAD><META HTTP-EQUIV=\"Content-Type\" "
                                 "CONTENT=\"text/html;CHARSET=x-sjis\"><TITLE></TITLE><STYLE TYPE=\"text/css\">\r\n" +
                                 rules + "</STYLE></HEAD><BODY oncontextmenu=\"return false\">\r\n" + body +
                                 "</BODY></HTML>\r\n";
        wm::testing::writeBytes(home, wm::text::toCp932Html(page));
        form.view.navigate(home);
        wm::ui::testing::processEvents();
        QTextDocument* doc = form.view.browser()->document();
        const QString marked = QStringLiteral("the chief");
        const QTextBlock block = doc->findBlock(doc->find(marked).selectionStart());
        doc->documentLayout()->blockBoundingRect(block);  // a long page is laid out in steps
        const int start = static_cast<int>(block.text().indexOf(marked));
        ASSERT_GT(start, 0);
        const int end = start + static_cast<int>(marked.size());
        ASSERT_EQ(block.text().mid(start - 12, 14), QStringLiteral("applied for th"));
        ASSERT_EQ(block.text().mid(end - 1, 3), QStringLiteral("f j"));
        // Before the word: "r", the space, "t"; after it: "f", the space, "j".
        const Drawn r = drawnAt(block, start - 2), space1 = drawnAt(block, start - 1), t = drawnAt(block, start);
        const Drawn f = drawnAt(block, end - 1), space2 = drawnAt(block, end), j = drawnAt(block, end + 1);
        EXPECT_GE(t.left - r.right, space1.space) << "before the highlighted word";
        EXPECT_GE(j.left - f.right, space2.space) << "after the highlighted word";
    }
};

}  // namespace

TEST_F(SpanEdgeSpaceTest, ASpaceAtTheEdgeOfASpanIsDrawnASpaceWideInEveryStyle)
{
    for (const auto& [font, points] : {std::pair<std::string, int>{"ＭＳ Ｐゴシック", 9}, {"ＭＳ 明朝", 11}})
        for (const Style& base : kStyles)
            for (const Style& mark : kStyles)
                check(font, points, base, mark);
}

// A long page is laid out in steps, part after part; the spaces are as wide there.
TEST_F(SpanEdgeSpaceTest, OnALongPageToo)
{
    check("ＭＳ Ｐゴシック", 9, kStyles[1], kStyles[4], 120);
    check("ＭＳ Ｐゴシック", 9, kStyles[4], kStyles[1], 120);
}
