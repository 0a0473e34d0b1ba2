#include "dictionary_admin/dictionary_commands.h"

#include "main_window/frm_find.h"

namespace wm {

void WireDictionaryCommands(class frmFind&)
{
}

}  // namespace wm
