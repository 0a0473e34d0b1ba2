// The new-database dialog: the user types or picks the path of a new dictionary database
// file, the path rules check it, and an empty database is created there. The dialog
// registers nothing; its report reminds the user to register the new file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmCreateDB : public ui::Form {
public:
    frmCreateDB();

    // ---- controls, in their tab order
    ui::Label Label1{this, "Label1"};
    ui::TextBox Text1{this, "Text1"};
    ui::CommandButton Command1{this, "Command1"};
    ui::CommandButton Command2{this, "Command2"};
    ui::CommandButton Command3{this, "Command3"};

    // ---- events
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();  // the file dialog
    void Command2_Click();  // check and create
    void Command3_Click();  // close

    // The path rules for a new database: `path` is trimmed, checked and repaired in place (a
    // repair also goes into Text1). 0 accepted, 1 refused.
    std::uint8_t CheckNewDatabasePath(std::string& path);
};

// The dialog, created on first use.
class frmCreateDB& frmCreateDB();
bool frmCreateDBExists();
// Destroys the dialog at once (tests).
void resetFrmCreateDB();

}  // namespace wm
