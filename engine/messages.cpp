/*
 * Builds the texts and Notice values of messages shared across procedures. The dictionary messages
 * read the current dictionary's name and path from the settings globals each time they are called.
 * DictionaryErrorNotice turns a caught exception into an ErrInfo and picks the missing-database
 * notice or the generic unexpected-error notice.
 */
#include "engine/messages.h"

#include "engine/settings/lexicon_list.h"

namespace wm {

std::string UnexpectedErrorText(const ErrInfo& e)
{
    // Number, source and description come from the ErrInfo; the number is formatted with
    // std::to_string.
    return "エラー番号 " + std::to_string(e.number) + " " + e.source + " でエラーが発生しました。" + "\r" + e.description;
}

Notice UnexpectedErrorNotice(const ErrInfo& e)
{
    return {UnexpectedErrorText(e), "エラー", notice::OKOnly, notice::NoBeep};
}

std::string DictionaryDatabaseMissingTitle()
{
    return "設定辞書「" + CurrentDicName + "」の辞書データベースなし";
}

std::string DictionaryDatabaseMissingText()
{
    // The path stands alone on the first line, with a blank line before the explanation.
    return CurrentDicPath + "\r\n\r\n" + "上記の辞書データベースが存在しないかレコードが一件も登録されていません。" + "\r\n" +
           "また、パスが変更されている可能性もあります。" + "\r\n" +
           "メニューバーの [ツール]から [辞書設定] を選んで確認して下さい。";
}

Notice DictionaryDatabaseMissingNotice()
{
    // Critical | OKOnly gives style 16.
    return {DictionaryDatabaseMissingText(), DictionaryDatabaseMissingTitle(), notice::Critical | notice::OKOnly,
            notice::HandBeep};
}

const char* const kDictionaryNotSetText =
    "辞書が未設定のため処理を実行出来ません！\r\n\r\n"
    "メニューバーのファイルから [辞書データベースの作成] または \r\n"
    "[辞書データベースの変換] を使用して辞書データベースを用意した後、\r\n"
    "[ツール] ＞ [辞書設定] を選択して辞書の設定をおこなってください。";

Notice DictionaryNotSetNotice()
{
    return {kDictionaryNotSetText, "辞書未設定", notice::Exclamation | notice::OKOnly, notice::ExclamationBeep};
}

Notice DictionaryErrorNotice(const std::exception& e)
{
    const ErrInfo info = errorInfo(e);
    // isDictionaryMissing alone decides which of the two notices is returned.
    return isDictionaryMissing(info) ? DictionaryDatabaseMissingNotice() : UnexpectedErrorNotice(info);
}

}  // namespace wm
