// The texts of the messages many procedures share. The windows show them
// (main_window/message_boxes.h).
#pragma once

#include <string>

#include "engine/errors.h"
#include "engine/notice.h"

namespace wm {

// The text of UnexpectedErrorMessage (parts joined as shown, a lone CR before the description).
std::string UnexpectedErrorText(const ErrInfo& e);
// OK, no icon, no beep, title "エラー".
Notice UnexpectedErrorNotice(const ErrInfo& e);

// The critical box naming the current dictionary and its path, after the hand beep.
std::string DictionaryDatabaseMissingTitle();
std::string DictionaryDatabaseMissingText();
Notice DictionaryDatabaseMissingNotice();

// The exclamation box that says no dictionary is registered, after the exclamation beep.
extern const char* const kDictionaryNotSetText;
Notice DictionaryNotSetNotice();

// A caught error as the dictionary readers report it: the missing-dictionary message for the
// two errors that mean it, the unexpected-error message for any other.
Notice DictionaryErrorNotice(const std::exception& e);

}  // namespace wm
