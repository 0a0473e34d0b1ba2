#include "dictionary_admin/dictionary_commands.h"

#include "dictionary_admin/frm_create_db.h"
#include "dictionary_admin/frm_db_compress.h"
#include "dictionary_admin/frm_dic_list.h"
#include "dictionary_admin/frm_mstmnt.h"
#include "main_window/frm_find.h"

namespace wm {

void WireDictionaryCommands(class frmFind& f)
{
    f.mnuDicAdd->Click = [&f] {
        // Closing the dialog after a change deletes the result cache and clears the list, so
        // it does not open while a list-mode search fills them.
        if (f.RefusedWhileSearching())
            return;
        frmDicList().showModal(f);
    };
    f.ShowNewDatabaseDialog = [&f] { frmCreateDB().showModal(f); };
    f.ShowCompactionDialog = [&f] { frmDBCompress().showModal(f); };
    // The opener has set MstmntOpenMode (and the entry's key); the editor is modeless.
    f.ShowEntryEditor = [&f] { frmMstmnt().show(f); };
}

}  // namespace wm
