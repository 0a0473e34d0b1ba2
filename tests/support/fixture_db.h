// Small dictionary databases for tests, made through the database layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wm::testing {

struct Entry {
    std::string word;
    std::string pronunciation;
    int wordPhrase = 1;
    std::string description;
    std::string example;
};

// Creates a dictionary database at `path` holding the entries in the order given
// (AutoID 1, 2, ... in that order). Returns the AutoIDs assigned.
std::vector<std::int64_t> makeDictionary(const std::string& path, const std::vector<Entry>& entries);

// Creates a SQLite file at `path` by running `sql` on it, with the dictionary's collation
// and LIKE function available (files of other programs, or made otherwise).
void makeSqliteFile(const std::string& path, const std::string& sql);

// The (Word, AutoID) pairs of the table in dictionary order.
std::vector<std::pair<std::string, std::int64_t>> keysInOrder(const std::string& path);

// The AutoIDs of the rows the program's query text (Jet dialect) finds, in their order, as
// the plain LIKE evaluation gives them: the translated query run by SQLite on a connection
// of its own (never through a search index).
std::vector<std::int64_t> plainQueryAutoIds(const std::string& path, const std::string& jetSql);

// The AutoIDs of the rows of the program's query text through the layer (a kept
// connection, as the program reads), whether they came through the search index, and how
// often they started again from the table (the rows read before withdrawn).
struct LayerAnswer {
    std::vector<std::int64_t> ids;
    bool throughIndex = false;
    int startsAgain = 0;
};
LayerAnswer layerAnswer(const std::string& path, const std::string& jetSql);

}  // namespace wm::testing
