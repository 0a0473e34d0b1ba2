/*
 * Runs the condition search. SplitCompoundParts breaks a search text into headword, translation
 * and example parts, and CondFlagsOf and SetSearchPatterns turn them into shared LIKE patterns.
 * ConditionQueryText builds the query from those globals and SearchMode, so they must be set
 * before it is called. CopySearchHits runs the query, copies the hits to the list cache file and
 * stops when StopFlag is set. The remaining functions give the boxes and status lines of the
 * result.
 */
#include "engine/search/condition_search.h"

#include "engine/errors.h"
#include "engine/lookup/incremental_lookup.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "engine/settings/list_settings.h"
#include "platform/db/db.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"
#include "platform/text/utf8.h"

namespace wm {

// SetSearchPatterns sets these fields. SearchWord holds the headword as typed for modes 1 to 5,
// MeaningText and ExampleText hold the raw conditions, and the Pattern fields hold their LIKE
// forms.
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
std::int32_t ContentNext = 0;
bool SearchRunning = false;
std::string ConditionSearchQuery;

namespace {

// The position of the first marker of either case, or npos.
std::size_t findMarker(const std::string& s, char letter)
{
    // The search runs on a lower-cased copy, so "/T:" and "/t:" are both found. The position is
    // then used on the original text.
    const std::string lower = text::asciiLower(s);
    return lower.find(std::string("/") + letter + ":");
}

std::string removeMarkers(const std::string& s, char letter)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // letter - 32 is the ASCII upper case of a lower-case letter, so 't' gives 'T'. Every
        // marker of either case is dropped: "/T:red/t:blue" gives "redblue".
        if (i + 3 <= s.size() && s[i] == '/' && (s[i + 1] == letter || s[i + 1] == letter - 32) && s[i + 2] == ':') {
            i += 3;
            continue;
        }
        out.push_back(s[i++]);
    }
    return out;
}

bool listModeWithConditions()
{
    // Modes 1, 2, 3 and 6 are the headword modes that take translation and example conditions.
    return SearchMode == 1 || SearchMode == 2 || SearchMode == 3 || SearchMode == 6;
}

}  // namespace

std::optional<std::array<std::string, 3>> SplitCompoundParts(const std::string& text)
{
    const std::size_t t = findMarker(text, 't');
    const std::size_t e = findMarker(text, 'e');
    // An example marker before the translation marker gives nullopt instead of parts.
    if (t != std::string::npos && e != std::string::npos && e < t)
        return std::nullopt;
    if (t == std::string::npos && e == std::string::npos)
        return std::array<std::string, 3>{text, "", ""};
    if (e == std::string::npos)
        return std::array<std::string, 3>{text.substr(0, t), removeMarkers(text.substr(t), 't'), ""};
    if (t == std::string::npos)
        return std::array<std::string, 3>{text.substr(0, e), "", removeMarkers(text.substr(e), 'e')};
    // Example: "go/T:行く/E:go home" splits into "go", "行く" and "go home". The parts keep their
    // spaces.
    return std::array<std::string, 3>{text.substr(0, t), removeMarkers(text.substr(t, e - t), 't'),
                                      removeMarkers(text.substr(e), 'e')};
}

