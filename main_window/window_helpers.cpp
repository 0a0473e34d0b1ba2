/*
 * Implements the shared window helpers. It centres a form from the screen and form sizes, copies a
 * style row's attributes into a font and colour, and gathers pointer, hit and size facts about a
 * list for ListEntryTooltip, which decides the tooltip.
 */
#include "main_window/window_helpers.h"

#include <cmath>

#include "engine/settings/list_tooltip.h"
#include "platform/ui/app.h"

namespace wm {

void CenterForm(ui::Form& frm)
{
    // Float halves keep odd differences exact: a screen 19200 wide and a form 6720 wide give left
    // = 6240.
    const float left = (static_cast<float>(ui::screenWidth()) - static_cast<float>(frm.width())) / 2.0f;
    const float top = (static_cast<float>(ui::screenHeight()) - static_cast<float>(frm.height())) / 2.0f;
    frm.move(left, top);
}

ui::Font StyleRowFont(const StyleRow& r)
{
    ui::Font f;
    f.name = r.fontName;
    f.size = r.fontSize;
    f.bold = r.bold != 0;
    f.italic = r.italic != 0;
    f.strikethrough = r.strikethru != 0;
    f.underline = r.underline != 0;
    return f;
}

ui::Colour StyleRowColour(const StyleRow& r)
{
    // Only the low 24 bits are kept, so anything stored in the top byte of the value is dropped.
    return static_cast<ui::Colour>(r.colour) & 0x00FFFFFF;
}

void UpdateListEntryTooltip(ui::ListBox& list, int button, float x, float y)
{
    // Converts twips to whole pixels because the list's sizes and hit test are in pixels. For
    // example, 300 twips at 15 twips per pixel gives pixel 20.
    const int px = static_cast<int>(std::lround(x / static_cast<float>(ui::twipsPerPixelX())));
    const int py = static_cast<int>(std::lround(y / static_cast<float>(ui::twipsPerPixelY())));
    ListTooltipInput in;
    in.button = button;
    in.outside = px < 0 || py < 0 || px >= list.clientWidthPixels() || py >= list.clientHeightPixels();
    in.hitIndex = in.outside ? -1 : list.itemFromPoint(px, py);
    in.entryCount = list.listCount();
    in.itemHeightPixels = list.itemHeightPixels();
    in.twipsPerPixelY = ui::twipsPerPixelY();
    in.listHeight = list.height();
    in.listWidth = list.width();
    // The entry's text is read only for an index inside the list.
    if (in.hitIndex >= 0 && in.hitIndex < in.entryCount) {
        in.entryText = list.list(in.hitIndex);
        in.entryTextWidth = list.textWidth(in.entryText);
    }
    // When ListEntryTooltip returns nothing, the list keeps its previous tooltip.
    if (const auto tooltip = ListEntryTooltip(in))
        list.setToolTipText(*tooltip);
}

}  // namespace wm
