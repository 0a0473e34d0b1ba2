#include "engine/paths/compaction.h"

#include "engine/errors.h"
#include "engine/paths/path_rules.h"
#include "platform/db/db.h"
#include "platform/db/side_files.h"
#include "platform/db/write_lock.h"
#include "platform/sys/file_system.h"
#include "platform/sys/held_files.h"
#include "platform/sys/new_file.h"
#include "platform/sys/paths.h"
#include "platform/text/file_io.h"

namespace wm::paths {

namespace {

std::function<void(const std::string&)>& beforeReplace()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

// The stages of a run, in order; a failure is reported with the stage it happened in.
enum class Stage { Locate, Prepare, Hold, Compact, Verify, Backup, Replace };

const char* stageLine(Stage s)
{
    switch (s) {
    case Stage::Locate: return "最適化するファイルを確認できませんでした。";
    case Stage::Prepare: return "作業用のフォルダを作成できませんでした。";
    case Stage::Hold: return "最適化の間、ほかのプログラムによるデータベースへの書き込みを止められませんでした。";
    case Stage::Compact: return "最適化したファイルを作成できませんでした。";
    case Stage::Verify: return "最適化したファイルの検査で誤りが見つかりました。";
    case Stage::Backup: return "バックアップファイルを作成できませんでした。";
    case Stage::Replace: return "データベースファイルを最適化したファイルに置き換えられませんでした。";
    }
    return "";
}

// The report of a run that stopped: what stopped it, the stage line first where there is one.
Notice stoppedNotice(const std::string& databasePath, const std::string& reason)
{
    return Notice{"データベース「" + databasePath + "」の最適化を中止しました。元のファイルは変更されていません。\r\n\r\n" +
                      reason,
                  "最適化の中止", notice::Exclamation, notice::ExclamationBeep};
}

Notice failureNotice(const std::string& databasePath, Stage stage, const std::string& description)
{
    return stoppedNotice(databasePath, stageLine(stage) + std::string("\r\n") + description);
}

[[noreturn]] void fileFailure(const std::string& error)
{
    throw AppError(kErrFileAccess, error);
}

void compactStep(const std::string& database, const std::string& copy)
{
    db::CompactDatabase(database, copy);
}

void verifyStep(const std::string& database, const std::string& copy)
{
    db::CheckIntegrity(copy);
    const db::TableSummary before = db::SummarizeDictionary(database);
    const db::TableSummary after = db::SummarizeDictionary(copy);
    if (!(before == after))
        throw AppError(kErrFileAccess, "最適化したファイルの内容が元のファイルと一致しません（行数 " +
                                           std::to_string(before.rows) + " / " + std::to_string(after.rows) +
                                           "、最大の AutoID " + std::to_string(before.maxAutoID) + " / " +
                                           std::to_string(after.maxAutoID) + "）。");
}

void backupStep(const db::WriteLock& database, const std::string& backup)
{
    // Read through the lock's own connection: a plain open and close of the database would
    // drop the lock.
    database.copyTo(backup);
}

void replaceStep(const std::string& copy, const std::string& database)
{
    std::string error;
    if (!sys::renameFile(copy, database, &error))
        fileFailure(error);
}

void mustSync(bool ok, const std::string& error)
{
    if (!ok)
        fileFailure(error);
}

}  // namespace

CompactionSteps DefaultCompactionSteps()
{
    CompactionSteps s;
    s.compact = compactStep;
    s.verify = verifyStep;
    s.backup = backupStep;
    s.replace = replaceStep;
    s.freeSpace = [](const std::string& path) { return sys::diskSpace(path, 1); };
    return s;
}

void SetBeforeDatabaseReplace(std::function<void(const std::string&)> hook)
{
    beforeReplace() = std::move(hook);
}

CompactionOutcome CompactDictionaryDatabase(const std::string& databasePath, const std::string& backupPath,
                                            const CompactionSteps& steps)
{
    CompactionOutcome out;
    std::string error;
    const std::optional<std::string> real = sys::realPath(databasePath);
    const std::optional<unsigned> mode = real ? sys::fileMode(*real) : std::nullopt;
    if (!real || !mode) {
        out.failure = failureNotice(databasePath, Stage::Locate, "「" + databasePath + "」が見つかりません。");
        return out;
    }
    // SQLite would take a file beside the database that cannot be its own for its journal or
    // log: nothing is made, and that file is left.
    if (const std::optional<db::ForeignSideFile> foreign = db::ForeignSideFileOf(*real)) {
        out.failure = failureNotice(databasePath, Stage::Locate, db::ForeignSideFileText("", *foreign));
        return out;
    }
    const std::string folder = sys::folderOf(*real);
    const bool backupWanted = !backupPath.empty();
    // The backup is written byte by byte as a database: beside a side file of an earlier
    // database of its name it would not be the database it copies.
    if (const std::string leftover = backupWanted ? LeftoverSideFile(backupPath) : ""; !leftover.empty()) {
        out.failure = failureNotice(databasePath, Stage::Backup,
                                    "「" + leftover + "」は同じ名前の以前のデータベースが残したファイルです。");
        return out;
    }
    // What killed runs left: work folders beside the database, partial copies where the
    // backup goes.
    const std::string copyName = kCompactedCopyName;
    sys::removeLeftovers(folder, kWorkFolderPattern, sys::LeftoverKind::Folder,
                         {copyName, copyName + "-journal", copyName + "-wal", copyName + "-shm"});
    if (backupWanted)
        sys::removeLeftovers(sys::folderOf(backupPath), sys::kPartialFilePattern, sys::LeftoverKind::File);
    std::optional<sys::WorkFolder> work = sys::WorkFolder::create(folder, kWorkFolderPrefix, &error);
    if (!work) {
        out.failure = failureNotice(databasePath, Stage::Prepare, error);
        return out;
    }
    const std::string copy = work->path() + "/" + kCompactedCopyName;
    bool backupWasThere = true;  // until the backup stage looks: nothing of the user's is removed
    Stage stage = Stage::Hold;
    try {
        // No other program writes the database from before the copy is made until the copy
        // has taken its place: what it wrote meanwhile would be lost with the old file. A
        // file in write-ahead-log mode is taken out of it for that time, which needs every
        // connection on it closed: this program's own go first.
        db::CloseKeptConnections(*real);
        db::WriteLock lock(*real);
        out.sizeBefore = text::fileSize(*real).value_or(0);
        stage = Stage::Compact;
        steps.compact(*real, copy);
        // The copy is written in rollback mode; it takes the mode the database had.
        if (lock.tookOutOfWriteAheadLog())
            db::SetWriteAheadLogMode(copy);
        stage = Stage::Verify;
        steps.verify(*real, copy);
        // SQLite does not flush what it writes with VACUUM INTO.
        mustSync(sys::syncFile(copy, &error), error);
        if (backupWanted) {
            stage = Stage::Backup;
            backupWasThere = sys::entryExists(backupPath);
            steps.backup(lock, backupPath);
        }
        stage = Stage::Replace;
        mustSync(sys::setFileMode(copy, *mode, &error), error);
        sys::copyOwner(*real, copy);
        if (beforeReplace())
            beforeReplace()(*real);
        db::CloseKeptConnections(*real);
        steps.replace(copy, *real);
        lock.releaseReplaced();
    } catch (const std::exception& e) {
        if (backupWanted && !backupWasThere && sys::entryExists(backupPath))
            text::removeFile(backupPath);
        work.reset();
        const ErrInfo info = errorInfo(e);
        // The hold is the first step that opens the database: a file that cannot be opened as
        // a dictionary is said to be so first, not taken for another program's writing.
        out.failure = stage == Stage::Hold && info.number == db::kErrCannotOpen
                          ? stoppedNotice(databasePath, info.description)
                          : failureNotice(databasePath, stage, info.description);
        return out;
    }
    // The rename is made: what follows only tidies up, and its failures change nothing.
    sys::syncFolder(folder);
    work.reset();
    out.done = true;
    out.sizeAfter = text::fileSize(*real).value_or(0);
    return out;
}

}  // namespace wm::paths
