// The about box: the program's picture, its version text with the credits, and on request a
// short information about the system (operating system, kernel, processor, memory).
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmAbout : public ui::Form {
public:
    frmAbout();

    ui::PictureBox Image1{this, "Image1"};
    ui::TextBox Text1{this, "Text1", nullptr, true};  // the version text, read-only
    ui::Label Label2{this, "Label2"};                 // heading of the information area
    ui::Label Label5{this, "Label5"};                 // text of the information area
    ui::LineControl& Line1;                           // the dividing line, drawn etched
    ui::CommandButton Command2{this, "Command2"};     // system information
    ui::CommandButton Command1{this, "Command1"};     // OK

    void Form_Load() override;
    void Form_Activate() override;
    void Form_MouseMove(int button, int shift, float x, float y) override;
    void Form_Unload(int& cancel) override;
    void Command1_Click();
    void Command2_Click();
    void Text1_KeyPress(int& keyAscii);

private:
    // The white line 20 twips under the dividing line that makes it look etched.
    void drawEtchedHighlight();
};

class frmAbout& frmAbout();

}  // namespace wm
