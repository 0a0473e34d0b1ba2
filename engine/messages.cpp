#include "engine/messages.h"

#include "engine/lexicon_list.h"
#include "platform/ui/host.h"

namespace wm {

std::string UnexpectedErrorText(const ErrInfo& e)
{
    return "エラー番号 " + std::to_string(e.number) + " " + e.source + " でエラーが発生しました。" + "\r" + e.description;
}

void UnexpectedErrorMessage(const ErrInfo& e)
{
    ui::MsgBox(UnexpectedErrorText(e), ui::mb::OKOnly, "エラー");
}

std::string DictionaryDatabaseMissingTitle()
{
    return "設定辞書「" + CurrentDicName + "」の辞書データベースなし";
}

std::string DictionaryDatabaseMissingText()
{
    return CurrentDicPath + "\r\n\r\n" + "上記の辞書データベースが存在しないかレコードが一件も登録されていません。" + "\r\n" +
           "また、パスが変更されている可能性もあります。" + "\r\n" +
           "メニューバーの [ツール]から [辞書設定] を選んで確認して下さい。";
}

void DictionaryDatabaseMissingMessage()
{
    ui::MessageBeep(ui::beep::Hand);
    ui::MsgBox(DictionaryDatabaseMissingText(), ui::mb::Critical | ui::mb::OKOnly, DictionaryDatabaseMissingTitle());
}

const char* const kDictionaryNotSetText =
    "辞書が未設定のため処理を実行出来ません！\r\n\r\n"
    "メニューバーのファイルから [辞書データベースの作成] または \r\n"
    "[辞書データベースの変換] を使用して辞書データベースを用意した後、\r\n"
    "[ツール] ＞ [辞書設定] を選択して辞書の設定をおこなってください。";

void DictionaryNotSetMessage()
{
    ui::MessageBeep(ui::beep::Exclamation);
    ui::MsgBox(kDictionaryNotSetText, ui::mb::Exclamation | ui::mb::OKOnly, "辞書未設定");
}

void ReportDictionaryError(const std::exception& e)
{
    const ErrInfo info = errorInfo(e);
    if (isDictionaryMissing(info))
        DictionaryDatabaseMissingMessage();
    else
        UnexpectedErrorMessage(info);
}

}  // namespace wm
