// Finding an entry of the current dictionary by its headword: the editor's search (an
// exact query, then a prefix query) and the test for a headword that exists already.
// The query texts are the program's SQL; the database layer binds every literal.
#pragma once

#include <optional>
#include <string>

#include "engine/edit/entry_records.h"

namespace wm {

// The first row (at most one) whose headword equals the text, by the database's equality
// (letter case ignored); apostrophes doubled.
std::string ExactHeadwordQuery(const std::string& headword);

// The first row whose headword begins with the text, matched literally ("[", "%", "_"
// enclosed in brackets, apostrophes doubled). In headword order, except that a pattern text
// of exactly one character asks for no order (any row beginning with it may come back).
std::string PrefixHeadwordQuery(const std::string& text);

// True when a row has exactly that headword (by the database's equality of text).
bool HeadwordExists(const std::string& headword);

// The editor's search for a typed text: trimmed of half-width spaces, the row of exactly
// that headword, else the first row that begins with it; nullopt when neither finds one (an
// empty table finds nothing).
std::optional<EntryRecord> FindEntryByHeadword(const std::string& typed);

}  // namespace wm
