// The headword list and result pages of the list-mode searches, the list's handlers and
// the four list-mode paging buttons.
#include "engine/list_mode_pages.h"

#include <memory>

#include "engine/app_files.h"
#include "engine/condition_search.h"
#include "engine/incremental_lookup.h"
#include "engine/lexicon_list.h"
#include "engine/list_settings.h"
#include "engine/messages.h"
#include "engine/result_page.h"
#include "engine/search_state.h"
#include "engine/entry_editor_handoff.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "platform/db/db.h"
#include "platform/text/case_fold.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "platform/text/utf8.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

// The style number becomes the span's ID sty<n>. The text is escaped with HtmlEscape before it is
// wrapped.
std::string span(int style, const std::string& plain)
{
    return "<SPAN ID=sty" + std::to_string(style) + ">" + HtmlEscape(plain) + "</SPAN>";
}

// The character position (from 0) of the first occurrence of `what` in `in`, letter case
// ignored; npos when there is none.
std::size_t findChars(const std::string& in, const std::string& what)
{
    const std::size_t byte = text::findFolded(in, what);
    // The byte offset from the folded search becomes a count of characters, because the charLeft
    // and charSubstr helpers count characters. A match after two 3-byte UTF-8 characters turns
    // byte 6 into position 2.
    return byte == std::string::npos ? std::string::npos : text::charCount(in.substr(0, byte));
}

// A field with the first occurrence of `t` marked in sty6: [base: prefix + before][sty6][base: after].
std::string markedField(int base, const std::string& prefix, const std::string& field, const std::string& t)
{
    // An empty search text marks nothing: the prefix and the whole field go into the base style.
    const std::size_t p = t.empty() ? std::string::npos : findChars(field, t);
    if (p == std::string::npos)
        return span(base, prefix + field);
    // The marked part is cut from the field, so it keeps the field's letter case. For field "Apple
    // pie" and t "apple", p is 0 and len is 5, giving sty6 "Apple" and base " pie". The prefix
    // always stays in the unmarked first span.
    const std::size_t len = text::charCount(t);
    return span(base, prefix + text::charLeft(field, p)) + span(6, text::charSubstr(field, p, len)) +
           span(base, text::charSubstr(field, p + len));
}

// The headword span: the search text as typed, in sty5, where the mode says it stands;
// a headword in which it does not stand there is written plain.
std::string headwordSpans(const std::string& w)
{
    const std::string& s = SearchWord;
    const std::size_t ws = text::charCount(w), ss = text::charCount(s);
    // Mode 1 checks the start, mode 2 any position and mode 3 the end, with letter case folded.
    // The sty5 span shows SearchWord itself: for mode 1, "app" against "apple" gives sty5 "app"
    // then sty1 "le", and mode 3 with "le" gives sty1 "app" then sty5 "le".
    switch (SearchMode) {
    case 1:
        if (ss <= ws && text::compareFolded(text::charLeft(w, ss), s) == 0)
            return span(5, s) + span(1, text::charRight(w, ws - ss));
        break;
    case 2: {
        const std::size_t p = findChars(w, s);
        // An empty search text would match at position 0, so it falls through to the plain
        // headword.
        if (p != std::string::npos && !s.empty())
            return span(1, text::charLeft(w, p)) + span(5, s) + span(1, text::charSubstr(w, p + ss));
        break;
    }
    case 3:
        if (ss <= ws && text::compareFolded(text::charRight(w, ss), s) == 0)
            return span(1, text::charLeft(w, ws - ss)) + span(5, s);
        break;
    default:
        break;
    }
    return span(1, w);
}

// Reads entries of the current dictionary by their cache keys: sought by (headword, AutoID);
// when that misses (a headword with characters Shift-JIS cannot hold comes back from the
// cache with "?"), by its AutoID, which is unique. nullopt when the entry is gone.
class EntryReader {
public:
    // One connection and one open table serve every find of a page, so a page loop does not reopen
    // the dictionary for each record.
    EntryReader() : conn_(CurrentDicPath), table_(conn_.openTable()) {}

