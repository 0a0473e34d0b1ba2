/*
 * Turns text into sets of grams and stores and reads per-gram document lists. foldedChars
 * lowercases text into code points, from which gramsOf and gramsOfRun make sorted, distinct grams.
 * ListEncoder writes each list either as a bitmap over the universe or as blocks of varint gaps
 * after a skip table of (first document, data offset) pairs. PostingList checks such bytes,
 * answers membership and gives Cursors that walk a list in rising order. Intersection drives the
 * shortest list's cursor and tests each candidate against the other lists.
 */
#include "gram_postings.h"

#include <algorithm>
#include <cstring>

#include "search_index.h"
#include "platform/text/case_fold.h"
#include "platform/text/utf8.h"

namespace wm::db::detail {

namespace {

// memcpy allows unaligned reads from the mapped bytes.
std::uint32_t load32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t load64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void append32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    const std::size_t at = out.size();
    out.resize(at + sizeof v);
    std::memcpy(out.data() + at, &v, sizeof v);
}

// A gram list is a bitmap when at least one document in this many holds its gram.
constexpr std::uint32_t kBitmapDensity = 12;

}  // namespace

void foldedChars(std::string_view text, std::u32string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            // ASCII fast path: only A to Z shift by 32 to lower case; other bytes pass through.
            out.push_back((b >= 'A' && b <= 'Z') ? char32_t(b + 32) : char32_t(b));
            ++i;
        } else {
            // On this branch i advances only through nextCodePoint.
            out.push_back(text::foldCase(text::nextCodePoint(text, i)));
        }
    }
}

