#include "indexed_query.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "db.h"
#include "index_registry.h"
#include "kept_connections.h"
#include "search_indexes.h"
#include "platform/text/case_fold.h"

namespace wm::db::detail {

namespace {

constexpr int kWordCol = 0;
constexpr int kWordPhraseCol = 2;
constexpr int kDescriptionCol = 3;
// A query looks at no more than this many of a pattern's posting lists (the rarest): the
// others prune little and cost their walk.
constexpr std::size_t kMostLists = 6;
// Rows gathered from the conditions and sorted into dictionary order, at most.
constexpr std::uint32_t kMostGathered = 500000;
// The progress handler is asked after this many candidates.
constexpr std::uint32_t kStepsPerProgress = 1024;

// The lists of the grams of a pattern's literal runs in `field`, appended to `out`; false
// when some gram is in no row (then no row matches).
bool listsOf(const SearchIndex& index, IndexField field, const LikePattern& pattern, std::vector<PostingList>& out)
{
    for (const std::u32string& run : pattern.literalRuns()) {
        // Headwords are short and checked from the index itself: pairs are enough there.
        for (const Gram g : gramsOfRun(run, field != IndexField::Word)) {
            const PostingList l = index.list(field, g);
            if (l.count() == 0)
                return false;
            out.push_back(l);
        }
    }
    return true;
}

void keepRarest(std::vector<PostingList>& lists)
{
    std::sort(lists.begin(), lists.end(), [](const PostingList& a, const PostingList& b) { return a.count() < b.count(); });
    if (lists.size() > kMostLists)
        lists.resize(kMostLists);
}

// The first rank whose headword sorts at or after `key` in the headword collation.
std::uint32_t lowerBound(const SearchIndex& index, std::string_view key)
{
    std::uint32_t lo = 0, hi = index.rows();
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (text::compareFolded(index.wordOfRank(mid), key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// A column of the fetched row as text (NULL gives no text: an empty one is ""). Two calls
// into SQLite, each of which takes the connection's lock: this runs for every row read.
std::string_view columnText(sqlite3_stmt* st, int col, bool& isNull)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    isNull = t == nullptr;
    return {t ? t : "", t ? static_cast<std::size_t>(sqlite3_column_bytes(st, col)) : 0};
}

// Takes the read lock of `conn` into `pin` (a statement standing on a row of the schema)
// and gives the state of its dictionary as the lock holds it; empty when the lock cannot be
// taken or the file is in write-ahead-log mode (its committed rows may be in the log).
std::optional<DatabaseState> pinnedState(Connection& conn, sqlite3_stmt*& pin)
{
    if (sqlite3_prepare_v2(conn.handle(), "SELECT rowid FROM sqlite_schema", -1, &pin, nullptr) != SQLITE_OK ||
        sqlite3_step(pin) != SQLITE_ROW)
        return std::nullopt;
    HeaderFacts facts;
    if (!readHeaderFacts(conn.handle(), facts) || facts.wal)
        return std::nullopt;
    return DatabaseState::of(conn.keptHandle().identity, facts.changeCounter);
}

}  // namespace

bool IndexedRows::shapeFits(const QueryShape& shape)
{
    if (!shape.conjunction || shape.likes.empty() || shape.order == QueryShape::Order::Other)
        return false;
    bool onWord = false, onOther = false, allWordsAnchored = true;
    for (const QueryShape::Like& like : shape.likes) {
        if (like.column == kWordCol) {
            onWord = true;
            const auto p = LikePattern::compile(like.pattern);
            allWordsAnchored = allWordsAnchored && p && !p->literalPrefix().empty();
        } else {
            onOther = true;
        }
    }
    // Without an order the table gives its rows in AutoID order only when it is read
    // whole; a pattern on the headword may have it read through the index instead.
    if (shape.order == QueryShape::Order::None && onWord)
        return false;
    // Headwords with a literal start are found through the index WordID already.
    if (!onOther && allWordsAnchored)
        return false;
    return !(shape.hasWordPhrase && (shape.wordPhrase <= INT32_MIN || shape.wordPhrase > INT32_MAX));
}

std::unique_ptr<IndexedRows> IndexedRows::open(Connection& conn, const QueryShape& shape, bool* stopped)
{
    // The index knows only what is committed.
    if (!shapeFits(shape) || conn.inTransaction() || SearchIndexFolder().empty())
        return nullptr;

    // Hold a read lock while the index is checked and used, as a scan of the table would.
    sqlite3_stmt* pin = nullptr;
    std::optional<DatabaseState> now = pinnedState(conn, pin);
    // An index found on disk that is being verified when the query arrives (the program
    // starts that when it opens a dictionary) is waited for: that is shorter than reading the
    // table. The read lock is let go meanwhile, and the progress handler is asked every few
    // milliseconds, so the window answers and the search can be stopped.
    if (now && searchIndexVerifying(conn.path(), *now)) {
        sqlite3_finalize(pin);
        pin = nullptr;
        if (!awaitSearchIndexVerification(conn.path(), *now, [&conn] { return conn.progressSaysStop(); })) {
            if (stopped)
                *stopped = true;
            return nullptr;
        }
        now = pinnedState(conn, pin);
    }
    std::shared_ptr<const SearchIndex> index = now ? freshSearchIndex(conn.path(), *now) : nullptr;
    if (!index) {
        sqlite3_finalize(pin);
        return nullptr;
    }
    std::unique_ptr<IndexedRows> rows(new IndexedRows(conn, std::move(index), pin));
    rows->registered_ = true;
    try {
        if (!rows->plan(shape))
            return nullptr;
    } catch (const IndexDamaged&) {
        searchIndexDamaged(conn.path(), rows->index_);
        return nullptr;
    }
    countIndexAnswer();
    return rows;
}

std::unique_ptr<IndexedRows> IndexedRows::openWith(Connection& conn, const QueryShape& shape,
                                                   std::shared_ptr<const SearchIndex> index)
{
    if (!shapeFits(shape) || conn.inTransaction())
        return nullptr;
    std::unique_ptr<IndexedRows> rows(new IndexedRows(conn, std::move(index), nullptr));
    try {
        return rows->plan(shape) ? std::move(rows) : nullptr;
    } catch (const IndexDamaged&) {
        return nullptr;
    }
}

IndexedRows::IndexedRows(Connection& conn, std::shared_ptr<const SearchIndex> index, sqlite3_stmt* pin)
    : conn_(conn), index_(std::move(index)), pin_(pin), indexFaults_(index_->mappingFaults())
{
}

IndexedRows::~IndexedRows()
{
    sqlite3_finalize(fetch_);
    sqlite3_finalize(pin_);
}

bool IndexedRows::plan(const QueryShape& shape)
{
    const int rc = sqlite3_prepare_v2(conn_.handle(),
                                      "SELECT Word, Pronunciation, WordPhrase, Description, Example, AutoID"
                                      " FROM Dictionary WHERE AutoID = ?1",
                                      -1, &fetch_, nullptr);
    if (rc != SQLITE_OK)
        return false;
    byKey_ = shape.order == QueryShape::Order::ByKey;
    top_ = shape.top;
    scoped_ = shape.hasWordPhrase;
    wordPhrase_ = static_cast<std::int32_t>(shape.wordPhrase);
    const SearchIndex& index = *index_;
    const std::uint32_t n = index.rows();
    std::uint32_t lo = 0, hi = n;
    std::vector<PostingList> wordLists;
    for (const QueryShape::Like& like : shape.likes) {
        auto pattern = LikePattern::compile(like.pattern);
        if (!pattern)
            return false;
        if (like.column == kWordCol) {
            empty_ = empty_ || !listsOf(index, IndexField::Word, *pattern, wordLists);
            if (const std::string& prefix = pattern->literalPrefix(); !prefix.empty()) {
                // The key range of the literal start, as the table's query has it.
                lo = std::max(lo, lowerBound(index, prefix));
                const std::string upper = prefixUpperBound(prefix);
                if (!upper.empty())
                    hi = std::min(hi, lowerBound(index, upper));
            }
            wordPatterns_.push_back(std::move(*pattern));
        } else {
            const IndexField field = like.column == kDescriptionCol ? IndexField::Description : IndexField::Example;
            empty_ = empty_ || !listsOf(index, field, *pattern, conditionLists_);
            conditions_.push_back({like.column, std::move(*pattern)});
        }
    }
    if (empty_ || lo >= hi)
        return empty_ = true;
    keepRarest(wordLists);
    keepRarest(conditionLists_);
    if (!byKey_) {
        // In AutoID order: the ordinals that hold the conditions' grams.
        walk_ = std::make_unique<Intersection>(conditionLists_, 0, n);
        conditionLists_.clear();
        return true;
    }
    std::uint32_t wordGuess = hi - lo;
    if (!wordLists.empty())
        wordGuess = std::min(wordGuess, wordLists.front().count());
    const std::uint32_t conditionGuess = conditionLists_.empty() ? n : conditionLists_.front().count();
    if (!conditionLists_.empty() && conditionGuess <= kMostGathered &&
        static_cast<std::uint64_t>(conditionGuess) * 4 < wordGuess) {
        // Few rows hold the conditions: take those, in dictionary order.
        Intersection fromConditions(conditionLists_, 0, n);
        for (std::uint32_t ord; fromConditions.next(ord);) {
            const std::uint32_t rank = index.rankOfOrdinal(ord);
            if (rank >= lo && rank < hi)
                gathered_.push_back(rank);
        }
        std::sort(gathered_.begin(), gathered_.end());
        useGathered_ = true;
        conditionLists_.clear();
        return true;
    }
    walk_ = std::make_unique<Intersection>(std::move(wordLists), lo, hi);
    return true;
}

bool IndexedRows::nextCandidate(std::uint32_t& doc)
{
    if (useGathered_) {
        if (gatheredAt_ >= gathered_.size())
            return false;
        doc = gathered_[gatheredAt_++];
        return true;
    }
    return walk_->next(doc);
}

IndexedRows::Step IndexedRows::next()
{
    if (!empty_ && (top_ < 0 || static_cast<long long>(givenIds_.size()) < top_)) {
        try {
            for (std::uint32_t doc; nextCandidate(doc);) {
                // A long walk between two rows lets the program attend to its window and be stopped.
                if (++steps_ % kStepsPerProgress == 0 && conn_.progressSaysStop())
                    break;
                if (accept(doc)) {
                    if (index_->mappingFaults() != indexFaults_)
                        return damaged();
                    givenIds_.push_back(static_cast<std::uint32_t>(lastId_));
                    return Step::Row;
                }
                if (empty_)
                    break;
            }
        } catch (const IndexDamaged&) {
            return damaged();
        }
    }
    // The index is read through a map: a page of it lost to a truncation of the file was
    // read as zeros (also while the query was planned), and rows may have been passed over.
    if (index_->mappingFaults() != indexFaults_)
        return damaged();
    empty_ = true;
    sqlite3_reset(fetch_);
    conn_.checkMapping();
    return Step::End;
}

IndexedRows::Step IndexedRows::damaged()
{
    empty_ = true;
    sqlite3_reset(fetch_);
    if (registered_)
        searchIndexDamaged(conn_.path(), index_);
    return Step::Damaged;
}

// Whether the candidate is a row of the query; the row is then read into the fetch statement.
bool IndexedRows::accept(std::uint32_t doc)
{
    const SearchIndex& index = *index_;
    const std::uint32_t ord = byKey_ ? index.ordinalOfRank(doc) : doc;
    // What the index says rules candidates out before a row is read (a damaged index could
    // hide rows here, which the checksums of its sections guard against; it cannot add one).
    if (scoped_ && index.phraseOfOrdinal(ord) != wordPhrase_)
        return false;
    std::string_view indexWord;
    if (byKey_) {
        indexWord = index.wordOfRank(doc);
        for (const LikePattern& p : wordPatterns_)
            if (!p.matches(indexWord))
                return false;
        if (!conditionLists_.empty() && !conditionsHold(ord))
            return false;
    }
    const std::uint32_t id = index.autoIdOfOrdinal(ord);
    if (!fetch(id))
        return false;
    // The row as the dictionary holds it decides. Where it differs from what the index
    // said, the index is damaged.
    if (scoped_ && wordPhraseOfColumn(fetch_, kWordPhraseCol) != wordPhrase_)
        indexDamaged();
    bool isNull;
    std::string_view word;
    if (byKey_) {
        // The patterns were matched on the index's headword above; the row's own headword
        // must be that very text, byte for byte, so their verdict is the verdict on it.
        word = columnText(fetch_, kWordCol, isNull);
        if (isNull || word != indexWord)
            indexDamaged();
    }
    for (const Condition& c : conditions_) {
        const std::string_view text = columnText(fetch_, c.column, isNull);
        if (isNull || !c.pattern.matches(text))
            return false;
    }
    keepOrder(word, id);  // the row read is the row of that AutoID
    return true;
}

// Rows are given in strictly rising key order; a row out of order or repeated is damage (in
// the row-order sections, which testing the row itself cannot see). Keeps the row's key.
void IndexedRows::keepOrder(std::string_view word, std::int64_t id)
{
    if (!givenIds_.empty()) {
        const int byWord = byKey_ ? text::compareFolded(lastWord_, word) : 0;
        if (byWord > 0 || (byWord == 0 && id <= lastId_))
            indexDamaged();
    }
    if (byKey_)
        lastWord_.assign(word);
    lastId_ = id;
}

// Whether the row of the ordinal holds every gram of the conditions (before it is read).
bool IndexedRows::conditionsHold(std::uint32_t ord)
{
    if (conditionBits_.empty() && ++conditionTests_ > 4096) {
        // Many tests to come: the rows that hold the conditions' grams, as one bitmap.
        conditionBits_.assign(index_->rows() / 64 + 1, 0);
        Intersection all(conditionLists_, 0, index_->rows());
        for (std::uint32_t o; all.next(o);)
            conditionBits_[o / 64] |= std::uint64_t{1} << (o % 64);
    }
    if (!conditionBits_.empty())
        return (conditionBits_[ord / 64] >> (ord % 64)) & 1;
    for (const PostingList& l : conditionLists_)
        if (!l.contains(ord))
            return false;
    return true;
}

// Reads the row of the AutoID; false when the progress handler called the read off.
bool IndexedRows::fetch(std::uint32_t autoId)
{
    sqlite3_reset(fetch_);
    sqlite3_bind_int64(fetch_, 1, autoId);
    const int rc = sqlite3_step(fetch_);
    conn_.checkMapping();
    if (rc == SQLITE_ROW)
        return true;
    // The index names a row the dictionary does not hold.
    if (rc == SQLITE_DONE)
        indexDamaged();
    // A read the progress handler called off ends the rows, as a scan of the table ends.
    if (rc == SQLITE_INTERRUPT) {
        empty_ = true;
        return false;
    }
    conn_.raise(rc, "step");
}

}  // namespace wm::db::detail
