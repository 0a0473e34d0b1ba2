// The frames drawn around the toolbar pictures: raised while the pointer is over one,
// sunken when one is pressed, painted out in the window's back colour (also when the picture
// is hidden, and when a box or window a press brought up has taken the pointer elsewhere).
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "platform/ui/host.h"

namespace wm {

namespace {
constexpr ui::Colour kWhite = 0xFFFFFF;
constexpr ui::Colour kGrey = 0x808080;

bool isFramedButton(int n)
{
    return n >= 1 && n <= 28 && n != 21;
}

void drawFrame(ui::Form& f, const ui::Control& pic, ui::Colour topLeft, ui::Colour bottomRight)
{
    f.line(pic.left() - 10, pic.top() - 10, pic.left() + 300, pic.top() - 10, topLeft);
    f.line(pic.left() - 20, pic.top() - 10, pic.left() - 20, pic.top() + 265, topLeft);
    f.line(pic.left(), pic.top() + 265, pic.left() + 310, pic.top() + 265, bottomRight);
    f.line(pic.left() + 300, pic.top(), pic.left() + 300, pic.top() + 275, bottomRight);
}
}  // namespace

void frmFind::DrawButtonFrame(int buttonNo)
{
    if (!isFramedButton(buttonNo))
        return;
    drawFrame(*this, Picture(buttonNo), kWhite, kGrey);
}

void frmFind::ClearButtonFrame(int buttonNo)
{
    if (isFramedButton(buttonNo))
        drawFrame(*this, Picture(buttonNo), FormBackColor, FormBackColor);
    DrawSeparatorHighlights();
}

void frmFind::DrawPressedFrame(ui::Control& picture)
{
    drawFrame(*this, picture, kGrey, kWhite);
}

void frmFind::SettleButtonFrame(int buttonNo)
{
    ClearButtonFrame(buttonNo);
    if (isFramedButton(buttonNo) && Picture(buttonNo).pointerOver())
        DrawButtonFrame(buttonNo);
}

void frmFind::WireButtonFrameUpkeep()
{
    for (int n = 1; n <= 28; ++n) {
        if (!isFramedButton(n))
            continue;
        ui::PictureBox& picture = Picture(n);
        // A hidden picture leaves no frame behind on the toolbar.
        picture.Hidden = [this, n] { ClearButtonFrame(n); };
        // The pointer left the picture for the box or window a press brought up: once that has
        // closed, the frame follows the pointer as a move would have.
        picture.MouseDown = [this, n, press = std::move(picture.MouseDown)](int button, int shift, float x, float y) {
            const unsigned long waits = ui::modalWaits();
            if (press)
                press(button, shift, x, y);
            if (ui::modalWaits() != waits)
                SettleButtonFrame(n);
        };
    }
}

}  // namespace wm
