#include "engine/settings/list_tooltip.h"

#include <cmath>

namespace wm {

namespace {

// Rounds as the window layer's whole-number conversion does: halves to the even number.
long roundEven(double v)
{
    return std::lrint(v);
}

}  // namespace

std::optional<std::string> ListEntryTooltip(const ListTooltipInput& in)
{
    if (in.button != 0)
        return std::nullopt;
    if (in.outside || in.hitIndex < 0 || in.hitIndex >= in.entryCount)
        return std::string();
    const long itemHeight = roundEven(in.itemHeightPixels * in.twipsPerPixelY);
    const long visibleRows = itemHeight > 0 ? roundEven(in.listHeight - 40) / itemHeight : 0;
    long room = roundEven(in.listWidth - 60);
    if (visibleRows < in.entryCount)
        room -= 250;
    if (in.entryTextWidth > static_cast<double>(room))
        return in.entryText;
    return std::string();
}

}  // namespace wm
