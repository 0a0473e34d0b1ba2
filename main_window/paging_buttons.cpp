// The toolbar's paging buttons of incremental mode: the page before and the page after the
// one on view, in dictionary order.
#include "engine/lookup/incremental_lookup.h"
#include "main_window/frm_find.h"
#include "platform/text/utf8.h"

namespace wm {

void frmFind::PagePictureMouseDown(int pictureNo)
{
    DrawPressedFrame(Picture(pictureNo));
    if (text::trimSpaces(PageFirstWord).empty())
        return;  // no page written yet
    ListWordsDescriptions5(PageFirstWord, PageFirstAutoID, pictureNo == 19 ? 1 : 2);
}

}  // namespace wm
