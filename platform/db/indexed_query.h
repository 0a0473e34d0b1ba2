// A query answered through the search index: the same rows, in the same order, as the
// table would give them, found from the posting lists of the pattern's literal characters
// instead of by testing every row. Each candidate is checked with the query's own LIKE
// matcher (on the headword kept in the index, or on the row read by its AutoID), so the
// index only decides which rows are looked at.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "like_pattern.h"
#include "search_index.h"
#include "sql_translate.h"

struct sqlite3_stmt;

namespace wm::db {
class Connection;
}

namespace wm::db::detail {

class IndexedRows {
public:
    // The rows of the query through the index of the connection's dictionary; nullptr when
    // the index cannot answer it now (a query of another shape, no fresh index, a
    // transaction of the connection's own in progress): the table is read then.
    static std::unique_ptr<IndexedRows> open(Connection& conn, const QueryShape& shape);
    ~IndexedRows();
    IndexedRows(const IndexedRows&) = delete;
    IndexedRows& operator=(const IndexedRows&) = delete;

    // Moves onto the next row; false at the end (also when the progress handler asks to stop).
    bool next();
    // The statement that stands on the current row (the six columns in their order).
    sqlite3_stmt* row() const { return fetch_; }

private:
    IndexedRows(Connection& conn, std::shared_ptr<const SearchIndex> index, sqlite3_stmt* pin);
    bool plan(const QueryShape& shape);
    bool nextCandidate(std::uint32_t& doc);
    bool accept(std::uint32_t doc);
    bool fetch(std::uint32_t ord);
    bool conditionsHold(std::uint32_t ord);

    struct Condition {
        int column;  // of the fetched row
        LikePattern pattern;
    };

    Connection& conn_;
    std::shared_ptr<const SearchIndex> index_;
    sqlite3_stmt* pin_ = nullptr;    // holds the read lock the index was checked under
    sqlite3_stmt* fetch_ = nullptr;  // a row by its AutoID
    bool byKey_ = false;             // candidates are ranks (dictionary order), else ordinals
    bool empty_ = false;
    long long top_ = -1;
    long long given_ = 0;
    bool scoped_ = false;
    std::int32_t wordPhrase_ = 0;
    std::vector<LikePattern> wordPatterns_;
    std::vector<Condition> conditions_;
    // Candidates: an intersection of posting lists, or ranks gathered from the conditions.
    std::unique_ptr<Intersection> walk_;
    std::vector<std::uint32_t> gathered_;
    std::size_t gatheredAt_ = 0;
    bool useGathered_ = false;
    // The conditions' lists, tested for a rank's row before it is read.
    std::vector<PostingList> conditionLists_;
    std::vector<std::uint64_t> conditionBits_;
    std::uint32_t conditionTests_ = 0;
    std::uint32_t steps_ = 0;
};

}  // namespace wm::db::detail