    std::optional<EntryFields> find(const ListDataRec& key)
    {
        table_->seek(key.Word, key.AutoID, db::SeekOption::FirstEQ);
        if (!table_->eof())
            return fieldsOf(*table_);
        auto byId = conn_.execute("SELECT TOP 1 * FROM Dictionary WHERE AutoID = " + std::to_string(key.AutoID));
        if (!byId->eof())
            return fieldsOf(*byId);
        return std::nullopt;
    }

private:
    static EntryFields fieldsOf(const db::Recordset& rs)
    {
        return {rs.text("Word"), rs.text("Pronunciation"), rs.text("Description"), rs.text("Example"),
                static_cast<std::int32_t>(rs.integer("AutoID"))};
    }
    db::Connection conn_;
    std::unique_ptr<db::TableRecordset> table_;
};

// The cache, read by record number; a record past its real end is never read.
class CacheReader {
public:
    // The record count is taken once, when the file is opened; reads beyond it are left to the
    // callers' bounds.
    CacheReader()
    {
        const std::string path = GetAppFilePath(kListDataFileName);
        if (!file_.open(path, kListDataRecLength))
            throwFileError(path, "検索結果を読み込めません");
        count_ = static_cast<std::int32_t>(file_.count());
    }
    std::int32_t count() const { return count_; }
    ListDataRec read(std::int32_t n) { return decodeListDataRec(file_.read(static_cast<std::uint64_t>(n))); }

private:
    text::RecordFile file_;
    std::int32_t count_ = 0;
};

// The no-current-row error a missing cache entry gives, as the database reports it.
[[noreturn]] void entryMissing()
{
    // A cache key whose entry is gone is reported as the database's own no-current-row error, with
    // that error's code and text.
    throw db::Error(db::kErrNoCurrentRow,
                    "BOF と EOF のいずれかが True になっているか、または現在のレコードが削除されています。"
                    "要求された操作には、現在のレコードが必要です。");
}

}  // namespace

// The fields are trimmed before marking. Mode 4 marks SearchWord in the translation and mode 5
// marks it in the example. The condition modes 1, 2, 3 and 6 mark MeaningText when CondFlags is 1
// or 3 and ExampleText when it is 2 or 3, so 3 marks both. The example label is added only for a
// non-empty example, and the pronunciation is bracketed only when present.
std::string HighlightedEntryLine(const std::string& word, const std::string& pronunciation,
                                 const std::string& description, const std::string& example)
{
    const std::string W = text::trimSpaces(word);
    const std::string D = text::trimSpaces(description);
    const std::string E = text::trimSpaces(example);
    const std::string P = text::trimSpaces(pronunciation);
    const std::string X = E.empty() ? "" : "【用例】 ";
    const bool conditions = SearchMode == 1 || SearchMode == 2 || SearchMode == 3 || SearchMode == 6;
    std::string translation;
    if (SearchMode == 4)
        translation = markedField(3, "", D, SearchWord);
    else if (conditions && (CondFlags == 1 || CondFlags == 3))
        translation = markedField(3, "", D, MeaningText);
    else
        translation = span(3, D);
    std::string exampleSpans;
    if (SearchMode == 5)
        exampleSpans = markedField(4, X, E, SearchWord);
    else if (conditions && (CondFlags == 2 || CondFlags == 3))
        exampleSpans = markedField(4, X, E, ExampleText);
    else
        exampleSpans = span(4, X + E);
    return EntryLineSpans(headwordSpans(W), P.empty() ? "" : " [" + HtmlEscape(P) + "]", translation, exampleSpans);
}

std::string ListRangeStatusText()
{
    return "検索条件に該当する" + std::to_string(HitCount) + "件の見出し語中、" + std::to_string(ListFirst) + "件目から" +
           std::to_string(ListLast) + "件目までを見出し語リストボックス内に表示中．．．";
}

