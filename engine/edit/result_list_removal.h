// Keeping the main window's result in step when the entry editor deletes an entry or
// replaces it by a new row: the entry's records leave the result cache `ListData.dat`, and
// its row leaves the headword list, with the list arrays and the paging state adjusted.
#pragma once

#include <cstdint>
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

struct ResultListRemoval {
    // The rows of the headword list to remove, in this order (highest first).
    std::vector<int> rows;
    // True when the entry was taken out of the list or the cache.
    bool listChanged = false;
};

// Takes the entry with the AutoID out of the main window's result, when the editor was
// opened on a list entry (MstmntOpenMode 1); otherwise does nothing.
// Incremental mode (SearchMode 0): the first element of ListAutoIDs equal to it leaves
// ListAutoIDs and ListWords, and its row goes. List modes: its records leave the cache and
// the paging state follows each of them (FollowRemovedRecord): HitCount drops, the list
// keeps the records it shows, a listed one has its row removed, and the result page keeps
// its place. A failed rewrite of the cache changes nothing.
ResultListRemoval RemoveEntryFromResult(std::int32_t autoID);

}  // namespace wm
