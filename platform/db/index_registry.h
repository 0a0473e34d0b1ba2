// The database layer's side of the search indexes (see search_indexes.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "search_index.h"

namespace wm::db::detail {

// The index of the dictionary at `path` when it belongs to the dictionary in state `now`
// and its sections were verified; otherwise nullptr, and a job is started unless one runs:
// verifying the index on disk when it belongs to `now`, else building one (unless a build
// failed for this state, or indexes of the dictionary were found damaged twice).
std::shared_ptr<const SearchIndex> freshSearchIndex(const std::string& path, const DatabaseState& now);

// True while the verification that opening the dictionary at `path` started runs on an
// index of state `now` (and was not called off): a query waits for it.
bool searchIndexVerifying(const std::string& path, const DatabaseState& now);

// Waits until that verification has ended, asking `stop` (may be empty) every few
// milliseconds; false when `stop` said to stop first. True at once when none runs.
bool awaitSearchIndexVerification(const std::string& path, const DatabaseState& now,
                                  const std::function<bool()>& stop);

// An index of the dictionary at `path` was found damaged while a query read it: it is
// forgotten and its file removed, and a new one is built in the background, unless indexes
// of this dictionary were found damaged twice in this run (searches read the table then).
void searchIndexDamaged(const std::string& path, const std::shared_ptr<const SearchIndex>& index);

// Counts a query answered through an index.
void countIndexAnswer();

// The state of the dictionary at `path`, read through a connection of SQLite's own.
std::optional<DatabaseState> currentDatabaseState(const std::string& path);

}  // namespace wm::db::detail