void gramsOf(std::string_view text, bool trigrams, std::u32string& scratch, std::vector<Gram>& out)
{
    foldedChars(text, scratch);
    out.clear();
    const std::size_t n = scratch.size();
    // Each position yields a unigram, a bigram when one character follows and a trigram when two
    // follow. Example: "abc" with trigrams gives a, ab, abc, b, bc, c.
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(unigram(scratch[i]));
        if (i + 1 < n)
            out.push_back(bigram(scratch[i], scratch[i + 1]));
        if (trigrams && i + 2 < n)
            out.push_back(trigram(scratch[i], scratch[i + 1], scratch[i + 2]));
    }
    // Sorting and removing duplicates yields the distinct grams that GramCollector::add expects.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<Gram> gramsOfRun(const std::u32string& run, bool trigrams)
{
    std::vector<Gram> out;
    // Uses only the longest gram kind that fits. Example: "abcd" gives abc and bcd with trigrams,
    // ab, bc and cd without.
    if (run.size() == 1)
        out.push_back(unigram(run[0]));
    else if (run.size() == 2 || !trigrams)
        for (std::size_t i = 0; i + 1 < run.size(); ++i)
            out.push_back(bigram(run[i], run[i + 1]));
    else
        for (std::size_t i = 0; i + 2 < run.size(); ++i)
            out.push_back(trigram(run[i], run[i + 1], run[i + 2]));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Seven bits per byte, low bits first, high bit set on every byte but the last; the same format
// add writes and RunReader reads.
void putVarint(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// ---------------------------------------------------------------- reading

PostingList PostingList::checked(ListKind kind, std::uint32_t count, std::uint32_t universe, const std::uint8_t* data,
                                 std::uint64_t bytes)
{
    PostingList l;
    l.kind_ = kind;
    l.count_ = count;
    l.universe_ = universe;
    l.data_ = data;
    l.bytes_ = bytes;
    // A list must hold between 1 and universe documents.
    if (count == 0 || count > universe)
        indexDamaged();
    if (kind == ListKind::Bitmap) {
        // A bitmap has one bit per document, rounded up to whole 64-bit words: a universe of 100
        // needs 16 bytes.
        if (bytes != 8 * ((static_cast<std::uint64_t>(universe) + 63) / 64))
            indexDamaged();
        return l;
    }
    if (kind != ListKind::Gaps || bytes < 4)
        indexDamaged();
    l.blocks_ = load32(data);
    // The block count must equal count divided by kBlockDocs, rounded up, and the skip table must
    // fit in the bytes.
    if (l.blocks_ != (count + kBlockDocs - 1) / kBlockDocs || 4 + 8 * static_cast<std::uint64_t>(l.blocks_) > bytes)
        indexDamaged();
    return l;
}

std::uint32_t PostingList::blockFirst(std::uint32_t b) const
{
    // Skip entry b is 8 bytes at 4 + 8b: the block's first document, then its data offset.
    return load32(data_ + 4 + 8 * static_cast<std::size_t>(b));
}

const std::uint8_t* PostingList::blockData(std::uint32_t b) const
{
    const std::uint64_t table = 4 + 8 * static_cast<std::uint64_t>(blocks_);
    const std::uint32_t at = load32(data_ + 8 + 8 * static_cast<std::size_t>(b));
    // The offset must fall inside the bytes after the skip table.
    if (at > bytes_ - table)
        indexDamaged();
    return data_ + table + at;
}

const std::uint8_t* PostingList::blockEnd(std::uint32_t b) const
{
    return b + 1 < blocks_ ? blockData(b + 1) : data_ + bytes_;
}

std::uint32_t PostingList::docsInBlock(std::uint32_t b) const
{
    // Every block but the last is full; the last holds what remains.
    return b + 1 < blocks_ ? kBlockDocs : count_ - kBlockDocs * b;
}

std::uint32_t PostingList::after(std::uint32_t doc, const std::uint8_t*& p, const std::uint8_t* end) const
{
    std::uint32_t gap;
    // A gap must be positive and keep the document below the universe; comparing against universe
    // - doc avoids overflowing doc + gap.
    if (!getVarint(p, end, gap) || gap == 0 || gap >= universe_ - doc)
        indexDamaged();
    return doc + gap;
}

bool PostingList::contains(std::uint32_t doc) const
{
    if (count_ == 0 || doc >= universe_)
        return false;
    if (kind_ == ListKind::Bitmap)
        return (load64(data_ + 8 * static_cast<std::size_t>(doc / 64)) >> (doc % 64)) & 1;
    // The last block whose first document is at or before `doc`.
    std::uint32_t lo = 0, hi = blockCount();
    // Ends with lo on the last block whose first document is at or before doc, or on block 0.
    while (hi - lo > 1) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (blockFirst(mid) <= doc)
            lo = mid;
        else
            hi = mid;
    }
    std::uint32_t d = blockFirst(lo);
    // Only block 0 can start after doc, and then doc is absent.
    if (d >= doc)
        return d == doc;
    const std::uint8_t* p = blockData(lo);
    const std::uint8_t* end = blockEnd(lo);
    // The block's first document is in the skip table, so its data holds docsInBlock - 1 gaps.
    for (std::uint32_t left = docsInBlock(lo) - 1; left > 0 && d < doc; --left)
        d = after(d, p, end);
    return d == doc;
}

PostingList::Cursor::Cursor(const PostingList& list) : list_(&list)
{
    if (list.count_ == 0)
        atEnd_ = true;
    else if (list.kind_ == ListKind::Bitmap)
        nextInBitmap(0);
    else
        enterBlock(0);
}

void PostingList::Cursor::enterBlock(std::uint32_t block)
{
    if (block >= list_->blockCount()) {
        atEnd_ = true;
        return;
    }
    const std::uint32_t first = list_->blockFirst(block);
    // A block starts after every document before it, inside the universe.
    if (first >= list_->universe_ || (started_ && first <= doc_))
        indexDamaged();
    block_ = block;
    doc_ = first;
    started_ = true;
    pos_ = list_->blockData(block);
    end_ = list_->blockEnd(block);
    // left_ counts the gaps still to be read in this block.
    left_ = list_->docsInBlock(block) - 1;
}

void PostingList::Cursor::nextInBitmap(std::uint32_t from)
{
    const std::uint32_t universe = list_->universe_;
    if (from >= universe) {
        atEnd_ = true;
        return;
    }
    std::size_t w = from / 64;
    // Clears the bits below `from` in its word. Example: from = 70 reads word 1 with bits 0 to 5
    // cleared.
    std::uint64_t word = load64(list_->data_ + 8 * w) & (~std::uint64_t{0} << (from % 64));
    const std::size_t words = (universe + 63) / 64;
    while (word == 0) {
        if (++w >= words) {
            atEnd_ = true;
            return;
        }
        word = load64(list_->data_ + 8 * w);
    }
    // The lowest set bit gives the document; a bit at or past the universe in the last word ends
    // the cursor.
    doc_ = static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(word)));
    if (doc_ >= universe)
        atEnd_ = true;
}

void PostingList::Cursor::next()
{
    if (atEnd_)
        return;
    if (list_->kind_ == ListKind::Bitmap) {
        nextInBitmap(doc_ + 1);
        return;
    }
    if (left_ > 0) {
        doc_ = list_->after(doc_, pos_, end_);
        --left_;
    } else {
        enterBlock(block_ + 1);
    }
}

