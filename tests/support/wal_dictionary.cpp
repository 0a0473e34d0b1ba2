#include "tests/support/wal_dictionary.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace wm::testing {

namespace {

// The program started with `args`, its standard input and output on pipes.
struct Started {
    pid_t pid = -1;
    int in = -1;   // its standard input
    int out = -1;  // its standard output
};

Started start(std::vector<std::string> args)
{
    args.insert(args.begin(), WORDMOOR_WAL_PROGRAM);
    Started s;
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return s;
    }
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    if (posix_spawn(&s.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        s.pid = -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    s.in = in[1];
    s.out = out[0];
    return s;
}

// Reads the program's output up to a line end or its end.
std::string readLine(int fd)
{
    std::string got;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        got += c;
    return got;
}

int wait(pid_t pid)
{
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace

bool walHeader(const std::string& path)
{
    const std::string bytes = readBytes(path);
    return bytes.size() >= 100 && bytes[18] == 2 && bytes[19] == 2;
}

bool commitInWalAndGetKilled(const std::string& path, int rows, const std::string& prefix)
{
    Started p = start({"commit-and-die", path, std::to_string(rows), prefix});
    ::close(p.in);
    ::close(p.out);
    const int status = wait(p.pid);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        ADD_FAILURE() << "the writer ended with status " << status;
        return false;
    }
    if (readBytes(path + "-wal").empty()) {
        ADD_FAILURE() << "the writer left no log";
        return false;
    }
    return true;
}

std::string integrityInOwnProcess(const std::string& path)
{
    Started p = start({"integrity", path});
    ::close(p.in);
    const std::string answer = readLine(p.out);
    ::close(p.out);
    wait(p.pid);
    return answer;
}

ProgramKeepingItOpen::ProgramKeepingItOpen(const std::string& path)
{
    Started p = start({"keep-open", path});
    pid_ = p.pid;
    in_ = p.in;
    ready_ = readLine(p.out) == "read";
    ::close(p.out);
}

ProgramKeepingItOpen::~ProgramKeepingItOpen()
{
    finish();
}

int ProgramKeepingItOpen::finish()
{
    if (in_ >= 0)
        ::close(in_);
    in_ = -1;
    if (pid_ <= 0)
        return -1;
    const int status = wait(pid_);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace wm::testing
