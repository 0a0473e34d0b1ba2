// The commands of the main window's menus that are not search modes or scopes: the
// dictionary checks before the database tools, the page commands, the word book, the
// settings dialogs and the help.
#include "engine/edit/entry_handoff.h"
#include "engine/search/condition_search.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_color_select.h"
#include "main_window/frm_find.h"
#include "main_window/frm_history.h"
#include "main_window/frm_list_settings.h"
#include "main_window/help_viewer.h"
#include "main_window/main_window_state.h"
#include "platform/text/file_io.h"
#include "platform/ui/host.h"

namespace wm {

// Two gates come before a database tool: a dictionary must be current (a non-empty path), and its
// file must exist. firstLine opens the first message, so each caller says what it could not
// decide. Each failure beeps, shows a box and returns false.
bool frmFind::DictionaryChecks(const std::string& firstLine)
{
    if (CurrentDicPath.empty()) {
        ui::MessageBeep(ui::beep::Exclamation);
        ui::MsgBox(firstLine + "\r\n\r\nメニューバーから [ツール] ＞ [辞書設定] を選択して辞書の設定をおこなってください。",
                   ui::mb::Exclamation | ui::mb::OKOnly, "辞書の未設定");
        return false;
    }
    if (!text::fileExists(CurrentDicPath)) {
        ui::MessageBeep(ui::beep::Exclamation);
        ui::MsgBox("現在選択されている辞書のデータベースのファイルパス見つかりません！\r\n\r\n"
                   "辞書の設定後にファイルまたはパスを削除あるいは変更した可能性があります。\r\n"
                   "メニューバーから [ツール] ＞ [辞書設定] を選択してデータベースのファイルパス\r\n"
                   "を確認してください",
                   ui::mb::Exclamation | ui::mb::OKOnly, "データベースファイルパスの誤り");
        return false;
    }
    return true;
}

void frmFind::mnuOpen_Click()
{
    if (RefusedWhileSearching())
        return;
    if (!DictionaryChecks("辞書が一件も設定されていないため、どのデータベースを開くか判断できません！"))
        return;
    // The Open command uses mode 0, while a double-click on a headword uses 1.
    MstmntOpenMode = 0;
    if (ShowEntryEditor)
        ShowEntryEditor();
}

void frmFind::mnuCompress_Click()
{
    if (RefusedWhileSearching())
        return;
    if (!DictionaryChecks("辞書が一件も設定されていないため最適化するファイルを判断できません！"))
        return;
    // The dialog hooks may be unset; an unset hook makes the command do nothing.
    if (ShowCompactionDialog)
        ShowCompactionDialog();
}

void frmFind::mnuFileCreate_Click()
{
    if (RefusedWhileSearching())
        return;
    // Creating a database needs no current dictionary, so DictionaryChecks is skipped.
    if (ShowNewDatabaseDialog)
        ShowNewDatabaseDialog();
}

void frmFind::mnuCnv_Click()
{
    if (RefusedWhileSearching())
        return;
    if (ShowConversionWindow)
        ShowConversionWindow();
}

void frmFind::mnuHistory_Click()
{
    if (RefusedWhileSearching())
        return;
    // The list-mode paging buttons and the status text are cleared before the modal history window
    // opens.
    for (int n : {14, 15, 17, 18})
        Picture(n).setVisible(false);
    StatusBar1.setText("");
    frmHistory().showModal(*this);
}

void frmFind::mnuListSettings_Click()
{
    if (RefusedWhileSearching())
        return;
    frmListSettings().showModal(*this);
}

void frmFind::mnuColorSel_Click()
{
    if (RefusedWhileSearching())
        return;
    frmColorSelect().showModal(*this);
}

void frmFind::mnuTopicSearch_Click()
{
    // HelpFilePath comes from the load step. A missing file still opens the viewer, which then
    // shows a note.
    ShowHelpViewer(HelpFilePath);
}

void frmFind::mnuFind_Click()
{
    WebBrowser1.setFocus();
    WebBrowser1.showFindDialog();
}

}  // namespace wm
