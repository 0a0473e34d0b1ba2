// The incremental lookup: every change of the search box lists the headwords from the typed
// text on and shows their entries; a click in the list shows the page from the clicked entry.
#include "engine/incremental_lookup.h"

#include <memory>

#include "engine/display_styles.h"
#include "engine/lexicon_list.h"
#include "engine/list_settings.h"
#include "engine/messages.h"
#include "engine/result_page.h"
#include "engine/search_state.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "platform/db/db.h"
#include "platform/text/utf8.h"

namespace wm {

// ListWords and ListAutoIDs are refilled only when SuppressChange is 0, so a walk started by a
// click in the list keeps the rows the list already shows and the click's index still finds the
// same AutoID.
std::vector<std::string> ListWords;
std::vector<std::int32_t> ListAutoIDs;

// Brackets are escaped first so that the brackets added for "%" and "_" are not escaped again:
// "a_%[" becomes "a_%[[]", then "a_[%][[]", then "a[_][%][[]". Apostrophes are doubled last so the
// quotes the query wraps round the pattern stay the only ones that end it.
std::string EscapeLikeText(const std::string& text)
{
    std::string out = text::replaceAll(text, "[", "[[]");
    out = text::replaceAll(out, "%", "[%]");
    out = text::replaceAll(out, "_", "[_]");
    return text::replaceAll(out, "'", "''");
}

// Any scope other than 1 takes the WordPhrase = 2 filter. The added "%" makes a prefix match, and
// the ordering lists equal headwords by AutoID. For word "ab", scope 1 and listCount 50 the text
// is "SELECT TOP 50 * FROM Dictionary WHERE WordPhrase = 1 AND Word like 'ab%' ORDER BY Word,
// AutoID ASC".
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

// An empty table means a dictionary without records: the missing-dictionary message says so.
struct EmptyDictionary {};
}  // namespace

void frmFind::txtFind_Change()
{
    // Only search mode 0 looks up as the user types; the list-mode searches keep their list.
    if (SearchMode != 0)
        return;
    const std::string typed = txtFind.text();
    const std::string trimmed = text::trimLeftSpaces(typed);
    // Writing the trimmed text back raises this handler again, so the lookup runs once, on the
    // trimmed text.
    if (trimmed != typed) {
        txtFind.setText(trimmed);  // the change that writing raises does the lookup
        return;
    }
    // An empty box seeks nothing; it clears the list and blanks the page.
    if (trimmed.empty()) {
        List1.clear();
        ShowBlankPage();
        return;
    }
    // SuppressChange is 1 only while List1_Click writes a row's text. In scope 0 the walk then
    // starts at the picked AutoID, so among equal headwords the clicked one comes first. Scopes 1
    // and 2 do nothing here because the click has already written their page.
    if (SuppressChange == 0) {
        if (SearchScope == 0)
            ListWordsDescriptions(trimmed, 0);
        else if (SearchScope == 1 || SearchScope == 2)
            ListWordsDescriptions2(trimmed, 0);
    } else if (SearchScope == 0) {
        ListWordsDescriptions(trimmed, PickedAutoID);
    }
    // Reset so the next typed change lists again.
    SuppressChange = 0;
}

void frmFind::ListWordsDescriptions(const std::string& word, std::int32_t autoID)
{
    StatusBar1.setText("");
    try {
        PageFile::replace(PageFile::headLines());
        // L headwords go into the list and only the first S of them become entries on the page.
        const int L = IncListCount;
        const int S = IncDisplayCount;
        const std::string K = text::trimSpaces(word);
        db::Connection conn(CurrentDicPath);
        auto rs = conn.openTable();
        // An empty table throws before any field of a missing record is read.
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
        if (rs->eof()) {
            List1.clear();  // typed past the last headword: the page on view stays
        } else {
            // The page's first entry is kept for paging.
            PageFirstWord = rs->text("Word");
            PageFirstAutoID = static_cast<std::int32_t>(rs->integer("AutoID"));
            if (SuppressChange == 0) {
                // The arrays get max(0, L) + 1 elements, so a negative count still leaves one
                // blank element.
                ListWords.assign(static_cast<std::size_t>(std::max(0, L) + 1), std::string());
                ListAutoIDs.assign(static_cast<std::size_t>(std::max(0, L) + 1), 0);
                List1.setVisible(false);
                List1.clear();
            }
            std::vector<std::string> lines;
            // With L = 100 and only 3 entries left, the loop lists 3 rows and stops when moveNext
            // reaches the end. With S = 20, only rows 0 to 19 become page lines.
            for (int i = 0; i <= L - 1;) {
                const std::string w = text::trimSpaces(rs->text("Word"));
                if (SuppressChange == 0) {
                    ListWords[static_cast<std::size_t>(i)] = w;
                    ListAutoIDs[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(rs->integer("AutoID"));
                }
                if (i <= S - 1)
                    lines.push_back(entryLineOf(*rs));
                if (SuppressChange == 0)
                    List1.addItem(w);
                rs->moveNext();
                if (rs->eof())
                    break;
                ++i;
            }
            lines.push_back(kPageEnd);
            PageFile::append(lines);
            NavigateToPage();
        }
    } catch (const EmptyDictionary&) {
        DictionaryDatabaseMissingMessage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
    // The list is hidden while it fills and shown again here, after errors too, unless
    // ListBoxHidden is set.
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
    // An index with no stored AutoID is ignored.
    if (index < 0 || index >= static_cast<int>(ListAutoIDs.size()))
        return;
    PickedListIndex = index;
    const std::int32_t picked = ListAutoIDs[static_cast<std::size_t>(index)];
    const std::string row = List1.list(index);
    // In scope 0, PickedAutoID and SuppressChange = 1 let the change raised by the write walk from
    // the picked entry. If the box already holds the row text, the write would raise no change, so
    // the walk is called directly.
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
        // In scopes 1 and 2 the page is written from the picked row first. SuppressChange is then
        // held at 1 while the text is written, so the change handler does not query again.
        ListWordsDescriptions3(PickedListIndex);
        SuppressChange = 1;
        txtFind.setText(text::trimLeftSpaces(row));
        SuppressChange = 0;
    }
}

}  // namespace wm
