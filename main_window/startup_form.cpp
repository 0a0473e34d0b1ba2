#include "main_window/startup_form.h"

#include "engine/settings/app_files.h"
#include "main_window/frm_find.h"
#include "main_window/splash_picture.h"
#include "main_window/window_helpers.h"
#include "platform/sys/single_instance.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

namespace {
ui::FormInstance<class StartupForm>& instance()
{
    static ui::FormInstance<class StartupForm> inst;
    return inst;
}

}  // namespace

StartupForm::StartupForm() : ui::Form("StartupForm")
{
    setCaption("");
    setBorderStyle(ui::BorderStyle::FixedDialog);
    // No title text and nothing to act on: the window shows no title bar, only its border.
    setControlBox(false);
    setBackColor(0xFFFFFF);
    setClientSize(6720, 3375);
    // The picture fills the client area (drawn 6735 wide, a pixel wider than the window).
    Image1.move(0, 0, 6720, 3375);
    Image1.setPictureSvg(SplashPictureSvg());
    CenterForm(*this);
}

void StartupForm::Form_Load()
{
    if (!sys::acquireInstanceLock()) {
        ui::MsgBox("Wordmoor は既に開かれています。二重起動はできません！", ui::mb::OKOnly | ui::mb::Exclamation,
                   "アプリケーション重複起動エラー");
        DuplicateStart = true;
    }
    ui::setMousePointer(ui::MousePointer::Hourglass);
    show();
    refresh();
    ui::host().sleep(kSplashMilliseconds);
    ui::setMousePointer(ui::MousePointer::Default);
    unload();
}

void StartupForm::Form_Unload(int&)
{
    if (!DuplicateStart)
        frmFind().show();
}

class StartupForm& StartupForm()
{
    return instance().get();
}

void resetStartupForm()
{
    instance().reset();
}

}  // namespace wm
