/*
 * Edits the display styles held in StyleTable. Form_Load shows each row's font and colour in a
 * preview label and keeps a copy of the rows in LoadedStyles. Each 変更 button opens the host's font
 * dialog for its row and writes the choice straight into StyleTable. DirtyTest compares the table
 * with that copy and sets StylesChanged, which Save, the close button and Form_QueryUnload read to
 * decide whether to ask or to announce a restart. The main window is disabled from load to unload.
 */
#include "main_window/frm_color_select.h"

#include <cmath>

#include "engine/settings/app_files.h"
#include "main_window/frm_find.h"
#include "main_window/message_boxes.h"
#include "main_window/window_helpers.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

ui::FormInstance<class frmColorSelect>& instance()
{
    static ui::FormInstance<class frmColorSelect> inst;
    return inst;
}

}  // namespace

frmColorSelect::frmColorSelect() : ui::Form("frmColorSelect")
{
    setCaption("フォントと色の設定");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    setClientSize(4320, 4110);
    CenterForm(*this);
    // As tall as its caption in the Japanese fonts, a pixel higher than drawn so that it ends
    // above the first preview (150, 120, 1215, 195 cut the caption's lower part).
    Label1.move(150, 105, 1260, 255);
    Label1.setCaption("現在の設定値：");
    Label1.setBackStyleOpaque(true);
    Label1.Click = [this] { Label1_Click(); };
    // Row i's preview and its 変更 button share the top 360 + 360 × i (row 0 at 360, row 1 at 720);
    // i is captured by value, so each button calls SelectFont with its own row.
    for (int i = 0; i < kStyleRows; ++i) {
        Label0[static_cast<std::size_t>(i)] = std::make_unique<ui::Label>(this, "Label0(" + std::to_string(i) + ")");
        auto& l = *Label0[static_cast<std::size_t>(i)];
        l.move(120, 360 + 360 * i, 3015, 300);
        l.setCaption(kStyleCaptions[static_cast<std::size_t>(i)]);
        l.setBackStyleOpaque(true);
        l.setBackColor(ui::kWindowBack);
        Command[static_cast<std::size_t>(i)] = std::make_unique<ui::CommandButton>(this, "Command" + std::to_string(i));
        auto& c = *Command[static_cast<std::size_t>(i)];
        c.move(3240, 360 + 360 * i, 975, 300);
        c.setCaption("変更");
        c.Click = [this, i] { SelectFont(i); };
    }
    // Save and close take slots 9 and 10 of Command, after the style rows, and sit side by side at
    // 3720.
    Command[9] = std::make_unique<ui::CommandButton>(this, "Command9");
    Command[9]->move(2160, 3720, 975, 300);
    Command[9]->setCaption("保存");
    Command[9]->Click = [this] { Command9_Click(); };
    Command[10] = std::make_unique<ui::CommandButton>(this, "Command10");
    Command[10]->move(3240, 3720, 975, 300);
    Command[10]->setCaption("閉じる");
    Command[10]->Click = [this] { Command10_Click(); };
}

void frmColorSelect::showRow(int row, const ui::Font& font, ui::Colour colour)
{
    auto& l = *Label0[static_cast<std::size_t>(row)];
    l.setFont(font);
    l.setForeColor(colour);
}

void frmColorSelect::Form_Load()
{
    frmFind().setEnabled(false);
    // Reset on every load, so a close that was confirmed when the dialog was shown before does not
    // skip the question this time.
    CloseConfirmed = 0;
    for (int i = 0; i < kStyleRows; ++i) {
        const StyleRow& r = StyleTable[static_cast<std::size_t>(i)];
        showRow(i, StyleRowFont(r), StyleRowColour(r));
        // This copy is the baseline for DirtyTest and what the No answer restores.
        LoadedStyles[static_cast<std::size_t>(i)] = r;
    }
}

void frmColorSelect::SelectFont(int row)
{
    StyleRow& r = StyleTable[static_cast<std::size_t>(row)];
    ui::FontDialogRequest request;
    request.initial.font = StyleRowFont(r);
    request.initial.colour = StyleRowColour(r);
    // The colour list speaks Japanese, as the rest of the dialog does.
    for (const NamedColour& c : NamedColours())
        request.colours.emplace_back(static_cast<ui::Colour>(c.value), c.japaneseName);
    const auto chosen = ui::host().fontDialog(request);
    if (!chosen)
        return;
    showRow(row, chosen->font, chosen->colour);
    // StyleTable changes at once; only LoadedStyles still holds the values to go back to.
    r.fontName = chosen->font.name;
    // Whole points, a half going to the even neighbour: 10.5 gives 10, 11.5 gives 12.
    r.fontSize = static_cast<std::int16_t>(std::nearbyint(chosen->font.size));
    r.colour = static_cast<std::int32_t>(chosen->colour);
    // Each attribute is stored as -1 when on and 0 when off.
    r.bold = chosen->font.bold ? -1 : 0;
    r.italic = chosen->font.italic ? -1 : 0;
    r.strikethru = chosen->font.strikethrough ? -1 : 0;
    r.underline = chosen->font.underline ? -1 : 0;
}

