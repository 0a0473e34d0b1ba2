// The dictionary settings dialog: binds display names to dictionary database files.
// It shows the registered names in a list (list layout); New and Edit switch it into the
// entry layout, where one name and one database file are entered and OK commits them to
// LexiconList in memory. 閉じる after a change saves lexicons.dat, reads it back and resets
// the main window's result view. Its member functions live in several files by topic:
// frm_dic_list.cpp (window, layouts, list, New, Edit, Delete, Cancel), dic_list_entry.cpp
// (OK: checks and commit), dic_list_file.cpp (file chooser and file information) and
// dic_list_close.cpp (閉じる).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmDicList : public ui::Form {
public:
    frmDicList();

    // ---- controls, declared in their tab order (frames before what they hold)
    ui::ListBox DicList{this, "DicList"};
    ui::CommandButton ButtonAdd{this, "ButtonAdd"};
    ui::CommandButton ButtonChange{this, "ButtonChange"};
    ui::CommandButton ButtonDelete{this, "ButtonDelete"};
    ui::CommandButton ButtonQuit{this, "ButtonQuit"};
    ui::Frame Frame1{this, "Frame1"};
    ui::TextBox Text1{this, "Text1", &Frame1};
    ui::Frame Frame2{this, "Frame2"};
    ui::TextBox Text2{this, "Text2", &Frame2};
    ui::CommandButton Command1{this, "Command1", &Frame2};
    ui::Label Label1{this, "Label1", &Frame2};
    ui::Label Label2{this, "Label2", &Frame2};
    ui::CommandButton ButtonOK{this, "ButtonOK"};
    ui::CommandButton ButtonCancel{this, "ButtonCancel"};

    // ---- window state
    // The name of the entry last loaded into the fields (the entry under edit).
    std::string EditOrgName;
    // -1 once an OK has been committed or a delete confirmed in this opening, else 0.
    std::int16_t DicListDirty = 0;
    // The control that switched the window into the entry layout (新規追加, 編集 or the list):
    // it takes the focus back in the list layout.
    ui::Control* EntryOpener = nullptr;

    // ---- events
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void DicList_Click();
    void DicList_DblClick();
    void ButtonAdd_Click();
    void ButtonChange_Click();
    void ButtonDelete_Click();
    void ButtonCancel_Click();
    void ButtonOK_Click();
    void ButtonQuit_Click();
    void Command1_Click();
    void Text2_KeyPress(int& keyAscii);

    // ---- procedures
    void LoadSelectedEntry();
    void SetEditFields(const std::string& name);
    void EnterEditMode();
    void DeleteDictionaryEntry();
    void ShowFileInfo(const std::string& path);
    // Selects the first list item equal to the name ignoring letter case (none when there
    // is no such item); the selection loads that entry into the fields.
    void SelectDicListItem(const std::string& name);

    // The default name of a new entry: "新しい辞書", or with the first number that makes
    // it unused. `listLoaded` is IsLexiconListLoaded read as a number.
    static std::string MakeNewDicName(int listLoaded);
    // True when a slot in use has the name (SameDicName); false for an empty list.
    static bool IsDicNameUsed(const std::string& name);
    // A name as lexicons.dat gives it back: CP932 has one code for some pairs of
    // characters (〜 and ～), and such a character comes back as the one its code reads as.
    static std::string StoredDicName(const std::string& name);
    // Names are compared as they will be stored, by text comparison: "〜A" and "～A" are
    // one name.
    static bool SameDicName(const std::string& a, const std::string& b);
    // The first free slot among 0..n-1, or -1.
    static std::int16_t FindFreeLexiconSlot();

    // The two layouts of the window.
    void ShowListLayout();
    void ShowEntryLayout();
    void EnableListControls(bool on);
    void EnableEntryControls(bool on);
    void ShowListControls(bool on);
    // Back in the list layout, the control that opened the entry layout has the focus, else the list.
    void FocusAfterEntry();

private:
    // The checks of OK, in order; false (after the message) when one refuses the entry.
    bool EntryAccepted(const std::string& name, const std::string& path, bool editMode);
    void CommitNewEntry(const std::string& name, const std::string& path);
    void CommitEditedEntry(const std::string& name, const std::string& path);
    // Empties the main window's list and page at once (the file chooser's step for a new
    // path of the current dictionary).
    void ClearMainResultView();
};

// The dialog, created on first use.
class frmDicList& frmDicList();
bool frmDicListExists();
// Destroys the dialog at once (tests).
void resetFrmDicList();

}  // namespace wm
