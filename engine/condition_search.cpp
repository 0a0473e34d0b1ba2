/*
 * Runs the list-mode headword search on the current dictionary and keeps its state in globals
 * shared with the paging and display code. SearchHeadwords splits the search box text into a
 * headword part, a "/T:" translation part and an "/E:" example part, and builds LIKE patterns from
 * them. It runs a TOP-limited query and writes each hit into the ListData.dat cache as one fixed
 * 520-byte record: a 512-byte word field followed by eight AutoID digits. It then sets the hit
 * count, the paging pictures and the first list page, which FillWordList and WriteResultPage take
 * from that cache. A scoped guard sets SearchRunning, so a second call returns at once while one
 * is running.
 */
#include "engine/condition_search.h"

#include <cstdio>
#include <memory>

#include "engine/app_files.h"
#include "engine/incremental_lookup.h"
#include "engine/lexicon_list.h"
#include "engine/list_mode_pages.h"
#include "engine/list_settings.h"
#include "engine/messages.h"
#include "engine/search_state.h"
#include "main_window/frm_find.h"
#include "main_window/main_window_state.h"
#include "platform/db/db.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "platform/text/utf8.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

std::string SearchWord;
std::string MeaningText;
std::string ExampleText;
int CondFlags = 0;
std::string WordPattern;
std::string MeaningPattern;
std::string ExamplePattern;
std::int32_t HitCount = 0;
std::int32_t ListFirst = 0;
std::int32_t ListLast = 0;
int ListPageNo = 0;
std::int32_t ContentFirst = 0;
std::int32_t ContentLast = 0;
bool SearchRunning = false;
std::string ConditionSearchQuery;

std::string encodeListDataRec(const ListDataRec& r)
{
    char digits[16];
    // For example, AutoID 42 becomes "00000042". substr then cuts any longer output to eight
    // characters, so the record stays 520 bytes.
    std::snprintf(digits, sizeof digits, "%08d", r.AutoID);
    text::RecordWriter w;
    w.text(r.Word, kListDataWordWidth);
    std::string bytes = w.bytes();
    bytes += std::string(digits).substr(0, 8);
    return bytes;
}

ListDataRec decodeListDataRec(const std::string& bytes)
{
    text::RecordReader rd(bytes);
    const std::string field = rd.text(kListDataWordWidth);
    ListDataRec r;
    // The word field is cut at the position GetLastCharPos reports and then trimmed. The next
    // eight characters are parsed as a decimal AutoID.
    r.Word = text::trimSpaces(text::charLeft(field, std::stoul(GetLastCharPos(field))));
    r.AutoID = static_cast<std::int32_t>(std::strtol(rd.text(8).c_str(), nullptr, 10));
    return r;
}

std::int32_t ListDataRecordCount()
{
    const auto size = text::fileSize(GetAppFilePath(kListDataFileName));
    // The count is the cache file's size measured in 520-byte records. A missing file gives 0.
    return size ? static_cast<std::int32_t>(text::recordCount(*size, kListDataRecLength)) : 0;
}

namespace {

// The position of the first marker of either case, or npos.
std::size_t findMarker(const std::string& s, char letter)
{
    // The search runs on a lowercased copy, so "/T:" and "/t:" are both found.
    const std::string lower = text::asciiLower(s);
    return lower.find(std::string("/") + letter + ":");
}

std::string removeMarkers(const std::string& s, char letter)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // letter - 32 is the uppercase ASCII form of the lowercase letter passed. Every occurrence
        // of the marker is dropped, in either case, not only the first.
        if (i + 3 <= s.size() && s[i] == '/' && (s[i + 1] == letter || s[i + 1] == letter - 32) && s[i + 2] == ':') {
            i += 3;
            continue;
        }
        out.push_back(s[i++]);
    }
    return out;
}

}  // namespace

std::array<std::string, 3> SplitCompoundCondition(const std::string& text)
{
    const std::size_t t = findMarker(text, 't');
    const std::size_t e = findMarker(text, 'e');
    // An "/E:" before a "/T:" is refused with a beep and a message. The three empty parts it
    // returns make SearchHeadwords stop with 0.
    if (t != std::string::npos && e != std::string::npos && e < t) {
        ui::MessageBeep(ui::beep::Exclamation);
        ui::MsgBox("複合検索の「/E:」と「/T:」の使い方の順番が正しくありません！", ui::mb::Exclamation | ui::mb::OKOnly,
                   "順序指定の誤り");
        return {"", "", ""};
    }
    if (t == std::string::npos && e == std::string::npos)
        return {text, "", ""};
    if (e == std::string::npos)
        return {text.substr(0, t), removeMarkers(text.substr(t), 't'), ""};
    if (t == std::string::npos)
        return {text.substr(0, e), "", removeMarkers(text.substr(e), 'e')};
    // For example, "run/T:go/E:fast" gives t = 3 and e = 8, which yields {"run", "go", "fast"}.
    return {text.substr(0, t), removeMarkers(text.substr(t, e - t), 't'), removeMarkers(text.substr(e), 'e')};
}

