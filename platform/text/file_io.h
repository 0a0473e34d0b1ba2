// Whole-file reads and safe whole-file rewrites, and a fixed-length record file opened
// for random access.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace wm::text {

// The files the program keeps may be symbolic links (a user keeps a file elsewhere): every
// read and write below follows them, a rewrite replaces the file the links lead to and
// leaves the links standing. A path may also hold what is no file at all (a folder, a FIFO,
// a device, a socket, or a link to one): the operations below never open, write, replace
// or remove that, and never block on it. They fail with errno EISDIR for a folder and
// kNotRegularFile for the rest.
inline constexpr int kNotRegularFile = 0x10000;  // beyond every number the system uses
// True for the errno of a path that holds what is no regular file.
bool isNotRegularFileError(int error);
// The system's reason for an errno ("Not a regular file" for kNotRegularFile).
std::string errorText(int error);

// What a path leads to, links followed (chains of links, and links relative to their own
// folder): nothing (also a link whose target is missing), a regular file, something else,
// or the file system could not tell (a loop of links gives ELOOP).
enum class FileKind { Missing, Regular, NotRegular, Error };
struct FileTarget {
    FileKind kind = FileKind::Missing;
    std::string path;  // where the links lead: the file read or written (the path itself when it is no link)
    int error = 0;     // Error: the errno
};
FileTarget resolveFile(const std::string& path);

bool fileExists(const std::string& path);           // a regular file (or a link to one)
// Nothing stands at the path, or a link there leads nowhere (writing creates the file where
// it points); false for anything that stands there and when the file system cannot tell.
bool fileMissing(const std::string& path);
std::optional<std::uint64_t> fileSize(const std::string& path);
// The whole regular file; nullopt when it cannot be read or holds no regular file, with
// the path and the system's reason ("<path>: <reason>") in `error` when given.
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr);

// A read that stops at a size: `bytes` holds the whole file when it has at most `maxBytes`
// bytes; a larger file gives `tooLarge` and no bytes (no more than maxBytes + 1 bytes are
// read from it, whatever its size). A file that cannot be read gives neither, with the
// path and the system's reason in `error`. With `regularOnly`, a path that holds no
// regular file is not opened (and never blocks): it gives `notRegular`, with errno and the
// reason in `error` as above.
struct BoundedRead {
    std::optional<std::string> bytes;
    bool tooLarge = false;
    bool notRegular = false;
    std::string error;
};
BoundedRead readFileUpTo(const std::string& path, std::uint64_t maxBytes, bool regularOnly = false);

// A file written line by line that must be complete at every moment: create() empties it
// (creating it when missing), append() writes and hands the bytes to the system at once.
// Both return false on failure, with errno telling why; a path that holds no regular file
// is refused untouched.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    // Creates the file, or empties the one there.
    bool create(const std::string& path);
    // Opens the file to add to its end, creating it when there is none.
    bool openForAppend(const std::string& path);
    bool append(std::string_view bytes);
    bool isOpen() const { return fd_ >= 0; }
    // Closes the file; false when the system reports a failure.
    bool close();

private:
    int fd_ = -1;
};

// Writes `bytes` over the start of a file (creating it when missing) and cuts the file to
// their length: for a file rewritten often whose loss in a crash does not matter. Emptying
// the file first would make the file system start writing it out to the disk at close (it
// guards files replaced by truncation that way), which costs far more than the write.
// False on failure, with errno telling why; a path that holds no regular file is refused
// untouched.
bool overwriteFile(const std::string& path, std::string_view bytes);

// Rewrites a file whole: the bytes go to a temporary file in the folder of the file the
// links lead to, are flushed to disk and the temporary file is renamed over that file (the
// links stay; a link that leads nowhere gets its file). On failure the old file is
// untouched, the temporary file removed, and the error text returned in `error` (errno
// tells why). A path that holds no regular file is refused before anything is written.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Rewrites a file whole through a temporary file of a given name: a file left at `tempPath`
// is removed first, the bytes are written there, flushed to disk, and the temporary file is
// renamed over the file `path` leads to. Where the two lead to different folders (`path` is
// a link to a file elsewhere), a temporary file of its own beside that file serves instead
// and `tempPath` is left alone. On failure `path` is untouched, the temporary file removed,
// and the error text returned in `error`. Either path holding no regular file refuses the
// write before anything is written.
bool writeFileThrough(const std::string& path, const std::string& tempPath, std::string_view bytes,
                      std::string* error = nullptr);

// Rewrites the start of a file as writeFileAtomic does: the new file holds `head`, then
// whatever the old file holds beyond head.size() bytes, copied over in blocks (nothing when
// the old file is missing or no longer). On failure the old file is untouched, the
// temporary file removed, and the error text returned in `error`.
bool replaceFileStart(const std::string& path, std::string_view head, std::string* error = nullptr);

// Removes a file; true when it is gone afterwards.
bool removeFile(const std::string& path);
// Removes the regular file a path leads to: through links the file they point to goes and
// the links stay. A path that holds no regular file is left alone (false, errno as above);
// true when no file is there afterwards.
bool removeRegularFile(const std::string& path);

// A fixed-length record file opened for reading and writing records by number (from 1).
class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens (creating it when missing) a file of records of `recordLength` bytes; a path
    // that holds no regular file is refused untouched (errno as above).
    bool open(const std::string& path, std::size_t recordLength);
    bool isOpen() const { return file_ != nullptr; }
    // Closes the file; false when buffered records could not be written.
    bool close();

    // Records in the file (recordCount of its length).
    std::uint64_t count();
    // Record n, NUL-padded past the end of the file.
    std::string read(std::uint64_t n);
    // Writes record n (its bytes padded with NULs or cut to the record length).
    bool write(std::uint64_t n, std::string_view bytes);

private:
    std::FILE* file_ = nullptr;
    std::size_t recordLength_ = 0;
};

}  // namespace wm::text
