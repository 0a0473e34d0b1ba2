// The record-count dialog: shown by a conversion run while it counts the source's lines
// (its caption and texts are the run's); its Cancel button stops the count.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmRecCount : public ui::Form {
public:
    frmRecCount();

    ui::Label Label1{this, "Label1"};
    ui::Label Label2{this, "Label2"};
    ui::CommandButton Command1{this, "Command1"};

    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void Command1_Click();
};

// The dialog, created on first use.
class frmRecCount& frmRecCount();
bool frmRecCountExists();
// Destroys the dialog at once (tests).
void resetFrmRecCount();

}  // namespace wm
