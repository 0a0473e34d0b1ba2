#include "dictionary_admin/frm_dic_list.h"

#include "engine/settings/app_files.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/frm_find.h"
#include "main_window/window_helpers.h"
#include "platform/text/text_compare.h"
#include "platform/text/utf8.h"
#include "platform/ui/host.h"

namespace wm {

namespace {

ui::FormInstance<class frmDicList>& instance()
{
    static ui::FormInstance<class frmDicList> inst;
    return inst;
}

constexpr const char* kListCaption = "辞書設定";
constexpr const char* kNewCaption = "新規追加";
constexpr const char* kEditCaptionPrefix = "編集 - ";

// Window sizes of the two layouts (outer width and height).
constexpr int kListWidth = 4950, kListHeight = 2415;
constexpr int kEntryWidth = 6315, kEntryHeight = 3335;
// The entry controls sit this much lower in the list layout, outside the shown part.
constexpr int kEntryShift = 1920;

constexpr const char* kNoSelectionTitle = "辞書の未選択";
constexpr const char* kEditNoSelectionText =
    "編集する辞書名が選択されていません！\r\n\r\nリストの中から辞書クリックして選択してください。";
constexpr const char* kDeleteNoSelectionText =
    "削除する辞書が選択されていません！\r\n\r\nリストの中から辞書クリックして選択してください。";

void noSelectionMessage(const char* text)
{
    ui::MessageBeep(ui::beep::Exclamation);
    ui::MsgBox(text, ui::mb::Exclamation | ui::mb::OKOnly, kNoSelectionTitle);
}

}  // namespace

frmDicList::frmDicList() : ui::Form("frmDicList")
{
    setCaption(kListCaption);
    setBorderStyle(ui::BorderStyle::FixedSingle);
    setMinButton(false);
    setMaxButton(false);
    setHeight(kListHeight);
    setWidth(kListWidth);

    ui::Font listFont;
    listFont.name = "ＭＳ Ｐゴシック";
    listFont.size = 9.75;
    DicList.setFont(listFont);
    DicList.move(120, 120, 3375, 1425);
    // The names stand in the order of the Japanese collation, whatever order they come in.
    DicList.setSorted([](const std::string& a, const std::string& b) { return text::collateLess(a, b); });

    ButtonAdd.setCaption("新規追加");
    ButtonAdd.move(3600, 120, 1095, 375);
    ButtonChange.setCaption("編集");
    ButtonChange.move(3600, 540, 1095, 375);
    ButtonDelete.setCaption("削除");
    ButtonDelete.move(3600, 960, 1095, 375);
    ButtonQuit.setCaption("閉じる");
    ButtonQuit.move(3600, 1380, 1095, 375);

    Frame1.setCaption("辞書名");
    Frame1.setWidth(4815);
    Frame1.setHeight(880);
    Text1.move(120, 360, 4575, 270);
    Frame2.setCaption("辞書データファイル");
    Frame2.setWidth(6015);
    Frame2.setHeight(1575);
    Text2.move(120, 360, 5415, 270);
    Command1.setCaption("...");
    Command1.setToolTipText("ファイル選択のダイアログ ボックスを表示します");
    Command1.move(5640, 360, 255, 255);
    Label1.move(120, 840, 4575, 255);
    Label2.move(120, 1200, 4575, 255);
    ButtonOK.setCaption("OK");
    ButtonOK.setWidth(1095);
    ButtonOK.setHeight(375);
    ButtonCancel.setCaption("キャンセル");
    ButtonCancel.setWidth(1095);
    ButtonCancel.setHeight(375);
    ShowListLayout();
    EnableEntryControls(false);

    DicList.Click = [this] { DicList_Click(); };
    DicList.DblClick = [this] { DicList_DblClick(); };
    ButtonAdd.Click = [this] { ButtonAdd_Click(); };
    ButtonChange.Click = [this] { ButtonChange_Click(); };
    ButtonDelete.Click = [this] { ButtonDelete_Click(); };
    ButtonQuit.Click = [this] { ButtonQuit_Click(); };
    ButtonOK.Click = [this] { ButtonOK_Click(); };
    ButtonCancel.Click = [this] { ButtonCancel_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Text2.KeyPress = [this](int& k) { Text2_KeyPress(k); };
}

// ------------------------------------------------------------------ layouts

void frmDicList::EnableListControls(bool on)
{
    for (ui::Control* c : {static_cast<ui::Control*>(&DicList), static_cast<ui::Control*>(&ButtonAdd),
                           static_cast<ui::Control*>(&ButtonChange), static_cast<ui::Control*>(&ButtonDelete),
                           static_cast<ui::Control*>(&ButtonQuit)})
        c->setEnabled(on);
}

void frmDicList::ShowListControls(bool on)
{
    for (ui::Control* c : {static_cast<ui::Control*>(&DicList), static_cast<ui::Control*>(&ButtonAdd),
                           static_cast<ui::Control*>(&ButtonChange), static_cast<ui::Control*>(&ButtonDelete),
                           static_cast<ui::Control*>(&ButtonQuit)})
        c->setVisible(on);
}

void frmDicList::EnableEntryControls(bool on)
{
    for (ui::Control* c : {static_cast<ui::Control*>(&Text1), static_cast<ui::Control*>(&Text2),
                           static_cast<ui::Control*>(&Command1), static_cast<ui::Control*>(&ButtonOK),
                           static_cast<ui::Control*>(&ButtonCancel)})
        c->setEnabled(on);
}

// The frames and the two buttons below the list, outside the part of the window shown.
void frmDicList::ShowListLayout()
{
    Frame1.move(120, 120 + kEntryShift);
    Frame2.move(120, 1080 + kEntryShift);
    ButtonOK.move(5040, 240 + kEntryShift);
    ButtonCancel.move(5040, 630 + kEntryShift);
    setHeight(kListHeight);
    setWidth(kListWidth);
    CenterForm(*this);
}

// The frames and the two buttons moved up into view, in the larger window.
void frmDicList::ShowEntryLayout()
{
    Frame1.move(120, 120);
    Frame2.move(120, 1080);
    ButtonOK.move(5040, 240);
    ButtonCancel.move(5040, 630);
    setHeight(kEntryHeight);
    setWidth(kEntryWidth);
    CenterForm(*this);
}

// ------------------------------------------------------------------ opening and closing

void frmDicList::Form_Load()
{
    setHeight(kListHeight);
    setWidth(kListWidth);
    EnableEntryControls(false);
    DicListDirty = 0;
    frmFind().setEnabled(false);
    // Every entry in use is listed whenever a list is in memory, also one committed in an
    // earlier opening and left there by the close box.
    if (IsLexiconListLoaded() != "0") {
        DicList.clear();
        for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i)
            if (LexiconList[i].Deleted == 0)
                DicList.addItem(LexiconList[i].cutName());
    }
    CenterForm(*this);
}

void frmDicList::Form_QueryUnload(int&, int)
{
    // The close box closes without saving: the changes stay in LexiconList in memory.
    if (frmFindExists())
        frmFind().setEnabled(true);
}

// ------------------------------------------------------------------ the list

void frmDicList::DicList_Click()
{
    LoadSelectedEntry();
}

void frmDicList::LoadSelectedEntry()
{
    const int index = DicList.listIndex();
    const std::string item = index >= 0 ? text::trimSpaces(DicList.list(index)) : std::string();
    if (index >= 0) {
        for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i) {
            const LexiconRec& r = LexiconList[i];
            if (r.Deleted == 0 && text::textEqual(r.cutName(), item)) {
                Text1.setText(r.cutName());
                Text2.setText(r.cutPath());
                Text2.setToolTipText(r.cutPath());
                ShowFileInfo(r.cutPath());
                break;
            }
        }
    }
    EditOrgName = item;
}

