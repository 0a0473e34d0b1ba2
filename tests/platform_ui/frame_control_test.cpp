// The frame control as the classic system draws it, read from its pixels: the caption stands
// on the frame's top line, which crosses the caption's middle height and stops short of the
// caption on either side; each edge is etched (a shadow line and a highlight line); a frame
// without a caption has its top line at its top edge.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/testing/ui_testing.h"

using namespace wm::ui;
namespace t = wm::ui::testing;

namespace {

// A ground no line or caption of the frame is drawn in.
const QColor kGround(0x12, 0x34, 0x56);
constexpr Colour kCaptionColour = 0x0000FF;  // red

// The frame drawn alone on the ground.
QImage drawn(const Frame& frame)
{
    QImage image(frame.widget()->size(), QImage::Format_RGB32);
    image.fill(kGround);
    QPainter painter(&image);
    frame.widget()->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// A pixel of the caption: red laid over the ground (smoothed edges included).
bool captionInk(QRgb p)
{
    return qRed(p) > qGreen(p) + 40 && qRed(p) > qRed(kGround.rgb()) + 40;
}

struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
};

Ink captionInkOf(const QImage& image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (captionInk(image.pixel(x, y))) {
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
            }
    return ink;
}

// The first row, from the top, where column x shows the shadow colour: the top line there.
int topLineAt(const QImage& image, int x)
{
    const QRgb shadow = toQColor(kButtonShadow).rgb();
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) == shadow)
            return y;
    return -1;
}

struct Case {
    const char* caption;
    const char* font;
};

}  // namespace

TEST(FrameControl, TheCaptionStandsOnTheTopLineWhichCrossesItsMiddle)
{
    t::ensureApplication();
    t::TestHost host;
    Form form("frmFrames");
    form.setClientSize(6000, 2000);
    const QRgb shadow = toQColor(kButtonShadow).rgb();
    const QRgb highlight = toQColor(kSystemColour + 20).rgb();
    const Case cases[] = {
        {"進行状況", "MS UI Gothic"},
        {"Wordmoor辞書", "MS UI Gothic"},
        {"インクリメンタル検索", "ＭＳ Ｐゴシック"},
        {"Options", "MS UI Gothic"},
        {"マイ ワードブック", "ＭＳ Ｐゴシック"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Frame frame(&form, "Frame1");
        Font font;
        font.name = c.font;
        frame.setFont(font);
        frame.setForeColor(kCaptionColour);
        frame.setCaption(c.caption);
        frame.move(120, 120, 4815, 900);
        const QImage image = drawn(frame);
        const int w = image.width(), h = image.height();

        const Ink ink = captionInkOf(image);
        ASSERT_GE(ink.left, 0) << "no caption drawn";
        const int line = topLineAt(image, w - 10);
        ASSERT_GE(line, 0) << "no top line right of the caption";
        // The line runs through the caption, at its middle height.
        EXPECT_GT(line, ink.top);
        EXPECT_LT(line, ink.bottom);
        EXPECT_LE(std::abs(line - (ink.top + ink.bottom) / 2.0), 1.0)
            << "caption rows " << ink.top << " to " << ink.bottom << ", line " << line;
        // The same line on the left of the caption, broken where the caption stands: it
        // stops and starts again a few pixels from the caption's ink.
        EXPECT_EQ(image.pixel(0, line), shadow);
        int stops = -1, starts = -1;
        for (int x = 0; x < ink.left; ++x)
            if (image.pixel(x, line) == shadow)
                stops = x;
        for (int x = w - 1; x > ink.right; --x)
            if (image.pixel(x, line) == shadow)
                starts = x;
        EXPECT_GE(stops, ink.left - 6) << "the line stops at " << stops << ", the caption starts at " << ink.left;
        EXPECT_LE(starts, ink.right + 6) << "the line starts at " << starts << ", the caption ends at " << ink.right;
        EXPECT_GE(starts, 0);
        for (int x = ink.left; x <= ink.right; ++x)
            ASSERT_NE(image.pixel(x, line), shadow) << "the line runs through the caption at " << x;
        // Etched edges: the shadow line with the highlight inside it at the top and left,
        // outside it at the bottom and right.
        EXPECT_EQ(image.pixel(w - 10, line + 1), highlight);
        EXPECT_EQ(image.pixel(0, h - 10), shadow);
        EXPECT_EQ(image.pixel(1, h - 10), highlight);
        EXPECT_EQ(image.pixel(w / 2, h - 2), shadow);
        EXPECT_EQ(image.pixel(w / 2, h - 1), highlight);
        EXPECT_EQ(image.pixel(w - 2, h / 2), shadow);
        EXPECT_EQ(image.pixel(w - 1, h / 2), highlight);
        // Nothing is drawn above the line but the caption.
        for (int y = 0; y < line; ++y)
            for (int x = 0; x < w; ++x)
                if (x < ink.left - 2 || x > ink.right + 2) {
                    ASSERT_EQ(image.pixel(x, y), kGround.rgb()) << x << "," << y;
                }
    }
}

TEST(FrameControl, WithoutACaptionTheTopLineIsTheTopEdge)
{
    t::ensureApplication();
    t::TestHost host;
    Form form("frmFrames");
    form.setClientSize(3000, 1000);
    Frame frame(&form, "Frame1");
    frame.move(120, 120, 1815, 405);
    const QImage image = drawn(frame);
    EXPECT_EQ(topLineAt(image, image.width() / 2), 0);
    EXPECT_EQ(topLineAt(image, 0), 0);
    EXPECT_EQ(image.pixel(image.width() / 2, 1), toQColor(kSystemColour + 20).rgb());
}
