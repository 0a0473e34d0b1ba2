// The messages many procedures share.
#pragma once

#include <string>

#include "engine/errors.h"

namespace wm {

// OK, no icon, no beep, title "エラー": the error number, source and description.
void UnexpectedErrorMessage(const ErrInfo& e);

// The text of UnexpectedErrorMessage (parts joined as shown, a lone CR before the description).
std::string UnexpectedErrorText(const ErrInfo& e);

// Hand beep, then the critical box naming the current dictionary and its path.
void DictionaryDatabaseMissingMessage();
std::string DictionaryDatabaseMissingTitle();
std::string DictionaryDatabaseMissingText();

// Exclamation beep, then the box that says no dictionary is registered.
void DictionaryNotSetMessage();
extern const char* const kDictionaryNotSetText;

// Reports a caught error as the dictionary readers do: the missing-dictionary message for
// the two errors that mean it, UnexpectedErrorMessage for any other.
void ReportDictionaryError(const std::exception& e);

}  // namespace wm
