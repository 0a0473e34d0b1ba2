// What a run leaves in a folder, for the tests of leftovers of killed runs: the names in a
// folder, those that match a pattern, entries made to look old, a run in a child process.
#pragma once

#include <fcntl.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wm::testing {

// The names in a folder, sorted.
inline std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The names in a folder that match an fnmatch pattern, sorted.
inline std::vector<std::string> namesMatching(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> out;
    for (const std::string& n : namesIn(folder))
        if (::fnmatch(pattern.c_str(), n.c_str(), 0) == 0)
            out.push_back(n);
    return out;
}

// Sets an entry's times (not those of a link's target) `seconds` into the past.
inline void makeOld(const std::string& path, int seconds = 120)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= seconds;
    const timespec times[2] = {now, now};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Runs `body` in a child process and returns its wait status (the child ends with
// _exit(body's result) unless something kills it first).
inline int inChildProcess(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    EXPECT_GT(pid, 0);
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return status;
}

inline bool killedBySigkill(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace wm::testing
