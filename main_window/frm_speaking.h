// The read-aloud dialog: English text typed or pasted into its box is read aloud by the
// speech character.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmSpeaking : public ui::Form {
public:
    frmSpeaking();

    ui::TextBox Text1{this, "Text1", nullptr, true};
    ui::CommandButton Command1{this, "Command1"};  // paste from the clipboard
    ui::CommandButton Command2{this, "Command2"};  // read aloud
    ui::CommandButton Command3{this, "Command3"};  // close
    ui::CommandButton Command4{this, "Command4"};  // clear

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
};

class frmSpeaking& frmSpeaking();

}  // namespace wm
