// The entry editor's moves through the dictionary in key order and its search by headword.
#include "dictionary_admin/frm_mstmnt.h"
#include "dictionary_admin/frm_processing.h"
#include "engine/edit/editor_notices.h"
#include "engine/edit/entry_handoff.h"
#include "engine/edit/entry_search.h"
#include "main_window/message_boxes.h"
#include "main_window/notice_box.h"
#include "platform/ui/host.h"

namespace wm {

bool frmMstmnt::SaveBeforeLeaving(const Notice& question, const std::function<void()>& onNo)
{
    EditState = CheckRecordChanged();
    if (EditState == 0)
        return true;
    switch (ShowNotice(question)) {
    case notice::Yes:
        if (ValidateRecordInput() == 1)
            return false;
        return UpdateCurrentRecord() == 0;
    case notice::No:
        if (onNo)
            onNo();
        return true;
    default:
        Text3.setFocus();
        return false;
    }
}

void frmMstmnt::MoveCommand(EntryMove move)
{
    if (!SaveBeforeLeaving(MoveSaveQuestion(), nullptr))
        return;
    Guarded([&] {
        const MovedEntry m = MoveEntry(MstmntWord, MstmntAutoID, move);
        // The entry shown was deleted by another program: say so before stepping on from
        // where it stood.
        if (!m.startFound && (move == EntryMove::Previous || move == EntryMove::Next))
            ShowNotice(EntryGoneNotice());
        if (!m.entry) {
            ShowFirstEntry();  // the table has become empty: add mode
            return;
        }
        DisplayCurrentRecord(*m.entry);
        if (m.pastEnd)
            ShowNotice(move == EntryMove::Previous ? FirstRecordNotice() : LastRecordNotice());
    });
}

void frmMstmnt::Command1_Click()
{
    MoveCommand(EntryMove::First);
}

void frmMstmnt::Command2_Click()
{
    MoveCommand(EntryMove::Previous);
}

void frmMstmnt::Command3_Click()
{
    MoveCommand(EntryMove::Next);
}

void frmMstmnt::Command4_Click()
{
    MoveCommand(EntryMove::Last);
}

void frmMstmnt::Command10_Click()
{
    if (!SaveBeforeLeaving(SearchSaveQuestion(), [this] { CancelEdit(); }))
        return;
    const std::string answer = ui::InputBox(kSearchPrompt, kSearchTitle, "");
    if (answer.empty())
        return;
    setEnabled(false);
    frmProcessing().show(*this);
    ui::DoEvents();
    Guarded([&] {
        if (const auto found = FindEntryByHeadword(answer)) {
            DisplayCurrentRecord(*found);
            return;
        }
        // Shown while the waiting window is still up and the editor disabled.
        ShowNotice(RecordNotFoundNotice());
    });
    frmProcessing().unload();
    setEnabled(true);
    show();
}

}  // namespace wm
