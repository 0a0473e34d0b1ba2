// What a user may leave at the path of a file the program keeps: a link to the file kept
// elsewhere, a link that leads nowhere, or what is no file at all (a FIFO, a link to a
// device, a folder); and a guard that keeps a test from hanging on a FIFO.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace wm::testing {

enum class Standing { LinkToFile, DanglingLink, Fifo, LinkToDevZero, Folder };
inline constexpr Standing kAllStandings[] = {Standing::LinkToFile, Standing::DanglingLink, Standing::Fifo,
                                             Standing::LinkToDevZero, Standing::Folder};
const char* standingName(Standing s);
// A FIFO, a link to /dev/zero or a folder: what the program must leave alone.
bool isNoFile(Standing s);

// Puts `s` at `path`. The links lead through a chain of two relative links into the folder
// `elsewhere`: `path` → elsewhere/hop-NAME → elsewhere/NAME (NAME: the file name of `path`),
// where LinkToFile leaves `bytes`. A folder holds the file "keep".
void putAt(Standing s, const std::string& path, const std::string& elsewhere, std::string_view bytes = {});
// The file the links of `path` lead to (elsewhere/NAME).
std::string linkedFile(const std::string& path, const std::string& elsewhere);
// True when what putAt left at `path` still stands as it was: the FIFO a FIFO, the links
// links with their text, the folder a folder with its file. The contents of the linked file
// are the test's to check.
bool stillStanding(Standing s, const std::string& path, const std::string& elsewhere);
// The entries of a folder, sorted (to see that no temporary file was left).
std::vector<std::string> folderEntries(const std::string& folder);

// Guards a step that could block on a FIFO for good (an open that waits for the other end,
// a read that waits for data): when the watchdog is not stopped within `limit`, it opens the
// FIFOs from the other end, drains and closes them, over and over, so the step goes on and
// the test ends; fired() then tells, and the test fails on it. A step still held six times
// `limit` after that (by what is no FIFO, such as a link to a device that never ends its
// data) fails the test there and ends the program. SIGPIPE is ignored from the
// first watchdog on, so a writer released this way sees an error instead of dying.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::vector<std::string> fifos, std::chrono::milliseconds limit = std::chrono::seconds(5));
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;
    // Stops the watchdog; true when it had to release a blocked step.
    bool stop();
    bool fired() const { return fired_; }

private:
    void watch();
    std::vector<std::string> fifos_;
    std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

}  // namespace wm::testing
