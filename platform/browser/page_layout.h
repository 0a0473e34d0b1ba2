// How the page view lays a page out, so that a typed letter's page is on the screen soon.
//
// Laying a result page out costs far more than reading it: every table cell is laid out
// several times (to measure its column, then at its width) and every run of text is shaped
// each time. Two things make that cheaper without changing the picture:
//
//  - Wrapping at word boundaries or anywhere (the browser's wrap mode) makes a table whose
//    columns round to more than its width measure its columns a second time. Where a page's
//    tables have percentage columns only, the page is laid out wrapping at word boundaries,
//    which differs only where a word does not fit its line or comes near the width of its
//    column; a page where that happens is laid out again in the browser's own wrap mode.
//  - The page is laid out once, whole, with the layout's notices held back: the scroll bars
//    learn the page's size once and the view is repainted once; and every paragraph keeps
//    its shaped text after its layout, so painting does not shape it once more.
#pragma once

#include <QString>
#include <QTextOption>

class QTextBrowser;

namespace wm::browser {

class PageLayout {
public:
    explicit PageLayout(QTextBrowser* browser);

    // Replaces the page with `html` and lays it out whole.
    void show(const QString& html);
    // Replaces the page with an empty one.
    void clear();
    // The browser is about to lay the page out again by itself (another width, another font,
    // ...): in its own wrap mode, which the new layout may need. Nothing while show() is at
    // work (its own layout may make the view change).
    void beforeRelayout();

private:
    // setHtml, and every character of the page in one fragment (see the source).
    void readIn(const QString& html);
    void setWrapMode(QTextOption::WrapMode mode);

    QTextBrowser* browser_;
    QTextOption::WrapMode ownWrapMode_;
    bool showing_ = false;
};

}  // namespace wm::browser
