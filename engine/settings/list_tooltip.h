// The tooltip rule of the word book's and the favourites' lists: an entry too wide for the
// list shows its full text as the list's tooltip while the pointer rests on it.
#pragma once

#include <optional>
#include <string>

namespace wm {

// What the window measures of its list when the pointer moves over it.
struct ListTooltipInput {
    int button = 0;                // mouse buttons held
    int hitIndex = -1;             // the row the list box reports under the pointer
    bool outside = false;          // the list box flags the point as outside its client area
    int entryCount = 0;
    int itemHeightPixels = 0;
    double twipsPerPixelY = 15;
    double listHeight = 0;         // twips
    double listWidth = 0;          // twips
    double entryTextWidth = 0;     // the hit entry's text in the window's font, twips
    std::string entryText;
};

// The list's new tooltip: nullopt while a button is held (it stays as it is); "" when the
// pointer is on no entry or the entry fits; the entry's text when it is wider than the
// list's room (less the scroll bar's when not every entry fits the list's height).
std::optional<std::string> ListEntryTooltip(const ListTooltipInput& in);

}  // namespace wm
