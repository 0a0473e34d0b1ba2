// The headword list and result pages of the list-mode searches, the list's handlers and
// the four list-mode paging buttons.
#include <cmath>

#include "engine/edit/entry_handoff.h"
#include "engine/lookup/incremental_lookup.h"
#include "engine/search/condition_search.h"
#include "engine/search/list_mode_pages.h"
#include "engine/search/result_cache.h"
#include "engine/search/result_paging.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "main_window/main_window_state.h"
#include "main_window/message_boxes.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

// An error is reported instead of being thrown. StopFlag is cleared on both paths, so a stop asked
// for during the page write does not end the next search at once.
void WriteResultPage(std::int32_t first, std::int32_t last)
{
    ui::HourglassCursor hourglass;
    try {
        WriteCachedResultPage(first, last);
        frmFind().NavigateToPage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
    StopFlag = 0;
}

// If reading the cache throws, the list keeps its old rows. Either way the list is shown again,
// unless the user has hidden it (ListBoxHidden 1).
void FillWordList(std::int32_t first, std::int32_t last)
{
    auto& f = frmFind();
    try {
        const std::vector<std::string> words = CachedHeadwords(first, last);
        f.List1.setVisible(false);
        f.List1.clear();
        for (const std::string& w : words)
            f.List1.addItem(w);
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
    if (ListBoxHidden != 1)
        f.List1.setVisible(true);
}

// A row index counts from the top of the page on view. With ListFirst 101, a click on the third
// row (index 2) writes the result page from record 103 and makes 103 the result-page start. An
// index of -1 (no row) does nothing.
void frmFind::List1_ClickInListMode()
{
    const int index = List1.listIndex();
    if (index < 0)
        return;
    const std::int32_t r = ListFirst + index;
    WriteResultPage(r, ListLast);
    SetResultPageStart(r);
}

// In incremental mode (SearchMode 0) the key is the row's trimmed text plus the AutoID kept at the
// same index. In list modes the key is cache record ListFirst + index. Either way the entry is
// looked up again, so a deletion made since the search is caught before the editor opens.
void frmFind::List1_DblClick()
{
    if (SearchRunning)
        return;
    const int index = List1.listIndex();
    if (index < 0)
        return;
    ListDataRec key;
    try {
        if (SearchMode == 0) {
            // Rows without a stored AutoID are ignored.
            if (index >= static_cast<int>(ListAutoIDs.size()))
                return;
            MstmntWord = text::trimSpaces(List1.list(index));
            MstmntAutoID = ListAutoIDs[static_cast<std::size_t>(index)];
            MstmntSearchText = txtFind.text();
            key = {MstmntWord, MstmntAutoID};
        } else {
            CacheReader cache;
            const std::int32_t r = ListFirst + index;
            // Records past the cache's count are ignored.
            if (r > cache.count())
                return;
            key = cache.read(r);
        }
        EntryReader entries;
        const auto e = entries.find(key);
        if (!e) {
            ui::MessageBeep(ui::beep::Exclamation);
            ui::MsgBox("この見出し語は検索後に削除されたため存在しません！", ui::mb::Exclamation | ui::mb::OKOnly, "削除");
            return;
        }
        // The editor opens on the entry as the dictionary holds it now.
        MstmntWord = e->word;
        MstmntAutoID = e->autoID;
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
        return;
    }
    // The Open menu command sets 0 here, and a double-click sets 1.
    MstmntOpenMode = 1;
    if (ShowEntryEditor)
        ShowEntryEditor();
}

// Only Esc (27) acts; it clears the search.
void frmFind::List1_KeyPress(int& keyAscii)
{
    if (keyAscii != 27)
        return;
    ClearSearch();
}

// A call during a search only marks the clear. AfterSearch calls this again once SearchHeadwords
// has returned. In list modes the paging buttons are hidden and the result cache file is deleted.
void frmFind::ClearSearch()
{
    if (SearchRunning) {
        // Stop the running search first; the clearing follows once it has ended.
        StopFlag = 1;
        ClearAfterSearch = true;
        return;
    }
    txtFind.setText("");
    List1.clear();
    ShowBlankPage();
    StatusBar1.setText("Ready");
    txtFind.setFocus();
    if (SearchMode != 0) {
        for (int n : {14, 15, 17, 18})
            Picture(n).setVisible(false);
        text::removeRegularFile(GetAppFilePath(kListDataFileName));
    }
}

void frmFind::List1_MouseMove(int, int, float x, float y)
{
    ArrangeListAndBrowser();
    // Mouse positions arrive in twips. At 15 twips per pixel, 1500 twips becomes pixel 100.
    const int px = static_cast<int>(std::lround(x)) / ui::twipsPerPixelX();
    const int py = static_cast<int>(std::lround(y)) / ui::twipsPerPixelY();
    const bool inClient = px >= 0 && py >= 0 && px < List1.clientWidthPixels() && py < List1.clientHeightPixels();
    // The tip is cleared outside the client area and on an empty list.
    if (!inClient || List1.listCount() == 0) {
        List1.setToolTipText("");
        return;
    }
    int row = List1.itemFromPoint(px, py);
    if (row < 0)
        row = List1.listCount() - 1;  // below the last row: the nearest row is the last
    List1.setToolTipText(List1.list(row));
}

// Buttons 14 and 15 page the headword list, and 17 and 18 page the result content. The pressed
// frame is drawn even during a search, but the paging is not.
void frmFind::ListPagingMouseDown(int pictureNo)
{
    DrawPressedFrame(Picture(pictureNo));
    if (SearchRunning)
        return;
    auto atBound = [](const char* text, const char* title) {
        ui::MessageBeep(ui::beep::Exclamation);
        ui::MsgBox(text, ui::mb::Exclamation | ui::mb::OKOnly, title);
    };
    switch (pictureNo) {
    case 14:
        // At the first page the message shows, yet the list is refilled and the status rewritten
        // anyway.
        if (!PreviousListPage())
            atBound("該当データの先頭に到達しました！", "見出し語リスト");
        FillWordList(ListFirst, ListLast);
        StatusBar1.setText(ListRangeStatusText());
        break;
    case 15: {
        // At the end the same page is read again and the status text stays.
        const bool moved = NextListPage();
        if (!moved)
            atBound("該当データの末尾に到達しました！", "見出し語リスト");
        FillWordList(ListFirst, ListLast);
        if (moved)
            StatusBar1.setText(ListRangeStatusText());
        break;
    }
    case 17:
        // The result page is rewritten only when it actually moved.
        if (!NextResultPage())
            atBound("該当データの末尾に到達しました！", "見出し語内容");
        else
            WriteResultPage(ContentFirst, ContentLast);
        break;
    case 18:
        if (!PreviousResultPage())
            atBound("該当データの先頭に到達しました！", "見出し語内容");
        else
            WriteResultPage(ContentFirst, ContentLast);
        break;
    default:
        break;
    }
}

}  // namespace wm
