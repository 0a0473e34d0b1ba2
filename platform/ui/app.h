// Program-wide services of the window layer: start-up of the layer, the mouse pointer,
// the screen, the clipboard, simulated key strokes.
#pragma once

#include <string>

#include "platform/ui/types.h"

namespace wm::ui {

// Installs the input routing (disabled forms, press/release pairing) and Qt's Japanese
// translations. The QApplication must exist. Safe to call more than once.
void initialise();

// Whether Qt's own Japanese texts are in use (the buttons and captions of the input box and
// of the file, folder and colour dialogs, a text box's context menu). They come from the
// translations Qt ships (Debian package qt6-translations-l10n); without them Qt's standard
// dialogs speak English. The file it loads, for messages.
bool qtTranslationsLoaded();
std::string qtTranslationsFile();

// The mouse pointer over the whole program.
MousePointer mousePointer();
void setMousePointer(MousePointer p);

// Shows the hourglass for its lifetime and restores the default pointer on every way out.
class HourglassCursor {
public:
    HourglassCursor() { setMousePointer(MousePointer::Hourglass); }
    ~HourglassCursor() { setMousePointer(MousePointer::Default); }
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};

// The screen, in twips, and twips per pixel.
int screenWidth();
int screenHeight();
int twipsPerPixelX();
int twipsPerPixelY();
// Tests may pretend another screen size (pixels); 0 restores the real one.
void setScreenSizeOverride(int widthPixels, int heightPixels);

// Plain text on the clipboard.
bool clipboardHasText();
std::string clipboardText();
void setClipboardText(const std::string& t);

}  // namespace wm::ui
