// Where Qt calls into the program (the input filter, signal slots, timers, deferred calls,
// window events) an exception must never travel on into Qt and end the program: it is
// reported as the program chooses, the mouse pointer goes back to the default, and the event
// loop goes on. Code that writes a control raises the control's events outside these guards,
// so their exceptions reach the writer.
#pragma once

#include <exception>
#include <functional>

namespace wm::ui {

// How an escaped exception is reported (start-up installs the program's message; without
// one, its text goes to standard error).
using EscapedErrorReporter = std::function<void(const std::exception&)>;
void setEscapedErrorReporter(EscapedErrorReporter reporter);

// Runs a handler that Qt called; true when it returned normally, false when an exception
// escaped it and was reported.
bool runGuarded(const std::function<void()>& handler);

}  // namespace wm::ui
