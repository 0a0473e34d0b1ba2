// The list files of the word book and the favourites: fixed-length records read when a
// window opens and written back whole when it closes. One place for both: records beyond
// the window's limit are kept and written after the listed ones, a list nobody changed is
// not written at all, a failed read at opening leaves the file alone at closing, and a
// rewrite goes through a temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/notice.h"

namespace wm {

struct ListFileContents {
    std::string path;
    std::vector<std::string> listed;  // the records the window lists, raw bytes
    std::vector<std::string> kept;    // records beyond the limit, raw bytes, written back as they are
    // The bytes after the last record when the record count rounds them down (less than
    // half a record): no entry, but written back after the records all the same. A part
    // record that the count rounds up is the last record (padded with NUL bytes).
    std::string tail;
    bool created = false;             // the file was missing and the read created it empty
    bool readFailed = false;
    std::string error;                // when readFailed: the path and the system's reason
    std::uint64_t tooLargeLimit = 0;  // when the file was larger than this limit (readFailed too)
    bool notRegular = false;          // the path holds no regular file (readFailed too)
};

// Reads a list file of `recordLength`-byte records, creating it empty when it is missing
// (through a link that leads nowhere, where it points). The first `limit` records are
// listed, the rest kept. A file that can be neither created nor read, that is larger than
// `maxBytes`, or a path that holds no regular file (not opened, not created), gives no
// records and readFailed.
ListFileContents ReadListFile(const std::string& path, std::size_t recordLength, std::uint64_t maxBytes,
                              std::size_t limit = std::numeric_limits<std::size_t>::max());

// The box to show at opening when the file could not be read: `unreadable` for a file the
// system could not read, the size box for a file too large and the box of a path that holds
// no regular file (each once per run); nullopt when the file was read.
std::optional<Notice> ListFileReadFailure(const ListFileContents& contents, const Notice& unreadable);

enum class ListFileSave { Saved, NotSavedAfterFailedRead, WriteFailed };
struct ListFileSaveResult {
    ListFileSave outcome = ListFileSave::Saved;
    std::string error;  // when WriteFailed: the path and the system's reason
};

// Writes the list back: the given records (already encoded) in order, then the kept
// records, then the tail. With none of them the file is deleted. The new file replaces the
// old one through a temporary file, so a failed write leaves the old file as it was. A list
// the window did not change (`changed` false) is not written: the file stays byte for byte
// (only the empty file that the read made for a missing one goes again). After a failed
// read nothing is touched: a change is refused, and so is an unchanged list after a read
// the system failed; an unchanged list after a file too large to read, or a path that
// holds no regular file (reported at opening), needs no further word. A link is written
// where it leads and stays; a deletion removes the file it leads to.
ListFileSaveResult RewriteListFile(const ListFileContents& contents, const std::vector<std::string>& records,
                                   bool changed);

// The first character of the text that Shift-JIS cannot hold (a list refuses it), or nullopt.
std::optional<std::string> FirstUnregistrableChar(const std::string& text);

// The index of the entry that equals the text, ignoring letter case only (widths and kana
// count), or -1: the list box's exact-match search.
int FindListEntry(const std::vector<std::string>& entries, const std::string& text);

}  // namespace wm
