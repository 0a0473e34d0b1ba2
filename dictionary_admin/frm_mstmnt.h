// The entry editor: browses, finds, adds, changes and deletes single entries of the current
// dictionary. Modeless, but the main window stays disabled while it is open. Every
// operation reads and writes through engine/edit (its own connection each time) and reports
// a database error without leaving the editor unusable. Its member functions live in
// several files by topic: frm_mstmnt.cpp (window, loading, the entry shown, the two modes),
// mstmnt_navigation.cpp (moves and search), mstmnt_saving.cpp (save, add, undo, delete and
// the result list) and mstmnt_closing.cpp (closing).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/edit/entry_records.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

struct Notice;

class frmMstmnt : public ui::Form {
public:
    frmMstmnt();

    // ---- controls, declared in their tab order (the frame before its option buttons)
    ui::Label Label1{this, "Label1"};
    ui::TextBox Text1{this, "Text1"};
    ui::Label Label2{this, "Label2"};
    ui::TextBox Text2{this, "Text2"};
    ui::Frame Frame1{this, "Frame1"};
    ui::OptionButton Option1{this, "Option1", &Frame1};
    ui::OptionButton Option2{this, "Option2", &Frame1};
    ui::Label Label3{this, "Label3"};
    ui::TextBox Text3{this, "Text3", nullptr, true};
    ui::Label Label4{this, "Label4"};
    ui::TextBox Text4{this, "Text4", nullptr, true};
    ui::CommandButton Command1{this, "Command1"};
    ui::CommandButton Command2{this, "Command2"};
    ui::CommandButton Command3{this, "Command3"};
    ui::CommandButton Command4{this, "Command4"};
    ui::CommandButton Command10{this, "Command10"};
    ui::CommandButton Command5{this, "Command5"};
    ui::CommandButton Command6{this, "Command6"};
    ui::CommandButton Command7{this, "Command7"};
    ui::CommandButton Command8{this, "Command8"};
    ui::CommandButton Command9{this, "Command9"};

    // ---- window state
    // 1 while a new entry is typed (add mode), 0 in edit mode.
    int AddMode = 0;
    // The last CheckRecordChanged: 0 nothing, 1 other fields, 2 the headword.
    int EditState = 0;
    // 1 once a row left the main window's headword list during this opening.
    int ListChanged = 0;
    // 1 when the unload under way needs to ask nothing.
    int CloseHandled = 0;
    // The entry as last shown: the base of the change check.
    std::string OrigWord, OrigPron, OrigDesc, OrigExample;
    int OrigWordPhrase = 0;

    // ---- events
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Form_Unload(int& cancel) override;
    void TextBox_Change();  // Text1 to Text4
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();

    // ---- procedures
    void DisplayCurrentRecord(const EntryRecord& r);
    int CheckRecordChanged();
    void EnterAddMode();
    void CancelEdit();
    int ValidateRecordInput();
    int UpdateCurrentRecord();
    // False when the entry could not be added (the error was reported).
    bool AddNewRecord();
    int HasNewRecordInput();
    // False when the entry could not be added (the error was reported).
    bool InsertNewRecordOnClose();
    void RemoveEntryFromResultList(std::int32_t autoID);

private:
    // Shows the entry with the key; when it has gone, the first entry instead, or add mode
    // on an empty table. False when it entered add mode.
    bool ShowEntry(const std::string& word, std::int32_t autoID);
    // The first entry, or add mode on an empty table. False when it entered add mode.
    bool ShowFirstEntry();
    // Back in edit mode: move and search buttons, caption, Undo's caption, Add and Delete.
    void LeaveAddMode();
    // The values the boxes give a row.
    EntryValues InputValues() const;
    // The save question before the entry shown is left. False when the operation ends.
    bool SaveBeforeLeaving(const Notice& question, const std::function<void()>& onNo);
    void MoveCommand(EntryMove move);
    // The entry shown has gone: the message, then the first entry (or add mode).
    void EntryGone();
    // Runs a step that reads or writes the dictionary; an error is reported and false
    // returned, and the editor stays usable.
    bool Guarded(const std::function<void()>& step);
    // Before a write: false, after its box, when the dictionary's name or path leaves no room
    // for the journal SQLite writes beside it (nothing is written then). Reading needs none.
    bool DictionaryLeavesRoom();
    // Close: enables the main window and unloads the editor without asking again.
    void CloseEditor();
};

// The editor, created on first use.
class frmMstmnt& frmMstmnt();
bool frmMstmntExists();
// Destroys the editor at once (tests).
void resetFrmMstmnt();

}  // namespace wm
