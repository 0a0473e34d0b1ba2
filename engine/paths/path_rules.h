// The rules for the path of a dictionary database file that is about to be written: one
// ordered set of tests with two repairs of the extension, shared by the new-database dialog
// (New), the backup copy of the compaction (Backup) and the target of the conversion
// (Target). Each caller has its own message texts, beeps, icons and titles; the rules speak
// to the user through a UserPrompt and hand back the path as the user's repairs left it.
//
// The rules run in this order on a path p:
//   1. p is empty: refused.
//   2. The last component of p (after its last separator) holds no ".": refused.
//   3. p holds no separator: refused.
//   4. p has no root (the POSIX reading: p does not begin with "/"; the Windows reading: p
//      does not begin with a drive letter, ":" and "\"): refused.
//   5. The file name (the trimmed path's last component before its last "."), trimmed, is
//      empty: refused.
//   6. p ends with ".": the user is asked whether "mdb" is to be appended.
//   7. The extension (after the last "." of the last component), upper-cased, is not "MDB":
//      the user may have it replaced by ".MDB" or refuse.
//   8. (the callers') what an existing file at p means.
// Only the last component counts for the ".", so a dotted folder such as ~/.config never
// becomes part of an extension.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/notice.h"
#include "engine/settings/lexicon_list.h"
#include "platform/sys/file_system.h"

namespace wm::paths {

// How a path is read: the program reads POSIX paths; the Windows reading ("\" separates,
// a drive letter makes a path absolute) keeps the rules checkable on Windows paths.
enum class PathReading { Posix, Windows };

enum class PathCaller { New, Backup, Target };

// The parts of a path the rules look at, in one reading.
char Separator(PathReading reading);
// True when the path is absolute: begins with "/" (POSIX), or with an ASCII letter, ":"
// and "\" (Windows).
bool HasRoot(const std::string& path, PathReading reading);
// The text after the last separator (the whole path when it has none).
std::string LastComponent(const std::string& path, PathReading reading);
// The text after the last "." of the last component; "" when it has none or ends with it.
std::string PathExtension(const std::string& path, PathReading reading);
// The trimmed path cut before the last "." of its last component ("" without such a ".").
std::string PathWithoutExtension(const std::string& path, PathReading reading);
// The trimmed path's last component cut before its last "."; "" when the path has no
// separator or that component no ".".
std::string PathFileName(const std::string& path, PathReading reading);

// What is at a path, for the existence test of rule 8 (the program asks the file system).
using FileProber = std::function<sys::FileProbe(const std::string& path)>;

struct PathRuleOptions {
    PathReading reading = PathReading::Posix;
    // Called with the new path as soon as the user accepts a repair, so that the caller's
    // text box shows it at once (also when a later rule refuses).
    std::function<void(const std::string&)> onRepair;
    // The existence test (empty: the file system's).
    FileProber probe;
};

struct PathRuleResult {
    bool accepted = false;  // rules 1 to 7 passed
    std::string path;       // the path with every accepted repair
    bool repaired = false;
};

// Rules 1 to 7 on the path exactly as given (a caller that trims does so first).
PathRuleResult ApplyPathRules(PathCaller caller, const std::string& path, UserPrompt& prompt,
                              const PathRuleOptions& options = {});

// The existence test of rule 8 with the options' prober.
sys::FileProbe ProbePath(const std::string& path, const PathRuleOptions& options);

// The new-database dialog's test: the path is trimmed, rules 1 to 7 run, a path that the
// registration of dictionaries would refuse (LexiconPathRefusalOf) is refused, so is one that
// leaves no room for the database's journal (RefuseTooLongDatabaseName), an existing file and
// an existence test the file system cannot answer. 0 accepted, 1 refused;
// `path` holds the trimmed path with any repair either way.
std::uint8_t CheckNewDatabasePath(std::string& path, UserPrompt& prompt, const PathRuleOptions& options = {});

// The conversion target's rules 1 to 7, on the path as typed (not trimmed). What an existing
// file means there is the conversion's.
inline PathRuleResult CheckTargetPath(const std::string& path, UserPrompt& prompt, const PathRuleOptions& options = {})
{
    return ApplyPathRules(PathCaller::Target, path, prompt, options);
}

// The box of rule 8 for an existing file (New and Backup), and the box that refuses a path
// whose existence the file system could not tell (New and Target; the compaction has its own).
Notice ExistingFileNotice(PathCaller caller, const std::string& path);

// SQLite keeps a database's log (-wal) and rollback journal (-journal) beside it under its
// name: one left by an earlier database of that name is replayed into any file put there
// that is not empty. The first of them that stands beside `path` (anything at all, of any
// size), or "" when neither does.
std::string LeftoverSideFile(const std::string& path);
// The box of rule 8 for the backup, which is written byte by byte as a database: a side file
// of an earlier database of its name stands beside it. The program removes nothing there.
Notice LeftoverSideFileNotice(const std::string& path, const std::string& leftover);
Notice ExistenceUnknownNotice(PathCaller caller, const std::string& path);

// The box that refuses a path (New and Target) that the registration of dictionaries would
// refuse: too long for the dictionary list, or with a character Shift-JIS cannot hold.
Notice UnregistrablePathNotice(PathCaller caller, const LexiconPathRefusal& refusal);

// A path longer than its file system allows (sys::tooLongName) is refused with a box that
// says so and gives the length in bytes and the limit; `file` names the file as the caller's
// boxes do (FileWords). True when it was refused. (A path in the Windows reading names no file
// of this system: the callers test only POSIX paths so.)
bool RefuseTooLongName(const std::string& file, const std::string& path, UserPrompt& prompt);
// The same for a database the program makes or writes: its name and its whole path must leave
// room for SQLite's journal beside it (db::DatabasePathTooLong), and the box gives that limit.
bool RefuseTooLongDatabaseName(const std::string& file, const std::string& path, UserPrompt& prompt);
Notice TooLongNameNotice(const std::string& file, const sys::TooLongName& tooLong);
// How the caller's boxes name the file: "新規のWordmoor辞書ファイル", "バックアップファイル",
// "変換先のWordmoor辞書ファイル".
std::string FileWords(PathCaller caller);

// The box of rule `rule` (1 to 7) for the caller; `extension` fills rule 7's brackets.
Notice PathRuleNotice(PathCaller caller, int rule, const std::string& extension = "");

}  // namespace wm::paths
