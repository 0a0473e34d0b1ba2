// Characters outside the Basic Multilingual Plane (two UTF-16 units each) on the page: each is
// drawn as itself wherever it stands in the program's spans: first in a span (the unit the
// HTML reader gives the span's name to), inside or next to a highlight, last in a span.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform_browser/page_support.h"

using namespace wm::browser;
using namespace wm::browser::testing;

namespace {

// 𠮷 (U+20BB7) is in the Japanese fonts, 😀 (U+1F600) in a fallback font.
const char* const kYoshi = "𠮷";
const char* const kSmile = "😀";

// One entry with the headword 𠮷😀word and the translation 訳𠮷😀, marked up as the program
// writes it for each way of finding it (the spans after a field's first are written into
// the field's text, as the highlights put them there).
struct Markup {
    const char* name;
    std::string headword;     // the spans' text inside the sty1 span
    std::string translation;  // ... inside the sty3 span
};

std::vector<Markup> markups()
{
    const std::string y = kYoshi, s = kSmile;
    return {
        {"the entry as listed", y + s + "word", "訳" + y + s},
        {"a translation search for 𠮷", y + s + "word", "訳</SPAN><SPAN ID=sty6>" + y + "</SPAN><SPAN ID=sty3>" + s},
        {"the compound search /T:訳𠮷", "</SPAN><SPAN ID=sty5></SPAN><SPAN ID=sty1>" + y + s + "word",
         "</SPAN><SPAN ID=sty6>訳" + y + "</SPAN><SPAN ID=sty3>" + s},
        {"a prefix search for 𠮷", "</SPAN><SPAN ID=sty5>" + y + "</SPAN><SPAN ID=sty1>" + s + "word", "訳" + y + s},
        {"a middle search for 😀", y + "</SPAN><SPAN ID=sty5>" + s + "</SPAN><SPAN ID=sty1>word", "訳" + y + s},
        {"a translation search for 😀", y + s + "word", "訳" + y + "</SPAN><SPAN ID=sty6>" + s + "</SPAN><SPAN ID=sty3>"},
    };
}

class PageWholeCharacterTest : public PageTest {
protected:
    void SetUp() override { form.show(); }

    // The entry's page; `before` plain entries come first (a long page is read in and laid
    // out in another way).
    QTextDocument* showEntry(const Markup& m, int before = 0)
    {
        std::string body;
        for (int i = 0; i < before; ++i)
            body += entryLine("word" + std::to_string(i), "", "訳語の" + std::to_string(i) + "番目", "【用例】 An example.");
        show(body + entryLine(m.headword, "", m.translation, "【用例】 " + std::string(kYoshi) + kSmile + " smile"));
        wm::ui::testing::processEvents();
        QTextDocument* doc = form.view.browser()->document();
        doc->documentLayout()->documentSize();  // laid out whole
        return doc;
    }

    // Where every occurrence of the character is in the document.
    static std::vector<int> positionsOf(const QTextDocument* doc, const char* character)
    {
        std::vector<int> out;
        const QString c = QString::fromUtf8(character);
        for (QTextCursor at = doc->find(c); !at.isNull(); at = doc->find(c, at))
            out.push_back(at.selectionStart());
        return out;
    }
};

}  // namespace

// The page's fragments: no fragment starts with the second unit of a pair or ends with the
// first, so the layout never shapes half a character.
TEST_F(PageWholeCharacterTest, NoFragmentSplitsACharacter)
{
    for (const Markup& m : markups())
        for (const int before : {0, 150}) {
            SCOPED_TRACE(std::string(m.name) + (before ? " on a long page" : ""));
            const QTextDocument* doc = showEntry(m, before);
            ASSERT_EQ(before > 0, form.view.documentHtml().size() > 16384);
            int fragments = 0;
            for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QString text = it.fragment().text();
                    ++fragments;
                    EXPECT_FALSE(text.front().isLowSurrogate())
                        << "a fragment begins with a second unit at " << it.fragment().position();
                    EXPECT_FALSE(text.back().isHighSurrogate())
                        << "a fragment ends with a first unit at " << it.fragment().position();
                }
            EXPECT_GT(fragments, 4);
            // Each character three times: headword, translation, example.
            EXPECT_EQ(positionsOf(doc, kYoshi).size(), 3u);
            EXPECT_EQ(positionsOf(doc, kSmile).size(), 3u);
            // The spans keep their names on their first character.
            EXPECT_TRUE(QTextCursor(doc->find(QString::fromUtf8(kYoshi))).charFormat().isAnchor());
            // The text, what is copied and what is found are the characters.
            const std::string text = form.view.documentText();
            EXPECT_NE(text.find("𠮷😀word"), std::string::npos);
            EXPECT_NE(text.find("訳𠮷😀"), std::string::npos);
            EXPECT_NE(text.find("【用例】 𠮷😀 smile"), std::string::npos);
            form.view.scrollToTop();
            EXPECT_TRUE(form.view.findNext("訳𠮷😀", false, true));
            EXPECT_EQ(form.view.selectedText(), "訳𠮷😀");
            form.view.copy();
            EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "訳𠮷😀");
        }
}

