// The cached scroll bar must look exactly like a plain one in every state, also when it copies
// its kept picture and after a change.
#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <QScrollBar>

#include "platform/ui/cached_scroll_bar.h"
#include "platform/ui/testing/ui_testing.h"

using wm::ui::CachedScrollBar;

namespace {

// One scroll bar setup to draw: `what` labels it in the trace, and the other fields are the size,
// range, page step, value and enabled state given to both bars.
struct State {
    const char* what;
    Qt::Orientation orientation;
    int width, height;
    int minimum, maximum, pageStep, value;
    bool enabled;
};

// Both bars get the same calls in the same order, and the range comes before the value so that
// QScrollBar clamps the value into the new range.
void apply(QScrollBar& bar, const State& s)
{
    bar.resize(s.width, s.height);
    bar.setRange(s.minimum, s.maximum);
    bar.setPageStep(s.pageStep);
    bar.setValue(s.value);
    bar.setEnabled(s.enabled);
}

// Converting to one pixel format makes two pictures compare equal only when their pixels match.
QImage picture(QScrollBar& bar)
{
    return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

TEST(CachedScrollBar, LooksExactlyLikeAPlainScrollBar)
{
    wm::ui::testing::TestHost host;
    // The second state repeats the first, so the cached bar is drawn again with nothing changed.
    const State states[] = {
        {"a long list at the top", Qt::Vertical, 14, 476, 0, 29, 21, 0, true},
        {"the same again", Qt::Vertical, 14, 476, 0, 29, 21, 0, true},
        {"scrolled half way", Qt::Vertical, 14, 476, 0, 29, 21, 14, true},
        {"at the end", Qt::Vertical, 14, 476, 0, 29, 21, 29, true},
        {"a page", Qt::Vertical, 14, 493, 0, 815, 493, 0, true},
        {"nothing to scroll", Qt::Vertical, 14, 300, 0, 0, 300, 0, true},
        {"disabled", Qt::Vertical, 14, 300, 0, 50, 10, 5, false},
        {"horizontal", Qt::Horizontal, 213, 14, 0, 241, 213, 0, true},
        {"horizontal scrolled", Qt::Horizontal, 213, 14, 0, 241, 213, 120, true},
    };
    // Each orientation gets a fresh pair of bars, and the states of the other orientation are
    // skipped.
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        CachedScrollBar cached(orientation, nullptr);
        QScrollBar plain(orientation, nullptr);
        for (const State& s : states) {
            if (s.orientation != orientation)
                continue;
            SCOPED_TRACE(s.what);
            apply(cached, s);
            apply(plain, s);
            const QImage expected = picture(plain);
            EXPECT_EQ(picture(cached), expected);
            EXPECT_EQ(picture(cached), expected);  // from the kept picture
        }
        // Another palette is another picture.
        QPalette palette = plain.palette();
        palette.setColor(QPalette::Button, Qt::red);
        palette.setColor(QPalette::Window, Qt::darkGreen);
        // Only the palette changes here, so a picture kept from the last state would no longer
        // match.
        cached.setPalette(palette);
        plain.setPalette(palette);
        EXPECT_EQ(picture(cached), picture(plain));
    }
}
