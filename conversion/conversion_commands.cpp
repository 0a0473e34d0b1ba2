#include "conversion/conversion_commands.h"

#include "conversion/frm_data_conv.h"
#include "main_window/frm_find.h"

namespace wm {

void WireConversionCommands(class frmFind& f)
{
    // Modeless: the window disables the main window while it is open, so it cannot be
    // chosen twice.
    f.ShowConversionWindow = [&f] { frmDataConv().show(f); };
}

}  // namespace wm
