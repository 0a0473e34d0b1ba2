#include "platform/ui/cached_scroll_bar.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace wm::ui {

namespace {

// Rows drawn at a time: the raster painter hands a fill of more rows than about a hundred to
// a pool of threads in pieces, and waking them costs more than the fill.
constexpr int kBandRows = 64;

bool coversEveryPixel(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

}  // namespace

CachedScrollBar::CachedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

void CachedScrollBar::paintEvent(QPaintEvent* e)
{
    if (underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton) {
        QScrollBar::paintEvent(e);
        return;
    }
    // The option QScrollBar paints with when no part of it is pressed or under the mouse.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;

    const Key key{size(),
                  devicePixelRatioF(),
                  static_cast<int>(option.state),
                  static_cast<int>(option.direction),
                  static_cast<int>(option.orientation),
                  option.palette.cacheKey(),
                  style(),
                  option.minimum,
                  option.maximum,
                  option.sliderPosition,
                  option.sliderValue,
                  option.singleStep,
                  option.pageStep,
                  option.upsideDown};
    if (picture_.isNull() || !(key == key_)) {
        key_ = key;
        const qreal ratio = devicePixelRatioF();
        picture_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        picture_.setDevicePixelRatio(ratio);
        // Drawn band by band, each into an image of its own rows only, so that no fill is
        // taller than a band; every pixel gets what drawing the whole bar at once gives it.
        for (int top = 0; top < picture_.height(); top += kBandRows) {
            const int rows = std::min(kBandRows, picture_.height() - top);
            QImage band(picture_.width(), rows, QImage::Format_ARGB32_Premultiplied);
            band.setDevicePixelRatio(ratio);
            band.fill(Qt::transparent);
            QPainter p(&band);
            p.translate(0, -top / ratio);
            style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, this);
            p.end();
            for (int y = 0; y < rows; ++y)
                std::memcpy(picture_.scanLine(top + y), band.constScanLine(y),
                            static_cast<std::size_t>(band.bytesPerLine()));
        }
        opaque_ = coversEveryPixel(picture_);
    }
    if (!opaque_) {
        QScrollBar::paintEvent(e);
        return;
    }
    QPainter p(this);
    for (const QRect& r : e->region()) {
        p.setClipRect(r);
        for (int top = r.top(); top <= r.bottom(); top += kBandRows) {
            const QRect part(r.left(), top, r.width(), std::min(kBandRows, r.bottom() + 1 - top));
            p.drawImage(part.topLeft(), picture_,
                        QRectF(QPointF(part.topLeft()) * picture_.devicePixelRatio(),
                               QSizeF(part.size()) * picture_.devicePixelRatio()));
        }
    }
}

}  // namespace wm::ui
