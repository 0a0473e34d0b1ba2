#include "platform/browser/page_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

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

// True when wrapping at word boundaries only gave every laid-out paragraph the lines that
// wrapping at word boundaries or anywhere gives: no line is wider than its width (there the
// other mode breaks the word), and no unbreakable run of text comes within two pixels of
// its line's width (in a table cell such a run widens its column when measured by words,
// but not when measured by characters).
bool wordWrapHolds(const QTextDocument* doc)
{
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

}  // namespace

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

void PageLayout::useOwnWrapModeUnlessWordWrapHolds()
{
    const QTextDocument* doc = browser_->document();
    if (doc->defaultTextOption().wrapMode() != ownWrapMode_ && !wordWrapHolds(doc))
        setWrapMode(ownWrapMode_);
}

void PageLayout::show(const QString& html)
{
    ++generation_;
    cut_ = -1;
    // Laying the page out may resize the view (a horizontal scroll bar comes or goes): that
    // is part of this layout, not another one.
    showing_ = true;
    QTextDocument* doc = browser_->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();

    // An empty page size holds the document's layout back while the page is read in.
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    setWrapMode(ownWrapMode_);
    browser_->setHtml(html);
    if (ownWrapMode_ == QTextOption::WrapAtWordBoundaryOrAnywhere && tablesAllowWordWrap(doc))
        setWrapMode(QTextOption::WordWrap);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);

    // Hide what lies beyond a guess of what fills the view; show more, a top-level paragraph
    // or table at a time, while it does not.
    const int viewHeight = browser_->viewport()->height();
    if (browser_->isVisible() && pageSize.width() > 0 && viewHeight > 0)
        cut_ = cutAt(static_cast<int>(viewHeight * charactersPerPixel_) + 1);
    if (cut_ >= 0)
        for (QTextBlock block = doc->findBlock(cut_); block.isValid(); block = block.next())
            block.setVisible(false);
    characters_ = doc->characterCount();
    // The layout's notices are held back while the page is laid out: the view is repainted
    // once below, and a page laid out in part keeps the scroll bars of the page before until
    // finish() can give them this page's size.
    const bool blocked = layout->blockSignals(true);
    doc->setPageSize(pageSize);  // lays out what is not hidden
    for (;;) {
        while (cut_ >= 0 && !shownPartFillsView()) {
            const int next = cutAt(cut_ + 1);
            reveal(cut_, next);
            cut_ = next;
        }
        layout->documentSize();  // the rest of a long shown part, which the layout leaves for later
        if (doc->defaultTextOption().wrapMode() == ownWrapMode_ || wordWrapHolds(doc))
            break;
        setWrapMode(ownWrapMode_);  // lays the shown part out again, maybe shorter
    }

    layout->blockSignals(blocked);
    browser_->viewport()->update();
    if (cut_ < 0)
        emit layout->documentSizeChanged(layout->documentSize());
    showing_ = false;
}

void PageLayout::clear()
{
    ++generation_;
    cut_ = -1;
    browser_->clear();
    setWrapMode(ownWrapMode_);
}

void PageLayout::finish()
{
    if (cut_ < 0 || showing_)
        return;
    const int from = cut_;
    cut_ = -1;
    QTextDocument* doc = browser_->document();
    const QTextBlock first = doc->findBlock(from);
    // A page someone else has put into the browser meanwhile has nothing hidden.
    if (doc->characterCount() != characters_ || !first.isValid() || first.isVisible())
        return;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    // What is on the screen does not change, so the layout's repaint requests are not passed
    // on; the scroll bars learn the new size below.
    const bool blocked = layout->blockSignals(true);
    reveal(from, -1);
    const QSizeF size = layout->documentSize();
    layout->blockSignals(blocked);
    if (size.height() > 0)
        charactersPerPixel_ = doc->characterCount() / size.height();
    useOwnWrapModeUnlessWordWrapHolds();
    emit layout->documentSizeChanged(layout->documentSize());
}

void PageLayout::beforeWidthChange()
{
    if (showing_)
        return;
    if (cut_ >= 0) {
        // The coming layout lays the whole page out.
        QTextDocument* doc = browser_->document();
        for (QTextBlock block = doc->findBlock(cut_); block.isValid(); block = block.next())
            block.setVisible(true);
        cut_ = -1;
    }
    setWrapMode(ownWrapMode_);
}

void PageLayout::beforeRelayout()
{
    if (showing_)
        return;
    finish();
    setWrapMode(ownWrapMode_);
}

int PageLayout::cutAt(int position) const
{
    // The first top-level paragraph at or after `position`; hiding the last one alone (the
    // empty paragraph that ends the page) would save nothing.
    const QTextDocument* doc = browser_->document();
    const QTextBlock last = doc->lastBlock();
    for (QTextFrame::iterator it = doc->rootFrame()->begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            continue;
        const QTextBlock block = it.currentBlock();
        if (block.position() >= position && block != last)
            return block.position();
    }
    return -1;
}

bool PageLayout::shownPartFillsView() const
{
    // Where the top-level paragraph or table before the hidden part ends (the view stands at
    // the top of a new page).
    const QTextDocument* doc = browser_->document();
    const QTextBlock before = doc->findBlock(cut_).previous();
    if (!before.isValid())
        return false;
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    QTextFrame* frame = doc->frameAt(before.position());
    qreal bottom;
    if (frame == doc->rootFrame()) {
        bottom = layout->blockBoundingRect(before).bottom();
    } else {
        while (frame->parentFrame() != doc->rootFrame())
            frame = frame->parentFrame();
        bottom = layout->frameBoundingRect(frame).bottom();
    }
    return bottom >= browser_->viewport()->height();
}

void PageLayout::reveal(int from, int to)
{
    QTextDocument* doc = browser_->document();
    const int end = to < 0 ? doc->characterCount() : to;
    for (QTextBlock block = doc->findBlock(from); block.isValid() && block.position() < end; block = block.next())
        block.setVisible(true);
    doc->markContentsDirty(from, end - from);
}

}  // namespace wm::browser