void ShowListLimitMessage(int limit)
{
    const std::string n = std::to_string(limit);
    std::string text = "現在設定されている見出し語の最大リスト数の" + n + "件を超える見出し語を検出ました。\r\n\r\n";
    text += "ここで表示可能な見出し語は昇順で上位" + n + "件迄です。検索条件を変更してさらに絞り込むことをお勧めします。\r\n\r\n";
    if (SearchMode >= 1 && SearchMode <= 3)
        text += "見出し語の検索条件をさらに絞り込むためには「ワイルドカード検索」や「複合検索」も利用できます。";
    else
        text += "見出し語の検索条件をさらに絞り込むためには「複合検索」も利用できます。";
    text += "\r\n\r\n";
    text += "また、リスト件数を変更する場合は、[ツール] ＞ [検索結果のリスト件数設定] を選択しておこなって下さい。";
    ui::MessageBeep(ui::beep::Exclamation);
    ui::MsgBox(text, ui::mb::Exclamation | ui::mb::OKOnly, "条件検索－最大リスト上限件数超過");
}

namespace {

// Marks the search as running for its lifetime, so no second search and no command that
// would touch its list, page or cache can start meanwhile.
class RunningSearch {
public:
    // The constructor sets the flag and the destructor clears it, so every way out of
    // SearchHeadwords, including an exception, clears it.
    RunningSearch() { SearchRunning = true; }
    ~RunningSearch() { SearchRunning = false; }
};

std::string queryText(int filter)
{
    // TOP CondMaxListCount caps the number of hits. Mode 4 searches Description, mode 5 Example,
    // and every other mode Word.
    std::string q = std::string("SELECT ") + "TOP " + std::to_string(CondMaxListCount);
    const char* column = SearchMode == 4 ? "Description" : SearchMode == 5 ? "Example" : "Word";
    q += " * FROM Dictionary WHERE ";
    // A filter of 1 or 2 keeps only rows whose WordPhrase has that value. Any other filter adds no
    // condition.
    if (filter == 1)
        q += "WordPhrase = 1 AND ";
    else if (filter == 2)
        q += "WordPhrase = 2 AND ";
    q += std::string(column) + " Like '" + WordPattern;
    const bool listModeWithConditions = SearchMode == 1 || SearchMode == 2 || SearchMode == 3 || SearchMode == 6;
    // Only modes 1, 2, 3 and 6 add the translation and example conditions and the ORDER BY.
    // CondFlags 1 or 3 adds Description, and 2 or 3 adds Example. Modes 4 and 5 just close the
    // quote.
    if (listModeWithConditions) {
        if (CondFlags == 1 || CondFlags == 3)
            q += "' AND Description Like '" + MeaningPattern;
        if (CondFlags == 2 || CondFlags == 3)
            q += "' AND Example Like '" + ExamplePattern;
        q += "' ORDER BY Word ASC";
    } else {
        q += "'";
    }
    return q;
}

}  // namespace

