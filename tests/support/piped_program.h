// Another program started by a test, its standard input and output on pipes: the test
// writes to `in` and reads what the program says from `out`.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace wm::testing {

struct PipedProgram {
    pid_t pid = -1;   // -1 when it could not be started (the test has failed then)
    int in = -1;      // its standard input
    int out = -1;     // its standard output
};

// Starts args[0] with the arguments that follow it.
PipedProgram startPiped(std::vector<std::string> args);

}  // namespace wm::testing
