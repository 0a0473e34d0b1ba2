/*
 * Runs the checks made before a compaction and builds the compaction window's lines and boxes.
 * CheckCompactPaths wraps checkPaths, which tests the database path and then the backup path in a
 * fixed order. At the first refusal it shows one notice through the prompt and returns 1,
 * otherwise 0, and any exception becomes an error box and 1. ReadOnlyDatabaseNotice and
 * FreeSpaceNotice return nullopt when the run may go on. FreeSpaceNotice gets its byte counts from
 * a caller-supplied function, so its decision is independent of the real drive.
 */
#include "engine/paths/compact_checks.h"

#include "engine/errors.h"
#include "engine/messages.h"
#include "engine/paths/compaction.h"
#include "engine/settings/app_files.h"
#include "platform/sys/file_system.h"
#include "platform/text/file_io.h"
#include "platform/text/utf8.h"

namespace wm::paths {

namespace {

using namespace notice;

// kBreak ends one line; kGap leaves a blank line between paragraphs.
constexpr const char* kBreak = "\r\n";
constexpr const char* kGap = "\r\n\r\n";

// The box of an existence test that the file system could not answer.
Notice driveErrorNotice()
{
    // Question with no button value added keeps OKOnly, so the box only informs.
    return Notice{std::string("最適化またはバックアップファイルの指定したパスのドライブ名が不正です！") + kGap +
                      "ドライブがCD-ROMなどの読み取り専用かリムーバブルデスクの可能性があります。",
                  "ドライブ名の不正", Question, QuestionBeep};
}

std::uint8_t checkPaths(std::string& databasePath, std::string& backupPath, bool backupWanted, UserPrompt& prompt,
                        const PathRuleOptions& options)
{
    // The trimmed path is written back to the caller's string even when the check refuses.
    databasePath = text::trimSpaces(databasePath);
    if (databasePath.empty()) {
        // Every refusal ignores the prompt's answer; the box only informs before returning 1.
        prompt.ask(Notice{std::string("最適化を行うファイルのファイルパスならびにファイル名が指定されていません！") + kGap +
                              "リストの中からファイルを指定してください。",
                          "最適化ファイル名なし", Exclamation, ExclamationBeep});
        return 1;
    }
    const sys::FileProbe database = ProbePath(databasePath, options);
    if (database.state == sys::FileState::Error) {
        prompt.ask(driveErrorNotice());
        return 1;
    }
    // Any probe state other than Error or NoFile goes on to the next test.
    if (database.state == sys::FileState::NoFile) {
        prompt.ask(Notice{"「" + databasePath + "」は存在しません！" + kGap +
                              "このファイルは辞書の設定後に名前が変更されたか別のフォルダに移動、または削除された可能性があります。",
                          "最適化ファイルなし", Question, QuestionBeep});
        return 1;
    }
    // The compacted copy is a database written in a work folder beside the database (the
    // file a link leads to); it takes the database's place.
    if (options.reading == PathReading::Posix) {
        // A link is followed; when realPath gives no value the path as typed is used.
        const std::string real = sys::realPath(databasePath).value_or(databasePath);
        // The work folder's pattern is as long as its name.
        const std::string copy = sys::folderOf(real) + "/" + kWorkFolderPattern + "/" + kCompactedCopyName;
        // RefuseTooLongDatabaseName shows its own box when it returns true.
        if (RefuseTooLongDatabaseName(kCompactedCopyWords, copy, prompt))
            return 1;
    }
    backupPath = text::trimSpaces(backupPath);
    // The backup rules run even when no backup is wanted.
    const PathRuleResult rules = ApplyPathRules(PathCaller::Backup, backupPath, prompt, options);
    // The repaired path is stored before `accepted` is tested, so the caller sees it even on
    // refusal.
    backupPath = rules.path;
    if (!rules.accepted)
        return 1;
    if (!backupWanted)
        return 0;
    if (options.reading == PathReading::Posix &&
        RefuseTooLongDatabaseName(FileWords(PathCaller::Backup), backupPath, prompt))
        return 1;
    const sys::FileProbe backup = ProbePath(backupPath, options);
    if (backup.state == sys::FileState::Error) {
        prompt.ask(driveErrorNotice());
        return 1;
    }
    // An existing file at the backup path is refused, so a backup never overwrites one.
    if (backup.state == sys::FileState::File) {
        prompt.ask(ExistingFileNotice(PathCaller::Backup, backupPath));
        return 1;
    }
    // The backup is a byte copy of a database: a side file of an earlier database of its
    // name would be rolled into it when it is opened.
    if (const std::string leftover = LeftoverSideFile(backupPath); !leftover.empty()) {
        prompt.ask(LeftoverSideFileNotice(backupPath, leftover));
        return 1;
    }
    return 0;
}

// The free-space box: the reason, then the sizes.
Notice freeSpaceBox(const std::string& reason, std::uint64_t size, std::uint64_t free, std::uint64_t needed = 0)
{
    // The "needed" line appears only when `needed` is nonzero. Size 100, free 150, needed 200
    // gives three size lines: size, needed, free.
    std::string text = reason + kGap + "最適化するファイルのサイズ： " + GroupedNumber(size) + " バイト" + kBreak;
    if (needed != 0)
        text += "必要な空き容量： " + GroupedNumber(needed) + " バイト" + kBreak;
    text += "利用可能なドライブの空き容量： " + GroupedNumber(free) + " バイト";
    return Notice{text, "ドライブの空き容量不足", Exclamation, ExclamationBeep};
}

}  // namespace

std::uint8_t CheckCompactPaths(std::string& databasePath, std::string& backupPath, bool backupWanted, UserPrompt& prompt,
                               const PathRuleOptions& options)
{
    // Only std::exception is caught; anything else thrown passes out.
    try {
        return checkPaths(databasePath, backupPath, backupWanted, prompt, options);
    } catch (const std::exception& e) {
        // Same text, title, style and beep as UnexpectedErrorNotice.
        prompt.ask(Notice{UnexpectedErrorText(errorInfo(e)), "エラー", OKOnly, NoBeep});
        return 1;
    }
}

std::string ProposedBackupPath(const std::string& databasePath)
{
    const std::size_t slash = databasePath.rfind('/');
    // Only '/' is treated as a separator. "/data/dict.mdb" becomes "/data/BKUP_dict.mdb", and
    // "dict.mdb" with no slash becomes "BKUP_dict.mdb".
    const std::size_t k = slash == std::string::npos ? 0 : slash + 1;
    return databasePath.substr(0, k) + "BKUP_" + databasePath.substr(k);
}

std::string DictionaryNameLine(const std::string& name)
{
    return "このデータベースファイルは辞書名が「" + name + "」として使用されています。";
}

std::string ProcessingLine(const std::string& databasePath)
{
    // ".mdb" is appended to whatever PathFileName returns under the Posix reading.
    return "データベース「" + PathFileName(databasePath, PathReading::Posix) + ".mdb」の最適化処理中です。";
}

Notice NoBackupConfirmNotice()
{
    return Notice{std::string("「バックアップファイルを作成しない」オプションが選択されています！") + kGap +
                      "本当にバックアップファイルを作成せずに処理を進めてよろしいですか？",
                  "バックアップファイル作成確認", OKCancel | Question, QuestionBeep};
}

Notice SameFileNotice()
{
    return Notice{std::string("最適化ファイルとバックアップファイルが同じです！") + kGap + "ファイルを正しく選択してください。",
                  "同一ファイル", Exclamation, ExclamationBeep};
}

Notice CloseRefusedNotice()
{
    return Notice{std::string("[×]ボタンをクリックして処理をキャンセルできません！") + kGap +
                      "最適化処理が終了するまでしばらくお待ちください。",
                  "キャンセル不可", Exclamation, NoBeep};
}

Notice CompactionDoneNotice(std::uint64_t sizeBefore, std::uint64_t sizeAfter)
{
    return Notice{std::string("データベースの最適化は無事完了しました。") + kGap + "最適化前のファイルのサイズ： " +
                      GroupedNumber(sizeBefore) + " バイト" + kBreak + "最適化後のファイルのサイズ： " +
                      GroupedNumber(sizeAfter) + " バイト",
                  "最適化完了", Exclamation, AsteriskBeep};
}

std::optional<Notice> ReadOnlyDatabaseNotice(const std::string& databasePath)
{
    // Both the file and its folder must be writable, because the compacted copy replaces the file
    // by a rename inside that folder.
    const std::string real = sys::realPath(databasePath).value_or(databasePath);
    if (sys::canWriteFile(real) && sys::canWriteFolder(sys::folderOf(real)))
        return std::nullopt;
    return Notice{"「" + databasePath + "」は書き込みができないため、最適化できません！" + kGap +
                      "ファイルが読み取り専用になっているか、ファイルまたはフォルダへの書き込みが許可されていない可能性があります。",
                  "書き込み不可", Exclamation, ExclamationBeep};
}

std::optional<Notice> FreeSpaceNotice(const std::string& databasePath, const std::string& backupPath, bool backupWanted,
                                      const std::function<std::uint64_t(const std::string&)>& freeSpace)
{
    const std::string real = sys::realPath(databasePath).value_or(databasePath);
    // A size that cannot be read counts as 0, which passes every free-space test.
    const std::uint64_t size = text::fileSize(real).value_or(0);
    const std::string copyFolder = sys::folderOf(real);
    if (backupWanted) {
        // The backup is checked first on its own drive: with size 100, free 99 is refused.
        const std::uint64_t free = freeSpace(backupPath);
        if (free < size)
            return freeSpaceBox(
                "最適化を行うためには、バックアップファイルを保存するディスクドライブに最適化するファイルと同じサイズのファイルを保存できる空き領域が必要です。空き容量を確保してからもう一度処理を行ってください。",
                size, free);
        const auto backupFs = sys::fileSystemOf(sys::folderOf(backupPath));
        // The shared-file-system case applies only when the backup folder's file system is known
        // and equal to the database folder's; otherwise the copy folder is checked separately
        // below.
        if (backupFs && backupFs == sys::fileSystemOf(copyFolder)) {
            // Integer halving: with size 100, free 199 gives 99 and is refused with needed 200,
            // while free 200 passes.
            if (free / 2 < size)
                return freeSpaceBox(
                    "最適化を行うためには、最適化するファイルのあるディスクドライブにバックアップファイルと最適化後のファイルの両方を保存できる空き領域（最適化するファイルの２倍のサイズ）が必要です。空き容量を確保してからもう一度処理を行ってください。",
                    size, free, size * 2);
            return std::nullopt;
        }
    }
    // Reached with no backup, or with a backup on another file system; the copy needs the
    // database's size beside it.
    const std::uint64_t free = freeSpace(copyFolder);
    if (free < size)
        return freeSpaceBox(
            "最適化を行うためには、最適化するファイルのあるディスクドライブに最適化後のファイルを一時的に保存できる空き領域が必要です。空き容量を確保してからもう一度処理を行ってください。",
            size, free);
    return std::nullopt;
}

}  // namespace wm::paths
