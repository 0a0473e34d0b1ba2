/*
 * Puts links, FIFOs, device links and folders at a file's path, and later checks that they still
 * stand as they were. The check reads link texts and uses lstat instead of following the links.
 * FifoWatchdog runs one thread that sleeps until stop() or the limit. Past the limit it keeps
 * opening and draining the FIFOs until stop() sets stopping_ under the shared mutex.
 */
#include "tests/support/special_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace wm::testing {

namespace {

std::string fileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string folderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

std::string hopOf(const std::string& path, const std::string& elsewhere)
{
    return elsewhere + "/hop-" + fileName(path);
}

// Compares the link's own text, not where it leads. It is false when path is no link or its text
// cannot be read.
bool isLinkTo(const std::string& path, const std::string& text)
{
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)))
        return false;
    return std::filesystem::read_symlink(path, ec).string() == text && !ec;
}

// The text of the first link: from the folder of `path` to the hop in `elsewhere`.
std::string firstLinkText(const std::string& path, const std::string& elsewhere)
{
    // For path /t/app/x.dat and elsewhere /t/other, the hop is /t/other/hop-x.dat and the text is
    // ../other/hop-x.dat.
    return std::filesystem::path(hopOf(path, elsewhere)).lexically_relative(folderOf(path)).string();
}

}  // namespace

const char* standingName(Standing s)
{
    switch (s) {
    case Standing::LinkToFile: return "a link to a file elsewhere";
    case Standing::DanglingLink: return "a link that leads nowhere";
    case Standing::Fifo: return "a FIFO";
    case Standing::LinkToDevZero: return "a link to /dev/zero";
    case Standing::Folder: return "a folder";
    }
    return "?";
}

bool isNoFile(Standing s)
{
    return s == Standing::Fifo || s == Standing::LinkToDevZero || s == Standing::Folder;
}

std::string linkedFile(const std::string& path, const std::string& elsewhere)
{
    return elsewhere + "/" + fileName(path);
}

void putAt(Standing s, const std::string& path, const std::string& elsewhere, std::string_view bytes)
{
    std::error_code ec;
    // Whatever stands at path is removed first, even a folder with files in it, so any standing
    // can replace any other.
    std::filesystem::remove_all(path, ec);
    switch (s) {
    case Standing::LinkToFile:
    case Standing::DanglingLink:
        std::filesystem::remove(linkedFile(path, elsewhere), ec);
        std::filesystem::remove(hopOf(path, elsewhere), ec);
        if (s == Standing::LinkToFile)
            writeBytes(linkedFile(path, elsewhere), bytes);
        // The hop's text is the bare file name, read from the folder elsewhere. For DanglingLink
        // no file is written, so the chain ends at a missing elsewhere/NAME.
        std::filesystem::create_symlink(fileName(path), hopOf(path, elsewhere));
        std::filesystem::create_symlink(firstLinkText(path, elsewhere), path);
        break;
    case Standing::Fifo:
        if (::mkfifo(path.c_str(), 0666) != 0)
            ADD_FAILURE() << "cannot make a FIFO at " << path;
        break;
    case Standing::LinkToDevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Standing::Folder:
        blockWithFolder(path);
        break;
    }
}

bool stillStanding(Standing s, const std::string& path, const std::string& elsewhere)
{
    struct stat st {};
    switch (s) {
    case Standing::LinkToFile:
    case Standing::DanglingLink:
        return isLinkTo(path, firstLinkText(path, elsewhere)) && isLinkTo(hopOf(path, elsewhere), fileName(path));
    case Standing::Fifo: return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    case Standing::LinkToDevZero: return isLinkTo(path, "/dev/zero");
    case Standing::Folder:
        // lstat keeps a link at path from being taken for what it leads to. A folder counts only
        // while it holds the file keep with its text and nothing else.
        return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && readBytes(path + "/keep") == "keep" &&
               folderEntries(path) == std::vector<std::string>{"keep"};
    }
    return false;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An error, such as a missing folder, ends the listing silently with the names found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

FifoWatchdog::FifoWatchdog(std::vector<std::string> fifos, std::chrono::milliseconds limit)
    : fifos_(std::move(fifos)), limit_(limit)
{
    // SIGPIPE is ignored before the thread starts, and that setting stays for the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    thread_ = std::thread([this] { watch(); });
}

FifoWatchdog::~FifoWatchdog()
{
    stop();
}

bool FifoWatchdog::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // stopping_ is set under the lock, so the wait in watch() cannot miss it. A second call, such
    // as the one from the destructor, finds the thread already joined and only reads fired_.
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    return fired_;
}

void FifoWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // True when stop() came within the limit: the step ended by itself and nothing is drained.
    if (wake_.wait_for(lock, limit_, [this] { return stopping_; }))
        return;
    fired_ = true;
    // A step that the FIFOs do not let go of is held by something else: the test fails
    // there, and the program ends, since the step's thread cannot be taken back.
    const auto giveUp = std::chrono::steady_clock::now() + 6 * limit_;
    while (!stopping_) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "a guarded step did not end, though its FIFOs were opened from the other end";
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(1);
        }
        // The lock is let go while draining, so stop() can set stopping_ meanwhile. Each FIFO gets
        // 20 rounds of up to 64 reads with a 5 ms pause, about 100 ms per pass.
        lock.unlock();
        // Opening both ends never blocks; it lets an open on either end return, takes what a
        // writer writes, and the close then ends a reader's wait with the end of the file.
        for (const std::string& fifo : fifos_) {
            // Only a FIFO: what else stands there (a link to /dev/zero) is never drained.
            struct stat st {};
            if (::stat(fifo.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
                continue;
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            char buf[65536];
            for (int i = 0; i < 20; ++i) {
                for (int reads = 0; reads < 64 && ::read(fd, buf, sizeof buf) > 0; ++reads) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ::close(fd);
        }
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return stopping_; });
    }
}

}  // namespace wm::testing
