// Units, codes and small value types of the window layer.
#pragma once

#include <cstdint>
#include <string>

class QColor;

namespace wm::ui {

// Geometry is in twips: 15 twips per pixel. A setter rounds to whole pixels; a getter
// reads back pixels × 15.
inline constexpr int kTwipsPerPixel = 15;
int toPixels(double twips);
inline int toTwips(int pixels) { return pixels * kTwipsPerPixel; }

// Colours are 0x00BBGGRR; 0x80000000 + n is system colour n of the user's scheme.
using Colour = std::uint32_t;
inline constexpr Colour kSystemColour = 0x80000000u;
inline constexpr Colour kInactiveCaption = kSystemColour + 3;
inline constexpr Colour kButtonFace = kSystemColour + 15;
inline constexpr Colour kButtonShadow = kSystemColour + 16;
inline constexpr Colour kGrayText = kSystemColour + 17;
inline constexpr Colour kButtonText = kSystemColour + 18;
inline constexpr Colour kDarkShadow3D = kSystemColour + 21;
inline constexpr Colour kWindowText = kSystemColour + 8;
inline constexpr Colour kWindowBack = kSystemColour + 5;
QColor toQColor(Colour c);
Colour fromQColor(const QColor& c);

// Mouse buttons and shift state as the handlers receive them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
inline constexpr int kShiftMask = 1;
inline constexpr int kCtrlMask = 2;
inline constexpr int kAltMask = 4;

// Key codes of KeyPress (character codes) and KeyDown/KeyUp (virtual keys).
inline constexpr int kKeyBack = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyEscape = 27;
// The code a cut (Ctrl+X) hands to KeyPress: a handler that sets it to 0 keeps the box's text.
inline constexpr int kKeyCut = 24;
inline constexpr int kKeyDelete = 46;
inline constexpr int kKeyF1 = 112;

// A font as the program describes it.
struct Font {
    std::string name = "MS UI Gothic";
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool strikethrough = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

// The mouse pointer: one state for the whole program.
enum class MousePointer { Default, Hourglass };

}  // namespace wm::ui
