/*
 * Stores the word book as fixed 255-byte records, loads and rewrites its file through the
 * list-file helpers, keeps the window's sorted list, and builds the word book's message boxes.
 * LoadWordBookFile reads the file into a WordBookFile, whose entries() decode the listed records.
 * SaveWordBookFile encodes the window's entries and hands them to RewriteListFile, together with
 * whether the set of entries differs from the one opened. WordBookList keeps its entries in
 * WordBookLess order, and AddToWordBook checks an answer before inserting it.
 */
#include "engine/settings/word_book.h"

#include <algorithm>

#include "engine/settings/app_files.h"
#include "engine/settings/settings_file_size.h"
#include "platform/text/cp932.h"
#include "platform/text/record_file.h"
#include "platform/text/text_compare.h"

namespace wm {

namespace {

// Shared by every box here except the delete question: exclamation icon, an OK button only, and
// the exclamation beep.
Notice exclamation(std::string text, std::string title)
{
    return {std::move(text), std::move(title), notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

}  // namespace

std::string encodeWordBookRec(const std::string& word)
{
    return text::RecordWriter().text(word, kWordBookRecLength).bytes();
}

std::string decodeWordBookRec(const std::string& bytes)
{
    // A character cut by the record's end (a writer that cut the text at 255 bytes) is
    // dropped, as the writer here drops one that does not fit: it would come back as "?".
    return TrimFixedString(text::fromCp932Field(text::recordAt(bytes, kWordBookRecLength, 1)));
}

std::vector<std::string> WordBookFile::entries() const
{
    std::vector<std::string> out;
    out.reserve(contents.listed.size());
    for (const auto& r : contents.listed)
        out.push_back(decodeWordBookRec(r));
    return out;
}

std::optional<Notice> WordBookFile::readFailure() const
{
    return ListFileReadFailure(contents, exclamation("マイ ワードブックのファイルを読み込めませんでした。\r\n\r\n" +
                                                         contents.error,
                                                     "マイ ワードブック読み込みエラー"));
}

WordBookFile LoadWordBookFile(const std::string& fileName, int wordBookMax)
{
    // A zero or negative maximum becomes 0 here, so the cast to size_t never turns a negative
    // value into a huge limit.
    const std::size_t limit = wordBookMax > 0 ? static_cast<std::size_t>(wordBookMax) : 0;
    return {ReadListFile(GetAppFilePath(fileName), kWordBookRecLength, kWordBookFileLimit, limit)};
}

std::optional<Notice> SaveWordBookFile(const WordBookFile& file, const std::vector<std::string>& entries)
{
    std::vector<std::string> records;
    records.reserve(entries.size());
    for (const auto& e : entries)
        records.push_back(encodeWordBookRec(e));
    // The list is sorted, so only which entries it holds can have changed.
    const std::vector<std::string> opened = file.entries();
    // This compares the two lists as multisets, ignoring order. For example, opened {b, a} and
    // entries {a, b} count as unchanged, and so does adding a word and deleting it again.
    const bool changed = !std::is_permutation(entries.begin(), entries.end(), opened.begin(), opened.end());
    // The contents carry the path, the read state and the records beyond the limit, so
    // RewriteListFile can refuse after a failed read and write the kept records after the list.
    const ListFileSaveResult r = RewriteListFile(file.contents, records, changed);
    switch (r.outcome) {
    case ListFileSave::Saved: return std::nullopt;
    case ListFileSave::NotSavedAfterFailedRead:
        return exclamation("マイ ワードブックのファイルを開くときに読み込めなかったため、変更は保存されませんでした。\r\n\r\n" +
                               file.contents.path,
                           "マイ ワードブック保存エラー");
    case ListFileSave::WriteFailed:
        // Breaks out to the final return, which builds the write-failure box from r.error.
        break;
    }
    return exclamation("マイ ワードブックを保存できませんでした。変更は保存されていません。\r\n\r\n" + r.error,
                       "マイ ワードブック保存エラー");
}

bool WordBookLess(const std::string& a, const std::string& b)
{
    return text::collateLess(a, b);
}

WordBookList::WordBookList(std::vector<std::string> entries) : entries_(std::move(entries))
{
    // A stable sort keeps entries that compare equal in their file order.
    std::stable_sort(entries_.begin(), entries_.end(), WordBookLess);
}

int WordBookList::find(const std::string& t) const
{
    return FindListEntry(entries_, t);
}

int WordBookList::insert(std::string t)
{
    // upper_bound places the text after every entry that compares equal to it. The index taken
    // before the insert is the new entry's index afterwards.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), t, WordBookLess);
    const auto index = at - entries_.begin();
    entries_.insert(at, std::move(t));
    return static_cast<int>(index);
}

void WordBookList::remove(int index)
{
    // An out-of-range index, such as -1 for no selection, is ignored and nothing is removed.
    if (index >= 0 && index < count())
        entries_.erase(entries_.begin() + index);
}

WordBookAddResult AddToWordBook(WordBookList& list, const std::string& answer, int wordBookMax)
{
    // An empty answer returns the default result: outcome Nothing, selection -1 and no box.
    if (answer.empty())
        return {};
    // The duplicate check comes before the size check, so an existing entry is still selected when
    // the list is full.
    if (const int found = list.find(answer); found >= 0)
        return {WordBookAddOutcome::Duplicate, found, WordBookDuplicateNotice()};
    // With wordBookMax 100, a list of 100 entries is full and one of 99 may grow. A maximum of 0
    // or less refuses every new entry.
    if (list.count() + 1 > wordBookMax)
        return {WordBookAddOutcome::Full, -1, WordBookFullNotice(wordBookMax)};
    // Checked last, so a text that is a duplicate, or that would not fit in a full list, gets
    // those boxes instead.
    if (const auto bad = FirstUnregistrableChar(answer))
        return {WordBookAddOutcome::Refused, -1, WordBookUnregistrableNotice(*bad)};
    return {WordBookAddOutcome::Added, list.insert(answer), std::nullopt};
}

Notice WordBookDuplicateNotice()
{
    return exclamation("見出し語は既にマイ ワードブックに登録されています！", "マイ ワードブックに登録済み");
}

Notice WordBookFullNotice(int wordBookMax)
{
    return exclamation("登録可能件数を超えました！現在の登録可能数は" + std::to_string(wordBookMax) +
                           "件に設定されています。\r\n\r\n"
                           "登録可能件数を増やすには既存のデータを検索するか、または\r\n"
                           "メニューバーから [ツール] ＞ [検索結果のリスト件数設定] を選択して\r\n"
                           "マイ ワードブックの最大登録・表示件数の設定変更をおこなってください。",
                       "登録可能件数オーバー");
}

Notice WordBookUnregistrableNotice(const std::string& character)
{
    return exclamation("「" + character + "」は マイ ワードブックに登録できない文字です。", "登録できない文字");
}

Notice WordBookNoDeleteSelectionNotice()
{
    return exclamation("削除する見出し語が選択されていません！", "削除見出し語未選択");
}

Notice WordBookDeleteQuestion()
{
    // The only box here with a question icon and Yes/No buttons, yet it keeps the exclamation
    // beep.
    return {"選択中のマイ ワードブックの項目を削除してよろしいですか？", "削除確認", notice::Question | notice::YesNo,
            notice::ExclamationBeep};
}

Notice WordBookNoSearchSelectionNotice()
{
    return exclamation("検索する見出し語が選択されていません！", "検索見出し語未選択");
}

}  // namespace wm
