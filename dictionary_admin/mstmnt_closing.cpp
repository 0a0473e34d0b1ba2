// Closing the entry editor: what was typed is offered for saving first, whichever way the
// window closes; then the main window is given back, with its incremental list made whole
// again when entries left it.
#include "dictionary_admin/frm_mstmnt.h"
#include "engine/edit/editor_notices.h"
#include "engine/edit/entry_handoff.h"
#include "engine/search/search_state.h"
#include "main_window/frm_find.h"
#include "main_window/notice_box.h"

namespace wm {

void frmMstmnt::Command9_Click()
{
    if (AddMode == 0) {
        EditState = CheckRecordChanged();
        if (EditState == 0) {
            CloseEditor();
            return;
        }
        switch (ShowNotice(CloseSaveQuestion(true))) {
        case notice::Yes:
            if (ValidateRecordInput() == 1 || UpdateCurrentRecord() == 1)
                return;
            CloseEditor();
            return;
        case notice::No:
            CloseEditor();
            return;
        default:
            Text3.setFocus();
            return;
        }
    }
    if (HasNewRecordInput() == 0) {
        CloseEditor();
        return;
    }
    switch (ShowNotice(CloseAddQuestion(true))) {
    case notice::Yes:
        if (ValidateRecordInput() == 1 || !InsertNewRecordOnClose())
            return;
        CloseEditor();
        return;
    case notice::No:
        CloseEditor();
        return;
    default:
        Text3.setFocus();
        return;
    }
}

void frmMstmnt::CloseEditor()
{
    CloseHandled = 1;
    frmFind().setEnabled(true);
    // A failed unload (nothing in this window cancels one once CloseHandled is set) would
    // leave the editor open; the main window is then disabled again.
    if (!unload())
        frmFind().setEnabled(false);
}

bool frmMstmnt::InsertNewRecordOnClose()
{
    if (!DictionaryLeavesRoom())
        return false;
    EntryValues values = InputValues();
    values.WordPhrase = WordPhraseOfHeadword(Text1.text());
    return Guarded([&] { AddEntry(values); });
}

void frmMstmnt::Form_QueryUnload(int& cancel, int /*unloadMode*/)
{
    if (CloseHandled == 1)
        return;
    if (AddMode == 0) {
        EditState = CheckRecordChanged();
        if (EditState == 0)
            return;
        if (ShowNotice(CloseSaveQuestion(false)) != notice::Yes)
            return;
        if (ValidateRecordInput() == 1 || UpdateCurrentRecord() == 1)
            cancel = 1;
        return;
    }
    if (HasNewRecordInput() == 0)
        return;
    if (ShowNotice(CloseAddQuestion(false)) != notice::Yes)
        return;
    if (ValidateRecordInput() == 1 || !InsertNewRecordOnClose())
        cancel = 1;
}

void frmMstmnt::Form_Unload(int& /*cancel*/)
{
    if (MstmntOpenMode == 1 && SearchMode == 0 && ListChanged == 1) {
        // Each write runs the main window's incremental lookup: the list is made again
        // without the entries that were deleted.
        frmFind().txtFind.setText("");
        frmFind().txtFind.setText(MstmntSearchText);
    }
    frmFind().setEnabled(true);
}

}  // namespace wm