Notice CompoundOrderNotice()
{
    return {"複合検索の「/E:」と「/T:」の使い方の順番が正しくありません！", "順序指定の誤り",
            notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

int CondFlagsOf(const std::array<std::string, 3>& parts)
{
    if (!listModeWithConditions())
        return 0;
    // The value 1 stands for a translation condition and 2 for an example condition, so both give
    // 3. Blank parts count as absent.
    return (text::trimSpaces(parts[1]).empty() ? 0 : 1) + (text::trimSpaces(parts[2]).empty() ? 0 : 2);
}

bool SetSearchPatterns(const std::array<std::string, 3>& parts)
{
    const std::string escaped = EscapeLikeText(parts[0]);
    switch (SearchMode) {
    // Mode 1: "run" gives "run%_%", which needs at least one more character, so "runner" matches
    // and "run" alone does not.
    case 1: WordPattern = escaped + "%_%"; break;
    case 2: WordPattern = "%_%" + escaped + "%_%"; break;
    case 3: WordPattern = "%_%" + escaped; break;
    case 4:
    case 5: WordPattern = "%" + escaped + "%"; break;
    // The wildcard pattern is used as typed, with only its single quotes doubled for the query
    // text.
    case 6: WordPattern = text::replaceAll(parts[0], "'", "''"); break;
    // Any other mode returns false before any global is changed.
    default: return false;
    }
    // Mode 6 leaves SearchWord as it was.
    if (SearchMode >= 1 && SearchMode <= 5)
        SearchWord = parts[0];
    // The conditions are plain strings in every mode: each of their characters matches itself.
    MeaningPattern = "%" + EscapeLikeText(parts[1]) + "%";
    MeaningText = parts[1];
    ExamplePattern = "%" + EscapeLikeText(parts[2]) + "%";
    ExampleText = parts[2];
    return true;
}

std::string ConditionQueryText(int filter)
{
    std::string q = std::string("SELECT ") + "TOP " + std::to_string(CondMaxListCount);
    // Mode 4 searches the Description column and mode 5 the Example column; every other mode
    // searches Word.
    const char* column = SearchMode == 4 ? "Description" : SearchMode == 5 ? "Example" : "Word";
    q += " * FROM Dictionary WHERE ";
    // Filter 1 or 2 keeps only rows with that WordPhrase; any other value keeps both.
    if (filter == 1)
        q += "WordPhrase = 1 AND ";
    else if (filter == 2)
        q += "WordPhrase = 2 AND ";
    q += std::string(column) + " Like '" + WordPattern;
    // Example: mode 1 with CondFlags 1 gives "... Word Like 'run%_%' AND Description Like '%走る%'
    // ORDER BY Word ASC". Modes 4 and 5 get no extra conditions and no ORDER BY.
    if (listModeWithConditions()) {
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

std::int32_t CopySearchHits(const std::string& dictionaryPath, const std::string& query,
                            const std::function<void()>& yield)
{
    std::int32_t n = 0;
    db::Connection searchConn(dictionaryPath);
    // A long scan between two hits yields too, so the stop button is heard at once.
    searchConn.setProgressHandler([&yield] {
        yield();
        // The handler returns whether StopFlag is set, after giving yield a turn.
        return StopFlag != 0;
    });
    auto searchRs = searchConn.execute(query);
    const std::string cachePath = GetAppFilePath(kListDataFileName);
    text::RecordFile cache;
    // The cache is made anew: at the start, and when the rows start again from the table
    // (a search index found damaged had passed over rows): the hits copied so far are
    // withdrawn, and the cache and the count hold exactly the table's rows.
    auto newCache = [&] {
        n = 0;
        if (cache.isOpen())
            cache.close();
        // The cache before goes first (through a link, the file it leads to); what is no
        // file is neither removed nor written.
        if (!text::removeRegularFile(cachePath) || !cache.open(cachePath, kListDataRecLength))
            throwFileError(cachePath, "検索結果を保存できません");
    };
    newCache();
    while (!searchRs->eof() && StopFlag == 0) {
        const std::int64_t autoID = searchRs->integer("AutoID");
        // Its first eight digits would name another entry: such a row is not cached.
        if (autoID <= kListDataMaxAutoID) {
            // n numbers the records from 1 and is the count returned. Rows skipped for their
            // AutoID are neither numbered nor counted.
            ++n;
            ListDataRec rec{text::trimSpaces(searchRs->text("Word")), static_cast<std::int32_t>(autoID)};
            if (!cache.write(static_cast<std::uint64_t>(n), encodeListDataRec(rec)))
                throwFileError(cachePath, "検索結果を保存できません");
        }
        searchRs->moveNext();
        // After a restart, n is 0 again, so the row the scan restarted with is written as record
        // 1.
        if (searchRs->startedAgain())
            newCache();
        yield();
    }
    // A failed close throws just as a failed write does.
    if (!cache.close())
        throwFileError(cachePath, "検索結果を保存できません");
    return n;
}

Notice ListLimitNotice(int limit)
{
    const std::string n = std::to_string(limit);
    std::string text = "現在設定されている見出し語の最大リスト数の" + n + "件を超える見出し語を検出ました。\r\n\r\n";
    text += "ここで表示可能な見出し語は昇順で上位" + n + "件迄です。検索条件を変更してさらに絞り込むことをお勧めします。\r\n\r\n";
    // Modes 1 to 3 also suggest the wildcard search; the others suggest only the compound search.
    if (SearchMode >= 1 && SearchMode <= 3)
        text += "見出し語の検索条件をさらに絞り込むためには「ワイルドカード検索」や「複合検索」も利用できます。";
    else
        text += "見出し語の検索条件をさらに絞り込むためには「複合検索」も利用できます。";
    text += "\r\n\r\n";
    text += "また、リスト件数を変更する場合は、[ツール] ＞ [検索結果のリスト件数設定] を選択しておこなって下さい。";
    return {text, "条件検索－最大リスト上限件数超過", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

std::string SearchStoppedStatusText(std::int32_t hits)
{
    return "該当するすべての見出し語を抽出する前に処理の中断を選択しました。表示可能な見出し語は" + std::to_string(hits) +
           "件です。";
}

const char* const kNoHitsStatusText = "該当する見出し語は見つかりませんでした。";

std::string HitsStatusText(std::int32_t hits)
{
    return std::to_string(hits) + "件の見出し語が見つかりました。";
}

}  // namespace wm
