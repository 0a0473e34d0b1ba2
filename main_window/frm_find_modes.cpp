// The search modes and the scope: the mode setters, the mode and scope commands of the
// menus, the compound-condition command and the scope label that cycles the scope.
#include "engine/search/condition_search.h"
#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "main_window/frm_add_condition.h"
#include "main_window/frm_find.h"
#include "main_window/frm_search.h"
#include "main_window/message_boxes.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

// One row per search mode, in mode-number order, so SearchMode indexes it directly. The suffix is
// appended to the caption "Wordmoor", and the name goes into the compound-search refusal message.
struct ModeInfo {
    const char* suffix;
    const char* name;
};

// The caption suffix and the name of each mode.
const ModeInfo kModes[] = {
    {"", "インクリメンタル検索"},
    {"- 前方一致検索", "前方一致検索"},
    {"- 中間一致検索", "中間一致検索"},
    {"- 後方一致検索", "後方一致検索"},
    {"- 訳語項目中の文字列検索", "訳語項目中の文字列検索"},
    {"- 用例項目中の文字列検索", "用例項目中の文字列検索"},
    {"- ワイルドカード検索", "ワイルドカード検索"},
};

// The mouse-down and mouse-up handlers pass these two colours in swapped order, so the label's
// frame flips while it is pressed.
constexpr ui::Colour kWhite = 0xFFFFFF, kGrey = 0x808080;

// A step that fails because the search box is disabled (no dictionary is registered).
struct BoxUnavailable {};

// Turns a failed box call into BoxUnavailable. The setters then skip their remaining steps and
// show DictionaryNotSetMessage.
void require(bool ok)
{
    if (!ok)
        throw BoxUnavailable{};
}

}  // namespace

// While SearchRunning is set, beeps and returns true, and every command that asks then returns
// without acting. Otherwise it returns false silently.
bool frmFind::RefusedWhileSearching()
{
    if (!SearchRunning)
        return false;
    ui::MessageBeep(ui::beep::Simple);
    return true;
}

// The mode must be 0 to 6, since it indexes both kModes and the seven menu items without a range
// check. Only the matching item ends up checked.
void frmFind::SetSearchMode(int mode)
{
    try {
        ui::MenuItem* items[] = {mnuIncSrch, mnuPreSrch, mnuMidSrch, mnuPostSrch, mnuTxtInMeaning, mnuTxtInExample, mnuWildCard};
        const int itemMode[] = {0, 1, 2, 3, 4, 5, 6};
        for (int i = 0; i < 7; ++i)
            items[i]->setChecked(itemMode[i] == mode);
        SearchMode = mode;
        setCaption(std::string("Wordmoor") + kModes[mode].suffix);
        if (mode != 0) {
            mnuSrchFromWord->setEnabled(true);
            mnuSrchFromPhrase->setEnabled(true);
            mnuSrchFromAll->setEnabled(true);
        }
        ChangeWordEntryBoxSize(mode == 0 ? 0 : 1);
        List1.clear();
        ShowBlankPage();
        // SearchMode is already stored, so txtFind_Change acts on these writes. Writing "" first
        // forces a change even when the kept text equals the old text. For example, " apple "
        // becomes "apple": the empty write clears the list, and the second write lists from
        // "apple".
        if (mode == 0) {
            const std::string kept = text::trimSpaces(txtFind.text());
            txtFind.setText("");
            txtFind.setText(kept);
        }
        // Fails while the box is disabled; by then the menus, caption and page have already been
        // reset.
        require(txtFind.setFocus());
    } catch (const BoxUnavailable&) {
        DictionaryNotSetMessage();
    } catch (const std::exception& e) {
        UnexpectedErrorMessage(errorInfo(e));
    }
}

void frmFind::SetIncrementalSearch() { SetSearchMode(0); }
void frmFind::SetPrefixSearch() { SetSearchMode(1); }
void frmFind::SetMiddleSearch() { SetSearchMode(2); }
void frmFind::SetSuffixSearch() { SetSearchMode(3); }
void frmFind::SetMeaningTextSearch() { SetSearchMode(4); }
void frmFind::SetExampleTextSearch() { SetSearchMode(5); }
void frmFind::SetWildcardSearch() { SetSearchMode(6); }

// Paging pictures 19 and 20 show only for scope 0. The list data file is removed, and the box is
// emptied before the mode changes.
void frmFind::IncrementalCommand(bool focusFirst)
{
    if (RefusedWhileSearching())
        return;
    for (int n : {14, 15, 17, 18})
        Picture(n).setVisible(false);
    Picture(19).setVisible(SearchScope == 0);
    Picture(20).setVisible(SearchScope == 0);
    text::removeRegularFile(GetAppFilePath(kListDataFileName));
    txtFind.setText("");
    if (focusFirst)
        txtFind.setFocus();  // skipped while the box is disabled; the setter then reports it
    StatusBar1.setText("");
    SetIncrementalSearch();
}