void frmDicList::DicList_DblClick()
{
    // The entry is loaded here too: the fields may still hold a cancelled New's name and
    // path when the double-click lands on the item that was already selected.
    if (DicList.listIndex() < 0)
        return;
    EntryOpener = &DicList;
    EnableEntryControls(true);
    EnableListControls(false);
    LoadSelectedEntry();
    EnterEditMode();
    // The list took the focus with it as it was disabled: the name box takes it, as it does
    // after 編集, where the focus goes on from the button to the first entry control.
    if (!Text1.hasFocus())
        Text1.setFocus();
}

void frmDicList::SelectDicListItem(const std::string& name)
{
    const int index = DicList.findExact(name);
    const int before = DicList.listIndex();
    DicList.setListIndex(index);  // raises DicList_Click when the selection moves
    if (index == before)
        DicList_Click();
}

// ------------------------------------------------------------------ New, Edit, Cancel

void frmDicList::ButtonAdd_Click()
{
    EntryOpener = &ButtonAdd;
    setCaption(kNewCaption);
    EnableEntryControls(true);
    EnableListControls(false);
    ShowListControls(false);
    ShowEntryLayout();
    SetEditFields(MakeNewDicName(std::stoi(IsLexiconListLoaded())));
}

void frmDicList::SetEditFields(const std::string& name)
{
    Text1.setText(name);
    Text2.setText("");
    Label1.setCaption("");
    Label2.setCaption("");
    Text1.setFocus();
    Text1.selectAll();
}

