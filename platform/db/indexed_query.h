// A query answered through the search index: the same rows, in the same order, as the
// table would give them, found from the posting lists of the pattern's literal characters
// instead of by testing every row. The index only proposes: every row it names is read
// from the dictionary by its AutoID and tested there with the query's own matchers (the
// headword, the WordPhrase of a scope, the translation and the example), and the rows must
// come in strictly rising key order ((Word, AutoID) in dictionary order, or AutoID). An
// index that names a row the dictionary lacks, keeps another headword or WordPhrase for it
// than the dictionary, gives a row out of order or twice, or holds a number out of range
// is damaged: the query says so (Step::Damaged) and the index is dropped, so nothing in an
// index file can add a wrong row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
    // transaction of the connection's own in progress, an index found damaged): the table
    // is read then. `stopped` (may be null) is set when the connection's progress handler
    // stopped the query while it waited for the index's verification: the query has no rows.
    static std::unique_ptr<IndexedRows> open(Connection& conn, const QueryShape& shape, bool* stopped = nullptr);
    // The rows of the query through `index`, whatever dictionary state it names and without
    // telling the index registry of damage (tests and the fuzz target); nullptr when the
    // query is of another shape or the index is found damaged while the query is planned.
    static std::unique_ptr<IndexedRows> openWith(Connection& conn, const QueryShape& shape,
                                                 std::shared_ptr<const SearchIndex> index);
    ~IndexedRows();
    IndexedRows(const IndexedRows&) = delete;
    IndexedRows& operator=(const IndexedRows&) = delete;

    enum class Step {
        Row,      // on the next row
        End,      // no more rows (also when the progress handler asks to stop)
        Damaged,  // the index was found damaged: each row given was the dictionary's and matched, but
                  // rows before them may have been passed over; the rows must come from the table
    };
    Step next();
    // The statement that stands on the current row (the six columns in their order).
    sqlite3_stmt* row() const { return fetch_; }

    // The AutoIDs of the rows given so far, in their order (after Step::Damaged, to find
    // whether they are the first rows of the table).
    const std::vector<std::uint32_t>& givenAutoIds() const { return givenIds_; }

private:
    IndexedRows(Connection& conn, std::shared_ptr<const SearchIndex> index, sqlite3_stmt* pin);
    static bool shapeFits(const QueryShape& shape);
    bool plan(const QueryShape& shape);
    bool nextCandidate(std::uint32_t& doc);
    bool accept(std::uint32_t doc);
    bool fetch(std::uint32_t autoId);
    bool conditionsHold(std::uint32_t ord);
    void keepOrder(std::string_view word, std::int64_t id);
    Step damaged();

    struct Condition {
        int column;  // of the fetched row
        LikePattern pattern;
    };

    Connection& conn_;
    std::shared_ptr<const SearchIndex> index_;
    bool registered_ = false;        // the index came from the registry (damage is reported there)
    sqlite3_stmt* pin_ = nullptr;    // holds the read lock the index was checked under
    sqlite3_stmt* fetch_ = nullptr;  // a row by its AutoID
    bool byKey_ = false;             // candidates are ranks (dictionary order), else ordinals
    bool empty_ = false;
    long long top_ = -1;
    std::vector<std::uint32_t> givenIds_;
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
    // Faults in the index file's map when the query began.
    std::uint32_t indexFaults_ = 0;
    // The key of the last row given.
    std::string lastWord_;
    std::int64_t lastId_ = 0;
};

}  // namespace wm::db::detail
