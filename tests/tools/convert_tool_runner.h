// Runs wordmoor-convert as a program of its own for the command's tests, its standard output
// and error caught in files of a folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/engine/convert/conv_fixture.h"
#include "tests/support/fixture_db.h"

extern char** environ;

namespace wm::testing::tool {

struct ToolRun {
    int exit = -1;
    std::string out;
    std::string err;
    std::string lastLine() const
    {
        std::string s = out;
        while (!s.empty() && s.back() == '\n')
            s.pop_back();
        const std::size_t nl = s.rfind('\n');
        return nl == std::string::npos ? s : s.substr(nl + 1);
    }
};

// Starts the tool with its standard output and error going to files in `dir`.
inline pid_t startTool(const std::vector<std::string>& args, const std::string& dir)
{
    std::vector<std::string> all = {WORDMOOR_CONVERT_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, (dir + "/tool-out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, (dir + "/tool-err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

inline ToolRun finishTool(pid_t pid, const std::string& dir)
{
    ToolRun r;
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = wm::testing::readBytes(dir + "/tool-out");
    r.err = wm::testing::readBytes(dir + "/tool-err");
    return r;
}

inline ToolRun runTool(const std::vector<std::string>& args, const std::string& dir)
{
    return finishTool(startTool(args, dir), dir);
}

// A run that may wait for good (on a FIFO): after `seconds` it is killed and the test fails,
// instead of hanging.
inline ToolRun runToolWithin(const std::vector<std::string>& args, const std::string& dir, int seconds)
{
    const pid_t pid = startTool(args, dir);
    for (int waited = 0; waited < seconds * 20; ++waited) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            ToolRun r;
            r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            r.out = wm::testing::readBytes(dir + "/tool-out");
            r.err = wm::testing::readBytes(dir + "/tool-err");
            return r;
        }
        usleep(50 * 1000);
    }
    ::kill(pid, SIGKILL);
    ADD_FAILURE() << "wordmoor-convert did not end within " << seconds << " s";
    return finishTool(pid, dir);
}

inline std::string crlf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return wm::testing::sjis(out);
}


}  // namespace wm::testing::tool
