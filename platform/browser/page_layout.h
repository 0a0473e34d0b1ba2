// How the page view lays a page out, so that a typed letter's page is on the screen soon.
//
// Laying a result page out costs far more than reading it: every table cell is laid out
// several times (once to measure its column, once at its width) and every run of text is
// shaped each time. Three things make that cheaper, none of which changes the picture:
//
//  - The page is laid out in two parts. The first part is what fills the view from the top
//    (whole top-level paragraphs and tables); the rest is hidden from the layout until
//    finish(), which the view calls once the first part has been painted, or before anything
//    reads the page or the user touches it. A flow layout places an element by what comes
//    before it only, so the first part lies exactly where a whole layout puts it, and
//    finish() ends with exactly the layout a whole layout gives. Until then the scroll bars
//    keep the ranges of the page before, as they cannot know this page's length yet.
//  - Wrapping at word boundaries or anywhere (the browser's wrap mode) makes a table whose
//    columns round to more than its width measure its columns a second time. Where a page's
//    tables have percentage columns only, the page is laid out wrapping at word boundaries,
//    which differs only where a word does not fit its line or comes near the width of its
//    column; a page where that happens is laid out again in the browser's own wrap mode.
//  - Every paragraph keeps its shaped text after its layout, so painting does not shape it
//    once more.
#pragma once

#include <QSizeF>
#include <QString>
#include <QTextOption>

class QTextBrowser;

namespace wm::browser {

class PageLayout {
public:
    explicit PageLayout(QTextBrowser* browser);

    // Replaces the page with `html` and lays out the part of it that fills the view from the
    // top (all of it when the browser is not shown). The rest waits for finish().
    void show(const QString& html);
    // Replaces the page with an empty one.
    void clear();
    // Lays out what show() left, if anything, and gives the scroll bars the page's size. Nothing
    // while show() is at work (its layout may resize the view, which would ask for this).
    void finish();
    // True while part of the page is not laid out.
    bool unfinished() const { return cut_ >= 0; }
    // Counts the pages show() has left unfinished; a finish asked for by an earlier page
    // compares it.
    unsigned generation() const { return generation_; }

    // The browser is about to lay the page out at another width (its view got wider or
    // narrower): the whole page in the browser's own wrap mode, which the new width may need.
    // Nothing while show() is at work, whose own layout makes the view change.
    void beforeWidthChange();
    // The browser is about to lay the page out again for another reason (another font, ...):
    // finish, and go back to the browser's own wrap mode. Nothing while show() is at work.
    void beforeRelayout();

private:
    void setWrapMode(QTextOption::WrapMode mode);
    void useOwnWrapModeUnlessWordWrapHolds();
    int cutAt(int position) const;
    bool shownPartFillsView() const;
    void reveal(int from, int to);

    QTextBrowser* browser_;
    QTextOption::WrapMode ownWrapMode_;
    int cut_ = -1;  // where the hidden part starts, -1 when the whole page is laid out
    unsigned generation_ = 0;
    bool showing_ = false;
    int characters_ = 0;  // the page's length when show() hid its end (to notice a page
                          // someone else put into the browser since)
    // Characters per pixel of page height, from the last whole page: where the first part
    // ends is guessed from it.
    double charactersPerPixel_ = 1.0;
};

}  // namespace wm::browser