int SearchHeadwords(int filter)
{
    auto& f = frmFind();
    if (SearchRunning)
        return 0;
    RunningSearch running;
    StopFlag = 0;  // a stop left from before must not stop this search at its first record
    const auto parts = SplitCompoundCondition(f.txtFind.text());
    // An empty headword part, which includes the marker-order error, ends the search before
    // anything is cleared.
    if (parts[0].empty())
        return 0;
    if (SearchMode == 1 || SearchMode == 2 || SearchMode == 3 || SearchMode == 6)
        CondFlags = (text::trimSpaces(parts[1]).empty() ? 0 : 1) + (text::trimSpaces(parts[2]).empty() ? 0 : 2);
    else
        CondFlags = 0;
    if (SearchMode == 0)
        return 0;
    f.List1.clear();
    ui::HourglassCursor hourglass;
    const std::string escaped = EscapeLikeText(parts[0]);
    switch (SearchMode) {
    // With a headword "ab": mode 1 needs "ab" followed by at least one character, mode 2 needs at
    // least one character on each side, mode 3 needs at least one character before it, and modes 4
    // and 5 match "ab" anywhere. Mode 6 uses the text itself as the pattern with only quotes
    // doubled, so its own wildcards work.
    case 1: WordPattern = escaped + "%_%"; break;
    case 2: WordPattern = "%_%" + escaped + "%_%"; break;
    case 3: WordPattern = "%_%" + escaped; break;
    case 4:
    case 5: WordPattern = "%" + escaped + "%"; break;
    case 6: WordPattern = text::replaceAll(parts[0], "'", "''"); break;
    default: return 0;
    }
    // Mode 6 leaves SearchWord at its previous value.
    if (SearchMode >= 1 && SearchMode <= 5)
        SearchWord = parts[0];
    // This return comes after the list has been cleared and the patterns set, but before any query
    // runs.
    if (!text::fileExists(CurrentDicPath))
        return 1;
    // The conditions are plain strings in every mode: each of their characters matches itself.
    MeaningPattern = "%" + EscapeLikeText(parts[1]) + "%";
    MeaningText = parts[1];
    ExamplePattern = "%" + EscapeLikeText(parts[2]) + "%";
    ExampleText = parts[2];
    ConditionSearchQuery = queryText(filter);

    // n counts the hits and also serves as the 1-based record number in the cache.
    std::int32_t n = 0;
    try {
        db::Connection searchConn(CurrentDicPath);
        // A long scan between two hits yields too, so the stop button is heard at once.
        searchConn.setProgressHandler([] {
            ui::DoEvents();
            return StopFlag != 0;
        });
        auto searchRs = searchConn.execute(ConditionSearchQuery);
        const std::string cachePath = GetAppFilePath(kListDataFileName);
        // The old cache is removed first so that a shorter result leaves no stale records after
        // its end.
        text::removeFile(cachePath);
        text::RecordFile cache;
        if (!cache.open(cachePath, kListDataRecLength))
            throwFileError(cachePath, "検索結果を保存できません");
        // The loop ends at the last result or when StopFlag is set during DoEvents. n then holds
        // the hits already copied.
        while (!searchRs->eof() && StopFlag == 0) {
            ++n;
            ListDataRec rec{text::trimSpaces(searchRs->text("Word")), static_cast<std::int32_t>(searchRs->integer("AutoID"))};
            if (!cache.write(static_cast<std::uint64_t>(n), encodeListDataRec(rec)))
                throwFileError(cachePath, "検索結果を保存できません");
            searchRs->moveNext();
            ui::DoEvents();
        }
        if (!cache.close())
            throwFileError(cachePath, "検索結果を保存できません");
    } catch (const std::exception& e) {
        // After an error the list is already cleared, but HitCount and the paging state keep their
        // previous values.
        ReportDictionaryError(e);
        return 0;
    }

    if (StopFlag != 0) {
        f.StatusBar1.setText("該当するすべての見出し語を抽出する前に処理の中断を選択しました。表示可能な見出し語は" +
                             std::to_string(n) + "件です。");
    } else if (n == 0) {
        f.StatusBar1.setText("該当する見出し語は見つかりませんでした。");
        return 0;
    } else {
        // Reaching the TOP limit means the results may have been cut off there, so the limit
        // warning is shown.
        if (n >= CondMaxListCount) {
            ShowListLimitMessage(CondMaxListCount);
            ui::DoEvents();
        }
        f.StatusBar1.setText(std::to_string(n) + "件の見出し語が見つかりました。");
    }
    HitCount = n;
    // Pictures 14 and 15 page the list and are shown only when the hits exceed one list page.
    // Otherwise 17 and 18 move into the places of 15 and 14.
    if (HitCount > CondListCount) {
        f.Picture(14).setVisible(true);
        f.Picture(15).setVisible(true);
        f.Picture(14).setToolTipText("見出し語リストを" + std::to_string(CondListCount) + "件前へ移動");
        f.Picture(15).setToolTipText("見出し語リストを" + std::to_string(CondListCount) + "件先へ移動");
        f.Picture(17).setLeft(Picture17HomeLeft);
        f.Picture(18).setLeft(Picture18HomeLeft);
    } else {
        f.Picture(14).setVisible(false);
        f.Picture(15).setVisible(false);
        f.Picture(17).setLeft(f.Picture(15).left());
        f.Picture(18).setLeft(f.Picture(14).left());
    }
    // Pictures 17 and 18 page the content and are shown only when the hits exceed
    // CondDisplayCount.
    if (HitCount > CondDisplayCount) {
        f.Picture(17).setVisible(true);
        f.Picture(18).setVisible(true);
        f.Picture(17).setToolTipText("見出し語内容を" + std::to_string(CondDisplayCount) + "件先へ移動");
        f.Picture(18).setToolTipText("見出し語内容を" + std::to_string(CondDisplayCount) + "件前へ移動");
    } else {
        f.Picture(17).setVisible(false);
        f.Picture(18).setVisible(false);
    }
    ui::setMousePointer(ui::MousePointer::Default);
    ListPageNo = 1;
    ListFirst = 1;
    // For example, with CondListCount 100, 250 hits show 1..100 first, while 40 hits show 1..40.
    ListLast = std::min(CondListCount, HitCount);
    FillWordList(ListFirst, ListLast);
    WriteResultPage(ListFirst, ListLast);
    ContentFirst = 1;
    return 0;
}

}  // namespace wm
