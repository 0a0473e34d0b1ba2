#include "tests/support/wal_dictionary.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "tests/support/piped_program.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

namespace {

// The wal program started with `args`.
PipedProgram start(std::vector<std::string> args)
{
    args.insert(args.begin(), WORDMOOR_WAL_PROGRAM);
    return startPiped(std::move(args));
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

namespace {

// Runs the program with `what` on the dictionary, expects it killed, and the side file
// `side` beside the dictionary not empty.
bool writeAndGetKilled(const std::string& what, const std::string& path, int rows, const std::string& prefix,
                       const std::string& side)
{
    PipedProgram p = start({what, path, std::to_string(rows), prefix});
    ::close(p.in);
    ::close(p.out);
    const int status = wait(p.pid);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
        ADD_FAILURE() << "the writer ended with status " << status;
        return false;
    }
    if (readBytes(path + side).empty()) {
        ADD_FAILURE() << "the writer left no " << side << " file";
        return false;
    }
    return true;
}

}  // namespace

bool commitInWalAndGetKilled(const std::string& path, int rows, const std::string& prefix)
{
    return writeAndGetKilled("commit-and-die", path, rows, prefix, "-wal");
}

bool writeInJournalAndGetKilled(const std::string& path, int rows, const std::string& prefix)
{
    return writeAndGetKilled("journal-and-die", path, rows, prefix, "-journal");
}

std::string integrityInOwnProcess(const std::string& path)
{
    PipedProgram p = start({"integrity", path});
    ::close(p.in);
    const std::string answer = readLine(p.out);
    ::close(p.out);
    wait(p.pid);
    return answer;
}

ProgramKeepingItOpen::ProgramKeepingItOpen(const std::string& path)
{
    PipedProgram p = start({"keep-open", path});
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
