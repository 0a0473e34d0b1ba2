#include "main_window/window_helpers.h"

#include "platform/ui/app.h"

namespace wm {

void CenterForm(ui::Form& frm)
{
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
    return static_cast<ui::Colour>(r.colour) & 0x00FFFFFF;
}

}  // namespace wm
