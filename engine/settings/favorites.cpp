/*
 * Manages the favourites, stored as 383-byte records that each hold a name field and an address
 * field. The file is read once when the window opens, through ReadListFile, and rewritten when it
 * closes, through RewriteListFile, which is told whether the entries changed. While the window is
 * open, FavoriteList holds the entries. AddFavorite checks a new name against the list for
 * duplicates and for characters Shift-JIS cannot hold before it appends. Every message box is
 * returned as a Notice for the window to show. CreateDefaultFavorites writes the built-in list
 * over the start of the file.
 */
#include "engine/settings/favorites.h"

#include "engine/errors.h"
#include "engine/settings/app_files.h"
#include "engine/settings/settings_file_size.h"
#include "platform/text/file_io.h"
#include "platform/text/record_file.h"

namespace wm {

namespace {

Notice exclamation(std::string text, std::string title)
{
    // Every box here except the delete question uses this form: an exclamation with OK only and
    // the exclamation beep.
    return {std::move(text), std::move(title), notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

}  // namespace

std::string encodeFavoriteRec(const FavoriteRec& r)
{
    // 128 + 255 = 383 bytes, which is kFavoriteRecLength.
    return text::RecordWriter().text(r.Name, kFavoriteNameWidth).text(r.URL, kFavoriteURLWidth).bytes();
}

FavoriteRec decodeFavoriteRec(const std::string& bytes)
{
    text::RecordReader rd(bytes);
    FavoriteRec r;
    r.Name = TrimFixedString(rd.text(kFavoriteNameWidth));
    r.URL = TrimFixedString(rd.text(kFavoriteURLWidth));
    return r;
}

std::vector<FavoriteRec> FavoriteFile::records() const
{
    std::vector<FavoriteRec> out;
    // The records are decoded afresh on each call; SaveFavoriteFile calls this to compare against
    // the edited list.
    out.reserve(contents.listed.size());
    for (const auto& r : contents.listed)
        out.push_back(decodeFavoriteRec(r));
    return out;
}

std::optional<Notice> FavoriteFile::readFailure() const
{
    // ListFileReadFailure decides from the contents whether a box is due; the message ends with
    // the read error text.
    return ListFileReadFailure(
        contents, exclamation("お気に入りのファイルを読み込めませんでした。\r\n\r\n" + contents.error, "お気に入り読み込みエラー"));
}

FavoriteFile LoadFavoriteFile(const std::string& fileName)
{
    return {ReadListFile(GetAppFilePath(fileName), kFavoriteRecLength, kFavoriteFileLimit)};
}

std::optional<Notice> SaveFavoriteFile(const FavoriteFile& file, const std::vector<FavoriteRec>& entries)
{
    std::vector<std::string> records;
    records.reserve(entries.size());
    for (const auto& e : entries)
        records.push_back(encodeFavoriteRec(e));
    // The last argument is true when the entries differ in order, count or any field from the
    // records the file held when it opened.
    const ListFileSaveResult r = RewriteListFile(file.contents, records, entries != file.records());
    switch (r.outcome) {
    case ListFileSave::Saved: return std::nullopt;
    // When the file could not be read at opening, the edits are not saved and the box shows the
    // file's path.
    case ListFileSave::NotSavedAfterFailedRead:
        return exclamation("お気に入りのファイルを開くときに読み込めなかったため、変更は保存されませんでした。\r\n\r\n" +
                               file.contents.path,
                           "お気に入り保存エラー");
    // A failed write leaves the switch and reaches the box below, which carries r.error.
    case ListFileSave::WriteFailed:
        break;
    }
    return exclamation("お気に入りを保存できませんでした。変更は保存されていません。\r\n\r\n" + r.error,
                       "お気に入り保存エラー");
}

std::vector<std::string> FavoriteList::names() const
{
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.Name);
    return out;
}

int FavoriteList::find(const std::string& name) const
{
    // The search runs over the names only; addresses are not compared.
    return FindListEntry(names(), name);
}

int FavoriteList::append(FavoriteRec r)
{
    entries_.push_back(std::move(r));
    // The new entry is always last, so its index is count() − 1.
    return count() - 1;
}

void FavoriteList::remove(int index)
{
    // An index out of range is ignored.
    if (index >= 0 && index < count())
        entries_.erase(entries_.begin() + index);
}

FavoriteAddResult AddFavorite(FavoriteList& list, const std::string& name, const std::string& url)
{
    // An empty name gives outcome Nothing, selection -1 and no box.
    if (name.empty())
        return {};
    // The duplicate test comes first, so a listed name is selected even when it holds characters
    // that would be refused.
    if (const int found = list.find(name); found >= 0)
        return {FavoriteAddOutcome::Duplicate, found, FavoriteDuplicateNotice()};
    // The name is checked before the address; the box shows the first character that cannot be
    // held, and -1 clears the selection.
    for (const std::string* t : {&name, &url})
        if (const auto bad = FirstUnregistrableChar(*t))
            return {FavoriteAddOutcome::Refused, -1, FavoriteUnregistrableNotice(*bad)};
    return {FavoriteAddOutcome::Added, list.append({name, url}), std::nullopt};
}

Notice FavoriteDuplicateNotice()
{
    return exclamation("お気に入り名は既に登録されています！", "お気に入りに登録済み");
}

Notice FavoriteUnregistrableNotice(const std::string& character)
{
    return exclamation("「" + character + "」は お気に入りに登録できない文字です。", "登録できない文字");
}

Notice FavoriteNoDeleteSelectionNotice()
{
    return exclamation("削除する項目が選択されていません！", "削除項目未選択");
}

Notice FavoriteDeleteQuestion()
{
    return {"選択中のお気に入り項目を削除してよろしいですか？", "削除確認", notice::Question | notice::YesNo,
            notice::ExclamationBeep};
}

Notice FavoriteNoGoSelectionNotice()
{
    return exclamation("移動するお気に入り項目が選択されていません！", "検索お気に入り項目未選択");
}

const std::vector<FavoriteRec>& DefaultFavorites()
{
    // This order is the order of records 1 to 15 in the file.
    static const std::vector<FavoriteRec> favorites = {
        {"Weblio英和辞典・和英辞典", "https://ejje.weblio.jp/"},
        {"goo辞書", "https://dictionary.goo.ne.jp/"},
        {"コトバンク", "https://kotobank.jp/"},
        {"Jisho.org 英和・和英辞書", "https://jisho.org/"},
        {"WWWJDIC 和英辞書", "https://www.edrdg.org/cgi-bin/wwwjdic/wwwjdic?1C"},
        {"Cambridge Dictionary", "https://dictionary.cambridge.org/"},
        {"Merriam-Webster", "https://www.merriam-webster.com/"},
        {"Oxford Learner's Dictionaries", "https://www.oxfordlearnersdictionaries.com/"},
        {"Collins English Dictionary", "https://www.collinsdictionary.com/"},
        {"Longman Dictionary of Contemporary English", "https://www.ldoceonline.com/"},
        {"Dictionary.com", "https://www.dictionary.com/"},
        {"Wiktionary", "https://en.wiktionary.org/"},
        {"Wordnik", "https://www.wordnik.com/"},
        {"The Free Dictionary", "https://www.thefreedictionary.com/"},
        {"ウィキペディア", "https://ja.wikipedia.org/"},
    };
    return favorites;
}

void CreateDefaultFavorites()
{
    const std::string path = GetAppFilePath(kFavoriteFileName);
    std::string bytes;
    for (const auto& f : DefaultFavorites())
        bytes += encodeFavoriteRec(f);
    // The records are written in place: what lies beyond them is kept byte for byte.
    std::string error;
    // replaceFileStart overwrites only the first fifteen records' bytes.
    if (!text::replaceFileStart(path, bytes, &error))
        throw AppError(kErrFileAccess, "お気に入りを保存できません: " + error);
}

}  // namespace wm
