// Starting and ending one speech process (Qt side of speech_program.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QProcess;

namespace wm::speech {

// Starts the program with the arguments and writes the text, as UTF-8, to its standard input,
// which is then closed; its output is discarded. The process ends with this program even if
// this program is killed. `ended` runs once, in the event loop of `context`, when the process
// has finished or could not start at all; nothing here waits.
std::unique_ptr<QProcess> startSpeechProcess(const std::string& programPath, const std::vector<std::string>& arguments,
                                             const std::string& text, QObject* context, std::function<void()> ended);

// Kills the process and waits until it has ended (the speech stops at once).
void endSpeechProcess(QProcess& process);

}  // namespace wm::speech
