// Starting and ending one speech process (Qt side of speech_program.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace wm::speech {

// Starts the program with the arguments and writes the text, as UTF-8, to its standard input,
// which is then closed; its output is discarded. The process ends with this program even if
// this program is killed. Whether it started is told by the process's signals (finished, or
// errorOccurred with FailedToStart); nothing here waits.
std::unique_ptr<QProcess> startSpeechProcess(const std::string& programPath, const std::vector<std::string>& arguments,
                                             const std::string& text);

// Kills the process and waits until it has ended (the speech stops at once).
void endSpeechProcess(QProcess& process);

}  // namespace wm::speech