void frmDicList::ButtonChange_Click()
{
    EnableEntryControls(true);
    EnableListControls(false);
    if (DicList.listIndex() >= 0) {
        EntryOpener = &ButtonChange;
        LoadSelectedEntry();
        EnterEditMode();
        return;
    }
    noSelectionMessage(kEditNoSelectionText);
    EnableEntryControls(false);
    EnableListControls(true);
}

void frmDicList::EnterEditMode()
{
    setCaption(kEditCaptionPrefix + text::trimSpaces(EditOrgName));
    ShowListControls(false);
    ShowEntryLayout();
}

void frmDicList::ButtonCancel_Click()
{
    EnableEntryControls(false);
    EnableListControls(true);
    setCaption(kListCaption);
    ShowListLayout();
    ShowListControls(true);
    FocusAfterEntry();
}

void frmDicList::FocusAfterEntry()
{
    // The entry control that had the focus is disabled, and no control could take it from
    // there: the control that opened the entry layout takes it, else the list.
    if (EntryOpener == nullptr || !EntryOpener->setFocus())
        DicList.setFocus();
    EntryOpener = nullptr;
}

void frmDicList::Text2_KeyPress(int& keyAscii)
{
    // The path comes from the file chooser only.
    keyAscii = 0;
}

// ------------------------------------------------------------------ Delete

void frmDicList::ButtonDelete_Click()
{
    DeleteDictionaryEntry();
}

void frmDicList::DeleteDictionaryEntry()
{
    const int index = DicList.listIndex();
    if (index < 0) {
        noSelectionMessage(kDeleteNoSelectionText);
        return;
    }
    ui::MessageBeep(ui::beep::Question);
    const int answer = ui::MsgBox("設定済み辞書「" + DicList.list(index) + "」を削除してもよろしいですか？",
                                  ui::mb::YesNo | ui::mb::Question, "削除確認");
    if (answer != ui::mb::Yes)
        return;
    const std::string item = text::trimSpaces(DicList.list(index));
    for (std::size_t i = 0; i + 1 < LexiconList.size(); ++i) {
        LexiconRec& r = LexiconList[i];
        if (r.Deleted == 0 && text::textEqual(r.cutName(), item)) {
            // The slot keeps its place, free for the next new entry, until the list is saved.
            r.Name.clear();
            r.Path.clear();
            r.Selected = 0;
            r.Deleted = -1;
            break;
        }
    }
    Text1.setText("");
    Text2.setText("");
    DicList.removeItem(index);  // the chosen name goes: no name is chosen afterwards
    DicListDirty = -1;
}

// ------------------------------------------------------------------ accessor

class frmDicList& frmDicList()
{
    return instance().get();
}

bool frmDicListExists()
{
    return instance().exists();
}

void resetFrmDicList()
{
    instance().reset();
}

}  // namespace wm
