#include "platform/ui/frame_style.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace wm::ui::detail {

namespace {

// The caption starts this far from the frame's left edge (nearer to it in a frame too narrow
// to keep as much room on the caption's right), and the top line stops this far short of the
// caption on either side.
constexpr int kCaptionLeft = 8;
constexpr int kCaptionGap = 2;

struct FrameParts {
    QRect caption;  // where the caption's text is laid out (empty without a caption)
    QRect lines;    // the etched rectangle, its top line at the caption's middle height
};

FrameParts partsOf(const QStyleOptionGroupBox& opt)
{
    FrameParts parts;
    // Without a caption the top line is the frame's top edge.
    int lineTop = 0;
    if (!opt.text.isEmpty()) {
        const QFontMetrics fm(opt.fontMetrics);
        // A caption's line is as tall as the tallest font its characters take (a Japanese
        // caption falls back on a taller font than a Latin one).
        const QSize text = fm.size(Qt::TextShowMnemonic, opt.text);
        const int captionHeight = std::max(fm.height(), text.height());
        const int left = std::clamp((opt.rect.width() - text.width()) / 2, 0, kCaptionLeft);
        parts.caption = QRect(opt.rect.left() + left, opt.rect.top(), text.width(), captionHeight);
        lineTop = (captionHeight - 1) / 2;
    }
    parts.lines = QRect(opt.rect.left(), opt.rect.top() + lineTop, opt.rect.width(), std::max(0, opt.rect.height() - lineTop));
    return parts;
}

class FrameStyle : public QProxyStyle {
public:
    explicit FrameStyle(QStyle* base) : QProxyStyle(base) {}

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
        if (cc != CC_GroupBox || !box)
            return QProxyStyle::subControlRect(cc, opt, sc, widget);
        const FrameParts parts = partsOf(*box);
        switch (sc) {
        case SC_GroupBoxFrame:
            return parts.lines;
        case SC_GroupBoxLabel:
            return parts.caption;
        case SC_GroupBoxContents:
            return parts.lines.adjusted(2, 2, -2, -2);  // inside the two lines of each edge
        default:
            return {};
        }
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
        if (cc != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(cc, opt, p, widget);
            return;
        }
        const FrameParts parts = partsOf(*box);
        const QRect r = parts.lines;
        if (r.width() >= 2 && r.height() >= 2) {
            // Etched: a shadow line with a highlight line just inside it at the top and left,
            // and just outside it at the bottom and right.
            const QColor shadow = box->palette.color(QPalette::Mid);       // the button shadow
            const QColor highlight = box->palette.color(QPalette::Light);  // the 3-D highlight
            const int left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
            const auto topLine = [&](int y, int from, int to, const QColor& c) {
                p->setPen(c);
                if (parts.caption.isEmpty()) {
                    p->drawLine(from, y, to, y);
                    return;
                }
                // Broken around the caption, which stands on the line.
                const int gapFrom = parts.caption.left() - kCaptionGap, gapTo = parts.caption.right() + kCaptionGap;
                if (from < gapFrom)
                    p->drawLine(from, y, std::min(to, gapFrom - 1), y);
                if (gapTo < to)
                    p->drawLine(std::max(from, gapTo + 1), y, to, y);
            };
            topLine(top, left, right - 1, shadow);
            p->drawLine(left, top, left, bottom - 1);
            p->drawLine(left + 1, bottom - 1, right - 1, bottom - 1);
            p->drawLine(right - 1, top + 1, right - 1, bottom - 1);
            topLine(top + 1, left + 1, right - 2, highlight);
            p->drawLine(left + 1, top + 1, left + 1, bottom - 2);
            p->drawLine(left, bottom, right, bottom);
            p->drawLine(right, top, right, bottom);
        }
        if (!parts.caption.isEmpty())
            proxy()->drawItemText(p, parts.caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, box->palette,
                                  box->state & State_Enabled, box->text, QPalette::WindowText);
    }
};

}  // namespace

QStyle* frameStyle()
{
    static QPointer<QStyle> style;
    if (!style && qApp) {
        // The application's own style underneath, in an instance of the frame style's own.
        style = new FrameStyle(QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

}  // namespace wm::ui::detail
