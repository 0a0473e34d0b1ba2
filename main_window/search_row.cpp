// The search row: Enter and Esc in the search box, the start and stop buttons, and the
// dictionary selector.
#include "engine/lookup/incremental_lookup.h"
#include "engine/search/condition_search.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/list_search.h"
#include "main_window/message_boxes.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {
constexpr ui::Colour kWhite = 0xFFFFFF, kGrey = 0x808080;

// The start button's own missing-database message: one blank more in its last line.
void startButtonDatabaseMissing()
{
    ui::MessageBeep(ui::beep::Hand);
    ui::MsgBox(CurrentDicPath + "\r\n\r\n上記の辞書データベースが存在しないかレコードが一件も登録されていません。\r\n" +
                   "また、パスが変更されている可能性もあります。\r\n" +
                   "メニューバーの [ツール] から [辞書設定] を選んで確認して下さい。",
               ui::mb::Critical | ui::mb::OKOnly, DictionaryDatabaseMissingTitle());
}
}  // namespace

// Swaps the start button for the stop button Picture00 at the same spot, then clears the old
// results and the cache file. It runs SearchHeadwords with the current scope and swaps back.
// SearchHeadwords pumps events, so the stop button and other handlers can run during the call.
// AfterSearch then carries out a close or clear asked for meanwhile.
void frmFind::Picture0_MouseDown(int, int, float, float)
{
    if (SearchRunning)
        return;
    // Empty text gets a plain box, and the button frame is left unchanged.
    if (txtFind.text().empty()) {
        ui::MsgBox("検索文字列が入力されていません！");
        return;
    }
    DrawStartButtonFrame(kGrey, kWhite);
    Picture00.setTop(Picture0.top());
    Picture00.setLeft(Picture0.left());
    Picture0.setVisible(false);
    Picture00.setVisible(true);
    List1.clear();
    ShowBlankPage();
    for (int n : {14, 15, 17, 18})
        Picture(n).setVisible(false);
    text::removeRegularFile(GetAppFilePath(kListDataFileName));
    StatusBar1.setText("検索中...");
    // A result of 1 means the dictionary's database file is missing. This button shows its own
    // wording of that message.
    if (SearchHeadwords(SearchScope) == 1)
        startButtonDatabaseMissing();
    Picture00.setVisible(false);
    Picture0.setVisible(true);
    // Only an enabled search box gets the focus back, with the caret after its last character.
    if (txtFind.enabled()) {
        txtFind.setFocus();
        txtFind.setSelStart(static_cast<int>(text::charCount(txtFind.text())));
    }
    AfterSearch();
}

void frmFind::Picture0_MouseUp(int, int, float, float)
{
    DrawStartButtonFrame(kWhite, kGrey);
}

void frmFind::Picture00_Click()
{
    // This only asks for a stop. The running search sees StopFlag through its event pump, and the
    // caller swaps the buttons again once SearchHeadwords returns.
    StopFlag = 1;
    Picture00.setVisible(false);
    Picture0.setVisible(true);
}

void frmFind::txtFind_KeyPress(int& keyAscii)
{
    if (keyAscii == 27) {
        ClearSearch();
        return;
    }
    // Enter (13) starts a search only in a list mode, with text in the box and no search running.
    // A missing database gets the shared message here, not the start button's wording.
    if (keyAscii != 13 || SearchMode == 0 || txtFind.text().empty() || SearchRunning)
        return;
    List1.clear();
    ShowBlankPage();
    for (int n : {14, 15, 17, 18})
        Picture(n).setVisible(false);
    DrawStartButtonFrame(kGrey, kWhite);
    Picture00.setTop(Picture0.top());
    Picture00.setLeft(Picture0.left());
    Picture0.setVisible(false);
    Picture00.setVisible(true);
    StatusBar1.setText("検索中...");
    if (SearchHeadwords(SearchScope) == 1)
        DictionaryDatabaseMissingMessage();
    Picture00.setVisible(false);
    Picture0.setVisible(true);
    AfterSearch();
}

// A pending close is handled first and returns, so a clear asked for at the same time is never
// carried out.
void frmFind::AfterSearch()
{
    // What was asked for while the search ran, now that it has ended.
    if (CloseAfterSearch) {
        CloseAfterSearch = false;
        unload(ui::kUnloadFromControlMenu);
        return;
    }
    if (ClearAfterSearch) {
        ClearAfterSearch = false;
        ClearSearch();
    }
}

// Cancelling keeps the window alive while the search unwinds. AfterSearch then unloads it with the
// control-menu unload mode.
void frmFind::Form_QueryUnload(int& cancel, int)
{
    if (SearchRunning) {
        // Stop the search; the window closes once it has unwound.
        StopFlag = 1;
        CloseAfterSearch = true;
        cancel = 1;
    }
}

void frmFind::Combo1_Click()
{
    if (SearchRunning) {
        // The dictionary of a running search stays current.
        ui::MessageBeep(ui::beep::Simple);
        Combo1.setText(CurrentDicName);
        return;
    }
    const std::string chosen = Combo1.text();
    // Every Selected flag is cleared, then only the first live record whose name matches gets -1.
    // Both loops stop before the extra empty slot LoadLexiconFile adds at the end.
    for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i)
        LexiconList[i].Selected = 0;
    for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i) {
        LexiconRec& r = LexiconList[i];
        if (r.Deleted != 0 || r.cutName() != chosen)
            continue;
        r.Selected = -1;
        // The dictionary-order page position belongs to the old dictionary, so it is dropped only
        // when the path or the name really changes. Choosing the same entry again keeps it.
        if (CurrentDicPath != r.cutPath() || CurrentDicName != r.cutName()) {
            PageFirstWord.clear();
            PageFirstAutoID = 0;
        }
        CurrentDicName = r.cutName();
        CurrentDicPath = r.cutPath();
        break;
    }
    // Whether or not a record matched, the window returns to incremental mode (SearchMode 0) with
    // scope 0 and all its menu marks. It then shows the dictionary-order paging and empties the
    // search box and status.
    CurrentDictionaryOpened();
    for (int n : {14, 15, 17, 18})
        Picture(n).setVisible(false);
    if (SearchMode != 0)
        text::removeRegularFile(GetAppFilePath(kListDataFileName));
    mnuIncSrch->setChecked(true);
    for (ui::MenuItem* m : {mnuPreSrch, mnuMidSrch, mnuPostSrch, mnuTxtInMeaning, mnuTxtInExample, mnuWildCard})
        m->setChecked(false);
    SearchMode = 0;
    setCaption("Wordmoor");
    ChangeWordEntryBoxSize(0);
    List1.clear();
    mnuSrchFromWord->setChecked(false);
    mnuSrchFromPhrase->setChecked(false);
    mnuSrchFromAll->setChecked(true);
    SearchScope = 0;
    mnuSrchFromWord->setEnabled(true);
    mnuSrchFromPhrase->setEnabled(true);
    mnuSrchFromAll->setEnabled(true);
    Label1.setCaption("単熟語：");
    Picture(19).setVisible(true);
    Picture(20).setVisible(true);
    txtFind.setText("");
    txtFind.setFocus();
    StatusBar1.setText("");
}

void frmFind::Combo1_KeyPress(int& keyAscii)
{
    // Esc clears the search. Every other key is swallowed, so typing never changes the chosen
    // dictionary.
    if (keyAscii == 27) {
        ClearSearch();
        return;
    }
    keyAscii = 0;  // typed characters never change the selection
}

}  // namespace wm
