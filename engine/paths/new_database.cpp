/*
 * Turns the creation of an empty dictionary database into the dialog's boxes. CreateNewDatabase
 * returns nothing on success or the box of the failure, and NewDatabaseCreatedNotice gives the box
 * of success.
 */
#include "engine/paths/new_database.h"

#include "engine/errors.h"
#include "engine/paths/path_rules.h"
#include "platform/db/db.h"

namespace wm::paths {

std::optional<Notice> CreateNewDatabase(const std::string& path)
{
    try {
        db::CreateDictionaryDatabase(path);
        return std::nullopt;
    } catch (const std::exception& e) {
        // The caught exception is read into a number and a description. The description always
        // closes the failure box.
        const ErrInfo info = errorInfo(e);
        // A file beside the path is named by the description, which says what to do with it.
        const std::string hint = info.number == db::kErrSideFile
                                     ? ""
                                     : "フォルダがあるか、書き込みが許可されているか、ディスクに空きがあるかを確認してください。\r\n";
        return Notice{"データベースファイル「" + path + "」を作成できませんでした。\r\n\r\n" + hint + info.description,
                      "新規辞書データベースファイルの作成失敗", notice::Exclamation, notice::ExclamationBeep};
    }
}

Notice NewDatabaseCreatedNotice(const std::string& path)
{
    // The name is the path's last component cut before its last ".", with ".mdb" always appended.
    // So "/d/words.MDB" is shown as "words.mdb", and a path with no "/" shows only ".mdb".
    return Notice{"データベースファイル「" + PathFileName(path, PathReading::Posix) +
                      ".mdb」が無事作成されました。Wordmoorのデータベースとして使用するためには辞書の登録が必要です。\r\n\r\n" +
                      "メニューバーのツールから辞書設定を選び、辞書の登録を行ってください。",
                  "新規辞書データベースファイルの作成完了", notice::OKOnly | notice::Information, notice::ExclamationBeep};
}

}  // namespace wm::paths
