// Keeping the main window's result in step when the entry editor deletes an entry or
// replaces it by a new row: the entry's records leave the result cache `ListData.dat`, and
// its row leaves the headword list, with the list arrays and the paging state adjusted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wm {

inline constexpr const char* kListDataTempFileName = "ListData_TMP.dat";

// Rewrites `ListData.dat` without the records whose AutoIDText, read as a whole number,
// equals autoID; the other records keep their order and bytes. The new file is written to
// `ListData_TMP.dat` and renamed over the old one, so a failed rewrite (thrown as the file
// error) keeps the old file. The 0-based positions of the removed records in the old file,
// in ascending order. A missing cache has nothing to remove and stays missing.
std::vector<std::int32_t> RemoveListDataRecords(std::int32_t autoID);

// The position, from 0, of the last removed record, or -1 when no record carried the AutoID.
std::int32_t DeleteRandomFileRec(std::int32_t autoID);

// What the headword list of a list-mode result shows after a removal.
enum class ResultListView {
    Kept,          // the rows left of those it showed
    ListPage,      // they are all gone: the list page ListFirst to ListLast, to be read in
    NoHitsLeft,    // no hit is left: an empty list, no paging, a blank page
};

struct ResultListRemoval {
    // The rows of the headword list to remove, in this order (highest first).
    std::vector<int> rows;
    // True when the entry was taken out of the list or the cache.
    bool listChanged = false;
    ResultListView view = ResultListView::Kept;
    // The status text afterwards, when it changes: the counts a shown status named.
    std::optional<std::string> statusText;
};

// Takes the entry with the AutoID out of the main window's result, when the editor was
// opened on a list entry (MstmntOpenMode 1); otherwise does nothing. `statusShown` is the
// status bar's text.
// Incremental mode (SearchMode 0): the first element of ListAutoIDs equal to it leaves
// ListAutoIDs and ListWords, and its row goes. List modes: its records leave the cache and
// the paging state follows each of them (FollowRemovedRecord): HitCount drops, the list
// keeps the records it shows, a listed one has its row removed, and the result page keeps
// its place. Then, when no hit is left, the no-hit state ("該当する見出し語は見つかりません
// でした。"); when the rows shown are all gone, the previous list page (the first page read
// again when there is none before), with the list's status text; otherwise a status that
// named the counts (the hits found, the hits of a stopped search, the list's range) names
// them as they are now. A failed rewrite of the cache changes nothing.
ResultListRemoval RemoveEntryFromResult(std::int32_t autoID, const std::string& statusShown = "");

}  // namespace wm
