// Single entries of the current dictionary (CurrentDicPath) as the entry editor reads and
// writes them: by key (headword, AutoID) in the order of the index `WordID`. Every call
// opens its own connection and table and closes them before it returns; a database error
// is thrown as the database layer raises it, and nothing stays open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wm {

// One row of `Dictionary` as stored (texts untrimmed; an absent value reads as "").
struct EntryRecord {
    std::string Word;
    std::string Pronunciation;
    int WordPhrase = 0;
    std::string Description;
    std::string Example;
    std::int32_t AutoID = 0;
    bool operator==(const EntryRecord&) const = default;
};

// The values written to a row.
struct EntryValues {
    std::string Word;
    std::string Pronunciation;
    int WordPhrase = 1;
    std::string Description;
    std::string Example;
    bool operator==(const EntryValues&) const = default;
};

// The values the editor's boxes give a row: every text trimmed of half-width spaces at both
// ends, WordPhrase 1 when the word button is selected, else 2.
EntryValues EntryValuesFromInput(const std::string& word, const std::string& pronunciation, bool wordSelected,
                                 const std::string& description, const std::string& example);

// The word/phrase value of a new entry saved while the editor closes: 2 when the trimmed
// headword holds a half-width space, else 1 (an ideographic space does not count).
int WordPhraseOfHeadword(const std::string& word);

// The first entry in dictionary order; nullopt on an empty table.
std::optional<EntryRecord> FirstEntry();
// The entry with exactly this key; nullopt when there is none.
std::optional<EntryRecord> SeekEntry(const std::string& word, std::int32_t autoID);
bool IsDictionaryEmpty();

enum class EntryMove { First, Previous, Next, Last };

struct MovedEntry {
    // The entry to show; nullopt only on an empty table.
    std::optional<EntryRecord> entry;
    // Previous went before the first entry, or Next past the last: the entry is the first
    // or the last (the one the move started from, unless that one has gone).
    bool pastEnd = false;
    // False when no entry has the starting key any more (another program deleted it).
    bool startFound = true;
};

// Moves from the entry with the key one step in dictionary order (or to the first or the
// last entry). When no entry has the key any more, Previous and Next step from the place the
// key holds in dictionary order: to the last entry before it, or the first after it.
MovedEntry MoveEntry(const std::string& word, std::int32_t autoID, EntryMove move);

// The entry that follows the key in dictionary order, or the last entry when none follows;
// nullopt on an empty table.
std::optional<EntryRecord> EntryAfter(const std::string& word, std::int32_t autoID);

// Adds a row; the row as stored, with the AutoID the database gave it.
EntryRecord AddEntry(const EntryValues& values);

// Rewrites the row with the key in place and reads it back by the key it has now
// (values.Word, autoID). nullopt, with nothing written, when no row has the key.
std::optional<EntryRecord> UpdateEntry(const std::string& word, std::int32_t autoID, const EntryValues& values);

// Replaces the row with the key by a new row of the values (the row of a changed headword
// gets a new AutoID): the delete and the insert are one transaction, so a failure of either
// leaves the table as it was. The new row; nullopt, with nothing written, when no row has
// the key.
std::optional<EntryRecord> ReplaceEntry(const std::string& word, std::int32_t autoID, const EntryValues& values);

// Deletes the row with the key; false, with nothing deleted, when no row has it.
bool DeleteEntry(const std::string& word, std::int32_t autoID);

}  // namespace wm
