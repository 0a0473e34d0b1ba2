// Spaces at the edges of the page's spans, drawn a space wide.
//
// The page marks a highlighted word by closing one span and opening another, so the space
// before and after the word sits between glyphs of two styles. A slanted glyph (an italic
// one, which the Japanese fonts here draw by slanting the upright glyph) reaches past its
// advance into the space, and so does a glyph with a negative side bearing: beside a glyph
// of another slant the space then all but disappears ("applied forthe"). For display only
// (the page's text, what is copied and found stay as they are), such a space is widened by
// as much as the glyphs beside it reach into it, so the gap between their ink is at least
// the space's own width. Spaces inside a span are left as the font sets them, and a page
// without such a space is laid out exactly as before.
#pragma once

#include <QFont>
#include <QHash>
#include <QObject>
#include <QRawFont>
#include <QTextCharFormat>
#include <QTextFragment>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextBlock;
class QTextDocument;

namespace wm::browser {

class SpanEdgeSpaces : public QObject {
public:
    // Follows the document's changes from now on, each before it is laid out. Owned by the
    // document.
    explicit SpanEdgeSpaces(QTextDocument* document);

private:
    // A glyph's ink, left and right of its origin, and its advance; none for a character
    // the font has no glyph for.
    struct Ink {
        qreal left = 0, right = 0, advance = 0;
        bool known = false;
    };
    struct FontInks {
        QRawFont font;
        QHash<char32_t, Ink> inks;
    };
    // What a character format of the document tells: whether it starts a span (the span's
    // name is on its first character), how it looks (without the name) and its font; the
    // last two are worked out when first asked for.
    struct Format {
        QTextCharFormat format;
        bool startsSpan = false;
        std::optional<QTextCharFormat> look;
        FontInks* font = nullptr;
    };
    struct Piece {
        QTextFragment fragment;
        int start, end;
    };

    void contentsChanged(int from, int charsRemoved, int charsAdded);
    // Sets the widening of the block's spaces at span edges as the block layout's own formats.
    void widenSpaces(const QTextBlock& block);
    // How far the glyph of the character at `position` reaches past its advance to the right
    // (toward a space after it), or to the left of its origin (toward a space before it).
    qreal reachRight(int position, const QTextFragment& fragment);
    qreal reachLeft(int position, const QTextFragment& fragment);
    // The format of a fragment of the page on view, and how it looks and its font.
    Format& format(const QTextFragment& fragment);
    const QTextCharFormat& look(Format& format);
    FontInks& font(Format& format);
    Ink inkOf(FontInks& font, char32_t character);

    QTextDocument* document_;
    // By the document's format index, for the page on view (the map keeps an entry in place).
    std::unordered_map<int, Format> formats_;
    std::vector<Piece> pieces_;   // the fragments of the block at hand
    QHash<QFont, std::shared_ptr<FontInks>> fonts_;
};

}  // namespace wm::browser
