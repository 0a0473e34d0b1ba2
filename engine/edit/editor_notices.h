// The entry editor's messages and questions, with their beeps, icons, buttons and titles.
// The editor's window shows them.
#pragma once

#include <string>

#include "engine/notice.h"

namespace wm {

// The window's caption in edit mode and in add mode, for a dictionary name.
std::string EditCaption(const std::string& dicName);
std::string AddCaption(const std::string& dicName);
// How the boxes name the database file of the dictionary edited.
std::string EditedDictionaryWords(const std::string& dicName);

// The save questions before the entry shown is left (Yes, No, Cancel).
Notice MoveSaveQuestion();
Notice SearchSaveQuestion();
Notice AddSaveQuestion();

// The ends of the table.
Notice FirstRecordNotice();
Notice LastRecordNotice();

// The search: the input box's prompt and title, and the message when nothing is found.
extern const char* const kSearchPrompt;
extern const char* const kSearchTitle;
Notice RecordNotFoundNotice();

// Save (Yes, No) in edit mode and in add mode.
Notice SaveQuestion();
Notice SaveNewQuestion();

// The input check.
Notice HeadwordRequiredNotice();
Notice EmptyTranslationQuestion();

// A new headword that exists already (Yes, No).
Notice DuplicateHeadwordQuestion();

// Delete (Yes, No).
Notice DeleteQuestion();

// The entry shown has gone from the dictionary since it was shown: nothing was written.
Notice EntryGoneNotice();

// Closing with changes, or with a new entry typed: with the Close button (Yes, No, Cancel)
// or any other way (Yes, No).
Notice CloseSaveQuestion(bool withCancel);
Notice CloseAddQuestion(bool withCancel);

}  // namespace wm
