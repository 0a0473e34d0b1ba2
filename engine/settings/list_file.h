// The list files of the word book and the favourites: fixed-length records read when a
// window opens and written back whole when it closes. One place for both: records beyond
// the window's limit are kept and written after the listed ones, a failed read at opening
// leaves the file alone at closing, and a rewrite goes through a temporary file.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace wm {

struct ListFileContents {
    std::string path;
    std::vector<std::string> listed;  // the records the window lists, raw bytes
    std::vector<std::string> kept;    // records beyond the limit, raw bytes, written back as they are
    bool readFailed = false;
    std::string error;                // when readFailed: the path and the system's reason
};

// Reads a list file of `recordLength`-byte records, creating it empty when it is missing.
// The first `limit` records are listed, the rest kept. A file that can be neither created
// nor read gives no records and readFailed.
ListFileContents ReadListFile(const std::string& path, std::size_t recordLength,
                              std::size_t limit = std::numeric_limits<std::size_t>::max());

enum class ListFileSave { Saved, NotSavedAfterFailedRead, WriteFailed };
struct ListFileSaveResult {
    ListFileSave outcome = ListFileSave::Saved;
    std::string error;  // when WriteFailed: the path and the system's reason
};

// Writes the list back: the given records (already encoded) in order, then the kept
// records. With neither the file is deleted. The new file replaces the old one through a
// temporary file, so a failed write leaves the old file as it was. After a failed read
// nothing is touched.
ListFileSaveResult RewriteListFile(const ListFileContents& contents, const std::vector<std::string>& records);

// The first character of the text that Shift-JIS cannot hold (a list refuses it), or nullopt.
std::optional<std::string> FirstUnregistrableChar(const std::string& text);

// The index of the entry that equals the text, ignoring letter case only (widths and kana
// count), or -1: the list box's exact-match search.
int FindListEntry(const std::vector<std::string>& entries, const std::string& text);

}  // namespace wm
