// The font and colour dialog: font, size, colour and attributes of the nine display styles.
#pragma once

#include <array>
#include <memory>

#include "engine/settings/display_styles.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmColorSelect : public ui::Form {
public:
    frmColorSelect();

    ui::Label Label1{this, "Label1"};
    std::array<std::unique_ptr<ui::Label>, kStyleRows> Label0;   // the previews
    std::array<std::unique_ptr<ui::CommandButton>, 11> Command;  // 0..8 "変更", 9 save, 10 close

    std::array<StyleRow, kStyleRows> LoadedStyles;
    int StylesChanged = 0;
    int CloseConfirmed = 0;

    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void SelectFont(int row);
    // The chosen colour, or 0 when the user cancelled.
    ui::Colour SelectColor(bool* cancelled = nullptr);
    void Label1_Click();
    void Command9_Click();
    void Command10_Click();
    void DirtyTest();

private:
    // Writes both files and shows the restart notice when something changed; false
    // (reported) when a file cannot be written.
    bool Save();
    void showRow(int row, const ui::Font& font, ui::Colour colour);
};

class frmColorSelect& frmColorSelect();

}  // namespace wm
