#include "platform/browser/page_find_form.h"

#include "platform/browser/page_view.h"
#include "platform/ui/host.h"

namespace wm::browser {

PageFindForm::PageFindForm(PageView& view) : Form("frmPageFind"), view_(view)
{
    setCaption(kFindTitle);
    setBorderStyle(wm::ui::BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    // Wide enough for its captions in the Japanese fonts: "上へ" and "下へ" beside their
    // marks, the frame around both; tall enough for the frame's caption above its box.
    setClientSize(5760, 1470);

    lblFind.setCaption("検索する文字列:");
    lblFind.move(120, 195, 1320, 255);
    txtFind.move(1440, 150, 2895, 330);

    chkMatchCase.setCaption("大文字と小文字を区別する");
    chkMatchCase.move(120, 900, 2520, 330);

    fraDirection.setCaption("方向");
    fraDirection.move(2760, 600, 1575, 750);
    optUp.setCaption("上へ");
    optUp.move(120, 360, 660, 300);
    optDown.setCaption("下へ");
    optDown.move(840, 360, 660, 300);

    cmdFindNext.setCaption("次を検索");
    cmdFindNext.move(4500, 150, 1140, 360);
    cmdFindNext.setDefault(true);
    cmdCancel.setCaption("キャンセル");
    cmdCancel.move(4500, 600, 1140, 360);
    cmdCancel.setCancel(true);

    txtFind.Change = [this] { txtFind_Change(); };
    cmdFindNext.Click = [this] { cmdFindNext_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void PageFindForm::Form_Load()
{
    optDown.setValue(true);
    txtFind_Change();
}

void PageFindForm::txtFind_Change()
{
    // Nothing to find in an empty text.
    cmdFindNext.setEnabled(!txtFind.text().empty());
}

void PageFindForm::cmdFindNext_Click()
{
    const std::string text = txtFind.text();
    if (text.empty())
        return;
    if (!view_.findNext(text, chkMatchCase.value() == 1, !optUp.value()))
        wm::ui::MsgBox(kNotFoundMessage, wm::ui::mb::Information, kFindTitle);
}

void PageFindForm::cmdCancel_Click()
{
    unload();
}

}  // namespace wm::browser
