// The entry editor's writes: Save with its input check, the rewrite of a changed entry (in
// place, or as a new row when its headword changed), Add, Undo, Delete, and keeping the
// main window's result list in step when an entry goes.
#include "dictionary_admin/frm_mstmnt.h"
#include "engine/edit/editor_notices.h"
#include "engine/edit/entry_handoff.h"
#include "engine/edit/entry_search.h"
#include "engine/edit/result_list_removal.h"
#include "engine/paths/path_rules.h"
#include "engine/settings/lexicon_list.h"
#include "engine/search/condition_search.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "main_window/message_boxes.h"
#include "main_window/notice_box.h"
#include "platform/text/utf8.h"

namespace wm {

// ------------------------------------------------------------------ Save

void frmMstmnt::Command6_Click()
{
    // In edit mode (AddMode 0) the shown entry is rewritten, and in add mode a new row is added.
    // LeaveAddMode is reached only after a successful write: a refusal, a failed check or a failed
    // write returns early and keeps the mode and the typed text.
    if (AddMode == 0) {
        // This must be refreshed before UpdateCurrentRecord, which reads EditState to choose
        // between a new row (2) and a rewrite in place (any other value).
        EditState = CheckRecordChanged();
        if (ShowNotice(SaveQuestion()) != notice::Yes) {
            Text3.setFocus();
            return;
        }
        if (ValidateRecordInput() == 1)
            return;
        if (UpdateCurrentRecord() == 1)
            return;
    } else {
        if (ShowNotice(SaveNewQuestion()) != notice::Yes) {
            Text1.setFocus();
            return;
        }
        if (ValidateRecordInput() == 1)
            return;
        if (!AddNewRecord())
            return;  // still in add mode, with the typed entry
    }
    LeaveAddMode();
}

// Returns 1 to refuse and 0 to accept. A headword of only spaces is always refused. An empty
// translation is refused only when the user answers No, so any other answer lets it through.
int frmMstmnt::ValidateRecordInput()
{
    if (text::trimSpaces(Text1.text()).empty()) {
        ShowNotice(HeadwordRequiredNotice());
        Text1.setFocus();
        return 1;
    }
    if (text::trimSpaces(Text3.text()).empty()) {
        if (ShowNotice(EmptyTranslationQuestion()) == notice::No) {
            Text3.setFocus();
            return 1;
        }
    }
    return 0;
}

// True when the database name passes the length check. When that check refuses, it shows its own
// message box through the prompt.
bool frmMstmnt::DictionaryLeavesRoom()
{
    MessageBoxPrompt prompt;
    return !paths::RefuseTooLongDatabaseName(EditedDictionaryWords(CurrentDicName), CurrentDicPath, prompt);
}

// Returns 0 on success and 1 on any refusal or failure. Command6_Click and SaveBeforeLeaving treat
// 1 as staying on the current entry.
int frmMstmnt::UpdateCurrentRecord()
{
    if (!DictionaryLeavesRoom())
        return 1;
    const EntryValues values = InputValues();
    if (EditState == 2) {
        // The headword changed: the entry becomes a new row.
        bool exists = false;
        if (!Guarded([&] { exists = HeadwordExists(values.Word); }))
            return 1;
        if (exists && ShowNotice(DuplicateHeadwordQuestion()) != notice::Yes) {
            Text1.setFocus();
            return 1;
        }
        // The old row's AutoID, before the new row's takes its place.
        const std::int32_t oldAutoID = MstmntAutoID;
        std::optional<EntryRecord> added;
        // MstmntWord and MstmntAutoID still name the shown row here, so ReplaceEntry can find it.
        // An empty result means no row matched that key.
        if (!Guarded([&] { added = ReplaceEntry(MstmntWord, MstmntAutoID, values); }))
            return 1;
        if (!added) {
            EntryGone();
            return 1;
        }
        // Committed: now the list and the cache lose the old row.
        RemoveEntryFromResultList(oldAutoID);
        DisplayCurrentRecord(*added);
        // Enables the move and search buttons, the same set AddNewRecord enables after an add.
        for (ui::CommandButton* b : {&Command1, &Command2, &Command3, &Command4, &Command10})
            b->setEnabled(true);
        return 0;
    }
    // In place: the row is found by the key it had when shown.
    std::optional<EntryRecord> stored;
    if (!Guarded([&] { stored = UpdateEntry(MstmntWord, MstmntAutoID, values); }))
        return 1;
    if (!stored) {
        EntryGone();
        return 1;
    }
    DisplayCurrentRecord(*stored);
    return 0;
}

// Used when a write finds no row under the shown key. The fallback to the first entry runs inside
// Guarded, like the other database calls.
void frmMstmnt::EntryGone()
{
    ShowNotice(EntryGoneNotice());
    Guarded([&] { ShowFirstEntry(); });
}

// Returns false, staying in add mode with the typed entry, when the name check refuses or Guarded
// reports a failure.
bool frmMstmnt::AddNewRecord()
{
    if (!DictionaryLeavesRoom())
        return false;
    const EntryValues values = InputValues();
    std::optional<EntryRecord> added;
    if (!Guarded([&] { added = AddEntry(values); }))
        return false;
    DisplayCurrentRecord(*added);
    for (ui::CommandButton* b : {&Command1, &Command2, &Command3, &Command4, &Command10})
        b->setEnabled(true);
    return true;
}

// Returns 1 as soon as any of the four boxes holds a character other than a space, else 0.
int frmMstmnt::HasNewRecordInput()
{
    for (const ui::TextBox* box : {&Text1, &Text2, &Text3, &Text4})
        if (!text::trimSpaces(box->text()).empty())
            return 1;
    return 0;
}

// ------------------------------------------------------------------ Add, Undo, Delete

void frmMstmnt::Command5_Click()
{
    // Pending edits are settled first. A cancel or a failed save leaves the editor on the current
    // entry.
    if (!SaveBeforeLeaving(AddSaveQuestion(), nullptr))
        return;
    Text1.setFocus();
    EnterAddMode();
}

void frmMstmnt::Command7_Click()
{
    CancelEdit();
}

void frmMstmnt::Command8_Click()
{
    if (ShowNotice(DeleteQuestion()) != notice::Yes) {
        Text3.setFocus();
        return;
    }
    if (!DictionaryLeavesRoom())
        return;
    bool deleted = false;
    // A false result means no row matched the shown key, which is handled like an entry removed
    // elsewhere.
    if (!Guarded([&] { deleted = DeleteEntry(MstmntWord, MstmntAutoID); }))
        return;
    if (!deleted) {
        EntryGone();
        return;
    }
    // MstmntAutoID still holds the deleted row's ID, because nothing has been displayed since the
    // delete.
    RemoveEntryFromResultList(MstmntAutoID);
    Guarded([&] {
        if (IsDictionaryEmpty()) {
            Text1.setFocus();
            EnterAddMode();
            return;
        }
        // The entry that follows the deleted key in key order is shown. When there is none, the
        // first entry is shown instead.
        if (const auto next = EntryAfter(MstmntWord, MstmntAutoID))
            DisplayCurrentRecord(*next);
        else
            ShowFirstEntry();
        Text3.setFocus();
    });
}

// ------------------------------------------------------------------ the main window's list

void frmMstmnt::RemoveEntryFromResultList(std::int32_t autoID)
{
    Guarded([&] {
        auto& main = frmFind();
        // RemoveEntryFromResult decides, from the AutoID and the current status text, which list
        // rows go and how the result view changes. Rows outside the list's present range are
        // skipped.
        const ResultListRemoval removal = RemoveEntryFromResult(autoID, main.StatusBar1.text());
        auto& list = main.List1;
        for (int row : removal.rows)
            if (row >= 0 && row < list.listCount())
                list.removeItem(row);
        if (removal.listChanged)
            ListChanged = 1;
        switch (removal.view) {
        case ResultListView::Kept:
            break;
        case ResultListView::ListPage:
            FillWordList(ListFirst, ListLast);
            break;
        case ResultListView::NoHitsLeft:
            // As after a search that finds nothing.
            list.clear();
            main.ShowBlankPage();
            // Hides the four paging pictures that SearchHeadwords shows for list and content
            // paging.
            for (int n : {14, 15, 17, 18})
                main.Picture(n).setVisible(false);
            break;
        }
        // The status bar keeps its text unless the removal supplies a new one.
        if (removal.statusText)
            main.StatusBar1.setText(*removal.statusText);
    });
}

}  // namespace wm
