// The registered dictionaries in the main window's dictionary selector.
#pragma once

#include <string>

namespace wm {

// Loads the list file of the application folder (creating it empty when missing) into
// LexiconList and the dictionary selector, and makes the flagged or the first entry
// current. Returns true when at least one record was read. Without records the selector
// and the search box are disabled and LexiconList stays as it was. Throws AppError when the
// file cannot be created or read.
bool LoadLexiconFile(const std::string& fileName);

}  // namespace wm
