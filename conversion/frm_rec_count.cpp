#include "conversion/frm_rec_count.h"

#include "conversion/frm_data_conv.h"
#include "engine/search/search_state.h"
#include "main_window/window_helpers.h"

namespace wm {

namespace {

ui::FormInstance<class frmRecCount>& instance()
{
    static ui::FormInstance<class frmRecCount> inst;
    return inst;
}

}  // namespace

frmRecCount::frmRecCount() : ui::Form("frmRecCount")
{
    setCaption("");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(5430, 1860);
    Label1.setAlignment(ui::Label::Align::Center);
    Label1.move(240, 240, 5055, 255);
    Label2.setAlignment(ui::Label::Align::Center);
    Label2.move(240, 840, 5055, 255);
    Command1.setCaption("キャンセル");
    Command1.move(2040, 1320, 1335, 375);
    Command1.Click = [this] { Command1_Click(); };
}

void frmRecCount::Form_Load()
{
    CenterForm(*this);
    // An old stop request of the main window's search must not stop this count.
    StopFlag = 0;
}

void frmRecCount::Form_QueryUnload(int& cancel, int unloadMode)
{
    // The run closes the dialog when the count is over. Its close box meanwhile asks for the
    // stop as Cancel does: the count must not go on without a way to stop it.
    if (unloadMode != ui::kUnloadFromCode) {
        Command1_Click();
        cancel = 1;
    }
}

void frmRecCount::Command1_Click()
{
    StopFlag = 1;
    if (frmDataConvExists())
        frmDataConv().setInputsEnabled(true);
}

class frmRecCount& frmRecCount()
{
    return instance().get();
}

bool frmRecCountExists()
{
    return instance().exists();
}

void resetFrmRecCount()
{
    instance().reset();
}

}  // namespace wm