void PostingList::Cursor::advanceTo(std::uint32_t target)
{
    if (atEnd_ || doc_ >= target)
        return;
    if (list_->kind_ == ListKind::Bitmap) {
        nextInBitmap(target);
        return;
    }
    // Leap over whole blocks: the last block that starts at or before the target.
    const std::uint32_t blocks = list_->blockCount();
    // A block search is done only when a later block starts at or before the target; otherwise
    // stepping inside the current block suffices.
    if (block_ + 1 < blocks && list_->blockFirst(block_ + 1) <= target) {
        std::uint32_t lo = block_ + 1, hi = blocks;
        while (hi - lo > 1) {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (list_->blockFirst(mid) <= target)
                lo = mid;
            else
                hi = mid;
        }
        enterBlock(lo);
    }
    while (!atEnd_ && doc_ < target)
        next();
}

Intersection::Intersection(std::vector<PostingList> lists, std::uint32_t from, std::uint32_t to)
    : lists_(std::move(lists)), next_(from), to_(to)
{
    std::sort(lists_.begin(), lists_.end(),
              [](const PostingList& a, const PostingList& b) { return a.count() < b.count(); });
    cursors_.reserve(lists_.size());
    for (const PostingList& l : lists_)
        cursors_.emplace_back(l);
    if (!cursors_.empty())
        cursors_[0].advanceTo(from);
}

bool Intersection::next(std::uint32_t& doc)
{
    if (cursors_.empty()) {
        // With no lists every document in [from, to) matches.
        if (next_ >= to_)
            return false;
        doc = next_++;
        return true;
    }
    PostingList::Cursor& lead = cursors_[0];
    while (!lead.atEnd() && lead.doc() < to_) {
        const std::uint32_t d = lead.doc();
        bool all = true;
        for (std::size_t i = 1; i < lists_.size(); ++i) {
            if (lists_[i].kind() == ListKind::Bitmap) {
                // Bitmap lists are probed directly instead of through their cursors.
                if (!lists_[i].contains(d)) {
                    all = false;
                    break;
                }
                continue;
            }
            PostingList::Cursor& c = cursors_[i];
            c.advanceTo(d);
            if (c.atEnd())
                return false;
            if (c.doc() != d) {
                // The lead leaps to that list's document, which lies past d.
                lead.advanceTo(c.doc());
                all = false;
                break;
            }
        }
        if (all) {
            doc = d;
            lead.next();
            return true;
        }
        // After a bitmap miss the lead still sits on d and must step past it; after a leap it is
        // already beyond d.
        if (lead.doc() == d)
            lead.next();
    }
    return false;
}

// ---------------------------------------------------------------- writing

void ListEncoder::start(std::uint32_t expectedCount)
{
    // Example: with universe 1200, 100 or more expected documents make a bitmap, whose size
    // depends only on the universe.
    kind_ = static_cast<std::uint64_t>(expectedCount) * kBitmapDensity >= universe_ ? ListKind::Bitmap : ListKind::Gaps;
    count_ = 0;
    last_ = 0;
    skips_.clear();
    data_.clear();
    out_.clear();
    if (kind_ == ListKind::Bitmap)
        out_.assign(8 * ((static_cast<std::size_t>(universe_) + 63) / 64), 0);
}

void ListEncoder::add(std::uint32_t doc)
{
    if (kind_ == ListKind::Bitmap) {
        // Sets bit doc % 8 of byte doc / 8.
        out_[doc / 8] |= static_cast<std::uint8_t>(1u << (doc % 8));
    } else if (count_ % kBlockDocs == 0) {
        skips_.push_back(doc);
        skips_.push_back(static_cast<std::uint32_t>(data_.size()));
    } else {
        putVarint(data_, doc - last_);
    }
    last_ = doc;
    ++count_;
}

const std::vector<std::uint8_t>& ListEncoder::finish()
{
    if (kind_ == ListKind::Bitmap)
        return out_;
    out_.clear();
    // Layout read back by PostingList::checked: block count, then the (first document, offset)
    // pairs, then the gap bytes.
    append32(out_, static_cast<std::uint32_t>(skips_.size() / 2));
    for (std::uint32_t v : skips_)
        append32(out_, v);
    out_.insert(out_.end(), data_.begin(), data_.end());
    return out_;
}

}  // namespace wm::db::detail
