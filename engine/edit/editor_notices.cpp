/*
 * Builds the entry editor's window captions, the wording that names a dictionary's database file,
 * and every message-box notice it shows. Two local helpers fix the beep and icon: each question
 * gets the question icon and the caller's buttons, and each exclamation gets one OK button with
 * the exclamation icon. Both kinds use the exclamation beep. The public functions differ only in
 * their text, title and, for questions, the button set.
 */
#include "engine/edit/editor_notices.h"

namespace wm {

namespace {
// ORs the question icon into whatever button set the caller passes, so one helper serves both
// YesNo and YesNoCancel questions.
Notice question(const char* text, const char* title, int buttons)
{
    return {text, title, buttons | notice::Question, notice::ExclamationBeep};
}
// The buttons are fixed to OKOnly, so callers choose only the text and title.
Notice exclamation(const char* text, const char* title)
{
    return {text, title, notice::OKOnly | notice::Exclamation, notice::ExclamationBeep};
}
}  // namespace

// The name is inserted as it stands: a dictionary named X gives "辞書データベース メンテナンス （X） - 編集", and an
// empty name leaves the full-width brackets empty.
std::string EditCaption(const std::string& dicName)
{
    return "辞書データベース メンテナンス （" + dicName + "） - 編集";
}

std::string AddCaption(const std::string& dicName)
{
    return "辞書データベース メンテナンス （" + dicName + "） - 新規追加";
}

std::string EditedDictionaryWords(const std::string& dicName)
{
    return "辞書「" + dicName + "」のデータベースファイル";
}

Notice MoveSaveQuestion()
{
    return question("内容が変更されています。保存しますか？", "変更確認", notice::YesNoCancel);
}

Notice SearchSaveQuestion()
{
    return question("内容が変更されています。検索開始前に変更した内容を保存しますか？", "変更確認", notice::YesNoCancel);
}

Notice AddSaveQuestion()
{
    return question("編集作業中です。変更した内容を保存してから追加処理を開始しますか？", "変更確認",
                    notice::YesNoCancel);
}

Notice FirstRecordNotice()
{
    return exclamation("先頭レコードです。これより前に移動できません！", "先頭レコード");
}

Notice LastRecordNotice()
{
    return exclamation("最終レコードです。これより先に移動できません！", "最終レコード");
}

// These are plain strings rather than a Notice, because the search asks for text in an input box
// that takes only a prompt and a title.
const char* const kSearchPrompt = "検索する辞書レコードの見出し語を入力してください...";
const char* const kSearchTitle = "検索";

Notice RecordNotFoundNotice()
{
    return exclamation("指定のレコードは見つかりませんでした。", "該当データなし");
}

Notice SaveQuestion()
{
    return question("変更した内容で保存してよろしいですか？", "保存確認", notice::YesNo);
}

Notice SaveNewQuestion()
{
    return question("この新しい内容で保存してよろしいですか？", "保存確認", notice::YesNo);
}

Notice HeadwordRequiredNotice()
{
    return exclamation("単語･熟語項目に見出し語となる言葉を入力してください！", "入力必須項目");
}

Notice EmptyTranslationQuestion()
{
    return question("訳語項目が空欄です。この項目に何も入力しないで保存してよろしいですか？", "空欄項目確認",
                    notice::YesNo);
}

Notice DuplicateHeadwordQuestion()
{
    return question("同じ単語･熟語名が既登録にされています。保存しますか？", "重複保存確認", notice::YesNo);
}

Notice DeleteQuestion()
{
    return question("表示中のデータを削除してよろしいですか？", "削除確認", notice::YesNo);
}

Notice EntryGoneNotice()
{
    return exclamation("表示中のデータは既に削除されているため存在しません！", "削除");
}

// The text is the same either way; withCancel true gives YesNoCancel and false gives YesNo.
Notice CloseSaveQuestion(bool withCancel)
{
    return question("内容が変更されています。終了前に保存しますか？", "変更確認",
                    withCancel ? notice::YesNoCancel : notice::YesNo);
}

Notice CloseAddQuestion(bool withCancel)
{
    return question("追加処理中です。終了前にデータを保存しますか？", "保存確認",
                    withCancel ? notice::YesNoCancel : notice::YesNo);
}

}  // namespace wm