void WriteResultPage(std::int32_t first, std::int32_t last)
{
    ui::HourglassCursor hourglass;
    try {
        PageFile::replace(PageFile::headLines());
        EntryReader entries;
        CacheReader cache;
        // The page holds at most CondDisplayCount records and never goes past the cache. With
        // first 21, last 100 and CondDisplayCount 20, span is 19 and end is 40. With first 95,
        // last 100 and a cache of 97 records, end is 97.
        const std::int32_t span = std::min(last - first, CondDisplayCount - 1);
        const std::int32_t end = std::min(first + span, cache.count());
        std::vector<std::string> lines;
        for (std::int32_t r = first; r <= end; ++r) {
            const auto e = entries.find(cache.read(r));
            // A single gone entry abandons the whole page: the error is reported and the page is
            // not shown.
            if (!e)
                entryMissing();
            lines.push_back(HighlightedEntryLine(e->word, e->pronunciation, e->description, e->example));
        }
        lines.push_back(kPageEnd);
        PageFile::append(lines);
        frmFind().NavigateToPage();
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
    // StopFlag is cleared after an error too, since this line follows the catch.
    StopFlag = 0;
}

void FillWordList(std::int32_t first, std::int32_t last)
{
    auto& f = frmFind();
    try {
        EntryReader entries;
        CacheReader cache;
        f.List1.setVisible(false);
        f.List1.clear();
        // Unlike the page, the list has no CondDisplayCount cap; only the cache's end limits it.
        const std::int32_t end = std::min(last, cache.count());
        for (std::int32_t r = first; r <= end; ++r) {
            const auto e = entries.find(cache.read(r));
            if (!e)
                entryMissing();
            f.List1.addItem(e->word);
        }
    } catch (const std::exception& e) {
        ReportDictionaryError(e);
    }
    // The list is shown again even when filling failed part way, unless ListBoxHidden is 1.
    if (ListBoxHidden != 1)
        f.List1.setVisible(true);
}

void frmFind::List1_ClickInListMode()
{
    const int index = List1.listIndex();
    if (index < 0)
        return;
    // The row index plus ListFirst is the cache record number: with ListFirst 101, row 4 is record
    // 105. ContentFirst then makes the content paging buttons page from that record.
    const std::int32_t r = ListFirst + index;
    WriteResultPage(r, ListLast);
    ContentFirst = r;
}

void frmFind::List1_DblClick()
{
    // A double click is ignored while a search runs.
    if (SearchRunning)
        return;
    const int index = List1.listIndex();
    if (index < 0)
        return;
    ListDataRec key;
    try {
        if (SearchMode == 0) {
            if (index >= static_cast<int>(ListAutoIDs.size()))
                return;
            MstmntWord = text::trimSpaces(List1.list(index));
            MstmntAutoID = ListAutoIDs[static_cast<std::size_t>(index)];
            MstmntSearchText = txtFind.text();
            // In mode 0 the key comes from the listed row and its stored AutoID; in the list modes
            // it is read from the cache record.
            key = {MstmntWord, MstmntAutoID};
        } else {
            CacheReader cache;
            const std::int32_t r = ListFirst + index;
            // A row past the cache's last record opens nothing.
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
        // After an error the editor is not opened.
        return;
    }
    MstmntOpenMode = 1;
    if (ShowEntryEditor)
        ShowEntryEditor();
}

void frmFind::List1_KeyPress(int& keyAscii)
{
    // Only Escape (27) clears the search.
    if (keyAscii != 27)
        return;
    ClearSearch();
}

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
    // In the list modes the four paging pictures are hidden and that search's cache file is
    // deleted.
    if (SearchMode != 0) {
        for (int n : {14, 15, 17, 18})
            Picture(n).setVisible(false);
        text::removeFile(GetAppFilePath(kListDataFileName));
    }
}

void frmFind::List1_MouseMove(int, int, float x, float y)
{
    ArrangeListAndBrowser();
    // The pointer position arrives in twips and is turned into pixels for the hit test; outside
    // the client area or on an empty list the tooltip is cleared.
    const int px = static_cast<int>(std::lround(x)) / ui::twipsPerPixelX();
    const int py = static_cast<int>(std::lround(y)) / ui::twipsPerPixelY();
    const bool inClient = px >= 0 && py >= 0 && px < List1.clientWidthPixels() && py < List1.clientHeightPixels();
    if (!inClient || List1.listCount() == 0) {
        List1.setToolTipText("");
        return;
    }
    int row = List1.itemFromPoint(px, py);
    // itemFromPoint gives a negative row below the last row.
    if (row < 0)
        row = List1.listCount() - 1;  // below the last row: the nearest row is the last
    // The tooltip shows the full text of the row under the pointer.
    List1.setToolTipText(List1.list(row));
}

void frmFind::ListPagingMouseDown(int pictureNo)
{
    // The pressed frame is drawn even while a search runs; only the paging waits for the search to
    // end.
    DrawPressedFrame(Picture(pictureNo));
    if (SearchRunning)
        return;
    auto atBound = [](const char* text, const char* title) {
        ui::MessageBeep(ui::beep::Exclamation);
        ui::MsgBox(text, ui::mb::Exclamation | ui::mb::OKOnly, title);
    };
    switch (pictureNo) {
    case 14: {
        // With CondListCount 100 on page 3 (rows 201 to 300), going back gives page 2, rows 101 to
        // 200. From page 1 the values are restored after the message, and page 1 is filled again.
        const auto old = std::tuple{ListPageNo, ListFirst, ListLast};
        ListPageNo -= 1;
        ListFirst -= CondListCount;
        ListLast = std::min(CondListCount * ListPageNo, HitCount);
        if (ListPageNo < 1) {
            atBound("該当データの先頭に到達しました！", "見出し語リスト");
            std::tie(ListPageNo, ListFirst, ListLast) = old;
        }
        FillWordList(ListFirst, ListLast);
        StatusBar1.setText(ListRangeStatusText());
        break;
    }
    case 15: {
        // With rows up to 200 shown and HitCount 250, going forward gives page 3, rows 201 to 250.
        // Past that, ListFirst 251 exceeds HitCount, so the old values come back and the list is
        // refilled without a new status line.
        const auto old = std::tuple{ListPageNo, ListFirst, ListLast};
        ListPageNo += 1;
        ListFirst = ListLast + 1;
        ListLast = std::min(CondListCount * ListPageNo, HitCount);
        if (ListFirst > HitCount) {
            atBound("該当データの末尾に到達しました！", "見出し語リスト");
            std::tie(ListPageNo, ListFirst, ListLast) = old;
            FillWordList(ListFirst, ListLast);
        } else {
            FillWordList(ListFirst, ListLast);
            StatusBar1.setText(ListRangeStatusText());
        }
        break;
    }
    case 17: {
        // With CondDisplayCount 20 and HitCount 35, records 1 to 20 go forward to 21 to 35. The
        // next press gives 41, which exceeds 35, so the old range is kept.
        const auto old = std::pair{ContentFirst, ContentLast};
        ContentFirst += CondDisplayCount;
        ContentLast = std::min(ContentFirst + CondDisplayCount - 1, HitCount);
        if (ContentFirst > HitCount) {
            atBound("該当データの末尾に到達しました！", "見出し語内容");
            std::tie(ContentFirst, ContentLast) = old;
        } else {
            WriteResultPage(ContentFirst, ContentLast);
        }
        break;
    }
    case 18:
        // Going back ends just before ContentFirst: 21 gives records 1 to 20. A click-set
        // ContentFirst of 5 gives ContentLast 4 and ContentFirst max(1, -15) = 1.
        if (ContentFirst - 1 < 1) {
            atBound("該当データの先頭に到達しました！", "見出し語内容");
        } else {
            ContentLast = ContentFirst - 1;
            ContentFirst = std::max(1, ContentLast - CondDisplayCount + 1);
            WriteResultPage(ContentFirst, ContentLast);
        }
        break;
    default:
        break;
    }
}

}  // namespace wm
