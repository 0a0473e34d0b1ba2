// The search index of one dictionary: a file of its own in the user's cache folder (never
// inside the dictionary) that lets substring searches find their rows without reading the
// whole table. It holds, for the dictionary as it was at one moment:
// - every row's AutoID and WordPhrase in AutoID order (the row's "ordinal"), and the row's
//   place in dictionary order (its "rank": `Word` in the headword collation, then AutoID);
// - the headwords in dictionary order;
// - the unigram and bigram posting lists of the headwords (over ranks) and of the
//   translations and examples (over ordinals).
// The file names the dictionary state it was built from (device, inode, size, modification
// and change time, and SQLite's file change counter); it is used only while the dictionary
// is in that state. A new file is written beside the old one and renamed over it.
//
// The cache folder is anybody's to write: an index only proposes rows. Its header and each
// section carry checksums that are verified before the index is first used, every number
// read from it is range-checked, and the rows a query takes from it are read from the
// dictionary and tested there (indexed_query.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gram_collector.h"
#include "search_index_format.h"
#include "gram_postings.h"
#include "kept_connections.h"

struct sqlite3;
struct sqlite3_stmt;

namespace wm::db::detail {

// The state of a dictionary file an index belongs to: a file replaced in place keeps its
// device and inode and may be given back its size, modification time and change counter,
// but not its change time.
struct DatabaseState {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    std::uint32_t changeCounter = 0;
    bool operator==(const DatabaseState&) const = default;
    // A file as the file system and its SQLite change counter show it.
    static DatabaseState of(const FileIdentity& id, std::uint32_t changeCounter)
    {
        return {id.dev, id.ino, id.size, id.mtimeNs, id.ctimeNs, changeCounter};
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

// Raised when a value read from an index lies outside its range, or a posting list is not
// what the writer makes: the index contradicts itself and must not be used further.
struct IndexDamaged {};
[[noreturn]] void indexDamaged();

class SearchIndex {
public:
    // Opens an index file and checks its header and that every section lies within the
    // file; nullptr when it is missing, damaged there or of another make. Its body is not
    // read yet: verify() checks it before the index is first used.
    static std::shared_ptr<const SearchIndex> open(const std::string& file);
    ~SearchIndex();
    SearchIndex(const SearchIndex&) = delete;
    SearchIndex& operator=(const SearchIndex&) = delete;

    // Reads every section and compares it with its checksum in the header (a long read: on
    // a thread of its own). False when a section differs, the file cannot be read, or `stop`
    // (may be empty) called it off.
    bool verify(const std::function<bool()>& stop) const;

    const DatabaseState& state() const { return state_; }
    std::uint32_t rows() const { return rows_; }
    // The index file (device, inode) the index was opened from.
    std::uint64_t fileDev() const { return dev_; }
    std::uint64_t fileIno() const { return ino_; }
    // True while the open index file is as fstat showed it when the index was opened, before
    // its verification read it: the same size, modification time and change time. One
    // system call, asked before a query reads through the index: bytes written into the file
    // after it was verified (by another program, or a fault) are not what was verified.
    bool fileUnchanged() const;
    // Pages of its map lost to a truncation of the file and read as zeros, so far.
    std::uint32_t mappingFaults() const { return faults_ ? faults_->load(std::memory_order_relaxed) : 0; }

    // Every number read from the file is checked against its range: these raise
    // IndexDamaged for an ordinal or rank that is not below rows() and for a value read
    // that lies outside what it names.
    std::uint32_t autoIdOfOrdinal(std::uint32_t ord) const;
    std::int32_t phraseOfOrdinal(std::uint32_t ord) const { return static_cast<std::int32_t>(at32(ordPhrase_, ord)); }
    std::uint32_t rankOfOrdinal(std::uint32_t ord) const { return inRows(at32(ordRank_, ord)); }
    std::uint32_t ordinalOfRank(std::uint32_t rank) const { return inRows(at32(rankOrd_, rank)); }
    std::string_view wordOfRank(std::uint32_t rank) const;

    // The posting list of a gram in a field (empty when no row holds it); IndexDamaged when
    // its directory entry does not describe a list the writer makes.
    PostingList list(IndexField field, Gram gram) const;

private:
    SearchIndex() = default;
    std::uint32_t at32(std::uint64_t offset, std::uint32_t i) const
    {
        if (i >= rows_)
            indexDamaged();
        std::uint32_t v;
        std::memcpy(&v, base_ + offset + 4 * static_cast<std::uint64_t>(i), sizeof v);
        return v;
    }
    std::uint32_t inRows(std::uint32_t v) const
    {
        if (v >= rows_)
            indexDamaged();
        return v;
    }

    const std::uint8_t* base_ = nullptr;
    // The file mapped again, for its gram sections (the posting lists and their directories):
    // its first byte lies one page past a huge-page boundary. The page cache holds a file that
    // was read in order (as the verification reads it) in pieces of up to 2 MiB, and the
    // kernel maps such a piece whole on a fault when it lies within one page table of the map.
    // The lists are the largest part of the file, and a query reads a few of them here and
    // there: through base_, each list read kept 2 MiB of the file in the program, and the
    // map grew with every search by far more than the searches read. Through this map a
    // fault maps the page and the few around it. The arrays and headwords, which headword
    // searches read all over, stay in base_.
    const std::uint8_t* postings_ = nullptr;
    std::uint64_t bytes_ = 0;
    int fd_ = -1;  // kept open for verify()
    std::uint64_t dev_ = 0, ino_ = 0;  // of the index file (for the map guard)
    FileIdentity opened_;  // the index file when it was opened
    const std::atomic<std::uint32_t>* faults_ = nullptr;
    DatabaseState state_;
    std::uint32_t rows_ = 0;
    std::uint64_t ordAutoId_ = 0, ordPhrase_ = 0, ordRank_ = 0, rankOrd_ = 0, wordOffsets_ = 0;
    Section wordBytes_;
    GramSection grams_[3];
    Section sections_[kChecksummedSections];
    std::uint64_t checksums_[kChecksummedSections] = {};
};

// A WordPhrase that is not a whole number in range (NULL, text, a fraction): it equals no
// number a query compares with.
inline constexpr std::int32_t kNoWordPhrase = INT32_MIN;

// The WordPhrase of column `col` of a row as the index keeps it: the whole number it holds,
// else kNoWordPhrase.
std::int32_t wordPhraseOfColumn(sqlite3_stmt* st, int col);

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
