// The headword list and result pages of the list-mode searches.
#include "main_window/frm_find.h"

namespace wm {

void frmFind::List1_ClickInListMode()
{
}

}  // namespace wm
