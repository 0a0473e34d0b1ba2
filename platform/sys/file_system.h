// What the file system says about a path, and the careful file operations of the database
// tools: an existence test that tells "no file" from an error of the file system, the real
// path behind links, permission bits, a private working folder, byte copies that never
// overwrite, renames, and flushes of files and folders to disk. The operations that can fail
// return false and put the system's reason into `error`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wm::sys {

// What stands at a path (links followed): nothing, a regular file, a folder, something else (a FIFO, a device, a socket), or the file
// system could not tell (`error` is then its errno: no permission, an I/O error, a name too
// long, a loop of links, a file where a folder of the path should be).
enum class PathKind { Missing, File, Folder, Other, Error };
struct PathStatus {
    PathKind kind = PathKind::Missing;
    int error = 0;
};
PathStatus pathStatus(const std::string& path);

// The existence test of a database file: a regular file, no file, or a failed test.
enum class FileState {
    NoFile,  // nothing there, a folder or another kind of entry, or a link that leads nowhere
    File,    // a regular file, or a link to one
    Error,   // the file system did not answer: no permission on a folder of the path, an I/O
             // error, a path component that is not a folder, a loop of links, a name too long
};

struct FileProbe {
    FileState state = FileState::NoFile;
    int error = 0;  // errno of the failed test (Error only)
};

FileProbe probeFile(const std::string& path);  // pathStatus, read as a database file's

// True when anything at all stands at the path (also a folder or a link that leads nowhere).
bool entryExists(const std::string& path);

// The absolute path with every link and every "." and ".." resolved; nullopt when the path
// cannot be resolved.
std::optional<std::string> realPath(const std::string& path);

// The folder part of a path: everything before its last "/" ("/" for a file at the root,
// "." for a bare name).
std::string folderOf(const std::string& path);

// Permission bits (07777) of a file or folder (links followed), or nullopt.
std::optional<unsigned> fileMode(const std::string& path);
bool setFileMode(const std::string& path, unsigned mode, std::string* error = nullptr);
// Gives the file the owner and group of another (so a replacement stays the owner's file);
// nothing happens when the process may not change them.
void copyOwner(const std::string& from, const std::string& to);

// True when this process may write the file and the file is not marked read-only. A file
// that has no write permission for anybody counts as read-only also for the superuser, who
// passes every permission check.
bool canWriteFile(const std::string& path);
// True when this process may create, rename and remove entries in the folder.
bool canWriteFolder(const std::string& path);

// A path longer than its file system allows, in bytes of its UTF-8 text, against the limits
// the system reports (pathconf) for the nearest folder of the path that exists: NAME_MAX for
// each name in it, PATH_MAX (with the terminating NUL) for the whole path.
struct TooLongName {
    bool wholePath = false;  // the whole path is too long; otherwise one name in it
    bool lastName = false;   // the name is the path's last one (the file's)
    std::string name;        // the name too long (the path itself when wholePath)
    std::size_t bytes = 0;
    std::size_t limit = 0;   // the most bytes allowed
};
// Room a file's name must leave for the files kept beside it under its name with an ending
// (SQLite's "-journal" beside a database).
struct NameRoom {
    std::size_t ending = 0;     // bytes the longest ending adds to the file's name and its path
    std::size_t pathLimit = 0;  // the most bytes of a whole path that the program using the
                                // files allows (0: the file system's limit alone)
};
// The first name of the path that is too long, else the whole path when it is; nullopt when
// the path fits (or the system reports no limit). With `room`, the file's own name may have
// NAME_MAX less room.ending bytes, and the whole path the smaller of PATH_MAX less one and
// room.pathLimit, less room.ending bytes: the limits given are those.
std::optional<TooLongName> tooLongName(const std::string& path, const NameRoom& room = {});

// Why a file could not be written at a path, tested before anything is written anywhere:
// 0 when it can (links followed: a regular file this process may open for writing, or
// nothing there and a folder this process may create the file in); otherwise the errno of
// the test that fails (a loop of links ELOOP, a folder of the path that is not there ENOENT,
// a file where a folder should be ENOTDIR, no permission EACCES), EISDIR for a folder and
// text::kNotRegularFile for anything else that is no regular file. Nothing is opened that
// could block.
int writeRefusal(const std::string& path);
// Why a new file could not be made at the path exclusively: 0 when nothing stands there (not
// even a link) and its folder is a folder this process may create it in; EISDIR for a
// folder there, EEXIST for anything else there, otherwise the errno of the failed test.
int newFileRefusal(const std::string& path);

// An identity of the file system that holds the path, or its nearest existing folder.
std::optional<std::uint64_t> fileSystemOf(const std::string& path);

// Creates a new folder inside `parent` that only this user may enter, named `prefix` and six
// random characters; its path, or nullopt.
std::optional<std::string> makePrivateFolder(const std::string& parent, const std::string& prefix,
                                             std::string* error = nullptr);
// Removes the files of a folder and then the folder itself (nothing below a subfolder is
// touched: a folder that holds one stays). True when the folder is gone.
bool removeFolderWithFiles(const std::string& path);

// Copies a file byte for byte into a new file that appears at `to` only whole and flushed
// to disk, never in the place of an existing entry (a NewFile). On failure nothing is left.
bool copyFileExclusive(const std::string& from, const std::string& to, std::string* error = nullptr);

// Renames within one file system (an existing file at `to` is replaced atomically).
bool renameFile(const std::string& from, const std::string& to, std::string* error = nullptr);

// Flushes a file's data, or a folder's entries, to disk (a file system that cannot flush a
// folder, EINVAL, has nothing to flush).
bool syncFile(const std::string& path, std::string* error = nullptr);
bool syncFolder(const std::string& path, std::string* error = nullptr);

}  // namespace wm::sys
