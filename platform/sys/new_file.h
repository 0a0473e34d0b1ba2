// A new file that appears under its name only whole, and never in the place of anything that
// is there: it is written under a temporary name in the same folder (created exclusively and
// held while it is written), flushed to disk, then put in place by a call that replaces
// nothing (renameat2 with RENAME_NOREPLACE, else link), and the folder is flushed. A file
// system that has neither call (FAT, SMB, some NFS) gets a test that the name is free and a
// rename: a file that another program creates at the name between the two is replaced.
// Dropped before it is published, the temporary file is removed; a killed writer leaves it
// to removeLeftovers with kPartialFilePattern.
#pragma once

#include <cstddef>
#include <string>

namespace wm::sys {

// The temporary names of new files being written.
inline constexpr const char* kPartialFilePrefix = ".wordmoor-partial-";
inline constexpr const char* kPartialFilePattern = ".wordmoor-partial-??????";

class NewFile {
public:
    // Nothing is made until open().
    explicit NewFile(std::string path) : path_(std::move(path)) {}
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Creates the temporary file; false (with the system's reason in `error`, naming the
    // file's path) when it cannot be made or something stands at the path already.
    bool open(std::string* error = nullptr);
    bool write(const char* data, std::size_t size, std::string* error = nullptr);
    // Flushes the bytes, puts the file in place and flushes the folder. False, with the
    // temporary file removed, when anything fails or something stands at the path by then.
    bool publish(std::string* error = nullptr);

    const std::string& path() const { return path_; }

private:
    void abandon();
    std::string path_;
    std::string temp_;
    int fd_ = -1;
};

// Tests: makes the two calls that replace nothing fail with these errno values (0: the real
// call), as on a file system that lacks them.
void SetNoReplaceFailuresForTesting(int renameNoReplaceErrno, int linkErrno);

}  // namespace wm::sys