ui::Colour frmColorSelect::SelectColor(bool* cancelled)
{
    // The dialog starts from 0xFF0000. A cancel gives no value, which is returned as 0, so only
    // the cancelled flag tells a cancel apart from a chosen colour 0.
    const auto chosen = ui::host().colourDialog(0xFF0000);
    if (cancelled)
        *cancelled = !chosen;
    return chosen.value_or(0);
}

void frmColorSelect::Label1_Click()
{
    bool cancelled = false;
    const ui::Colour c = SelectColor(&cancelled);
    if (!cancelled)  // a cancelled dialog leaves the label's colour as it was
        Label1.setBackColor(c);
}

void frmColorSelect::DirtyTest()
{
    // Any one row that differs from its copy under StyleRow's operator== sets the flag to 1.
    StylesChanged = 0;
    for (int i = 0; i < kStyleRows; ++i)
        if (!(StyleTable[static_cast<std::size_t>(i)] == LoadedStyles[static_cast<std::size_t>(i)]))
            StylesChanged = 1;
}

bool frmColorSelect::Save()
{
    // The font file is written before the HTML header. An exception from either is reported and
    // returns false before LoadedStyles is updated, so the edits still count as unsaved.
    try {
        SaveFontDefiFile(FontDefiFileName);
        CreateHTMLHeaderFromStyles();
    } catch (const std::exception& e) {
        UnexpectedErrorMessage(errorInfo(e));
        return false;
    }
    // After both writes succeed, the copy follows the table, so a later DirtyTest finds nothing
    // changed.
    LoadedStyles = StyleTable;
    // Save does not call DirtyTest itself: callers must run it first, or this reads a stale flag.
    if (StylesChanged == 1) {
        ui::MessageBeep(ui::beep::Asterisk);
        ui::MsgBox("変更された設定はアプリケーションを一度閉じて、\r\n再起動した際に有効となります。",
                   ui::mb::Information | ui::mb::OKOnly, "変更有効時の確認");
    }
    return true;
}

void frmColorSelect::Command9_Click()
{
    // DirtyTest runs first so that Save knows whether to show the restart notice.
    DirtyTest();
    Save();
}

void frmColorSelect::Command10_Click()
{
    DirtyTest();
    if (StylesChanged == 1) {
        ui::MessageBeep(ui::beep::Exclamation);
        const int answer = ui::MsgBox("設定が変更されています。閉じる前に変更した内容で保存しますか？",
                                      ui::mb::YesNoCancel | ui::mb::Question, "保存確認");
        if (answer == ui::mb::Yes) {
            if (!Save())
                return;  // the dialog stays open
        } else if (answer == ui::mb::No) {
            // No discards the edits by putting the loaded copy back before closing.
            StyleTable = LoadedStyles;
        } else {
            // Cancel leaves the dialog open with the edits kept.
            return;
        }
    }
    // Set before unloading, so Form_QueryUnload returns at once instead of asking the same
    // question again.
    CloseConfirmed = 1;
    unload();
}

void frmColorSelect::Form_QueryUnload(int& cancel, int)
{
    // Command10 has already asked about saving.
    if (CloseConfirmed == 1)
        return;
    DirtyTest();
    if (StylesChanged == 0)
        return;
    ui::MessageBeep(ui::beep::Exclamation);
    const int answer = ui::MsgBox("設定が変更されています。閉じる前に変更した内容で保存しますか？",
                                  ui::mb::YesNoCancel | ui::mb::Question, "保存確認");
    if (answer == ui::mb::Yes) {
        // cancel = 1 keeps the form open when saving fails or when the user picks Cancel.
        if (!Save())
            cancel = 1;
    } else if (answer == ui::mb::No) {
        StyleTable = LoadedStyles;
    } else {
        cancel = 1;
    }
}

void frmColorSelect::Form_Unload(int&)
{
    frmFind().setEnabled(true);
}

class frmColorSelect& frmColorSelect()
{
    return instance().get();
}

}  // namespace wm
