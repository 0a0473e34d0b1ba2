/*
 * Keeps a sorted word book in a dialog that disables the main window while open. The list control
 * is the working copy: Form_Load fills it from the file, add and delete edit it, and Form_Unload
 * saves its rows through HistoryFile and re-enables the main window. The search and double-click
 * commands copy the selected row into the main window's search box. That write raises the box's
 * change handler and so runs the lookup.
 */
#include "main_window/frm_history.h"


#include "engine/settings/list_settings.h"
#include "main_window/frm_find.h"
#include "main_window/notice_box.h"
#include "main_window/window_helpers.h"
#include "platform/text/utf8.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

// A function-local static, so a single instance is created on first use and handed out by
// frmHistory().
ui::FormInstance<class frmHistory>& instance()
{
    static ui::FormInstance<class frmHistory> inst;
    return inst;
}

}  // namespace

frmHistory::frmHistory() : ui::Form("frmHistory")
{
    setCaption("マイ ワードブック");
    setBorderStyle(ui::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setClientSize(6645, 4245);
    CenterForm(*this);

    List1.move(240, 120, 6135, 3300);
    // The list keeps entries in WordBookLess order, so the sort button below is laid out but
    // hidden and disabled.
    List1.setSorted(WordBookLess);
    struct Button {
        ui::CommandButton& button;
        int left;
        const char* caption;
        const char* tooltip;
    } buttons[] = {
        {Command5, 1680, "ソート", "見出し語を並び替えます"},
        {Command4, 2640, "検索", "マイ ワードブック中の選択項目を検索語入力ボックスに移動します"},
        {Command1, 3600, "追加", "検索語入力ボックス中の単語／熟語をマイ ワードブックの項目に追加します"},
        {Command2, 4560, "削除", "マイ ワードブック中の選択項目を削除します"},
        {Command3, 5520, "閉じる", "マイ ワードブックのダイアログを閉じます"},
    };
    for (const Button& b : buttons) {
        b.button.move(b.left, 3720, 855, 375);
        b.button.setCaption(b.caption);
        b.button.setToolTipText(b.tooltip);
    }
    Command5.setVisible(false);
    Command5.setEnabled(false);

    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    Command3.Click = [this] { Command3_Click(); };
    Command4.Click = [this] { Command4_Click(); };
    List1.DblClick = [this] { List1_DblClick(); };
    List1.MouseMove = [this](int b, int s, float x, float y) { List1_MouseMove(b, s, x, y); };
}

void frmHistory::Form_Load()
{
    // Re-enabled by the close button and again by Form_Unload.
    frmFind().setEnabled(false);
    LoadHistoryFile(kWordBookFileName);
    // Entries up to twice the list's width can be scrolled into view.
    List1.setHorizontalExtentPixels(2 * List1.clientWidthPixels());
}

void frmHistory::LoadHistoryFile(const std::string& fileName)
{
    // The file is read with WordBookMax as the entry limit.
    HistoryFile = LoadWordBookFile(fileName, WordBookMax);
    // A file that cannot be read is reported now; the close then leaves it as it is.
    if (const auto failure = HistoryFile.readFailure())
        ShowNotice(*failure);
    List1.clear();
    for (const std::string& entry : HistoryFile.entries())
        List1.addItem(entry);
}

// Reads the rows in display order, so unsaved adds and deletes count for both adding and saving.
std::vector<std::string> frmHistory::listedEntries() const
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(List1.listCount()));
    for (int i = 0; i < List1.listCount(); ++i)
        out.push_back(List1.list(i));
    return out;
}

void frmHistory::Command1_Click()
{
    const std::string answer = ui::InputBox(kWordBookAddPrompt, kWordBookAddTitle, text::trimSpaces(frmFind().txtFind.text()));
    // The list as it stands is already in its sorted order.
    WordBookList list(listedEntries());
    // Checks the answer against the current rows. On Added, r.selection is the sorted position,
    // where the entry is inserted and selected.
    const WordBookAddResult r = AddToWordBook(list, answer, WordBookMax);
    switch (r.outcome) {
    case WordBookAddOutcome::Nothing:
        return;
    case WordBookAddOutcome::Added:
        List1.addItem(answer, r.selection);
        List1.setListIndex(r.selection);
        return;
    case WordBookAddOutcome::Duplicate:
    case WordBookAddOutcome::Full:
    case WordBookAddOutcome::Refused:
        // The look-up selects the entry it found, or clears the selection, before the box.
        List1.setListIndex(r.selection);
        if (r.notice)
            ShowNotice(*r.notice);
        return;
    }
}

void frmHistory::Command2_Click()
{
    // An index of -1 means nothing is selected.
    const int index = List1.listIndex();
    if (index < 0) {
        ShowNotice(WordBookNoDeleteSelectionNotice());
        return;
    }
    // The row is removed only on Yes.
    if (ShowNotice(WordBookDeleteQuestion()) == ui::mb::Yes)
        List1.removeItem(index);
}

void frmHistory::Command3_Click()
{
    // Re-enables the main window before unloading; Form_Unload then saves.
    frmFind().setEnabled(true);
    unload();
}

void frmHistory::Command4_Click()
{
    const int index = List1.listIndex();
    if (index < 0) {
        ShowNotice(WordBookNoSearchSelectionNotice());
        return;
    }
    frmFind().txtFind.setText(text::trimSpaces(List1.list(index)));
}

void frmHistory::List1_DblClick()
{
    const int index = List1.listIndex();
    // A double click with nothing selected empties the search box.
    frmFind().txtFind.setText(index < 0 ? std::string() : text::trimSpaces(List1.list(index)));
}

void frmHistory::List1_MouseMove(int button, int, float x, float y)
{
    UpdateListEntryTooltip(List1, button, x, y);
}

void frmHistory::Form_Unload(int&)
{
    // A failed save is only reported, and the dialog still closes.
    if (const auto failure = SaveWordBookFile(HistoryFile, listedEntries()))
        ShowNotice(*failure);
    frmFind().setEnabled(true);
}

class frmHistory& frmHistory()
{
    return instance().get();
}

}  // namespace wm
