/*
 * Reads the current dictionary's table in its index order, by (Word, AutoID), to serve the
 * headword list and the result page. WalkFromHeadword positions at a typed headword and lists the
 * rows that follow, QueryFilteredHeadwords runs the word-only or phrase-only prefix query,
 * EntryLinesByKey re-seeks each listed key, and WritePageInDictionaryOrder pages back or forward.
 * The walk and the paging both record the page's first entry in PageFirstWord and PageFirstAutoID,
 * and the paging takes that entry as its anchor. Every function opens its own connection. All but
 * EntryLinesByKey start home.html over with its head.
 */
#include "engine/lookup/incremental_lookup.h"

#include <memory>

#include "engine/lookup/result_page.h"
#include "engine/settings/lexicon_list.h"
#include "platform/db/db.h"
#include "platform/text/utf8.h"

namespace wm {

std::vector<std::string> ListWords;
std::vector<std::int32_t> ListAutoIDs;
std::string PageFirstWord;
std::int32_t PageFirstAutoID = 0;

std::string EscapeLikeText(const std::string& text)
{
    std::string out = text::replaceAll(text, "[", "[[]");
    out = text::replaceAll(out, "%", "[%]");
    out = text::replaceAll(out, "_", "[_]");
    return text::replaceAll(out, "'", "''");
}

std::string FilteredIncrementalQuery(const std::string& word, int scope, int listCount)
{
    return std::string("SELECT ") + "TOP " + std::to_string(listCount) +
           (scope == 1 ? " * FROM Dictionary WHERE WordPhrase = 1 AND Word like '"
                       : " * FROM Dictionary WHERE WordPhrase = 2 AND Word like '") +
           EscapeLikeText(word) + "%" + "' ORDER BY Word, AutoID ASC";
}

namespace {
// The entry line of the entry the recordset stands on.
std::string entryLineOf(const db::Recordset& rs)
{
    return EntryLine(rs.text("Word"), rs.text("Pronunciation"), rs.text("Description"), rs.text("Example"));
}
}  // namespace

IncrementalWalk WalkFromHeadword(const std::string& word, std::int32_t autoID, int listCount, int displayCount)
{
    PageFile::replace(PageFile::headLines());
    const int L = listCount;
    const int S = displayCount;
    const std::string K = text::trimSpaces(word);
    db::Connection conn(CurrentDicPath);
    auto rs = conn.openTable();
    // An empty table throws EmptyDictionary before any field of a missing record is read.
    if (rs->eof())
        throw EmptyDictionary{};
    // The dictionary's first headword, typed exactly, starts at its first entry.
    std::int64_t A = autoID;
    if (K == rs->text("Word"))
        A = rs->integer("AutoID");
    rs->seek(K, A, db::SeekOption::BeforeEQ);
    // With no AutoID to match, the seek's position is adjusted: past the end goes back to the
    // first entry, otherwise the walk starts one entry after it.
    if (A == 0) {
        if (rs->eof())
            rs->moveFirst();
        else
            rs->moveNext();
    }
    IncrementalWalk walk;
    // When the walk is past the end, nothing but the head is written and the page anchor is left
    // as it was.
    if (rs->eof()) {
        walk.pastEnd = true;
        return walk;
    }
    PageFirstWord = rs->text("Word");
    PageFirstAutoID = static_cast<std::int32_t>(rs->integer("AutoID"));
    std::vector<std::string> lines;
    // Rows are appended, so the walk returns at most listCount rows with no spare elements.
    // listCount 0 gives no rows and a page with only its end mark. Only the first displayCount
    // rows become page lines.
    for (int i = 0; i <= L - 1;) {
        walk.rows.words.push_back(text::trimSpaces(rs->text("Word")));
        walk.rows.autoIDs.push_back(static_cast<std::int32_t>(rs->integer("AutoID")));
        if (i <= S - 1)
            lines.push_back(entryLineOf(*rs));
        rs->moveNext();
        if (rs->eof())
            break;
        ++i;
    }
    lines.push_back(kPageEnd);
    PageFile::append(lines);
    return walk;
}

HeadwordRows QueryFilteredHeadwords(const std::string& word, int scope, int listCount)
{
    PageFile::replace(PageFile::headLines());
    db::Connection conn(CurrentDicPath);
    auto rs = conn.execute(FilteredIncrementalQuery(word, scope, listCount));
    HeadwordRows rows;
    while (!rs->eof()) {
        // Unlike the walk, the query keeps the headwords untrimmed.
        rows.words.push_back(rs->text("Word"));
        rows.autoIDs.push_back(static_cast<std::int32_t>(rs->integer("AutoID")));
        rs->moveNext();
        // Rows that start again from the table replace those read before.
        if (rs->startedAgain())
            rows = HeadwordRows{};
    }
    return rows;
}

std::vector<std::string> EntryLinesByKey(const std::vector<std::string>& words,
                                         const std::vector<std::int32_t>& autoIDs, int from, int to)
{
    db::Connection conn(CurrentDicPath);
    auto table = conn.openTable();
    std::vector<std::string> lines;
    // from and to are both included: 0 to 19 gives 20 lines, each found by a FirstEQ seek on its
    // own key.
    for (int i = from; i <= to; ++i) {
        table->seek(words[static_cast<std::size_t>(i)], autoIDs[static_cast<std::size_t>(i)], db::SeekOption::FirstEQ);
        lines.push_back(entryLineOf(*table));
    }
    return lines;
}

PagingOutcome WritePageInDictionaryOrder(const std::string& word, std::int32_t autoID, int direction,
                                         int displayCount)
{
    const int S = displayCount;
    PageFile::replace(PageFile::headLines());
    db::Connection conn(CurrentDicPath);
    auto rs = conn.openTable();
    if (rs->eof())
        return PagingOutcome::Nothing;  // an empty dictionary has no pages
    int count = S;
    // Going back, the first entry of the table as anchor ends at AtStart. Otherwise the walk steps
    // back up to S entries. If the start is reached at step j, the page starts at the first entry
    // and holds j entries: with S 20 and the anchor 5th, four steps reach the 1st, the fifth hits
    // the start, and entries 1 to 4 are shown.
    if (direction == 1) {
        rs->moveFirst();
        if (rs->integer("AutoID") == autoID)
            return PagingOutcome::AtStart;
        // From the old first entry; when it is gone, from the entry that now stands in its place.
        rs->seek(word, autoID, db::SeekOption::FirstEQ);
        if (rs->eof())
            rs->seek(word, autoID, db::SeekOption::AfterEQ);
        if (rs->eof())
            rs->moveLast();
        for (int j = 0; j < S; ++j) {
            rs->movePrevious();
            if (rs->bof()) {
                rs->moveFirst();
                count = j;
                break;
            }
        }
    } else if (direction == 2) {
        // Going forward, the last entry as anchor ends at AtEnd. Otherwise the walk steps S
        // entries and, at the end, stops on the last entry. With 30 entries and the anchor 1st, S
        // 20 gives a page from entry 21 that stops at entry 30.
        rs->moveLast();
        if (rs->integer("AutoID") == autoID)
            return PagingOutcome::AtEnd;
        rs->seek(word, autoID, db::SeekOption::FirstEQ);
        int steps = S;
        if (rs->eof()) {
            // The old first entry is gone: count from the entry before its place.
            rs->seek(word, autoID, db::SeekOption::BeforeEQ);
            if (rs->eof()) {
                rs->moveFirst();
                steps = S - 1;
            }
        }
        for (int j = 0; j < steps; ++j) {
            rs->moveNext();
            if (rs->eof()) {
                rs->moveLast();
                break;
            }
        }
    } else {
        return PagingOutcome::Nothing;
    }
    PageFirstWord = rs->text("Word");
    PageFirstAutoID = static_cast<std::int32_t>(rs->integer("AutoID"));
    std::vector<std::string> lines;
    // The page is read from its new first entry for up to count entries, stopping early at the
    // table's end.
    rs->seek(PageFirstWord, PageFirstAutoID, db::SeekOption::FirstEQ);
    for (int i = 0; i < count && !rs->eof(); ++i) {
        lines.push_back(entryLineOf(*rs));
        rs->moveNext();
    }
    lines.push_back(kPageEnd);
    PageFile::append(lines);
    return PagingOutcome::Written;
}

}  // namespace wm
