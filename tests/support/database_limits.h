// The room a database's name and path leave for SQLite's journal beside it ("-journal", 8
// bytes), as the program's checks reckon it: the file system's name limit and SQLite's path
// limit (its default file system layer's), each less those 8 bytes.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace wm::testing {

inline constexpr std::size_t kJournalEndingBytes = 8;

// The most bytes of a database's file name in `folder`.
inline std::size_t databaseNameLimit(const std::string& folder)
{
    return static_cast<std::size_t>(::pathconf(folder.c_str(), _PC_NAME_MAX)) - kJournalEndingBytes;
}

// The most bytes of a database's whole path, as SQLite makes it (absolute, links resolved).
inline std::size_t databasePathLimit()
{
    sqlite3_initialize();
    return static_cast<std::size_t>(sqlite3_vfs_find(nullptr)->mxPathname) - kJournalEndingBytes;
}

// A file name of exactly `bytes` UTF-8 bytes ending in ".mdb", of hiragana where they fit
// (3 bytes each, 2 in Shift-JIS: such a name also fits the dictionary list's 255 bytes).
inline std::string nameOfLength(std::size_t bytes)
{
    std::string name;
    while (name.size() + 3 + 4 <= bytes)
        name += "あ";
    return name + std::string(bytes - name.size() - 4, 'n') + ".mdb";
}

// A path of exactly `bytes` bytes under `root` whose every name is short: folders of 100
// bytes (not made here), then a file name of at least 5 bytes ending in `ending`.
inline std::string pathOfLength(const std::string& root, std::size_t bytes, const std::string& ending = ".mdb")
{
    std::string p = root;
    while (p.size() + 1 + 100 + 1 + 5 + ending.size() <= bytes)
        p += "/" + std::string(100, 'd');
    return p + "/" + std::string(bytes - p.size() - 1 - ending.size(), 'f') + ending;
}

// A folder path of exactly `bytes` bytes under `root` (not made here), of folders of 100
// bytes and a last one of at least 5.
inline std::string folderOfLength(const std::string& root, std::size_t bytes)
{
    std::string p = root;
    while (p.size() + 1 + 100 + 1 + 5 <= bytes)
        p += "/" + std::string(100, 'd');
    return p + "/" + std::string(bytes - p.size() - 1, 'e');
}

// The folder of a path (everything before its last "/").
inline std::string folderPart(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

}  // namespace wm::testing
