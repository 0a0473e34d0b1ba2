// 閉じる of the dictionary settings dialog: after a change, lexicons.dat is rewritten from
// LexiconList and read back, and the main window's result view is reset.
#include "dictionary_admin/frm_dic_list.h"

#include "engine/errors.h"
#include "engine/settings/app_files.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/lexicon_selector.h"
#include "main_window/message_boxes.h"
#include "main_window/result_view.h"
#include "platform/text/file_io.h"

namespace wm {

void frmDicList::ButtonQuit_Click()
{
    if (DicListDirty == 0) {
        frmFind().setEnabled(true);
        unload();
        return;
    }
    try {
        // The file is replaced whole: a failed write leaves the old file as it was.
        if (!SaveLexiconFile(LexiconFileName))
            text::removeRegularFile(GetAppFilePath(LexiconFileName));  // every entry was deleted
        // The reload rebuilds the list without its freed slots, refills the selector and
        // makes the flagged (or the first) entry current.
        DicRegistered = LoadLexiconFile(LexiconFileName);
    } catch (const std::exception& e) {
        // LexiconList in memory is untouched; the dialog stays open, so the user may close
        // it again once the folder can be written (or leave by the close box).
        UnexpectedErrorMessage(errorInfo(e));
        return;
    }
    ResetSearchResultView();
    frmFind().setEnabled(true);
    unload();
}

}  // namespace wm
