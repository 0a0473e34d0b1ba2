/*
 * Works on the shared frmFind window and reads the shared SearchMode and SearchScope to decide
 * what to reset. The cache file is removed only when SearchMode is not 0. Buttons 19 and 20 return
 * only when both values are 0.
 */
#include "main_window/result_view.h"

#include "engine/search/result_cache.h"
#include "engine/search/search_state.h"
#include "engine/settings/app_files.h"
#include "main_window/frm_find.h"
#include "platform/text/file_io.h"

namespace wm {

void ResetSearchResultView()
{
    auto& f = frmFind();
    for (int n : {14, 15, 17, 18})
        f.Picture(n).setVisible(false);
    if (SearchMode != 0)
        text::removeRegularFile(GetAppFilePath(kListDataFileName));
    f.List1.clear();
    f.ShowBlankPage();
    // The dictionary-order paging belongs to incremental mode over words and phrases only.
    if (SearchMode == 0 && SearchScope == 0) {
        f.Picture(19).setVisible(true);
        f.Picture(20).setVisible(true);
    }
    f.txtFind.setText("");
    f.StatusBar1.setText("");
}

}  // namespace wm
