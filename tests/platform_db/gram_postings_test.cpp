/*
 * Tests the posting lists of the search index, which are sets of document numbers below a universe
 * size, and the grams that texts are split into. A list is built with ListEncoder, given its count
 * through start, then its documents in rising order, and finish returns the bytes.
 * PostingList::checked then describes those bytes with the encoder's kind and count. Lists are
 * read back by walking a Cursor, by leaping with advanceTo, by contains, and by an Intersection
 * over a half-open range. Damaged copies of good bytes check that faults raise IndexDamaged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <cstdint>
#include <vector>

#include "platform/db/gram_postings.h"
#include "platform/db/search_index.h"

using namespace wm::db::detail;

namespace {

// Documents of a universe, every `step`-th from `first`, and a few stragglers.
std::vector<std::uint32_t> docs(std::uint32_t universe, std::uint32_t first, std::uint32_t step)
{
    // A first document at or past the universe gives an empty list; docs(20000, 19999, 1) gives
    // {19999} and docs(20000, 0, 100000) gives {0}.
    std::vector<std::uint32_t> out;
    for (std::uint32_t d = first; d < universe; d += step)
        out.push_back(d);
    return out;
}

struct Encoded {
    std::vector<std::uint8_t> bytes;
    PostingList list;
};

Encoded encode(const std::vector<std::uint32_t>& ds, std::uint32_t universe)
{
    // The encoder picks the list's kind itself; start must get the exact count before the
    // documents are added in rising order.
    ListEncoder enc(universe);
    enc.start(static_cast<std::uint32_t>(ds.size()));
    for (std::uint32_t d : ds)
        enc.add(d);
    Encoded e;
    e.bytes = enc.finish();
    // Kind and count are taken from the encoder, so the list is described just as it was written.
    e.list = PostingList::checked(enc.kind(), enc.count(), universe, e.bytes.data(), e.bytes.size());
    return e;
}

}  // namespace

TEST(GramPostings, ListsOfEveryDensityReadBackWalkLeapAndAnswerMembership)
{
    // The expected kind follows density: step 7 gives about 2857 of 20000 documents and a bitmap,
    // while step 300 gives 67 documents and gaps.
    constexpr std::uint32_t kUniverse = 20000;
    struct Case {
        std::uint32_t first, step;
        ListKind kind;
    } cases[] = {
        {0, 1, ListKind::Bitmap},       // every document
        {3, 7, ListKind::Bitmap},       // dense
        {5, 300, ListKind::Gaps},       // sparse, several blocks
        {19999, 1, ListKind::Gaps},     // the last document alone
        {0, 100000, ListKind::Gaps},    // the first alone
        {11, 129, ListKind::Gaps},      // gaps across the block size
        {0, 20001, ListKind::Gaps},     // one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "/" << c.step);
        const std::vector<std::uint32_t> want = docs(kUniverse, c.first, c.step);
        const Encoded e = encode(want, kUniverse);
        EXPECT_EQ(e.list.kind(), c.kind);
        std::vector<std::uint32_t> got;
        for (PostingList::Cursor cur(e.list); !cur.atEnd(); cur.next())
            got.push_back(cur.doc());
        EXPECT_EQ(got, want);
        // Membership is sampled at every 37th document and compared with a binary search of the
        // expected list.
        for (std::uint32_t d = 0; d < kUniverse; d += 37)
            EXPECT_EQ(e.list.contains(d), std::binary_search(want.begin(), want.end(), d)) << d;
        // Leaps land on the first document at or after the target.
        PostingList::Cursor cur(e.list);
        // One cursor is reused for targets rising by 997 up to past the universe, so each leap
        // starts where the last one stopped; once no document is left at or after the target, the
        // cursor must be at its end.
        for (std::uint32_t target = 0; target < kUniverse + 10; target += 997) {
            cur.advanceTo(target);
            const auto it = std::lower_bound(want.begin(), want.end(), target);
            if (it == want.end()) {
                EXPECT_TRUE(cur.atEnd()) << target;
                break;
            }
            ASSERT_FALSE(cur.atEnd()) << target;
            EXPECT_EQ(cur.doc(), *it) << target;
        }
    }
}

TEST(GramPostings, AnIntersectionHoldsTheDocumentsOfEveryListInItsRange)
{
    constexpr std::uint32_t kUniverse = 50000;
    const Encoded a = encode(docs(kUniverse, 0, 2), kUniverse);    // bitmap
    const Encoded b = encode(docs(kUniverse, 0, 3), kUniverse);    // bitmap
    const Encoded c = encode(docs(kUniverse, 1, 35), kUniverse);   // gaps
    const Encoded d = encode(docs(kUniverse, 7, 1001), kUniverse); // gaps
    struct Case {
        std::vector<const Encoded*> lists;
        std::uint32_t from, to;
    } cases[] = {
        {{&a, &b}, 0, kUniverse},
        {{&a, &b, &c}, 0, kUniverse},
        {{&c, &d}, 0, kUniverse},
        {{&a, &c, &d}, 1000, 40000},
        {{&d}, 3, 4},
        {{}, 10, 20},
    };
    for (const Case& k : cases) {
        std::vector<PostingList> lists;
        for (const Encoded* e : k.lists)
            lists.push_back(e->list);
        std::vector<std::uint32_t> want;
        // The expected result is worked out by brute force from contains, over from up to but not
        // including to.
        for (std::uint32_t doc = k.from; doc < k.to; ++doc)
            if (std::all_of(lists.begin(), lists.end(), [&](const PostingList& l) { return l.contains(doc); }))
                want.push_back(doc);
        // With no lists at all, all_of holds for every document, so the case {}, 10, 20 expects
        // every document from 10 to 19.
        Intersection in(lists, k.from, k.to);
        std::vector<std::uint32_t> got;
        // next fills doc and returns false once the intersection is spent.
        for (std::uint32_t doc; in.next(doc);)
            got.push_back(doc);
        EXPECT_EQ(got, want) << k.lists.size() << " lists from " << k.from;
    }
}

TEST(GramPostings, TheGramsOfATextAreItsFoldedCharactersAndNeighbours)
{
    std::u32string scratch;
    std::vector<Gram> grams;
    // Without trigrams, the grams are each character and each pair of neighbours, compared as a
    // sorted list.
    gramsOf("Aｂ\xFF", false, scratch, grams);
    // "A" folds to "a", "ｂ" stays, the lone byte 0xFF reads as U+FFFD.
    const std::vector<Gram> want = [] {
        std::vector<Gram> w = {unigram(U'a'), unigram(U'ｂ'), unigram(0xFFFD), bigram(U'a', U'ｂ'), bigram(U'ｂ', 0xFFFD)};
        std::sort(w.begin(), w.end());
        return w;
    }();
    EXPECT_EQ(grams, want);
    gramsOf("abc", true, scratch, grams);
    // With trigrams, "abc" gives three unigrams, two bigrams and one trigram, and the trigram
    // comes back last.
    EXPECT_EQ(grams.size(), 3u + 2u + 1u);
    EXPECT_EQ(grams.back(), trigram(U'a', U'b', U'c'));
    // gramsOfRun gives the longest grams the run allows up to the limit: a run of two gives its
    // one bigram even with trigrams on, and a single character gives its unigram.
    EXPECT_EQ(gramsOfRun(U"ab", true), (std::vector<Gram>{bigram(U'a', U'b')}));
    EXPECT_EQ(gramsOfRun(U"x", true), (std::vector<Gram>{unigram(U'x')}));
    EXPECT_EQ(gramsOfRun(U"abcd", false), (std::vector<Gram>{bigram(U'a', U'b'), bigram(U'b', U'c'), bigram(U'c', U'd')}));
    EXPECT_EQ(gramsOfRun(U"abcd", true), (std::vector<Gram>{trigram(U'a', U'b', U'c'), trigram(U'b', U'c', U'd')}));
}

// A list whose bytes break the writer's rules is refused where it is described, or raises
// IndexDamaged where the walk, a leap or a membership test meets the fault; nothing is read
// outside its bytes (the sanitizer build checks that).
TEST(GramPostings, ListsThatBreakTheWritersRulesRaiseIndexDamaged)
{
    constexpr std::uint32_t kUniverse = 20000;
    // Documents 5, 65, 125 and so on up to 19985, 334 in all.
    const std::vector<std::uint32_t> want = docs(kUniverse, 5, 60);  // gaps, three blocks
    const Encoded good = encode(want, kUniverse);
    ASSERT_EQ(good.list.kind(), ListKind::Gaps);
    const auto count = static_cast<std::uint32_t>(want.size());
    // 28 bytes: a 4-byte block count, then 8 bytes for each of the three blocks; the gap data
    // starts right after.
    const std::size_t table = 4 + 8 * 3;  // block count, then (first document, data offset) per block
    // Writes a 32-bit value in the machine's byte order at a byte offset of the copy.
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    struct Case {
        const char* what;
        ListKind kind;
        std::uint32_t count;
        // Each case edits a fresh copy of the good bytes, and the kind and count given here are
        // what checked is told, so some cases damage only the description and leave the bytes
        // alone.
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"an unknown kind", static_cast<ListKind>(7), count, [](auto&) {}},
        {"a count of 0", ListKind::Gaps, 0, [](auto&) {}},
        {"a count over the universe", ListKind::Gaps, kUniverse + 1, [](auto&) {}},
        {"a block count that disagrees with the count", ListKind::Gaps, count, [&](auto& b) { put32(b, 0, 9); }},
        {"a block table longer than the list", ListKind::Gaps, kUniverse, [&](auto& b) { put32(b, 0, 157); }},
        {"a bitmap of the wrong size", ListKind::Bitmap, count, [](auto&) {}},
        {"a block that starts outside the universe", ListKind::Gaps, count, [&](auto& b) { put32(b, 4 + 8, kUniverse); }},
        {"blocks that do not rise", ListKind::Gaps, count, [&](auto& b) { put32(b, 4 + 16, 5); }},
        {"a block's gaps past the end", ListKind::Gaps, count, [&](auto& b) { put32(b, 8 + 16, 0xFFFFFF); }},
        {"a gap of 0 (a document twice)", ListKind::Gaps, count, [&](auto& b) { b[table] = 0; }},
        {"a gap that leaves the universe", ListKind::Gaps, count,
         [&](auto& b) { b[table] = 0xFF, b[table + 1] = 0xFF, b[table + 2] = 0x03; }},
        {"a number that never ends", ListKind::Gaps, count,
         [&](auto& b) { std::fill(b.begin() + static_cast<std::ptrdiff_t>(table), b.end(), 0x80); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good.bytes;
        c.damage(bytes);
        auto walk = [&] {
            // A fault found by checked itself throws here, which counts as the walk throwing.
            const PostingList l = PostingList::checked(c.kind, c.count, kUniverse, bytes.data(), bytes.size());
            for (PostingList::Cursor cur(l); !cur.atEnd(); cur.next()) {
            }
        };
        auto leap = [&] {
            const PostingList l = PostingList::checked(c.kind, c.count, kUniverse, bytes.data(), bytes.size());
            PostingList::Cursor cur(l);
            cur.advanceTo(kUniverse - 1);
        };
        auto member = [&] {
            const PostingList l = PostingList::checked(c.kind, c.count, kUniverse, bytes.data(), bytes.size());
            for (std::uint32_t d = 0; d < kUniverse; d += 7)
                l.contains(d);
        };
        // Every case must throw before or during a full walk, because the walk touches every block
        // and every gap.
        EXPECT_THROW(walk(), IndexDamaged);
        // A leap or a test of membership may pass over the fault; they never read outside.
        try {
            leap();
            member();
        } catch (const IndexDamaged&) {
        }
    }
}
