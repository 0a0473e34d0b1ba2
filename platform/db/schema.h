// The schema parts that more than one file of the database layer writes.
#pragma once

namespace wm::db {

// The index `WordID` on (Word, AutoID), in the dictionary's case fold.
inline constexpr const char* kCreateWordIndex = "CREATE UNIQUE INDEX WordID ON Dictionary (Word COLLATE WORDFOLD, AutoID)";

}  // namespace wm::db
