// A scroll bar that keeps its last picture and copies it when asked to paint the same again.
//
// Qt repaints a list's scroll bars after every fill of the list (raising them above the list
// marks them for painting), and a page view's scroll bar with every page; a tall scroll bar
// is slow to paint: its gradients are filled in pieces handed to other threads. The picture
// is therefore drawn in bands of a few rows, each on the painting thread. The picture is the style's own, drawn once into an image
// and kept while nothing the style draws from changes (size, range, position, steps, state,
// palette, style); it is used only when it covers every pixel of the bar, so a copy gives
// exactly what painting gives. While the mouse is on the bar or a button is down, the bar
// paints as usual.
#pragma once

#include <QImage>
#include <QScrollBar>

namespace wm::ui {

class CachedScrollBar : public QScrollBar {
public:
    CachedScrollBar(Qt::Orientation orientation, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct Key {
        QSize size;
        qreal pixelRatio = 0;
        int state = 0, direction = 0, orientation = 0;
        qint64 palette = 0;
        const void* style = nullptr;
        int minimum = 0, maximum = 0, position = 0, value = 0, singleStep = 0, pageStep = 0;
        bool upsideDown = false;
        bool operator==(const Key&) const = default;
    };

    Key key_;
    QImage picture_;
    bool opaque_ = false;
};

}  // namespace wm::ui
