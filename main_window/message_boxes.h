// The messages many windows share, shown as message boxes (their texts are built in
// engine/messages.h).
#pragma once

#include <exception>

#include "engine/errors.h"
#include "engine/messages.h"

namespace wm {

// OK, no icon, no beep, title "エラー": the error number, source and description.
void UnexpectedErrorMessage(const ErrInfo& e);

// Hand beep, then the critical box naming the current dictionary and its path.
void DictionaryDatabaseMissingMessage();

// Exclamation beep, then the box that says no dictionary is registered.
void DictionaryNotSetMessage();

// Makes the window layer report an exception that escapes an event handler with
// UnexpectedErrorMessage (start-up installs it; the program then goes on).
void InstallEscapedErrorReporter();

// Reports a caught error as the dictionary readers do: the missing-dictionary message for
// the two errors that mean it, UnexpectedErrorMessage for any other.
void ReportDictionaryError(const std::exception& e);

}  // namespace wm
