/*
 * Builds the untitled waiting window with two centred lines of text and keeps one instance of it,
 * made on first use through frmProcessing() and destroyed at once by resetFrmProcessing().
 */
#include "dictionary_admin/frm_processing.h"

#include "main_window/window_helpers.h"

namespace wm {

namespace {
// A function-local static, so every accessor below works on the same instance.
ui::FormInstance<class frmProcessing>& instance()
{
    static ui::FormInstance<class frmProcessing> inst;
    return inst;
}
}  // namespace

class frmProcessing& frmProcessing()
{
    return instance().get();
}

bool frmProcessingExists()
{
    return instance().exists();
}

void resetFrmProcessing()
{
    instance().reset();
}

frmProcessing::frmProcessing() : ui::Form("frmProcessing")
{
    setCaption("");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    // No title text and nothing to act on: the window shows no title bar, only its border.
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(4680, 1245);
    ui::Font font;
    font.name = "ＭＳ Ｐゴシック";
    font.size = 9;
    Label1.setFont(font);
    Label1.setAlignment(ui::Label::Align::Center);
    Label1.setCaption("検索中です．．．");
    // Each label spans the whole 4680-twip client width, so centring the caption centres it in the
    // window.
    Label1.move(0, 360, 4680, 255);
    Label2.setFont(font);
    Label2.setAlignment(ui::Label::Align::Center);
    Label2.setCaption("しばらくお待ちください．．．");
    Label2.move(0, 660, 4680, 255);
    CenterForm(*this);
}

}  // namespace wm
