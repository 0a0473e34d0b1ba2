/*
 * Reads a menu bar's pixels, either as the widget paints itself or as the screen shows it, both
 * converted to 32-bit RGB so pixels compare as plain QRgb values; titlePixels scales an action's
 * widget rectangle into image pixels, and highlightedTitles counts the pixels there that exactly
 * match the palette's highlight colour.
 */
#include "platform/ui/testing/menu_bar_look.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

namespace wm::ui::testing {

QImage drawnMenuBar(QMenuBar* bar)
{
    return bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage menuBarOnScreen(QMenuBar* bar)
{
    QScreen* screen = bar->screen() ? bar->screen() : QGuiApplication::primaryScreen();
    // The screen grab takes coordinates relative to the screen's own top-left, so the bar's global
    // position is shifted by the screen's geometry.
    const QPoint at = bar->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    return screen->grabWindow(0, at.x(), at.y(), bar->width(), bar->height()).toImage().convertToFormat(QImage::Format_RGB32);
}

QRect titlePixels(const QMenuBar* bar, int i, const QImage& image)
{
    // The image may hold more pixels than the widget has (a screen's device pixel ratio).
    const double sx = bar->width() > 0 ? static_cast<double>(image.width()) / bar->width() : 1;
    // For example, a bar 400 wide in an image 800 wide gives sx = 2, so an action at x 10, width
    // 50, becomes x 20, width 100.
    const double sy = bar->height() > 0 ? static_cast<double>(image.height()) / bar->height() : 1;
    const QRect r = bar->actionGeometry(bar->actions().at(i));
    return QRect(QPoint(int(r.left() * sx), int(r.top() * sy)), QSize(int(r.width() * sx), int(r.height() * sy)))
        .intersected(image.rect());
}

std::string highlightedTitles(const QMenuBar* bar, const QImage& image)
{
    const QRgb highlight = bar->palette().color(QPalette::Highlight).rgb();
    std::string out;
    for (int i = 0; i < bar->actions().size(); ++i) {
        const QRect r = titlePixels(bar, i, image);
        if (r.isEmpty())
            continue;
        long in = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixel(x, y) == highlight)
                    ++in;
        // A title counts only when strictly more than half its pixels match: a 10 by 20 rectangle
        // needs at least 101.
        if (2 * in <= static_cast<long>(r.width()) * r.height())
            continue;
        if (!out.empty())
            out += '+';
        out += bar->actions().at(i)->text().toStdString();
    }
    return out;
}

}  // namespace wm::ui::testing
