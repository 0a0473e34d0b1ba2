// The schema parts that more than one file of the database layer writes.
#pragma once

namespace wm::db {

// The index `WordID` on (Word, AutoID), in the dictionary's case fold.
inline constexpr const char* kCreateWordIndex = "CREATE UNIQUE INDEX WordID ON Dictionary (Word COLLATE WORDFOLD, AutoID)";

// While a load has the index dropped, the file says so in its header (PRAGMA user_version),
// written in the same transaction as the drop: a load killed before it built the index again
// leaves a file that opening recognises as the program's own and repairs.
inline constexpr int kIndexDroppedForLoad = 0x574D4C44;
}  // namespace wm::db
