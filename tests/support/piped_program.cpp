/*
 * Starts a program with its standard input and output on two new pipes, and hands the test the
 * pipe ends it keeps.
 */
#include "tests/support/piped_program.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace wm::testing {

PipedProgram startPiped(std::vector<std::string> args)
{
    PipedProgram p;
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return p;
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
    // argv[0] is taken as a path and is not searched for. The child's pipe ends are closed here,
    // so reading `out` sees the end of the file once the program ends.
    if (posix_spawn(&p.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        p.pid = -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    p.in = in[1];
    p.out = out[0];
    return p;
}

}  // namespace wm::testing
