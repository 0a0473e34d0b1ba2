// The schema parts that more than one file of the database layer writes.
#pragma once

namespace wm::db {

// The table as this program creates it: no defaults, no generated columns, and text and
// numbers stored as given (set() hands each column a value of its own type).
inline constexpr const char* kCreateTable =
    "CREATE TABLE Dictionary ("
    " Word TEXT NOT NULL COLLATE WORDFOLD CONSTRAINT Word_length CHECK (length(Word) <= 255),"
    " Pronunciation TEXT CONSTRAINT Pronunciation_length CHECK (length(Pronunciation) <= 64),"
    " WordPhrase INTEGER CONSTRAINT WordPhrase_range CHECK (WordPhrase BETWEEN -32768 AND 32767),"
    " Description TEXT,"
    " Example TEXT,"
    " AutoID INTEGER PRIMARY KEY AUTOINCREMENT)";

// The index `WordID` on (Word, AutoID), in the dictionary's case fold.
inline constexpr const char* kCreateWordIndex = "CREATE UNIQUE INDEX WordID ON Dictionary (Word COLLATE WORDFOLD, AutoID)";

// While a load has the index dropped, the file says so in its header (PRAGMA user_version),
// written in the same transaction as the drop: a load killed before it built the index again
// leaves a file that opening recognises as the program's own and repairs.
inline constexpr int kIndexDroppedForLoad = 0x574D4C44;

}  // namespace wm::db
