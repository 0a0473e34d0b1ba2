// The checks of the two paths that every conversion run makes first (CheckConvFiles, the
// engine's side): the source file, the target database path, and the creation of a
// missing target or the question before appending to an existing one.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/convert/conv_format.h"
#include "engine/convert/conv_host.h"
#include "engine/convert/conv_messages.h"
#include "engine/notice.h"

namespace wm {

// Rules 1 to 7 of the database path rules for the conversion target: tests `target` as
// typed (not trimmed), asking through `prompt` where a rule offers a repair, writes any
// repair into `target` (also when a later rule refuses) and answers true when the path
// is accepted. The database path rules provide it; the existence test (rule 8) is made here.
using TargetPathRules = std::function<bool(std::string& target, UserPrompt& prompt)>;

// Two of a run's files that are one file, in the order source, target, log.
struct ConvSameFiles {
    ConvFileRole first;
    ConvFileRole second;
};
// Compares the source, the target and the log as files: a file that is there by its device
// and inode, one still to be created by the path it would be created at. The log takes no
// part when `log` is empty or the format writes none (PDIC text). A path the file system
// cannot tell about is compared with nothing.
std::optional<ConvSameFiles> FindSameConvFiles(ConvFormat format, const std::string& source, const std::string& target,
                                               const std::string& log);
// True when the run writes a log: the format writes one and `log` is not empty.
bool ConvWritesLog(ConvFormat format, const std::string& log);
// How the boxes name the log of rejected lines.
inline constexpr const char* kConvLogWords = "変換不可レコードの保存ファイル";
// True when the format writes a log and what stands at `log` is no regular file (a folder,
// a FIFO, a device, or a link to one): the run could not write it (nor should it block
// on it), so it is refused before anything is written. A link to a file, or to nothing,
// is written where it leads.
bool ConvLogNotRegular(ConvFormat format, const std::string& log);
// Why the run could not write its log at `log` (sys::writeRefusal: an errno, or
// text::kNotRegularFile); 0 when it can, when `log` is empty or the format writes none.
int ConvLogRefusal(ConvFormat format, const std::string& log);

// `source` and `target` are the two path boxes: the source is trimmed, the target may be
// repaired by the rules; the window writes both back whatever the answer. In this order,
// each refusal after its message: the source empty; nothing at the source path; the source
// no regular file; the target refused by `targetRules`; a target, new or existing, that the
// registration of dictionaries would refuse (LexiconPathRefusalOf); a target that leaves no
// room for a database's journal (paths::RefuseTooLongDatabaseName) or a log path too long
// for its file system (paths::RefuseTooLongName); two of the source, the
// target and the log at `logPath` one file (FindSameConvFiles); the log no regular file
// (ConvLogNotRegular), or one that could not be written (ConvLogRefusal); a missing target
// that could not be made (sys::newFileRefusal), or beside a -journal or -wal of another
// database (db::ForeignSideFileOf: SQLite would delete it); an existing one needs Yes to the append
// question; the PDIC text format with a source named *.DIC and the MS Glossary format with
// a source not named *.CSV need Yes. A file system that cannot tell whether a path is there
// is reported and refuses. Nothing is made or written here: a missing target is made by the
// run (createTarget). Result -1 (go on) or 0, with the paths accepted.
ConvFileCheck CheckConvFiles(std::string& source, std::string& target, ConvFormat format, const std::string& logPath,
                             UserPrompt& prompt, const TargetPathRules& targetRules);

}  // namespace wm
