/*
 * Converts the window layer's twips to pixels, and its 0x00BBGGRR colour numbers (system colours
 * included) to QColor and back.
 */
#include "platform/ui/types.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <cmath>

namespace wm::ui {

int toPixels(double twips)
{
    // Rounds to the nearest pixel: 22 twips are 1.47 px, giving 1, and 23 twips are 1.53 px,
    // giving 2.
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QColor toQColor(Colour c)
{
    if (c & kSystemColour) {
        const QPalette pal = QApplication::palette();
        // Only the low byte picks the system colour. Each case maps to a role in the application's
        // current palette, and numbers with no case fall back to the window colour.
        switch (c & 0xFF) {
        case 3:   // inactive caption
            return pal.color(QPalette::Inactive, QPalette::Highlight);
        case 5:   // window background
            return pal.color(QPalette::Base);
        case 8:   // window text
            return pal.color(QPalette::Text);
        case 15:  // button face
            return pal.color(QPalette::Window);
        case 16:  // button shadow
            return pal.color(QPalette::Mid);
        case 17:  // grey (disabled) text
            return pal.color(QPalette::Disabled, QPalette::WindowText);
        case 18:  // button text
            return pal.color(QPalette::ButtonText);
        case 20:  // 3-D highlight
            return pal.color(QPalette::Light);
        case 21:  // 3-D dark shadow
            return pal.color(QPalette::Shadow);
        case 22:  // 3-D light
            return pal.color(QPalette::Midlight);
        default:
            return pal.color(QPalette::Window);
        }
    }
    // Red is the low byte: 0x0000FF gives (255, 0, 0) and 0xFF0000 gives (0, 0, 255).
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

Colour fromQColor(const QColor& c)
{
    // This is the inverse of the plain-colour branch: alpha is dropped and the system bit is never
    // set, so a palette colour comes back as its RGB value.
    return static_cast<Colour>(c.red()) | (static_cast<Colour>(c.green()) << 8) | (static_cast<Colour>(c.blue()) << 16);
}

}  // namespace wm::ui
