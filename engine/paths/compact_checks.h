// The tests and texts of the compaction window before a compaction starts: the database and
// backup paths, the database's write permission, the free space, and the window's own lines
// and boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/notice.h"
#include "engine/paths/path_rules.h"

namespace wm::paths {

// How the boxes name the compacted copy the compaction writes beside the database.
inline constexpr const char* kCompactedCopyWords = "最適化の作業用ファイル";

// The database to compact and then the backup path: an empty database path, no file at it,
// a compacted copy whose path leaves no room for a database's journal
// (RefuseTooLongDatabaseName), the backup path's rules 1 to 7 (it is trimmed first; they run also without a backup), and,
// when a backup is wanted, a backup path that leaves no room for a database's journal
// (RefuseTooLongDatabaseName), an existing file at it and a side file of an earlier database of that name beside it
// (LeftoverSideFile). An existence test the file
// system cannot answer refuses with its own box. 0 go on, 1 stop; both paths come back
// trimmed, the backup path with any repair.
std::uint8_t CheckCompactPaths(std::string& databasePath, std::string& backupPath, bool backupWanted, UserPrompt& prompt,
                               const PathRuleOptions& options = {});

// The backup path proposed for a database: "BKUP_" before its file name, in its folder.
std::string ProposedBackupPath(const std::string& databasePath);

// "このデータベースファイルは辞書名が「name」として使用されています。"
std::string DictionaryNameLine(const std::string& name);

// The first line of the processing view, naming the database's file name.
std::string ProcessingLine(const std::string& databasePath);

Notice NoBackupConfirmNotice();
Notice SameFileNotice();
Notice CloseRefusedNotice();
Notice CompactionDoneNotice(std::uint64_t sizeBefore, std::uint64_t sizeAfter);

// The refusal of a database the program may not replace: the file (or the file a link leads
// to) is read-only or may not be written, or its folder may not be written. nullopt when it
// may be compacted.
std::optional<Notice> ReadOnlyDatabaseNotice(const std::string& databasePath);

// The refusal when a file system has too little free space: the backup needs the database's
// size where it goes, and the compacted copy needs it again beside the database (twice the
// size when both go to one file system). nullopt when there is room. `freeSpace` gives the
// bytes free for the program where a path goes.
std::optional<Notice> FreeSpaceNotice(const std::string& databasePath, const std::string& backupPath, bool backupWanted,
                                      const std::function<std::uint64_t(const std::string&)>& freeSpace);

}  // namespace wm::paths
