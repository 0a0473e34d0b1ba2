#include "platform/browser/page_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <utility>
#include <vector>

namespace wm::browser {

namespace {

// True when wrapping at word boundaries only lays the document's tables out as wrapping at
// word boundaries or anywhere does, provided no word comes near the width of its column
// (wordWrapHolds tells after the layout): every frame is a table of percentage columns only,
// at most 100 % together, without spanning cells and without frames of its own. Such a
// table's columns get their percentages either way; only the measuring differs.
bool tablesAllowWordWrap(const QTextDocument* doc)
{
    const QList<QTextFrame*> frames = doc->rootFrame()->childFrames();
    for (QTextFrame* frame : frames) {
        const auto* table = qobject_cast<const QTextTable*>(frame);
        if (!table || !frame->childFrames().isEmpty())
            return false;
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        if (widths.size() != table->columns())
            return false;
        qreal total = 0;
        for (const QTextLength& width : widths) {
            if (width.type() != QTextLength::PercentageLength)
                return false;
            total += width.rawValue();
        }
        if (total > 100)
            return false;
        for (int row = 0; row < table->rows(); ++row)
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.rowSpan() != 1 || cell.columnSpan() != 1)
                    return false;
            }
    }
    return true;
}

// True when wrapping at word boundaries only gave every paragraph the lines that wrapping
// at word boundaries or anywhere gives. The other mode lays a line out again, breaking it
// anywhere, exactly when its text is wider than the line; so the lines are the same when
// no line's text is wider than its line, provided every line got the same width in both
// modes: the page did not grow wider than its width (a word too wide for the page widens
// the page, and its lines with it, where the other mode breaks the word), and no
// unbreakable run of text comes within two pixels of its line's width (in a table cell such
// a run widens its column when measured by words, but not when measured by characters).
bool wordWrapHolds(const QTextDocument* doc)
{
    const qreal pageWidth = doc->pageSize().width();
    if (pageWidth > 0 && doc->documentLayout()->documentSize().width() > pageWidth)
        return false;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.naturalTextWidth() > line.width())
                return false;
        }
        if (layout->minimumWidth() > layout->lineAt(0).width() - 2)
            return false;
    }
    return true;
}

// Qt's HTML reader gives a span's name (the program's spans carry IDs) to the span's first
// UTF-16 unit alone, in a format of its own: a span that begins with a character outside the
// Basic Multilingual Plane has the two units of that character in two fragments, and the
// layout shapes each half alone and draws two boxes. The second unit takes the first one's
// format (the span's name then covers the whole character). The text is not touched.
void keepCharactersWhole(QTextDocument* doc)
{
    std::vector<std::pair<int, QTextCharFormat>> splits;  // the first unit of a split pair
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int last = f.position() + f.length() - 1;
            if (doc->characterAt(last).isHighSurrogate() && doc->characterAt(last + 1).isLowSurrogate())
                splits.emplace_back(last, f.charFormat());
        }
    for (const auto& [first, format] : splits) {
        QTextCursor pair(doc);
        pair.setPosition(first);
        pair.setPosition(first + 2, QTextCursor::KeepAnchor);
        pair.setCharFormat(format);
    }
}

}  // namespace

void PageLayout::readIn(const QString& html)
{
    browser_->setHtml(html);
    keepCharactersWhole(browser_->document());
}

PageLayout::PageLayout(QTextBrowser* browser) : browser_(browser), ownWrapMode_(browser->wordWrapMode()) {}

void PageLayout::setWrapMode(QTextOption::WrapMode mode)
{
    QTextDocument* doc = browser_->document();
    QTextOption option = doc->defaultTextOption();
    if (option.wrapMode() == mode)
        return;
    option.setWrapMode(mode);
    doc->setDefaultTextOption(option);  // lays the page out again (unless held back)
}

void PageLayout::show(const QString& html)
{
    // A page this long (a result page of many entries) is laid out in steps by the text
    // layout (below) whatever the wrap mode: it is read in as the browser reads it, at once.
    constexpr qsizetype kLongPage = 16384;
    if (html.size() > kLongPage) {
        setWrapMode(ownWrapMode_);
        readIn(html);
        return;
    }
    // Laying the page out may resize the view (a horizontal scroll bar comes or goes): that
    // is part of this layout, not another one.
    showing_ = true;
    QTextDocument* doc = browser_->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();

    // An empty page size holds the document's layout back while the page is read in.
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    readIn(html);
    // The wrap mode counts only when the page is laid out: it is changed (which costs a pass
    // over the document) only where this page needs another one than the page before.
    setWrapMode(ownWrapMode_ == QTextOption::WrapAtWordBoundaryOrAnywhere && tablesAllowWordWrap(doc)
                    ? QTextOption::WordWrap
                    : ownWrapMode_);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);

    // The layout's notices are held back while the page is laid out: the view is repainted
    // and the scroll bars learn the page's size once, below.
    const bool blocked = layout->blockSignals(true);
    doc->setPageSize(pageSize);  // lays the page out, or the first part of a long one
    // The text layout lays a long page out in steps, the part that fills the view first, and
    // tells the scroll bars the size laid out so far each step; such a page is laid out in the
    // browser's own wrap mode and read in again, left to the steps and their notices as the
    // browser leaves it.
    const QTextBlock last = doc->lastBlock();
    const bool whole = !last.isValid() || !last.layout() || last.layout()->lineCount() > 0;
    if (whole && doc->defaultTextOption().wrapMode() != ownWrapMode_ && !wordWrapHolds(doc))
        setWrapMode(ownWrapMode_);
    layout->blockSignals(blocked);
    if (whole) {
        browser_->viewport()->update();
        emit layout->documentSizeChanged(layout->documentSize());
    } else {
        setWrapMode(ownWrapMode_);
        readIn(html);
    }
    showing_ = false;
}

void PageLayout::clear()
{
    browser_->clear();
    setWrapMode(ownWrapMode_);
}

void PageLayout::beforeRelayout()
{
    if (!showing_)
        setWrapMode(ownWrapMode_);
}

}  // namespace wm::browser
