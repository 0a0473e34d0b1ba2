#include "platform/ui/cached_scroll_bar.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace wm::ui {

namespace {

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
        picture_.fill(Qt::transparent);
        QPainter p(&picture_);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, this);
        p.end();
        opaque_ = coversEveryPixel(picture_);
    }
    if (!opaque_) {
        QScrollBar::paintEvent(e);
        return;
    }
    QPainter p(this);
    for (const QRect& r : e->region()) {
        p.setClipRect(r);
        p.drawImage(r.topLeft(), picture_, QRectF(QPointF(r.topLeft()) * picture_.devicePixelRatio(),
                                                    QSizeF(r.size()) * picture_.devicePixelRatio()));
    }
}

}  // namespace wm::ui
