// How large each settings and list file of the application folder may be, the one read
// that keeps to it, and the boxes that report a file the program cannot use: one larger
// than its limit, and a path that holds no file at all.
//
// A file is read whole only up to its limit. Each limit lies far above anything the program
// writes, so only a damaged or foreign file reaches it. A path may also hold a folder, a
// FIFO, a device or a link to one: nothing there is read, written or removed (a link to a
// file is followed). Either is reported once per run, its reader goes on with the file's
// defaults, and the path is left as it stands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/errors.h"
#include "engine/notice.h"

namespace wm {

// lexicons.dat: the list is indexed by a 16-bit number, so it never holds more than 32,767
// dictionaries; a longer file could not be held. 32,767 records of 309 bytes, and the part
// of a record that the record count rounds down.
inline constexpr std::uint64_t kLexiconFileLimit = 32767ull * 309 + 154;
// WordBook.dat: the word book lists at most 1,000 entries of 255 bytes (255,000 bytes);
// room for four times as many.
inline constexpr std::uint64_t kWordBookFileLimit = 1ull << 20;
// favorite.dat: entries are added one at a time by hand (383 bytes each); room for almost
// 11,000 of them.
inline constexpr std::uint64_t kFavoriteFileLimit = 4ull << 20;
// Wildhist.dat: five lines of what the user typed into the wildcard builder.
inline constexpr std::uint64_t kWildhistFileLimit = 1ull << 20;
// ListDefi.dat (22 bytes), FontDefi.dat (396 bytes), AgentDefi.dat (306 bytes) and the page
// head sscDefi.dat (eight lines of about 200 bytes, copied into every page): 64 KiB.
inline constexpr std::uint64_t kSettingsFileLimit = 64ull << 10;

// A settings or list file the program does not use as it stands, thrown by its reader or
// writer (after it set the defaults it goes on with). The caller reports it with notice().
class UnusableSettingsFile : public AppError {
public:
    UnusableSettingsFile(std::string path, std::string description);
    const std::string& path() const { return path_; }
    // The box that reports it; nullopt when this path was already reported so in this run.
    virtual std::optional<Notice> notice() const = 0;

private:
    std::string path_;
};

// A file larger than its limit.
class SettingsFileTooLarge : public UnusableSettingsFile {
public:
    SettingsFileTooLarge(std::string path, std::uint64_t limit);
    std::uint64_t limit() const { return limit_; }
    std::optional<Notice> notice() const override;

private:
    std::uint64_t limit_;
};

// A path that holds no regular file (a folder, a FIFO, a device, a socket, or a link to one):
// it was neither opened nor written.
class SettingsFileNotRegular : public UnusableSettingsFile {
public:
    explicit SettingsFileNotRegular(std::string path);
    // With a description of its own (a writer's, where its caller reports it as a failed write).
    SettingsFileNotRegular(std::string path, std::string description);
    std::optional<Notice> notice() const override;
};

// The whole file when it holds at most `limit` bytes; nullopt when it cannot be read (the
// path and the system's reason in `error`). Throws SettingsFileTooLarge for a larger file,
// of which no more than limit + 1 bytes are read, and SettingsFileNotRegular for a path that
// holds no regular file, which is not opened. A link is read where it leads.
std::optional<std::string> ReadSettingsFile(const std::string& path, std::uint64_t limit, std::string* error = nullptr);

// The box that reports a file larger than its limit, with its path; nullopt when this path
// was already reported in this run.
std::optional<Notice> TooLargeFileNotice(const SettingsFileTooLarge& e);

// The box that reports a path that holds no regular file; nullopt when this path was
// already reported so in this run.
std::optional<Notice> NotRegularFileNotice(const std::string& path);

// Forgets which files were reported (a new run).
void ForgetReportedSettingsFiles();

}  // namespace wm
