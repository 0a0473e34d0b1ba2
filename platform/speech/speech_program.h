// The speech program, espeak-ng, run as a separate process: its argument list and where it is.
// The text to speak always goes to its standard input, never into an argument, and no shell
// ever sees it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wm::speech {

struct SpeechProgram {
    // A name looked up on PATH, or a path with a "/" in it.
    std::string program = "espeak-ng";
    // Put before "--stdin" (tests write the speech to a file with {"-w", file}).
    std::vector<std::string> extraArguments;
};

// The voice of a character file wins; otherwise the language decides (US English for 1033,
// else espeak-ng's own default). A rate of 0 leaves espeak-ng's rate.
std::vector<std::string> speechArguments(const std::string& voice, int languageID, int rate,
                                         const std::vector<std::string>& extraArguments);

// The executable file the program name stands for, "" when there is none.
std::string findSpeechProgram(const std::string& program);

// How many speech processes of this program are running.
std::size_t runningSpeechProcesses();

}  // namespace wm::speech
