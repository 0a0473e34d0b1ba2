/*
 * Runs the read-aloud dialog. Command1 pastes the clipboard text, trimmed of surrounding spaces,
 * into the box; Command4 clears the box; Command3 closes the dialog. Command2 passes the box's
 * text through the read-aloud checks and then to the speech character.
 */
#include "main_window/frm_speaking.h"

#include "main_window/reading_aloud.h"
#include "main_window/window_helpers.h"
#include "platform/text/utf8.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

ui::FormInstance<class frmSpeaking>& instance()
{
    static ui::FormInstance<class frmSpeaking> inst;
    return inst;
}

}  // namespace

frmSpeaking::frmSpeaking() : ui::Form("frmSpeaking")
{
    setCaption("英文読み上げ");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    setClientSize(6720, 3135);
    CenterForm(*this);

    Text1.move(120, 120, 6480, 2400);
    Command1.move(120, 2640, 2655, 375);
    Command1.setCaption("クリップボードから貼り付け");
    Command1.setToolTipText("クリップボードの内容をボックスに移動、表示します");
    Command4.move(2895, 2640, 1155, 375);
    Command4.setCaption("クリア");
    Command4.setToolTipText("表示中の内容をクリアします");
    Command2.move(4170, 2640, 1155, 375);
    Command2.setCaption("読み上げ");
    Command2.setToolTipText("表示中の英文を読み上げます");
    Command3.move(5445, 2640, 1155, 375);
    Command3.setCaption("閉じる");
    Command3.setToolTipText("英文読み上げのダイアログを閉じます");

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
}

void frmSpeaking::Command1_Click()
{
    // Without text on the clipboard, the box keeps its contents and the user gets a beep and a
    // message.
    if (ui::clipboardHasText()) {
        Text1.setText(text::trimSpaces(ui::clipboardText()));
        return;
    }
    ui::MessageBeep(ui::beep::Exclamation);
    ui::MsgBox("クリップボードにデータがありません！", ui::mb::Exclamation | ui::mb::OKOnly, "テキストデータなし");
}

void frmSpeaking::Command2_Click()
{
    const std::string text = Text1.text();
    // A failing check returns without speaking; the checks are told that the text comes from this
    // dialog.
    if (!ReadAloudChecksPass(ReadAloudSource::Dialog, text))
        return;
    // Focus returns to the box only when SpeakWithCharacter returns true, so the text can be
    // edited and read again.
    if (SpeakWithCharacter(text))
        Text1.setFocus();
}

void frmSpeaking::Command3_Click()
{
    unload();
}

void frmSpeaking::Command4_Click()
{
    Text1.setText("");
}

class frmSpeaking& frmSpeaking()
{
    return instance().get();
}

}  // namespace wm
