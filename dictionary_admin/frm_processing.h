// The small waiting window the entry editor shows while its search runs. No title text,
// nothing to act on.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/form.h"

namespace wm {

class frmProcessing : public ui::Form {
public:
    frmProcessing();

    ui::Label Label1{this, "Label1"};
    ui::Label Label2{this, "Label2"};
};

// The waiting window, created on first use.
class frmProcessing& frmProcessing();
bool frmProcessingExists();
// Destroys the window at once (tests).
void resetFrmProcessing();

}  // namespace wm
