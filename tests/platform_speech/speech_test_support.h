// Shared by the speech tests: the offscreen application, waiting on the event loop, a stand-in
// for espeak-ng that records what it was given, and small character folders.
#pragma once

#include <functional>
#include <string>

namespace wm::speech::testing {

// Creates the offscreen QApplication on first use (it never quits on a closed window).
void ensureApplication();

// Runs the event loop until `done` holds; false when it still does not after `seconds`.
bool waitUntil(const std::function<bool()>& done, int seconds = 20);

// A shell script that stands in for espeak-ng in `folder`: run k (from 0) writes its arguments,
// one a line, to "run.k.args", its standard input to "run.k.stdin", then its process id to
// "run.k.pid" (written last: the run has read everything). A gated script then waits until a
// file "release.k" exists; every script then exits with `exitCode`.
std::string writeFakeSpeechProgram(const std::string& folder, bool gated, int exitCode = 0);

// True when a process of that id is still alive (not yet reaped counts as alive).
bool processAlive(long pid);

// Writes a PNG picture of that size (transparent corners, the rest opaque) to `path`.
void writePicture(const std::string& path, int width, int height);

// The folder the build copies the shipped characters to.
std::string shippedCharacterFolder();

}  // namespace wm::speech::testing
