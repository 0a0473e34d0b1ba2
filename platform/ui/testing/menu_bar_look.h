// What a menu bar shows: which of its titles are drawn highlighted, read from its pixels.
#pragma once

#include <QImage>
#include <QRect>

#include <string>

class QMenuBar;

namespace wm::ui::testing {

// The bar's pixels as the widget draws them now (device pixels).
QImage drawnMenuBar(QMenuBar* bar);
// The bar's pixels as the screen shows them (a window system's screen, not the offscreen one).
QImage menuBarOnScreen(QMenuBar* bar);
// Where the bar's title number i lies in an image of the bar.
QRect titlePixels(const QMenuBar* bar, int i, const QImage& image);
// The captions of the titles drawn in the bar's highlight colour over most of their place in an
// image of the bar, joined by "+"; "" when no title is.
std::string highlightedTitles(const QMenuBar* bar, const QImage& image);

}  // namespace wm::ui::testing
