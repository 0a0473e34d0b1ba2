// The character n-grams of the search index and their posting lists. A text is read as the
// LIKE matcher reads it: decoded character by character (malformed bytes as U+FFFD), each
// character in the dictionary's case fold. Its grams are every character (unigram), every
// pair of neighbouring characters (bigram) and, for translations and examples, every run
// of three (trigram). A text that matches a pattern holding a run of
// literal characters holds every gram of that run, so the rows holding all of them are a
// superset of the matches; for "%c%" and "%cd%" they are exactly the matches.
//
// A posting list holds the numbers of the rows ("documents") that hold a gram, rising. It
// is stored either as a bitmap over all rows (a common gram) or as gaps in variable-length
// bytes, in blocks of kBlockDocs documents with a table of each block's first document, so
// that a walk can leap to a document without decoding what lies before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wm::db::detail {

using Gram = std::uint64_t;

inline Gram unigram(char32_t c)
{
    return (static_cast<Gram>(c) << 32) | 0xFFFFFFFFu;
}
inline Gram bigram(char32_t a, char32_t b)
{
    return (static_cast<Gram>(a) << 32) | static_cast<Gram>(b);
}
// Three characters of 21 bits each, under the top bit (which no unigram or bigram has).
inline Gram trigram(char32_t a, char32_t b, char32_t c)
{
    return (Gram{1} << 63) | (static_cast<Gram>(a) << 42) | (static_cast<Gram>(b) << 21) | static_cast<Gram>(c);
}

// The folded characters of a UTF-8 text.
void foldedChars(std::string_view text, std::u32string& out);

// The distinct grams of a text, sorted: its unigrams and bigrams, and with `trigrams` its
// runs of three characters too (long texts, where pairs alone leave many rows that hold
// every pair of a phrase but not the phrase).
void gramsOf(std::string_view text, bool trigrams, std::u32string& scratch, std::vector<Gram>& out);

// The grams every text holding the folded run of characters holds: its trigrams when the
// index has them and the run is long enough, else its bigrams, else its one character.
std::vector<Gram> gramsOfRun(const std::u32string& run, bool trigrams);

inline constexpr std::uint32_t kBlockDocs = 128;

enum class ListKind : std::uint32_t { Gaps = 0, Bitmap = 1 };

// A list's place in the file's directory.
struct DirEntry {
    Gram gram;
    std::uint64_t offset;  // from the start of the postings
    std::uint64_t bytes;
    std::uint32_t count;
    ListKind kind;
};
static_assert(sizeof(DirEntry) == 32);

// A posting list as stored (read-only view into the mapped file). The file may hold
// anything: a list made through checked() and walked through its cursor never reads outside
// its bytes, and raises IndexDamaged (search_index.h) where the list breaks the writer's
// rules (a document outside the universe, documents that do not rise, a block table or a
// block that runs past the list's end).
class PostingList {
public:
    PostingList() = default;
    // A list of `bytes` bytes at `data` as the directory describes it; IndexDamaged when the
    // description is impossible (an unknown kind, a count of 0 or over the universe, a
    // bitmap of the wrong size, a block table that does not fit or disagrees with the count).
    static PostingList checked(ListKind kind, std::uint32_t count, std::uint32_t universe, const std::uint8_t* data,
                               std::uint64_t bytes);

    std::uint32_t count() const { return count_; }
    ListKind kind() const { return kind_; }
    bool contains(std::uint32_t doc) const;

    // Walks the list forward.
    class Cursor {
    public:
        explicit Cursor(const PostingList& list);
        bool atEnd() const { return atEnd_; }
        std::uint32_t doc() const { return doc_; }
        void next();
        // Moves to the first document at or after `target` (never backwards).
        void advanceTo(std::uint32_t target);

    private:
        void enterBlock(std::uint32_t block);
        void nextInBitmap(std::uint32_t from);
        const PostingList* list_;
        bool atEnd_ = false;
        bool started_ = false;          // doc_ holds a document already given
        std::uint32_t doc_ = 0;
        std::uint32_t block_ = 0;
        std::uint32_t left_ = 0;        // documents still to decode in the block
        const std::uint8_t* pos_ = nullptr;
        const std::uint8_t* end_ = nullptr;  // of the block's gaps
    };

private:
    friend class Cursor;
    std::uint32_t blockCount() const { return blocks_; }
    std::uint32_t blockFirst(std::uint32_t b) const;
    // Where the gaps of block b start and end; IndexDamaged when outside the list.
    const std::uint8_t* blockData(std::uint32_t b) const;
    const std::uint8_t* blockEnd(std::uint32_t b) const;
    std::uint32_t docsInBlock(std::uint32_t b) const;
    // The next document after `doc` in a block: the gap at `p` (which must end before
    // `end`) added; IndexDamaged when the gap is 0 or leaves the universe.
    std::uint32_t after(std::uint32_t doc, const std::uint8_t*& p, const std::uint8_t* end) const;

    ListKind kind_ = ListKind::Gaps;
    std::uint32_t count_ = 0;
    std::uint32_t universe_ = 0;
    std::uint32_t blocks_ = 0;
    const std::uint8_t* data_ = nullptr;
    std::uint64_t bytes_ = 0;
};

// The documents in [from, to) that every list holds, rising. With no list, every document
// in the range.
class Intersection {
public:
    Intersection(std::vector<PostingList> lists, std::uint32_t from, std::uint32_t to);
    // The next document; false at the end.
    bool next(std::uint32_t& doc);

private:
    std::vector<PostingList> lists_;
    std::vector<PostingList::Cursor> cursors_;
    std::uint32_t next_, to_;
};

// Encodes a rising list of documents of a universe of `universe` documents, as bitmap or
// gaps (whichever serves the list better).
class ListEncoder {
public:
    explicit ListEncoder(std::uint32_t universe) : universe_(universe) {}
    void start(std::uint32_t expectedCount);
    void add(std::uint32_t doc);
    ListKind kind() const { return kind_; }
    std::uint32_t count() const { return count_; }
    // The encoded list; valid until the next start().
    const std::vector<std::uint8_t>& finish();

private:
    std::uint32_t universe_;
    ListKind kind_ = ListKind::Gaps;
    std::uint32_t count_ = 0;
    std::uint32_t last_ = 0;
    std::vector<std::uint32_t> skips_;  // pairs: first document, data offset
    std::vector<std::uint8_t> data_;
    std::vector<std::uint8_t> out_;
};

void putVarint(std::vector<std::uint8_t>& out, std::uint32_t v);
// Reads a variable-length number at `p` that must end before `end`; false when it does not
// or holds more than 32 bits.
inline bool getVarint(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t& out)
{
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (p == end)
            return false;
        const std::uint8_t b = *p++;
        if (shift == 28 && b > 0x0F)
            return false;
        v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            out = v;
            return true;
        }
    }
    return false;
}

}  // namespace wm::db::detail
