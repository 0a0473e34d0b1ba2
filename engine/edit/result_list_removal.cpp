/*
 * Takes a deleted or replaced entry out of the main window's search result. RemoveListDataRecords
 * filters the cache file's fixed-length records by the AutoID each holds and rewrites the file
 * through a temporary one. RemoveEntryFromResult uses it in list modes, or edits ListAutoIDs and
 * ListWords directly in incremental mode, and then adjusts the paging and the status text. The
 * count texts are captured before the removal, so a status that named the old counts can be
 * matched and replaced.
 */
#include "engine/edit/result_list_removal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/edit/entry_handoff.h"
#include "engine/errors.h"
#include "engine/lookup/incremental_lookup.h"
#include "engine/search/condition_search.h"
#include "engine/search/list_mode_pages.h"
#include "engine/search/result_cache.h"
#include "engine/search/result_paging.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "engine/settings/list_settings.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"

namespace wm {

namespace {

// The number an AutoIDText holds: its leading decimal digits (none reads as 0).
std::int64_t autoIdOf(const std::string& record)
{
    // The AutoID field follows the headword field: the bytes from kListDataWordWidth to the end of
    // the record. strtoll reads the leading number and stops at the first byte that cannot
    // continue it, so trailing padding is ignored.
    const std::string digits = record.substr(kListDataWordWidth, kListDataRecLength - kListDataWordWidth);
    return std::strtoll(digits.c_str(), nullptr, 10);
}

// The status texts that name the counts of a list-mode result, for the counts as they are.
std::vector<std::string> countTexts()
{
    return {HitsStatusText(HitCount), SearchStoppedStatusText(HitCount), ListRangeStatusText()};
}

}  // namespace

std::vector<std::int32_t> RemoveListDataRecords(std::int32_t autoID)
{
    const std::string path = GetAppFilePath(kListDataFileName);
    const std::string tempPath = GetAppFilePath(kListDataTempFileName);
    std::vector<std::int32_t> removed;
    // With no cache there is nothing to filter, and a leftover temporary file is removed anyway.
    if (!text::fileExists(path)) {
        text::removeRegularFile(tempPath);
        return removed;
    }
    std::string error;
    const auto records = text::readRecords(path, kListDataRecLength);
    if (!records)
        throwFileError(path, "検索結果を読み込めません");
    std::string kept;
    kept.reserve(records->size() * kListDataRecLength);
    for (std::size_t i = 0; i < records->size(); ++i) {
        const std::string& rec = (*records)[i];
        // Every matching record is removed, not just the first. Positions are counted from 0 in
        // the old file, so removed comes out ascending.
        if (autoIdOf(rec) == autoID)
            removed.push_back(static_cast<std::int32_t>(i));
        else
            kept += rec;
    }
    if (!text::writeFileThrough(path, tempPath, kept, &error))
        throwFileError(path, "検索結果を保存できません");
    return removed;
}

std::int32_t DeleteRandomFileRec(std::int32_t autoID)
{
    const auto removed = RemoveListDataRecords(autoID);
    // The last of the removed positions: records 3 and 7 removed gives 7.
    return removed.empty() ? -1 : removed.back();
}

ResultListRemoval RemoveEntryFromResult(std::int32_t autoID, const std::string& statusShown)
{
    ResultListRemoval out;
    // Only an editor opened from a list row has a row to take out.
    if (MstmntOpenMode != 1)
        return out;
    if (SearchMode == 0) {
        // In incremental mode only the first matching AutoID leaves the list.
        const auto it = std::find(ListAutoIDs.begin(), ListAutoIDs.end(), autoID);
        if (it == ListAutoIDs.end())
            return out;
        const auto i = static_cast<std::size_t>(it - ListAutoIDs.begin());
        ListAutoIDs.erase(it);
        // The bound check keeps ListWords from being erased past its end when it is shorter than
        // ListAutoIDs.
        if (i < ListWords.size())
            ListWords.erase(ListWords.begin() + static_cast<std::ptrdiff_t>(i));
        out.rows.push_back(static_cast<int>(i));
        out.listChanged = true;
        return out;
    }
    // Captured before the cache changes, because following each removed record changes the counts
    // these texts name.
    const std::vector<std::string> before = countTexts();
    const auto removed = RemoveListDataRecords(autoID);
    // From the last record down, so the numbers of the records still to handle hold.
    for (auto p = removed.rbegin(); p != removed.rend(); ++p) {
        // FollowRemovedRecord takes the record's number counted from 1, hence the +1. It gives a
        // row only when that record was listed.
        if (const auto row = FollowRemovedRecord(*p + 1))
            out.rows.push_back(*row);
        out.listChanged = true;
    }
    if (!out.listChanged)
        return out;
    // HitCount drops once per record followed; at zero the result is empty.
    if (HitCount <= 0) {
        out.view = ResultListView::NoHitsLeft;
        out.statusText = kNoHitsStatusText;
        return out;
    }
    if (ListLast < ListFirst) {
        // The rows shown are all gone: the page before them, or the first page again, which
        // the records after them moved into.
        if (!PreviousListPage())
            ListLast = std::min(ListFirst + CondListCount - 1, HitCount);
        out.view = ResultListView::ListPage;
        out.statusText = ListRangeStatusText();
        return out;
    }
    const std::vector<std::string> after = countTexts();
    // Matching is by position, so the text shown is replaced by the same kind of text with the new
    // counts. A status that matches none is left alone, and statusText stays empty.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (statusShown == before[i]) {
            out.statusText = after[i];
            break;
        }
    return out;
}

}  // namespace wm
