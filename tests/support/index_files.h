// Search index files made to order for tests of damage that every check of the file
// itself lets through: another dictionary's index under this one's state, and sections
// changed with their checksums computed anew.
#pragma once

#include <string>

#include "platform/db/search_index_format.h"

namespace wm::testing {

// The one index file in `folder` ("" when there is none).
std::string indexFileIn(const std::string& folder);

// The header of an index file as stored.
db::detail::IndexHeader readIndexHeader(const std::string& file);

// Computes the checksum of every section of the index file and of its header anew and
// writes them into the header in place: the file then passes the verification whatever
// its sections hold.
void resealIndex(const std::string& file);

// Builds the search index of the dictionary `other` and puts it at `file`, the index of
// another dictionary, with that dictionary's state (read from the header at `file`) in its
// header: the index then passes every check of its own, and names rows as `other` holds
// them. Nothing may have `file` open meanwhile.
void putForeignIndex(const std::string& file, const std::string& other);

}  // namespace wm::testing
