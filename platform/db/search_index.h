// The search index of one dictionary: a file of its own in the user's cache folder (never
// inside the dictionary) that lets substring searches find their rows without reading the
// whole table. It holds, for the dictionary as it was at one moment:
// - every row's AutoID and WordPhrase in AutoID order (the row's "ordinal"), and the row's
//   place in dictionary order (its "rank": `Word` in the headword collation, then AutoID);
// - the headwords in dictionary order;
// - the unigram and bigram posting lists of the headwords (over ranks) and of the
//   translations and examples (over ordinals).
// The file names the dictionary state it was built from (device, inode, size, modification
// time and SQLite's file change counter); it is used only while the dictionary is in that
// state. A new file is written beside the old one and renamed over it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gram_collector.h"
#include "gram_postings.h"
#include "kept_connections.h"

struct sqlite3;

namespace wm::db::detail {

// The state of a dictionary file an index belongs to.
struct DatabaseState {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint32_t changeCounter = 0;
    bool operator==(const DatabaseState&) const = default;
    // A file as the file system and its SQLite change counter show it (its ctime, which a
    // kept connection also watches, does not count here).
    static DatabaseState of(const FileIdentity& id, std::uint32_t changeCounter)
    {
        return {id.dev, id.ino, id.size, id.mtimeNs, changeCounter};
    }
};

// What the database header says, read through the connection's own file handle (no other
// descriptor is opened on the file). The connection must hold a read lock for the answer to
// belong to what it reads.
struct HeaderFacts {
    std::uint32_t changeCounter = 0;
    bool wal = false;  // the file is in write-ahead-log mode (its counter does not move then)
};
bool readHeaderFacts(sqlite3* db, HeaderFacts& out);

enum class IndexField { Word = 0, Description = 1, Example = 2 };

class SearchIndex {
public:
    // Opens and checks an index file; nullptr when it is missing, damaged or of another make.
    static std::shared_ptr<const SearchIndex> open(const std::string& file);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    const DatabaseState& state() const { return state_; }
    std::uint32_t rows() const { return rows_; }

    std::uint32_t autoIdOfOrdinal(std::uint32_t ord) const { return at32(ordAutoId_, ord); }
    std::int32_t phraseOfOrdinal(std::uint32_t ord) const { return static_cast<std::int32_t>(at32(ordPhrase_, ord)); }
    std::uint32_t rankOfOrdinal(std::uint32_t ord) const { return at32(ordRank_, ord); }
    std::uint32_t ordinalOfRank(std::uint32_t rank) const { return at32(rankOrd_, rank); }
    std::string_view wordOfRank(std::uint32_t rank) const;

    // The posting list of a gram in a field (empty when no row holds it).
    PostingList list(IndexField field, Gram gram) const;

private:
    SearchIndex() = default;
    std::uint32_t at32(std::uint64_t offset, std::uint32_t i) const;

    const std::uint8_t* base_ = nullptr;
    std::uint64_t bytes_ = 0;
    std::uint64_t dev_ = 0, ino_ = 0;  // of the index file (for the map guard)
    DatabaseState state_;
    std::uint32_t rows_ = 0;
    std::uint64_t ordAutoId_ = 0, ordPhrase_ = 0, ordRank_ = 0, rankOrd_ = 0, wordOffsets_ = 0, wordBytes_ = 0;
    GramSection grams_[3];
};

// A WordPhrase that is not a whole number in range (NULL, text, a fraction): it equals no
// number a query compares with.
inline constexpr std::int32_t kNoWordPhrase = INT32_MIN;

enum class BuildOutcome {
    Built,
    Changed,     // the dictionary changed while it was read: try again later
    Stopped,     // called off
    Unsuitable,  // the dictionary cannot be indexed (headwords that are no text, a log-mode file, ...)
    Failed,      // the index could not be written (disk full, no folder, ...)
};

// Builds the index of the dictionary at `database` into `file` (a new file replaces the old
// one only when complete). `stop` is asked between steps; `why` receives the reason of a
// failure. Runs on any thread: it opens its own connection, reads in short transactions
// (a writer never waits long) and keeps its memory bounded.
BuildOutcome BuildSearchIndex(const std::string& database, const std::string& file, const std::function<bool()>& stop,
                              std::string* why);

}  // namespace wm::db::detail
