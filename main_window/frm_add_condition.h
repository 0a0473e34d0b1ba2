// The compound-search builder: a small modal dialog that splits the search box's text into
// its headword condition, translation part and example part, lets the user edit them, and
// on OK joins them back into the search box with their markers. It runs no search.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmAddCondition : public ui::Form {
public:
    frmAddCondition();

    // The boxes and buttons are declared in their tab order (Text1 first, so the focus
    // starts in the translation box; Text3 in the frame last).
    ui::Frame Frame1{this, "Frame1"};
    ui::TextBox Text1{this, "Text1"};
    ui::TextBox Text2{this, "Text2"};
    ui::CommandButton Command1{this, "Command1"};
    ui::CommandButton Command2{this, "Command2"};
    ui::Label Label9{this, "Label9", &Frame1};
    ui::Label Label10{this, "Label10", &Frame1};
    ui::Label Label5{this, "Label5", &Frame1};
    ui::Label Label11{this, "Label11", &Frame1};
    ui::Label Label6{this, "Label6", &Frame1};
    ui::Label Label12{this, "Label12", &Frame1};
    ui::Label Label8{this, "Label8", &Frame1};
    ui::TextBox Text3{this, "Text3", &Frame1};
    ui::Label Label3{this, "Label3"};
    ui::Label Label1{this, "Label1"};
    ui::Label Label4{this, "Label4"};
    ui::Label Label2{this, "Label2"};
    ui::Label Label7{this, "Label7"};

    void Form_Load() override;
    void Command1_Click();  // OK
    void Command2_Click();  // キャンセル
};

// The compound-search builder, created on first use.
class frmAddCondition& frmAddCondition();

}  // namespace wm
