// The word-only and phrase-only incremental lookup, the page from a picked row of it, and
// the previous and next pages in dictionary order.
#include <memory>

#include "engine/incremental_lookup.h"
#include "engine/lexicon_list.h"
#include "engine/list_settings.h"
#include "engine/messages.h"
#include "engine/result_page.h"
#include "engine/search_state.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "platform/db/db.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

namespace {
// Joins the current row's four text fields into one entry line of the page.
std::string entryLineOf(const db::Recordset& rs)
{
    return EntryLine(rs.text("Word"), rs.text("Pronunciation"), rs.text("Description"), rs.text("Example"));
}

// The entry lines of the given rows, each sought by its key.
void appendRows(db::TableRecordset& rs, int from, int to, std::vector<std::string>& lines)
{
    // Both ends are inclusive, and a to below from adds no line, as when m is 0. Each row is found
    // again by its key from the list arrays.
    for (int i = from; i <= to; ++i) {
        rs.seek(ListWords[static_cast<std::size_t>(i)], ListAutoIDs[static_cast<std::size_t>(i)], db::SeekOption::FirstEQ);
        lines.push_back(entryLineOf(rs));
    }
}
}  // namespace

// Fills the headword list from the word-only or phrase-only query for SearchScope, then writes the
// first IncDisplayCount of those entries to the page and shows it.
void frmFind::ListWordsDescriptions2(const std::string& word, std::int32_t)
{
    StatusBar1.setText("検索中...");
    ui::setMousePointer(ui::MousePointer::Hourglass);
    try {
        List1.clear();
        ShowBlankPage();
        // The page is reset to its head lines before any query, so an error or an empty result
        // leaves a page with no entries.
        PageFile::replace(PageFile::headLines());
        std::size_t n = 0;
        {
            db::Connection conn(CurrentDicPath);
            auto rs = conn.execute(FilteredIncrementalQuery(word, SearchScope, IncListCount));
            // The arrays are sized one past IncListCount, with a negative count taken as 0, and
            // later cut to n + 1. Either way they hold one slot more than the rows listed, and
            // ListWordsDescriptions3 relies on that.
            ListWords.assign(static_cast<std::size_t>(std::max(0, IncListCount) + 1), std::string());
            ListAutoIDs.assign(static_cast<std::size_t>(std::max(0, IncListCount) + 1), 0);
            // This return skips the cleanup after the try block, so the pointer and status are
            // reset here.
            if (rs->eof()) {
                ui::setMousePointer(ui::MousePointer::Default);
                StatusBar1.setText("");
                return;
            }
            // The list is hidden while it fills; it is shown again after the try block unless
            // ListBoxHidden is set.
            List1.setVisible(false);
            for (; !rs->eof(); rs->moveNext(), ++n) {
                ListWords[n] = rs->text("Word");
                ListAutoIDs[n] = static_cast<std::int32_t>(rs->integer("AutoID"));
                List1.addItem(ListWords[n]);
            }
            ListWords.resize(n + 1);
            ListAutoIDs.resize(n + 1);
        }
        // The query's connection closes at the end of the block, before a second connection opens
        // the table for the key seeks.
        db::Connection conn(CurrentDicPath);
        auto table = conn.openTable();
        // For example, IncDisplayCount 20 with 7 rows listed shows 7 entries.
        const int m = std::min(IncDisplayCount, static_cast<int>(n));
        std::vector<std::string> lines;
        appendRows(*table, 0, m - 1, lines);
        lines.push_back(kPageEnd);
        PageFile::append(lines);
        NavigateToPage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
    // This also runs after an error, so a list hidden for filling comes back.
    if (ListBoxHidden == 0)
        List1.setVisible(true);
    ui::setMousePointer(ui::MousePointer::Default);
    StatusBar1.setText("");
}

void frmFind::ListWordsDescriptions3(int index)
{
    StatusBar1.setText("");
    try {
        ShowBlankPage();
        PageFile::replace(PageFile::headLines());
        // The arrays hold one slot past the listed rows, so the last listed index is the size
        // minus 2: 7 rows give size 8 and last index 6.
        const int lastListed = static_cast<int>(ListAutoIDs.size()) - 2;
        // For example, index 3, IncDisplayCount 20 and 7 rows listed show rows 3 to 6.
        const int last = std::min(index + IncDisplayCount - 1, lastListed);
        db::Connection conn(CurrentDicPath);
        auto table = conn.openTable();
        std::vector<std::string> lines;
        appendRows(*table, index, last, lines);
        lines.push_back(kPageEnd);
        PageFile::append(lines);
        NavigateToPage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
}

// Builds the previous page (direction 1) or the next page (direction 2) of S entries in dictionary
// order, from the key of the current page's first entry. The new first entry is stored in
// PageFirstWord and PageFirstAutoID. Any other direction returns once the page is reset to its
// head lines.
void frmFind::ListWordsDescriptions5(const std::string& word, std::int32_t autoID, int direction)
{
    const int S = IncDisplayCount;
    StatusBar1.setText("");
    try {
        PageFile::replace(PageFile::headLines());
        db::Connection conn(CurrentDicPath);
        auto rs = conn.openTable();
        if (rs->eof())
            return;  // an empty dictionary has no pages
        int count = S;
        if (direction == 1) {
            rs->moveFirst();
            // When the dictionary's first row is the page's first entry, no page lies before it.
            // Only the AutoID is compared.
            if (rs->integer("AutoID") == autoID) {
                ui::MessageBeep(ui::beep::Exclamation);
                ui::MsgBox("データの先頭に到達しました！", ui::mb::Exclamation | ui::mb::OKOnly, "見出し語内容");
                return;
            }
            // From the old first entry; when it is gone, from the entry that now stands in its place.
            rs->seek(word, autoID, db::SeekOption::FirstEQ);
            if (rs->eof())
                rs->seek(word, autoID, db::SeekOption::AfterEQ);
            if (rs->eof())
                rs->moveLast();
            // Steps back up to S rows. Running off the start lands on the first row and shortens
            // the page to the steps taken: with S 20 and 5 rows before, count becomes 5.
            for (int j = 0; j < S; ++j) {
                rs->movePrevious();
                if (rs->bof()) {
                    rs->moveFirst();
                    count = j;
                    break;
                }
            }
        } else if (direction == 2) {
            rs->moveLast();
            // When the dictionary's last row is the page's first entry, no page follows.
            if (rs->integer("AutoID") == autoID) {
                ui::MessageBeep(ui::beep::Exclamation);
                ui::MsgBox("データの末尾に到達しました！", ui::mb::Exclamation | ui::mb::OKOnly, "見出し語内容");
                return;
            }
            rs->seek(word, autoID, db::SeekOption::FirstEQ);
            int steps = S;
            if (rs->eof()) {
                // The old first entry is gone: count from the entry before its place.
                rs->seek(word, autoID, db::SeekOption::BeforeEQ);
                if (rs->eof()) {
                    rs->moveFirst();
                    // Nothing lies before the gone key, so the first row stands where it was and
                    // already counts as one step; S − 1 more steps follow.
                    steps = S - 1;
                }
            }
            // A step past the end stops on the last row, so the next page starts there and holds
            // only that entry.
            for (int j = 0; j < steps; ++j) {
                rs->moveNext();
                if (rs->eof()) {
                    rs->moveLast();
                    break;
                }
            }
        } else {
            return;
        }
        PageFirstWord = rs->text("Word");
        PageFirstAutoID = static_cast<std::int32_t>(rs->integer("AutoID"));
        std::vector<std::string> lines;
        rs->seek(PageFirstWord, PageFirstAutoID, db::SeekOption::FirstEQ);
        // Reads up to count entries from the new first entry and stops early at the end of the
        // table.
        for (int i = 0; i < count && !rs->eof(); ++i) {
            lines.push_back(entryLineOf(*rs));
            rs->moveNext();
        }
        lines.push_back(kPageEnd);
        PageFile::append(lines);
        NavigateToPage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
}

}  // namespace wm
