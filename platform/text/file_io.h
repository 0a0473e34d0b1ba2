// Whole-file reads and safe whole-file rewrites, and a fixed-length record file opened
// for random access.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace wm::text {

bool fileExists(const std::string& path);           // a regular file (or a link to one)
std::optional<std::uint64_t> fileSize(const std::string& path);
// The whole file; nullopt when it cannot be read, with the path and the system's reason
// ("<path>: <reason>") in `error` when given.
std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr);

// A read that stops at a size: `bytes` holds the whole file when it has at most `maxBytes`
// bytes; a larger file gives `tooLarge` and no bytes (no more than maxBytes + 1 bytes are
// read from it, whatever its size). A file that cannot be read gives neither, with the
// path and the system's reason in `error`.
struct BoundedRead {
    std::optional<std::string> bytes;
    bool tooLarge = false;
    std::string error;
};
BoundedRead readFileUpTo(const std::string& path, std::uint64_t maxBytes);

// A file written line by line that must be complete at every moment: create() empties it
// (creating it when missing), append() writes and hands the bytes to the system at once.
// Both return false on failure, with errno telling why.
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
// False on failure, with errno telling why.
bool overwriteFile(const std::string& path, std::string_view bytes);

// Rewrites a file whole: the bytes go to a temporary file in the same folder, are flushed
// to disk and the temporary file is renamed over the old one. On failure the old file is
// untouched, the temporary file removed, and the error text returned in `error`.
bool writeFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Rewrites a file whole through a temporary file of a given name in the same folder: a file
// left at `tempPath` is removed first, the bytes are written there, flushed to disk, and the
// temporary file is renamed over `path`. On failure `path` is untouched, the temporary file
// removed, and the error text returned in `error`.
bool writeFileThrough(const std::string& path, const std::string& tempPath, std::string_view bytes,
                      std::string* error = nullptr);

// Rewrites the start of a file through a temporary file in the same folder: the new file
// holds `head`, then whatever the old file holds beyond head.size() bytes, copied over in
// blocks (nothing when the old file is missing or no longer). On failure the old file is
// untouched, the temporary file removed, and the error text returned in `error`.
bool replaceFileStart(const std::string& path, std::string_view head, std::string* error = nullptr);

// Removes a file; true when it is gone afterwards.
bool removeFile(const std::string& path);

// A fixed-length record file opened for reading and writing records by number (from 1).
class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens (creating it when missing) a file of records of `recordLength` bytes.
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
