// The toolbar's picture buttons: a press of any mouse button draws the sunken frame and
// runs the button's command at once.
#include "engine/search/condition_search.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "engine/settings/speech_settings.h"
#include "main_window/frm_find.h"
#include "main_window/frm_speaking.h"
#include "main_window/message_boxes.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

void frmFind::ToolbarMouseDown(int pictureNo)
{
    DrawPressedFrame(Picture(pictureNo));
    switch (pictureNo) {
    case 1:  // incremental mode
        IncrementalCommand(false);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: {
        // The list modes, in the order of their pictures.
        static constexpr int kMode[] = {0, 0, 1, 2, 3, 6, 4, 5};
        ListModeCommand(kMode[pictureNo]);
        break;
    }
    case 8:  // the wildcard builder
        mnuWildCardBuilder_Click();
        break;
    case 9:  // the word book
        mnuHistory_Click();
        break;
    case 10:  // read aloud: the pop-up menu at the pointer
        popupMenu(*mPopup);
        break;
    case 11:  // copy the page's selection
        WebBrowser1.copy();
        break;
    case 12:
        PasteIntoSearchBox();
        break;
    case 13:  // find in the page, with the page view's own find window
        WebBrowser1.setFocus();
        WebBrowser1.showFindDialog();
        break;
    case 16:  // the compound-search builder
        mnuAddSearchCondition_Click();
        break;
    case 28:  // the read-aloud window
        if (UseSpeech == 1) {
            ShowReadAloudWindow();
        } else {
            ui::MsgBox("「英文発音機能を使用しない」を選択、またはキャラクタ ファイルが未設定です！\r\n\r\n"
                       "メニューバーから [ツール] ＞ [キャラクタの設定] を選択して設定をおこなってください。",
                       ui::mb::Exclamation | ui::mb::OKOnly, "英文発音機能未設定");
        }
        break;
    default:
        break;
    }
}

void frmFind::PasteIntoSearchBox()
{
    if (RefusedWhileSearching())
        return;
    if (!ui::clipboardHasText())
        return;
    // A search box that takes no input (no dictionary is registered) cannot be pasted into.
    if (!txtFind.enabled()) {
        DictionaryNotSetMessage();
        return;
    }
    try {
        txtFind.setText(text::trimSpaces(ui::clipboardText()));
    } catch (const std::exception& e) {
        UnexpectedErrorMessage(errorInfo(e));
    }
}

void frmFind::ShowReadAloudWindow()
{
    frmSpeaking().showModal(*this);
}

}  // namespace wm
