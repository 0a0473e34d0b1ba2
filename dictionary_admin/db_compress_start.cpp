// スタート of the compaction window: the checks in order, then the compaction in the
// processing view, then the report.
#include "dictionary_admin/frm_db_compress.h"

#include "engine/paths/compact_checks.h"
#include "engine/settings/lexicon_list.h"
#include "main_window/notice_box.h"
#include "platform/text/utf8.h"
#include "platform/ui/app.h"
#include "platform/ui/host.h"

namespace wm {

void frmDBCompress::Command2_Click()
{
    Processing = 0;
    std::string db, bk;
    if (!ReadyToCompact(db, bk))
        return;
    RunCompaction(db, Check1.value() == 0 ? bk : std::string());
}

bool frmDBCompress::ReadyToCompact(std::string& db, std::string& bk)
{
    const bool backupWanted = Check1.value() == 0;
    if (!backupWanted && ShowNotice(paths::NoBackupConfirmNotice()) == notice::Cancel)
        return false;
    db = Combo1.text();
    bk = Text1.text();
    if (CheckCompactPaths(db, bk) == 1)
        return false;
    // A repair of the backup path is in the box now: the paths are read from the controls again.
    db = text::trimSpaces(Combo1.text());
    bk = text::trimSpaces(Text1.text());
    if (db == bk) {
        ShowNotice(paths::SameFileNotice());
        return false;
    }
    if (const std::optional<Notice> readOnly = paths::ReadOnlyDatabaseNotice(db)) {
        ShowNotice(*readOnly);
        return false;
    }
    if (const std::optional<Notice> noRoom = paths::FreeSpaceNotice(db, bk, backupWanted, Steps.freeSpace)) {
        ShowNotice(*noRoom);
        return false;
    }
    return true;
}

void frmDBCompress::RunCompaction(const std::string& db, const std::string& bk)
{
    // Set before the yield, so that a close request arriving during it is refused.
    Processing = 1;
    SetProcessingView(2);
    ui::DoEvents();
    paths::CompactionOutcome outcome;
    {
        ui::HourglassCursor hourglass;
        outcome = paths::CompactDictionaryDatabase(db, bk, Steps);
    }
    // Done or not, the work on the compacted dictionary's search index was called off: the
    // current dictionary's index is looked at again before the report waits for the user.
    CurrentDictionaryOpened();
    if (!outcome.done) {
        // The database is as it was: back to the normal view with the inputs, then the report.
        Processing = 0;
        SetProcessingView(1);
        ShowNotice(outcome.failure);
        return;
    }
    hide();
    Processing = 0;
    ShowNotice(paths::CompactionDoneNotice(outcome.sizeBefore, outcome.sizeAfter));
    // The inputs come back (and the window is centred) before the window does, so that one
    // of them takes the focus.
    SetProcessingView(1);
    show();
}

}  // namespace wm
