// The word-only and phrase-only incremental lookup, the page from a picked row of it, and
// the previous and next pages in dictionary order.
#include <algorithm>

#include "engine/lookup/incremental_lookup.h"
#include "engine/lookup/result_page.h"
#include "engine/search/search_state.h"
#include "engine/settings/list_settings.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

// Fills the list with up to IncListCount headwords of the current scope that match word, then
// writes a page for the first IncDisplayCount of them. ListWords and ListAutoIDs end with one
// spare empty element after the rows; for example, 7 rows give both a size of 8, and
// ListWordsDescriptions3 relies on this. The autoID argument is not used.
void frmFind::ListWordsDescriptions2(const std::string& word, std::int32_t)
{
    StatusBar1.setText("検索中...");
    ui::setMousePointer(ui::MousePointer::Hourglass);
    try {
        List1.clear();
        ShowBlankPage();
        const HeadwordRows rows = QueryFilteredHeadwords(word, SearchScope, IncListCount);
        // The max keeps the slot count at least 1 even when IncListCount is negative.
        const std::size_t listSlots = static_cast<std::size_t>(std::max(0, IncListCount) + 1);
        ListWords.assign(listSlots, std::string());
        ListAutoIDs.assign(listSlots, 0);
        if (rows.words.empty()) {
            ui::setMousePointer(ui::MousePointer::Default);
            StatusBar1.setText("");
            return;
        }
        // The list stays hidden while it fills and is shown again below only when ListBoxHidden is
        // 0.
        List1.setVisible(false);
        const std::size_t n = rows.words.size();
        for (std::size_t i = 0; i < n; ++i) {
            ListWords[i] = rows.words[i];
            ListAutoIDs[i] = rows.autoIDs[i];
            List1.addItem(ListWords[i]);
        }
        ListWords.resize(n + 1);
        ListAutoIDs.resize(n + 1);
        // With IncDisplayCount 30 and 12 rows, m is 12 and the page covers rows 0 to 11.
        const int m = std::min(IncDisplayCount, static_cast<int>(n));
        std::vector<std::string> lines = EntryLinesByKey(ListWords, ListAutoIDs, 0, m - 1);
        lines.push_back(kPageEnd);
        PageFile::append(lines);
        NavigateToPage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
    if (ListBoxHidden == 0)
        List1.setVisible(true);
    ui::setMousePointer(ui::MousePointer::Default);
    StatusBar1.setText("");
}

// Writes the page for the listed rows starting at index. The page file is reset to its head lines
// before the entries are appended.
void frmFind::ListWordsDescriptions3(int index)
{
    StatusBar1.setText("");
    try {
        ShowBlankPage();
        PageFile::replace(PageFile::headLines());
        // The count excludes the spare element: 13 rows give a size of 14, so the last listed row
        // is 12. With index 10 and IncDisplayCount 30, last is 12.
        const int lastListed = static_cast<int>(ListAutoIDs.size()) - 2;
        const int last = std::min(index + IncDisplayCount - 1, lastListed);
        std::vector<std::string> lines = EntryLinesByKey(ListWords, ListAutoIDs, index, last);
        lines.push_back(kPageEnd);
        PageFile::append(lines);
        NavigateToPage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
}

// Writes the page before or after the entry in dictionary order, as direction chooses. At either
// end of the data a box reports it and the page view keeps its page; Nothing changes nothing.
void frmFind::ListWordsDescriptions5(const std::string& word, std::int32_t autoID, int direction)
{
    StatusBar1.setText("");
    try {
        switch (WritePageInDictionaryOrder(word, autoID, direction, IncDisplayCount)) {
        case PagingOutcome::AtStart:
            ui::MessageBeep(ui::beep::Exclamation);
            ui::MsgBox("データの先頭に到達しました！", ui::mb::Exclamation | ui::mb::OKOnly, "見出し語内容");
            break;
        case PagingOutcome::AtEnd:
            ui::MessageBeep(ui::beep::Exclamation);
            ui::MsgBox("データの末尾に到達しました！", ui::mb::Exclamation | ui::mb::OKOnly, "見出し語内容");
            break;
        case PagingOutcome::Written:
            NavigateToPage();
            break;
        case PagingOutcome::Nothing:
            break;
        }
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
}

}  // namespace wm
