// The incremental lookup: every change of the search box lists the headwords from the typed
// text on and shows their entries; a click in the list shows the page from the clicked entry.
#include <algorithm>

#include "engine/lookup/incremental_lookup.h"
#include "engine/lookup/result_page.h"
#include "engine/search/search_state.h"
#include "engine/settings/list_settings.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"
#include "platform/text/utf8.h"

namespace wm {

void frmFind::txtFind_Change()
{
    if (SearchMode != 0)
        return;
    const std::string typed = txtFind.text();
    const std::string trimmed = text::trimLeftSpaces(typed);
    if (trimmed != typed) {
        txtFind.setText(trimmed);  // the change that writing raises does the lookup
        return;
    }
    if (trimmed.empty()) {
        List1.clear();
        ShowBlankPage();
        return;
    }
    if (SuppressChange == 0) {
        if (SearchScope == 0)
            ListWordsDescriptions(trimmed, 0);
        else if (SearchScope == 1 || SearchScope == 2)
            ListWordsDescriptions2(trimmed, 0);
    } else if (SearchScope == 0) {
        ListWordsDescriptions(trimmed, PickedAutoID);
    }
    SuppressChange = 0;
}

void frmFind::ListWordsDescriptions(const std::string& word, std::int32_t autoID)
{
    StatusBar1.setText("");
    try {
        const IncrementalWalk walk = WalkFromHeadword(word, autoID, IncListCount, IncDisplayCount);
        if (walk.pastEnd) {
            List1.clear();  // typed past the last headword: the page on view stays
        } else {
            if (SuppressChange == 0) {
                const std::size_t listSlots = static_cast<std::size_t>(std::max(0, IncListCount) + 1);
                ListWords.assign(listSlots, std::string());
                ListAutoIDs.assign(listSlots, 0);
                std::copy(walk.rows.words.begin(), walk.rows.words.end(), ListWords.begin());
                std::copy(walk.rows.autoIDs.begin(), walk.rows.autoIDs.end(), ListAutoIDs.begin());
                List1.setVisible(false);
                List1.clear();
                for (const std::string& w : walk.rows.words)
                    List1.addItem(w);
            }
            NavigateToPage();
        }
    } catch (const EmptyDictionary&) {
        DictionaryDatabaseMissingMessage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
    if (ListBoxHidden == 0)
        List1.setVisible(true);
}

void frmFind::List1_Click()
{
    if (SearchMode != 0) {
        List1_ClickInListMode();
        return;
    }
    const int index = List1.listIndex();
    if (index < 0 || index >= static_cast<int>(ListAutoIDs.size()))
        return;
    PickedListIndex = index;
    const std::int32_t picked = ListAutoIDs[static_cast<std::size_t>(index)];
    const std::string row = List1.list(index);
    if (SearchScope == 0) {
        SuppressChange = 1;
        PickedAutoID = picked;
        if (txtFind.text() == row) {
            ListWordsDescriptions(txtFind.text(), PickedAutoID);
            SuppressChange = 0;
        } else {
            txtFind.setText(text::trimLeftSpaces(row));
            SuppressChange = 0;  // also when the write changed nothing and raised no change
        }
    } else if (SearchScope == 1 || SearchScope == 2) {
        ListWordsDescriptions3(PickedListIndex);
        SuppressChange = 1;
        txtFind.setText(text::trimLeftSpaces(row));
        SuppressChange = 0;
    }
}

}  // namespace wm
