/*
 * Checks how the main window places its headword list, browser, search box and start button in
 * twips, how it refuses sizes that are too small, and which frame lines it draws around buttons,
 * the scope label and the browser. Each test gets a started window, acts on it by resizing,
 * dragging the list, switching modes or moving the mouse, and then checks positions, the Layout
 * globals holding the last accepted geometry, and the lines the window recorded. The helpers build
 * the expected line lists from a control's position, so tests compare exact sequences, order
 * included. framePixels instead grabs the real surface to see what a repaint left behind.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "engine/search/search_state.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "tests/support/main_window_fixture.h"

using namespace wm;
namespace ui_t = wm::ui::testing;

namespace {

// Each test gets a freshly started main window with a help file in place; f points at it and is
// replaced whenever a test starts the window again.
class LayoutTest : public wm::testing::MainWindowTest {
protected:
    LayoutTest()
    {
        writeHelpFile();
        f = &start();
    }
    // The lines drawn since the last call.
    std::vector<ui::DrawnLine> drawn()
    {
        auto lines = f->drawnLines();
        // Clearing after reading makes each call return only the lines of the step in between, so
        // an empty result means that step drew nothing.
        f->clearDrawnLines();
        return lines;
    }
    class frmFind* f;
};

using L = ui::DrawnLine;
constexpr ui::Colour kWhite = 0xFFFFFF, kGrey = 0x808080;

// Expected frame around a picture whose top-left is (l, t): top and left lines in colour a, bottom
// and right lines in colour b, so white then grey gives the hover frame and the reverse gives the
// pressed one. With l = 1000 and t = 500, the top line runs from (990, 490) to (1300, 490) and the
// right line from (1300, 500) to (1300, 775).
std::vector<L> buttonFrame(int l, int t, ui::Colour a, ui::Colour b)
{
    return {{l - 10, t - 10, l + 300, t - 10, a}, {l - 20, t - 10, l - 20, t + 265, a},
            {l, t + 265, l + 310, t + 265, b}, {l + 300, t, l + 300, t + 275, b}};
}

// The two full-width white lines at y = 20 and y = 425 that the window redraws after erasing a
// button frame; W is the client width in twips.
std::vector<L> highlights(int W)
{
    return {{0, 20, W, 20, kWhite}, {0, 425, W, 425, kWhite}};
}

// The frame around the scope label: 40 twips off its top and left edges, 15 off its right
// and bottom edges (at the drawn size of 645 × 195 the right edge is at l + 660, the bottom
// at t + 210).
std::vector<L> labelFrame(const ui::Control& label)
{
    const int l = label.left(), t = label.top();
    const int r = l + label.width() + 15, b = t + label.height() + 15;
    return {{l - 40, t - 40, r + 20, t - 40, kWhite}, {l - 40, t - 40, l - 40, b, kWhite},
            {l - 30, b, r, b, kGrey}, {r, t - 30, r, b + 10, kGrey}};
}

std::vector<L> browserFrame(const ui::Control& b)
{
    const int l = b.left(), t = b.top(), r = l + b.width(), bt = t + b.height();
    return {{l - 35, t - 35, r + 35, t - 35, kWhite},           {l - 35, t - 35, l - 35, bt + 35, kWhite},
            {l - 22, bt + 22, r + 22, bt + 22, ui::kButtonShadow}, {l - 25, bt + 25, r + 25, bt + 25, ui::kDarkShadow3D},
            {r + 32, t - 32, r + 32, bt + 32, ui::kButtonShadow}, {r + 35, t - 35, r + 35, bt + 35, ui::kDarkShadow3D}};
}

// Appends each argument's lines in argument order through a comma fold, so parts must be passed in
// the window's drawing order to match.
template <typename... V>
std::vector<L> concat(V... parts)
{
    std::vector<L> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return out;
}

}  // namespace

TEST_F(LayoutTest, StandardArrangementAfterTheFirstDisplay)
{
    const int W = f->scaleWidth(), H = f->scaleHeight();
    EXPECT_EQ(f->List1.left(), 120);
    EXPECT_EQ(f->List1.top(), 840);
    EXPECT_EQ(f->List1.width(), 3555);  // 3550 read back after rounding to pixels
    // The list runs from its top at 840 down to a 250-twip bottom margin, rounded down to whole
    // pixels of 15 twips: with H = 6000, (6000 − 1090) / 15 × 15 = 4905.
    EXPECT_EQ(f->List1.height(), (H - 840 - 250) / 15 * 15);
    // The browser starts 45 twips right of the list's right edge: 120 + 3555 + 45 = 3720.
    EXPECT_EQ(f->WebBrowser1.left(), 3720);
    EXPECT_EQ(f->WebBrowser1.top(), 870);
    EXPECT_EQ(f->WebBrowser1.height(), f->List1.height() - 75);  // 70 less, rounded to pixels
    EXPECT_EQ(f->WebBrowser1.left() + f->WebBrowser1.width(), W - 120);
    EXPECT_EQ(f->txtFind.left() + f->txtFind.width(), W - 120);
    EXPECT_FALSE(f->Picture0.visible());
    EXPECT_EQ(LayoutClientWidth, W);
    EXPECT_EQ(LayoutClientHeight, H);
    EXPECT_EQ(LayoutBrowserLeft, 3720);
    EXPECT_EQ(LayoutListWidth, f->List1.width());
    EXPECT_EQ(LayoutListHeight, f->List1.height());
}

TEST_F(LayoutTest, NarrowingNarrowsTheBrowserAndTheBoxAndKeepsTheList)
{
    const int browserW = f->WebBrowser1.width(), boxW = f->txtFind.width(), listW = f->List1.width();
    // Narrowing by 510 and lowering by 300: the list keeps its width, the browser and the search
    // box take the whole loss, and the list height is worked out again from the new client height.
    f->setClientSize(f->scaleWidth() - 510, f->scaleHeight() - 300);
    EXPECT_EQ(f->WebBrowser1.width(), browserW - 510);
    EXPECT_EQ(f->txtFind.width(), boxW - 510);
    EXPECT_EQ(f->List1.width(), listW);
    EXPECT_EQ(f->List1.height(), (f->scaleHeight() - 840 - 250) / 15 * 15);
    EXPECT_EQ(LayoutClientWidth, f->scaleWidth());
}

TEST_F(LayoutTest, TooNarrowGoesBackToTheLastAcceptedWidth)
{
    const int accepted = LayoutClientWidth;
    const int frame = f->width() - f->scaleWidth();
    // The refused width makes the window set its outer width to the last accepted client width,
    // which leaves a client area narrower by the border.
    f->setClientSize(3900, f->scaleHeight());  // at most LayoutBrowserLeft + 200 = 3920
    EXPECT_EQ(f->scaleWidth(), accepted - frame);  // the outer width became the last client width
    EXPECT_EQ(LayoutClientWidth, accepted - frame);
    EXPECT_EQ(f->WebBrowser1.left() + f->WebBrowser1.width(), f->scaleWidth() - 120);
}

TEST_F(LayoutTest, TooLowGoesBackToTheLastAcceptedHeight)
{
    const int accepted = LayoutClientHeight;
    // A client height of 1050 is refused; the window ends above 1070 and no higher than the last
    // accepted height.
    f->setClientSize(f->scaleWidth(), 1050);
    EXPECT_GT(f->scaleHeight(), 1070);
    EXPECT_LE(f->scaleHeight(), accepted);
}

TEST_F(LayoutTest, ListKeepingRule)
{
    const int W = f->scaleWidth();
    struct Case {
        const char* what;
        std::function<void()> drag;
        std::function<void()> check;
    } cases[] = {
        {"right edge",
         [&] { f->List1.setWidth(4500); },
         [&] {
             EXPECT_EQ(f->List1.width(), 4500);
             EXPECT_EQ(f->WebBrowser1.left(), 4500 + 120 + 45);  // list right + 50, rounded to pixels
             EXPECT_EQ(f->WebBrowser1.left() + f->WebBrowser1.width(), W - 120);
             EXPECT_EQ(LayoutBrowserLeft, f->WebBrowser1.left());
         }},
        {"right edge beyond the window",
         [&] { f->List1.setWidth(W + 3000); },
         [&] { EXPECT_EQ(f->WebBrowser1.width(), 0); }},
        {"top edge",
         [&] { f->List1.setTop(600); },
         [&] { EXPECT_EQ(f->List1.top(), 840); }},
        {"bottom edge",
         [&] { f->List1.setHeight(900); },
         [&] { EXPECT_EQ(f->List1.height(), LayoutListHeight); EXPECT_NE(f->List1.height(), 900); }},
        {"left edge",
         [&] {
             f->List1.setLeft(30);
             f->List1.setWidth(f->List1.width() + 90);
         },
         [&] {
             EXPECT_EQ(f->List1.left(), 120);
             EXPECT_EQ(f->List1.left() + f->List1.width(), f->WebBrowser1.left() - 50 + 5);  // right edge kept
         }},
    };
    // Each case starts from fresh program state and a fresh window, so one drag does not carry
    // into the next; the mouse move over the bare surface applies the list-keeping rule before the
    // check.
    for (auto& c : cases) {
        wm::testing::resetProgramState();
        resetFrmFind();
        f = &start();
        c.drag();
        ui_t::mouseMoveOnForm(*f, 5, 600);
        c.check();
        SCOPED_TRACE(c.what);
    }
}

TEST_F(LayoutTest, ListMovesKeepTheBrowserBesideTheListAndFrameIt)
{
    f->List1.setWidth(4500);
    f->clearDrawnLines();
    ui_t::mouseMove(f->List1, 30, 30);
    // The list's right edge is now 120 + 4500 = 4620, so the browser moves to 4665, 45 twips
    // beyond it, and its new width is recorded.
    EXPECT_EQ(f->WebBrowser1.left(), 4665);
    EXPECT_EQ(LayoutBrowserWidth, f->WebBrowser1.width());
    EXPECT_EQ(drawn(), browserFrame(f->WebBrowser1));
    ui_t::mouseMove(f->List1, 40, 40);  // nothing changed: nothing drawn
    EXPECT_TRUE(drawn().empty());
}

TEST_F(LayoutTest, HidingAndShowingTheList)
{
    const int W = f->scaleWidth();
    // Hiding the list gives its place to the browser, at the list's top-left corner with 120-twip
    // margins on both sides, and disables pictures 14 and 15; the second toggle undoes each of
    // these.
    f->ToggleListBox();
    EXPECT_EQ(ListBoxHidden, 1);
    EXPECT_TRUE(f->mnuHideListBox->checked());
    EXPECT_FALSE(f->List1.visible());
    EXPECT_EQ(f->WebBrowser1.left(), 120);
    EXPECT_EQ(f->WebBrowser1.top(), 840);
    EXPECT_EQ(f->WebBrowser1.width(), W - 240);
    EXPECT_FALSE(f->Picture(14).enabled());
    EXPECT_FALSE(f->Picture(15).enabled());
    f->ToggleListBox();
    EXPECT_EQ(ListBoxHidden, 0);
    EXPECT_FALSE(f->mnuHideListBox->checked());
    EXPECT_TRUE(f->List1.visible());
    EXPECT_EQ(f->WebBrowser1.left(), 3720);
    EXPECT_EQ(f->WebBrowser1.height(), f->List1.height() - 90);
    EXPECT_TRUE(f->Picture(14).enabled());
}

TEST_F(LayoutTest, SearchBoxWidthByMode)
{
    const int right = f->WebBrowser1.left() + f->WebBrowser1.width();
    // Mode 1 shows the start button right of the search box, with its right edge within one pixel
    // (15 twips) of the browser's right edge.
    f->ChangeWordEntryBoxSize(1);
    EXPECT_TRUE(f->Picture0.visible());
    EXPECT_EQ(f->Picture0.left(), f->txtFind.left() + f->txtFind.width() + 45);  // 50, rounded to pixels
    EXPECT_NEAR(f->Picture0.left() + f->Picture0.width(), right, 15);
    f->clearDrawnLines();
    const int x = f->Picture0.left(), T = f->Picture0.top();
    // Mode 0 hides both start buttons, widens the box to the browser's right edge and erases the
    // start button's frame in the form colour; the erased left line lies at x − 10, not at the x −
    // 20 that buttonFrame uses, so the expected lines are written out here.
    f->ChangeWordEntryBoxSize(0);
    EXPECT_FALSE(f->Picture0.visible());
    EXPECT_FALSE(f->Picture00.visible());
    EXPECT_EQ(f->txtFind.left() + f->txtFind.width(), right);
    const std::vector<L> erase = {{x - 10, T - 10, x + 300, T - 10, FormBackColor},
                                  {x - 10, T - 10, x - 10, T + 265, FormBackColor},
                                  {x, T + 265, x + 310, T + 265, FormBackColor},
                                  {x + 300, T, x + 300, T + 275, FormBackColor}};
    EXPECT_EQ(drawn(), erase);
    const int before = f->txtFind.width();
    // Mode 2 after mode 0 keeps the box width and draws nothing.
    f->ChangeWordEntryBoxSize(2);
    EXPECT_EQ(f->txtFind.width(), before);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(LayoutTest, ResizeInAListModeRefitsTheStartButton)
{
    // With a list search mode set, the resize refits the start button to the browser's new right
    // edge.
    SearchMode = 1;
    f->ChangeWordEntryBoxSize(1);
    f->setClientSize(f->scaleWidth() - 600, f->scaleHeight());
    EXPECT_TRUE(f->Picture0.visible());
    EXPECT_NEAR(f->Picture0.left() + f->Picture0.width(), f->WebBrowser1.left() + f->WebBrowser1.width(), 15);
}

TEST_F(LayoutTest, HoverFramesAndTheirErasure)
{
    struct Case {
        int button;
        bool framed;
    } cases[] = {{1, true}, {20, true}, {21, false}, {22, true}, {28, true}, {0, false}, {29, false}, {255, false}};
    const int W = f->scaleWidth();
    for (const auto& c : cases) {
        f->clearDrawnLines();
        f->DrawButtonFrame(c.button);
        if (c.framed) {
            const auto& p = f->Picture(c.button);
            EXPECT_EQ(drawn(), buttonFrame(p.left(), p.top(), kWhite, kGrey)) << c.button;
            f->ClearButtonFrame(c.button);
            EXPECT_EQ(drawn(), concat(buttonFrame(p.left(), p.top(), FormBackColor, FormBackColor), highlights(W)));
        } else {
            EXPECT_TRUE(drawn().empty()) << c.button;
            f->ClearButtonFrame(c.button);
            EXPECT_EQ(drawn(), highlights(W)) << c.button;
        }
    }
}

TEST_F(LayoutTest, PressedFrameIsTheHoverFrameWithColoursExchanged)
{
    auto& p = f->Picture(5);
    f->clearDrawnLines();
    f->DrawPressedFrame(p);
    EXPECT_EQ(drawn(), buttonFrame(p.left(), p.top(), kGrey, kWhite));
}

TEST_F(LayoutTest, MovingOverAPictureFramesIt)
{
    auto& p = f->Picture(3);
    f->clearDrawnLines();
    // Entering a picture first erases its frame and redraws the highlights, and only then draws
    // the hover frame.
    ui_t::mouseMove(p, 5, 5);
    EXPECT_EQ(drawn(), concat(buttonFrame(p.left(), p.top(), FormBackColor, FormBackColor), highlights(f->scaleWidth()),
                              buttonFrame(p.left(), p.top(), kWhite, kGrey)));
}

TEST_F(LayoutTest, ActivationDrawsAndFocusesTheSearchBoxWhenItCan)
{
    f->clearDrawnLines();
    // Activation draws the highlights first, then the label frame, then the browser frame.
    f->Form_Activate();
    EXPECT_EQ(drawn(), concat(highlights(f->scaleWidth()), labelFrame(f->Label1),
                              browserFrame(f->WebBrowser1)));
    // No dictionary: the box is disabled and the focus stays where it was, without a message.
    EXPECT_FALSE(f->txtFind.hasFocus());
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(LayoutTest, MouseMoveOverTheSurfaceErasesEveryFrame)
{
    f->clearDrawnLines();
    ui_t::mouseMoveOnForm(*f, 5, 600);
    const auto lines = drawn();
    // 27 erased frames of four lines and 28 pairs of highlights, then the label and browser frames.
    ASSERT_EQ(lines.size(), 27u * 4 + 28 * 2 + 4 + 6);
    EXPECT_EQ(std::vector<L>(lines.end() - 10, lines.end()),
              concat(labelFrame(f->Label1), browserFrame(f->WebBrowser1)));
}

TEST_F(LayoutTest, DictionaryView)
{
    EXPECT_TRUE(f->txtFind.visible());
    EXPECT_FALSE(f->Combo2.visible());
    for (int n = 21; n <= 27; ++n)
        EXPECT_FALSE(f->Picture(n).visible()) << n;
    EXPECT_FALSE(f->mnuGoBack->enabled());
    EXPECT_TRUE(f->mnuDicAdd->enabled());
    EXPECT_FALSE(f->mnuSrchWebSite->visible());
}

namespace {

// The pixels of the ring where the frame around a browser at `browser` (in pixels) is drawn
// that no control covers and that do not show the bare surface.
std::vector<std::string> framePixels(const ui::Form& form, const QRect& browser)
{
    // The whole client area is grabbed, and the colour at x = 2 halfway down stands for the bare
    // surface.
    const QImage surface = form.client()->grab().toImage();
    const QColor ground = surface.pixelColor(2, surface.height() / 2);  // left of the list: bare surface
    std::vector<QRect> controls;
    // Only visible child widgets count as covering, so the area of a hidden list is still checked.
    for (const QObject* o : form.client()->children())
        if (const auto* w = qobject_cast<const QWidget*>(o); w && w->isVisible())
            controls.push_back(w->geometry());
    // The frame's lines, in pixels: 35 twips (2 pixels) around the control.
    const int l = browser.left() - 3, t = browser.top() - 3, r = browser.right() + 3, b = browser.bottom() + 3;
    std::vector<std::string> out;
    // Pixels outside the image or under a control are skipped; any other pixel whose colour
    // differs from the ground is reported as "x,y".
    const auto check = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= surface.width() || y >= surface.height())
            return;
        for (const QRect& c : controls)
            if (c.contains(x, y))
                return;
        if (surface.pixelColor(x, y) != ground)
            out.push_back(std::to_string(x) + "," + std::to_string(y));
    };
    // The ring is three pixels thick: rows t to t + 2 and b − 2 to b across the full width, then
    // columns l to l + 2 and r − 2 to r down the full height, so corner pixels are checked twice.
    for (int x = l; x <= r; ++x)
        for (int y : {t, t + 1, t + 2, b - 2, b - 1, b})
            check(x, y);
    for (int y = t; y <= b; ++y)
        for (int x : {l, l + 1, l + 2, r - 2, r - 1, r})
            check(x, y);
    return out;
}

}  // namespace

// A resize repaints the whole window, as the resize rule asks: no piece of a frame drawn
// around the browser before stays on the surface (the next activation or mouse-move pass
// draws the frames at their new places).
TEST_F(LayoutTest, AfterAResizeNoPieceOfTheOldFramesStays)
{
    for (const bool hideList : {false, true}) {
        SCOPED_TRACE(hideList ? "the list hidden" : "the window grown");
        // Activation followed by event processing paints the browser frame on the real surface
        // before its old place is recorded.
        f->Form_Activate();
        ui_t::processEvents();
        const QRect before = f->WebBrowser1.widget()->geometry();
        ASSERT_FALSE(framePixels(*f, before).empty());  // the frame is there, around the browser
        if (hideList) {
            f->ToggleListBox();
        } else {
            f->setWidth(f->width() + 3000);
            f->setHeight(f->height() + 1500);
        }
        // Events are processed so the repaint after the change reaches the surface before the old
        // ring is read.
        ui_t::processEvents();
        EXPECT_NE(f->WebBrowser1.widget()->geometry(), before);
        // An empty result means each pixel of the old ring is now covered by a control or shows
        // the bare surface.
        EXPECT_EQ(framePixels(*f, before), std::vector<std::string>{});
        // The next pass over the bare surface draws the frame around the browser where it is.
        ui_t::mouseMoveOnForm(*f, 5, 600);
        ui_t::processEvents();
        EXPECT_FALSE(framePixels(*f, f->WebBrowser1.widget()->geometry()).empty());
    }
}
