#include "platform/browser/span_edge_spaces.h"

#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace wm::browser {

namespace {

bool isSpace(QChar c)
{
    return c == QChar(u' ');
}

// A character drawn as a glyph: not a space, a break or one of the document's marks.
bool isGlyph(char32_t c)
{
    return c > U' ' && !QChar::isSpace(c) && c != 0xFFFC && c != 0xFDD0 && c != 0xFDD1;
}

// The code point whose last unit is at `position` / whose first unit is at `position`.
char32_t codePointEndingAt(const QTextDocument* doc, int position)
{
    const QChar c = doc->characterAt(position);
    if (c.isLowSurrogate() && position > 0 && doc->characterAt(position - 1).isHighSurrogate())
        return QChar::surrogateToUcs4(doc->characterAt(position - 1), c);
    return c.unicode();
}

char32_t codePointStartingAt(const QTextDocument* doc, int position)
{
    const QChar c = doc->characterAt(position);
    if (c.isHighSurrogate() && doc->characterAt(position + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, doc->characterAt(position + 1));
    return c.unicode();
}

}  // namespace

SpanEdgeSpaces::SpanEdgeSpaces(QTextDocument* document) : QObject(document), document_(document)
{
    // The document announces a change before it lays the changed part out.
    connect(document, &QTextDocument::contentsChange, this,
            [this](int from, int charsRemoved, int charsAdded) { contentsChanged(from, charsRemoved, charsAdded); });
}

void SpanEdgeSpaces::contentsChanged(int from, int /*charsRemoved*/, int charsAdded)
{
    // A new page numbers its formats anew.
    if (from == 0)
        formats_.clear();
    const QTextBlock last = document_->findBlock(from + charsAdded);
    for (QTextBlock block = document_->findBlock(from); block.isValid(); block = block.next()) {
        widenSpaces(block);
        if (block == last)
            break;
    }
}

SpanEdgeSpaces::Format& SpanEdgeSpaces::format(const QTextFragment& fragment)
{
    const auto [it, added] = formats_.try_emplace(fragment.charFormatIndex());
    if (added) {
        it->second.format = fragment.charFormat();
        it->second.startsSpan = it->second.format.isAnchor();
    }
    return it->second;
}

const QTextCharFormat& SpanEdgeSpaces::look(Format& f)
{
    if (!f.look) {
        f.look = f.format;
        f.look->clearProperty(QTextFormat::IsAnchor);
        f.look->clearProperty(QTextFormat::AnchorHref);
        f.look->clearProperty(QTextFormat::AnchorName);
    }
    return *f.look;
}

SpanEdgeSpaces::FontInks& SpanEdgeSpaces::font(Format& f)
{
    if (!f.font) {
        const QFont font = f.format.font().resolve(document_->defaultFont());
        std::shared_ptr<FontInks>& inks = fonts_[font];
        if (!inks)
            inks = std::make_shared<FontInks>(FontInks{QRawFont::fromFont(font), {}});
        f.font = inks.get();
    }
    return *f.font;
}

SpanEdgeSpaces::Ink SpanEdgeSpaces::inkOf(FontInks& font, char32_t character)
{
    if (const auto it = font.inks.constFind(character); it != font.inks.constEnd())
        return *it;
    Ink ink;
    const QList<quint32> glyphs = font.font.glyphIndexesForString(QString::fromUcs4(&character, 1));
    if (glyphs.size() == 1 && glyphs[0] != 0) {
        // The outline of a slanted glyph is slanted too.
        const QRectF box = font.font.pathForGlyph(glyphs[0]).boundingRect();
        ink.advance = font.font.advancesForGlyphIndexes(glyphs).value(0).x();
        ink.left = box.isEmpty() ? 0 : box.left();
        ink.right = box.isEmpty() ? ink.advance : box.right();
        ink.known = true;
    }
    font.inks.insert(character, ink);
    return ink;
}

qreal SpanEdgeSpaces::reachRight(int position, const QTextFragment& fragment)
{
    const char32_t c = codePointEndingAt(document_, position);
    if (!isGlyph(c))
        return 0;
    const Ink ink = inkOf(font(format(fragment)), c);
    return ink.known ? ink.right - ink.advance : 0;
}

qreal SpanEdgeSpaces::reachLeft(int position, const QTextFragment& fragment)
{
    const char32_t c = codePointStartingAt(document_, position);
    if (!isGlyph(c))
        return 0;
    const Ink ink = inkOf(font(format(fragment)), c);
    return ink.known ? -ink.left : 0;
}

void SpanEdgeSpaces::widenSpaces(const QTextBlock& block)
{
    // The block's fragments: a span's first character is a fragment of its own (it carries
    // the span's name), so a fragment edge is where a span may start or a style change.
    pieces_.clear();
    int start = block.position();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        pieces_.push_back({f, start, start + f.length()});
        start += f.length();
    }
    const auto fragmentAt = [&](int position) -> const QTextFragment* {
        for (const Piece& p : pieces_)
            if (position >= p.start && position < p.end)
                return &p.fragment;
        return nullptr;
    };
    QList<QTextLayout::FormatRange> wider;
    for (std::size_t i = 1; i < pieces_.size(); ++i) {
        const int edge = pieces_[i].start;
        if (!isSpace(document_->characterAt(edge - 1)) && !isSpace(document_->characterAt(edge)))
            continue;
        Format& here = format(pieces_[i].fragment);
        if (!here.startsSpan && look(here) == look(format(pieces_[i - 1].fragment)))
            continue;
        for (const int space : {edge - 1, edge}) {
            if (!isSpace(document_->characterAt(space)))
                continue;
            const QTextFragment* before = fragmentAt(space - 1);
            const QTextFragment* after = fragmentAt(space + 1);
            const qreal reach = (before ? reachRight(space - 1, *before) : 0) + (after ? reachLeft(space + 1, *after) : 0);
            if (reach <= 0 || (!wider.isEmpty() && wider.last().start == space - block.position()))
                continue;
            QTextLayout::FormatRange range;
            range.start = space - block.position();
            range.length = 1;
            // The layout keeps positions in 64ths of a pixel, and the glyphs either side may
            // each round by one: rounded up and a 64th more each, the gap is never short.
            range.format.setFontWordSpacing((std::ceil(reach * 64) + 2) / 64);
            wider.append(range);
        }
    }
    QTextLayout* layout = block.layout();
    if (wider.isEmpty() && layout->formats().isEmpty())
        return;
    layout->setFormats(wider);
    document_->markContentsDirty(block.position(), block.length());
}

}  // namespace wm::browser