namespace {

// The picture of one character as the page shows it, and the picture of the same place where
// the character and its neighbours are each drawn alone, in their fonts and colours, on the
// page's background. The pictures run from the top of the line to the baseline: the
// underline of an underlined style is drawn once along a whole span, below the baseline.
struct Pictures {
    QImage shown, alone;
    QRect where;  // in the view
    QRgb background;
};

// The units of the character that starts at `position`, and of the one that ends before it.
int unitsFrom(const QTextDocument* doc, int position)
{
    return doc->characterAt(position).isHighSurrogate() ? 2 : 1;
}
int unitsBefore(const QTextDocument* doc, int position)
{
    return doc->characterAt(position - 1).isLowSurrogate() ? 2 : 1;
}

Pictures picturesAt(QTextBrowser* browser, int position)
{
    QTextDocument* doc = browser->document();
    const QTextBlock block = doc->findBlock(position);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const QPointF origin = doc->documentLayout()->blockBoundingRect(block).topLeft() -
                           QPointF(browser->horizontalScrollBar()->value(), browser->verticalScrollBar()->value());
    const auto xAt = [&](int at) { return origin.x() + line.cursorToX(at - block.position()); };
    const qreal baseline = origin.y() + line.y() + line.ascent();
    const QRect where(QPoint(int(std::ceil(xAt(position))), int(std::ceil(origin.y() + line.y()))),
                      QPoint(int(std::floor(xAt(position + 2))) - 1, int(std::ceil(baseline)) - 1));

    const QImage page = browser->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage alone(page.size(), QImage::Format_RGB32);
    const QColor background = browser->viewport()->palette().color(browser->viewport()->backgroundRole());
    alone.fill(background);
    QPainter painter(&alone);
    const auto drawAlone = [&](int at, int units) {
        if (at < block.position() || at + units > block.position() + block.length() - 1 ||
            block.layout()->lineForTextPosition(at - block.position()).lineNumber() != line.lineNumber())
            return;
        QTextCursor cursor(doc);
        cursor.setPosition(at + 1);
        const QTextCharFormat format = cursor.charFormat();
        QFont font = format.font().resolve(doc->defaultFont());
        font.setUnderline(false);
        painter.setFont(font);
        painter.setPen(format.foreground().color());
        painter.drawText(QPointF(xAt(at), baseline), doc->toPlainText().mid(at, units));
    };
    drawAlone(position - unitsBefore(doc, position), unitsBefore(doc, position));
    drawAlone(position, 2);
    drawAlone(position + 2, unitsFrom(doc, position + 2));
    painter.end();
    return {page.copy(where), alone.copy(where), where, background.rgb()};
}

// True when the picture has a pixel other than the background's.
bool hasInk(const QImage& picture, QRgb background)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != background)
                return true;
    return false;
}

}  // namespace

// What the user sees: each of the characters, wherever it stands, is drawn as the same
// character drawn alone in its font (its glyph, or the font's own box for a missing one),
// not as two boxes for its two halves.
TEST_F(PageWholeCharacterTest, EveryCharacterIsDrawnAsItself)
{
    form.setClientSize(9000, 4500);
    form.view.move(0, 0, 9000, 4500);
    for (const Markup& m : markups()) {
        SCOPED_TRACE(m.name);
        QTextDocument* doc = showEntry(m);
        for (const char* character : {kYoshi, kSmile})
            for (const int position : positionsOf(doc, character)) {
                SCOPED_TRACE(std::string(character) + " at " + std::to_string(position));
                const Pictures p = picturesAt(form.view.browser(), position);
                ASSERT_FALSE(p.where.isEmpty());
                EXPECT_TRUE(hasInk(p.shown, p.background));
                EXPECT_TRUE(p.shown == p.alone) << "drawn differently at " << p.where.x() << "," << p.where.y() << " "
                                                << p.where.width() << "×" << p.where.height();
            }
    }
}
