// What the main window hands to the entry editor when it opens it on an entry.
#pragma once

#include <cstdint>
#include <string>

namespace wm {

// 1 opened on a list entry, 0 opened from the menu.
extern int MstmntOpenMode;
// The key of the entry to open on.
extern std::string MstmntWord;
extern std::int32_t MstmntAutoID;
// The search box's text to restore when the editor closes (incremental mode).
extern std::string MstmntSearchText;

}  // namespace wm