void frmFind::mnuIncSrch_Click()
{
    IncrementalCommand(true);
}

// Hides all six pictures, the paging pair included, because paging belongs to incremental mode
// alone. It is used for the list modes 1 to 6.
void frmFind::ListModeCommand(int mode)
{
    if (RefusedWhileSearching())
        return;
    for (int n : {14, 15, 17, 18, 19, 20})
        Picture(n).setVisible(false);
    StatusBar1.setText("");
    SetSearchMode(mode);
}

// Switches to wildcard mode before the builder opens, so the builder works in that mode.
void frmFind::mnuWildCardBuilder_Click()
{
    if (RefusedWhileSearching())
        return;
    ListModeCommand(6);
    ShowWildcardBuilder();
}

void frmFind::mnuAddSearchCondition_Click()
{
    if (RefusedWhileSearching())
        return;
    for (int n : {14, 15, 17, 18, 19, 20})
        Picture(n).setVisible(false);
    StatusBar1.setText("");
    // Compound conditions are refused in modes 0, 4 and 5. The message names the current mode
    // through kModes.
    if (SearchMode == 0 || SearchMode == 4 || SearchMode == 5) {
        ui::MessageBeep(ui::beep::Exclamation);
        ui::MsgBox(std::string("複合検索は現在選択中の") + kModes[SearchMode].name + "モードでは使用できません！\r\n\r\n" +
                       "前方・中間・後方一致検索ならびにワイルドカード検索時にのみ使用可能です。",
                   ui::mb::Exclamation | ui::mb::OKOnly, "複合検索使用不可検索モード");
        return;
    }
    ShowCompoundSearchBuilder();
}

void frmFind::Label1_MouseDown(int, int, float, float)
{
    DrawLabelFrame(kGrey, kWhite);
}

void frmFind::Label1_MouseUp(int, int, float, float)
{
    DrawLabelFrame(kWhite, kGrey);
}

void frmFind::Label1_Click()
{
    if (RefusedWhileSearching())
        return;
    try {
        const std::string kept = text::trimSpaces(txtFind.text());
        // The scope cycles 0, 1, 2, 0: for example, scope 2 gives 0. The paging pictures show only
        // for scope 0 in mode 0.
        const int next = SearchScope == 0 ? 1 : SearchScope == 1 ? 2 : 0;
        Label1.setCaption(next == 1 ? "単語：" : next == 2 ? "熟語：" : "単熟語：");
        mnuSrchFromAll->setChecked(next == 0);
        mnuSrchFromWord->setChecked(next == 1);
        mnuSrchFromPhrase->setChecked(next == 2);
        SearchScope = next;
        const bool pagingShown = next == 0 && SearchMode == 0;
        Picture(19).setVisible(pagingShown);
        Picture(20).setVisible(pagingShown);
        txtFind.setText("");
        txtFind.setText(kept);
        // The empty write followed by the kept text reruns the lookup under the new scope. The
        // caret goes after the last character, counted as characters, not bytes.
        require(txtFind.setSelStart(static_cast<int>(text::charCount(txtFind.text()))));
    } catch (const BoxUnavailable&) {
        DictionaryNotSetMessage();
    } catch (const std::exception& e) {
        UnexpectedErrorMessage(errorInfo(e));
    }
}

// Sets the chosen scope directly and re-enables all three scope items. Focus is taken before the
// caret is placed; either call fails while the box is disabled.
void frmFind::ScopeCommand(int scope)
{
    if (RefusedWhileSearching())
        return;
    try {
        mnuSrchFromWord->setChecked(scope == 1);
        mnuSrchFromPhrase->setChecked(scope == 2);
        mnuSrchFromAll->setChecked(scope == 0);
        SearchScope = scope;
        mnuSrchFromWord->setEnabled(true);
        mnuSrchFromPhrase->setEnabled(true);
        mnuSrchFromAll->setEnabled(true);
        const bool pagingShown = scope == 0 && SearchMode == 0;
        Picture(19).setVisible(pagingShown);
        Picture(20).setVisible(pagingShown);
        // The menu writes an ASCII colon for words and phrases only; the label click a full-width one.
        Label1.setCaption(scope == 1 ? "単語:" : scope == 2 ? "熟語:" : "単熟語：");
        const std::string kept = text::trimSpaces(txtFind.text());
        txtFind.setText("");
        txtFind.setText(kept);
        require(txtFind.setFocus());
        require(txtFind.setSelStart(static_cast<int>(text::charCount(txtFind.text()))));
    } catch (const BoxUnavailable&) {
        DictionaryNotSetMessage();
    } catch (const std::exception& e) {
        UnexpectedErrorMessage(errorInfo(e));
    }
}

// Opens the builder as a modal window over the main window.
void frmFind::ShowWildcardBuilder()
{
    frmSearch().showModal(*this);
}

void frmFind::ShowCompoundSearchBuilder()
{
    frmAddCondition().showModal(*this);
}

}  // namespace wm
