// Small helpers every window uses: placing a window, and the font and colour of a display
// style as a control shows them.
#pragma once

#include "engine/settings/display_styles.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/types.h"

namespace wm {

// Moves the window to the centre of the screen (a window larger than the screen gets a
// negative position); its size stays.
void CenterForm(ui::Form& frm);

// The font and text colour of a style row, as a control shows them (each attribute on when
// its value is not 0).
ui::Font StyleRowFont(const StyleRow& r);
ui::Colour StyleRowColour(const StyleRow& r);

// The tooltip of a list of entries (the word book's and the favourites' lists) for the
// pointer at (x, y), twips, with the mouse buttons held: an entry too wide for the list
// shows its whole text.
void UpdateListEntryTooltip(ui::ListBox& list, int button, float x, float y);

}  // namespace wm
