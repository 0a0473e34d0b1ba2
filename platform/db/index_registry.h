// The database layer's side of the search indexes (see search_indexes.h).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "search_index.h"

namespace wm::db::detail {

// The index of the dictionary at `path` when it belongs to the dictionary in state `now`;
// otherwise nullptr, and a build is started unless one runs (or failed for this state).
std::shared_ptr<const SearchIndex> freshSearchIndex(const std::string& path, const DatabaseState& now);

// Counts a query answered through an index.
void countIndexAnswer();

// Calls off a build of the dictionary at `path` and waits for it; forgets its open index.
void stopSearchIndexBuild(const std::string& path);

// The state of the dictionary at `path`, read through a connection of SQLite's own.
std::optional<DatabaseState> currentDatabaseState(const std::string& path);

}  // namespace wm::db::detail
