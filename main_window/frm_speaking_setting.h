// The character settings dialog: reading aloud on or off, and the character file (a folder
// and a file name in it) kept in `AgentDefi.dat`. OK saves the choice and loads the chosen
// character at once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmSpeakingSetting : public ui::Form {
public:
    frmSpeakingSetting();

    ui::Label Label1{this, "Label1"};
    ui::TextBox Text1{this, "Text1"};            // the folder
    ui::CommandButton Command1{this, "Command1"};  // "...": choose the folder
    ui::Label Label2{this, "Label2"};
    ui::ComboBox Combo1{this, "Combo1", nullptr, true};  // the file name
    ui::Label Label3{this, "Label3"};              // status line
    ui::CheckBox Check1{this, "Check1"};           // ticked: reading aloud off
    ui::CommandButton Command2{this, "Command2"};  // OK
    ui::CommandButton Command3{this, "Command3"};  // close

    // The use flag, folder field and file field as AgentDefi.dat held them when the dialog
    // opened. The shared speech state changes only on OK.
    int RememberedUseSpeech = 0;
    std::string RememberedFolder;
    std::string RememberedFile;

    // The use flag, folder field and file name the dialog's controls say.
    struct DialogValues {
        int useFlag = 0;
        std::string folder;
        std::string file;
    };
    DialogValues dialogValues() const;

    void Form_Load() override;
    void Check1_Click();
    void Command1_Click();
    void Text1_Change();
    void Command2_Click();
    void Command3_Click();
    // The folder chooser: the folder picked, or `defaultFolder` when the user cancelled.
    std::string FolderDlg(const std::string& defaultFolder);
    // The status line for a character file: the missing-file text when no file is there, else
    // "". Any other failure to look is reported and closes the dialog.
    std::string CheckFileSeeIfExist(const std::string& path);
    // 1 when any of the three differs from the remembered value (exact comparison), else 0.
    int IsDirtyVariable(int useFlag, const std::string& folder, const std::string& file) const;

private:
    // Fills the file list with the folder's character files and one empty entry after them.
    void fillCharacterList(const std::string& folder);
};

class frmSpeakingSetting& frmSpeakingSetting();

}  // namespace wm
