// Whatever the cache holds, a search gives no wrong row and never crashes: an index damaged
// on disk is found by its checksums before it is used (the table is read meanwhile, and the
// index built again); one damaged while in use is caught by the range checks, by reading
// every row it names from the dictionary, and by the order of the rows. A query that finds
// the damage gives exactly the table's rows: when the damage had passed over rows before it
// showed, the rows start again from the table's first row. An index found damaged twice in
// a run is not built again.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/db/gram_postings.h"
#include "platform/db/search_index.h"
#include "platform/text/utf8.h"
#include "tests/platform_db/search_index_fixture.h"
#include "tests/support/seeded_draw.h"

using namespace wm;
using namespace wm::testing;
using db::detail::IndexHeader;
using db::detail::Section;

namespace {

std::uint64_t g_state;
std::uint64_t draw(std::uint64_t bound)
{
    return wm::testing::seededDraw(g_state, bound);
}

struct NamedSection {
    std::string name;
    Section at;
};

// The header and every section the header names.
std::vector<NamedSection> sectionsOf(const IndexHeader& h)
{
    const char* const names[] = {"AutoIDs",          "WordPhrases",       "ranks of ordinals", "ordinals of ranks",
                                 "headword offsets", "headwords",         "headword postings", "headword directory",
                                 "translation postings", "translation directory", "example postings",
                                 "example directory"};
    std::vector<NamedSection> out{{"header", {0, sizeof(IndexHeader)}}};
    const auto sections = db::detail::checksummedSections(h);
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (sections[i].bytes > 0)
            out.push_back({names[i], sections[i]});
    return out;
}

enum class Damage { RandomBytes, Zeros, Truncation };
const char* nameOf(Damage d)
{
    return d == Damage::RandomBytes ? "200 random bytes" : d == Damage::Zeros ? "a page of zeros" : "truncation";
}

// Damages the file inside the section, writing in place (a file in use sees the change
// through its map).
void damage(const std::string& file, const Section& s, Damage d)
{
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0) << file;
    const std::uint64_t len = std::min<std::uint64_t>(s.bytes, d == Damage::Zeros ? 4096 : 200);
    const std::uint64_t at = s.offset + draw(s.bytes - len + 1);
    if (d == Damage::Truncation) {
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(s.offset + s.bytes / 2)), 0);
    } else {
        std::vector<std::uint8_t> bytes(len, 0);
        if (d == Damage::RandomBytes)
            for (auto& b : bytes)
                b = static_cast<std::uint8_t>(draw(256));
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)), static_cast<ssize_t>(len));
    }
    ::close(fd);
}

// Puts a u32 into the file at `at`, in place.
void put32(const std::string& file, std::uint64_t at, std::uint32_t v)
{
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, &v, sizeof v, static_cast<off_t>(at)), 4);
    ::close(fd);
}

std::vector<std::uint32_t> array32(const std::string& file, const Section& s)
{
    const std::string bytes = readBytes(file);
    std::vector<std::uint32_t> out(s.bytes / 4);
    std::memcpy(out.data(), bytes.data() + s.offset, out.size() * 4);
    return out;
}

// The inode of a file; 0 when there is none.
ino_t inodeOf(const std::string& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The query with no row limit (a damaged index may leave out rows, which brings later rows
// under the limit).
std::string withoutLimit(std::string query)
{
    const std::size_t top = query.find("TOP ");
    const std::size_t end = query.find(' ', top + 4);
    return query.replace(top + 4, end - top - 4, "1000000");
}

// The rows are the plain rows or some of them, in their order: no row that does not
// belong, none twice, none out of order.
void expectNoWrongRow(const std::vector<std::int64_t>& got, const std::vector<std::int64_t>& plain)
{
    auto at = plain.begin();
    for (const std::int64_t id : got) {
        at = std::find(at, plain.end(), id);
        ASSERT_NE(at, plain.end()) << "row " << id << " does not belong, or comes twice or out of order";
        ++at;
    }
}

// Damage written into an index in use is damage its file's size and times do not show here,
// as a fault of the disk under the file does not change them: queries go on reading the
// index and meet the damage there (a change they show is the business of the change tests).
class SearchIndexDamageTest : public IndexedDictionaryTest {
protected:
    SearchIndexDamageTest()
    {
        db::SetSearchIndexFileCheck(false);
        db::StartSearchIndex(path);
        EXPECT_TRUE(db::WaitForSearchIndex(path));
        file = indexFileIn(cache.path());
        pristine = readBytes(file);
    }
    ~SearchIndexDamageTest() override { db::SetSearchIndexFileCheck(true); }
    // The index as built, verified and in use, in a new run.
    void freshIndex()
    {
        restart();
        writeBytes(file, pristine);
        ASSERT_TRUE(db::WaitForSearchIndex(path));
    }

    std::string file;
    std::string pristine;
};

}  // namespace

TEST_F(SearchIndexDamageTest, EachSectionDamagedOnDiskGivesThePlainRowsAndIsBuiltAgain)
{
    g_state = 1;
    ASSERT_FALSE(pristine.empty());
    for (const NamedSection& s : sectionsOf(readIndexHeader(file))) {
        for (const Damage d : {Damage::RandomBytes, Damage::Zeros, Damage::Truncation}) {
            SCOPED_TRACE(s.name + ", " + nameOf(d));
            restart();
            writeBytes(file, pristine);
            damage(file, s.at, d);
            // The next run finds the file: the table is read while it is looked at.
            gate.close();
            expectPlainRows(false);
            gate.open();
            ASSERT_TRUE(db::WaitForSearchIndex(path));
            expectPlainRows(true);
            EXPECT_FALSE(buildLeftoverIn(cache.path()));
        }
    }
}

TEST_F(SearchIndexDamageTest, DamageWhileInUseNeverGivesAWrongRowNorEndsTheProgram)
{
    g_state = 2;
    for (const NamedSection& s : sectionsOf(readIndexHeader(file))) {
        for (const Damage d : {Damage::RandomBytes, Damage::Zeros}) {
            for (int round = 0; round < 3; ++round) {
                SCOPED_TRACE(s.name + ", " + nameOf(d) + ", round " + std::to_string(round));
                freshIndex();
                damage(file, s.at, d);
                for (const std::string& q : indexedQueries()) {
                    SCOPED_TRACE(q);
                    const ino_t before = inodeOf(file);
                    const LayerAnswer a = layerAnswer(path, q);
                    // A query that found the damage (and so removed the file) gives the table's rows.
                    if (before != 0 && inodeOf(file) != before)
                        EXPECT_EQ(a.ids, plainQueryAutoIds(path, q));
                    else
                        expectNoWrongRow(a.ids, plainQueryAutoIds(path, withoutLimit(q)));
                }
            }
        }
    }
}

TEST_F(SearchIndexDamageTest, AnIndexCutShortWhileInUseGivesThePlainRowsWithoutAnError)
{
    for (const NamedSection& s : sectionsOf(readIndexHeader(file))) {
        if (s.name == "header")
            continue;
        SCOPED_TRACE(s.name);
        freshIndex();
        // Another program cuts the file short; its pages past the cut are read as zeros.
        ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(s.at.offset + s.at.bytes / 2)), 0);
        for (const std::string& q : indexedQueries()) {
            SCOPED_TRACE(q);
            LayerAnswer a;
            EXPECT_NO_THROW(a = layerAnswer(path, q));
            EXPECT_EQ(a.ids, plainQueryAutoIds(path, q));
        }
    }
}

TEST_F(SearchIndexDamageTest, AQueryThatFindsDamageReadsOnFromTheTableAndTheIndexIsBuiltAgainOnce)
{
    const IndexHeader h = readIndexHeader(file);
    const std::vector<std::uint32_t> autoIds = array32(file, h.ordAutoId);
    const std::vector<std::uint32_t> ranks = array32(file, h.ordRank);
    auto ordinalOf = [&](std::int64_t id) {
        return static_cast<std::uint32_t>(std::lower_bound(autoIds.begin(), autoIds.end(), id) - autoIds.begin());
    };
    const std::string headwords = "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%an%_%' ORDER BY Word ASC";
    const std::string translations = "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%水%'";
    auto autoIdAt = [&](std::uint32_t ord) { return h.ordAutoId.offset + 4 * std::uint64_t{ord}; };
    struct Case {
        const char* what;
        std::string query;
        // Damages the index under the middle row of the query's rows.
        std::function<void(const std::vector<std::int64_t>& rows)> damageUnder;
    } cases[] = {
        {"a headword search, the AutoID of a row another row's", headwords,
         [&](const auto& rows) { put32(file, autoIdAt(ordinalOf(rows[rows.size() / 2])), autoIds.front()); }},
        {"a headword search, the rank of a row naming an earlier row", headwords,
         [&](const auto& rows) {
             const std::uint32_t rank = ranks[ordinalOf(rows[rows.size() / 2])];
             put32(file, h.rankOrd.offset + 4 * std::uint64_t{rank}, ordinalOf(rows[rows.size() / 2 - 1]));
         }},
        {"a translation search, the AutoID of a row that is none", translations,
         [&](const auto& rows) { put32(file, autoIdAt(ordinalOf(rows[rows.size() / 2])), 0x7FFFFFF0u); }},
        {"a translation search, a row given twice", translations,
         [&](const auto& rows) { put32(file, autoIdAt(ordinalOf(rows[rows.size() / 2])), rows.front()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first damage of a run costs one build; the second none.
        for (int inRun = 0; inRun < 2; ++inRun) {
            if (inRun == 0)
                freshIndex();
            else
                ASSERT_TRUE(db::WaitForSearchIndex(path));
            const std::vector<std::int64_t> plain = plainQueryAutoIds(path, c.query);
            ASSERT_GT(plain.size(), 4u);
            c.damageUnder(plain);
            gate.close();
            const LayerAnswer a = layerAnswer(path, c.query);
            EXPECT_TRUE(a.throughIndex);
            EXPECT_EQ(a.ids, plain);
            // The index is dropped: its file removed, the table read.
            EXPECT_EQ(indexFileIn(cache.path()), "");
            EXPECT_FALSE(layerAnswer(path, c.query).throughIndex);
            if (inRun == 0) {
                ASSERT_TRUE(gate.waitForBuild());
                gate.open();
                ASSERT_TRUE(db::WaitForSearchIndex(path));
                EXPECT_TRUE(layerAnswer(path, c.query).throughIndex);
            } else {
                gate.open();
                EXPECT_FALSE(db::WaitForSearchIndex(path));
                EXPECT_EQ(indexFileIn(cache.path()), "");
                expectPlainRows(false);
            }
        }
    }
}

TEST_F(SearchIndexDamageTest, AnotherDictionarysIndexThatPassedOverRowsGivesTheTableRowsFromTheFirst)
{
    // Another dictionary's index under this one's state passes every check of its own. It
    // names the rows of a dictionary that is this one but for two of the query's first rows,
    // which do not match there, and one more row that matches last; this dictionary lacks
    // that row, which shows the damage after the two rows were passed over.
    const struct {
        const char* what;
        std::string query;
        Entry lastRow;
    } cases[] = {
        {"a translation search", "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%水%'", {"zz", "", 1, "水"}},
        {"a headword search", "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%an%_%' ORDER BY Word ASC",
         {"zzanzz", "", 1, "x"}},
        {"a headword search in a scope with a translation", "SELECT TOP 500 * FROM Dictionary WHERE WordPhrase = 1 AND"
         " Word Like '%_%ea%_%' AND Description Like '%水%' ORDER BY Word ASC", {"zzeazz", "", 1, "水"}},
        {"an example search", "SELECT TOP 500 * FROM Dictionary WHERE Example Like '%flim%'", {"zz", "", 1, "x", "flim"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::int64_t> plain = plainQueryAutoIds(path, c.query);
        ASSERT_GE(plain.size(), 2u);
        std::vector<Entry> entries = indexFixtureEntries();
        for (const std::int64_t id : {plain[0], plain[1]})
            entries[static_cast<std::size_t>(id - 1)] = {"qq", "", 2, "q", ""};
        entries.push_back(c.lastRow);
        const std::string other = dir.file("other.mdb");
        std::filesystem::remove(other);
        makeDictionary(other, entries);
        restart();
        writeBytes(file, pristine);
        putForeignIndex(file, other);
        ASSERT_TRUE(db::WaitForSearchIndex(path));

        gate.close();
        const LayerAnswer a = layerAnswer(path, c.query);
        EXPECT_TRUE(a.throughIndex);
        EXPECT_EQ(a.startsAgain, 1);
        EXPECT_EQ(a.ids, plain);
        EXPECT_EQ(indexFileIn(cache.path()), "") << "the index is dropped";
        gate.open();
    }
}

TEST_F(SearchIndexDamageTest, BytesWrittenIntoTheTranslationPostingsThatPassOverARowGiveTheTableRows)
{
    using db::detail::DirEntry;
    using db::detail::ListKind;
    // A list of the translations' grams of one block, stored as gaps of one byte each: two
    // gaps written as one (as two bytes) pass over the list's second row; the list then ends
    // a gap short, after the rows that follow were given.
    const IndexHeader h = readIndexHeader(file);
    const auto& g = h.grams[static_cast<int>(db::detail::IndexField::Description)];
    auto load32 = [&](std::uint64_t at) {
        std::uint32_t v;
        std::memcpy(&v, pristine.data() + at, sizeof v);
        return v;
    };
    std::string query;
    std::uint64_t gapsAt = 0;
    for (std::uint64_t i = 0; i < g.dirCount && query.empty(); ++i) {
        DirEntry e;
        std::memcpy(&e, pristine.data() + g.dirOffset + i * sizeof e, sizeof e);
        const auto first = static_cast<char32_t>(e.gram >> 32), second = static_cast<char32_t>(e.gram & 0xFFFFFFFFu);
        const std::uint64_t list = g.postingsOffset + e.offset;
        if (e.kind != ListKind::Gaps || e.count < 4 || first < 0x3000 || second < 0x3000 || second == 0xFFFFFFFFu ||
            (e.gram >> 63) != 0 || load32(list) != 1)
            continue;
        const std::uint64_t at = list + 12 + load32(list + 8);
        if (static_cast<std::uint8_t>(pristine[at]) + static_cast<std::uint8_t>(pristine[at + 1]) >= 0x80)
            continue;
        gapsAt = at;
        std::string pair;
        text::appendUtf8(pair, first);
        text::appendUtf8(pair, second);
        query = "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%" + pair + "%'";
    }
    ASSERT_FALSE(query.empty()) << "no list to damage";
    SCOPED_TRACE(query);
    const std::vector<std::int64_t> plain = plainQueryAutoIds(path, query);
    ASSERT_GE(plain.size(), 4u);
    ASSERT_TRUE(layerAnswer(path, query).throughIndex);

    const unsigned both = static_cast<std::uint8_t>(pristine[gapsAt]) + static_cast<std::uint8_t>(pristine[gapsAt + 1]);
    const std::uint8_t asOne[2] = {static_cast<std::uint8_t>(0x80 | both), 0};
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, asOne, 2, static_cast<off_t>(gapsAt)), 2);
    ::close(fd);

    gate.close();
    const LayerAnswer a = layerAnswer(path, query);
    EXPECT_TRUE(a.throughIndex);
    EXPECT_EQ(a.startsAgain, 1);
    EXPECT_EQ(a.ids, plain);
    EXPECT_EQ(indexFileIn(cache.path()), "") << "the index is dropped";
    gate.open();
}

namespace {

// Two rows exchange their places in the index: in dictionary order (their ranks; rows with
// the same headword, so the headwords and their postings stay right) or in AutoID order
// (their ordinals; rows with the same WordPhrase, translation and example, so the postings
// of those stay right). Every section still agrees with the others and every row the index
// names is the dictionary's; only the two rows come out of order.
void swapRows(std::string& bytes, const IndexHeader& h, std::uint32_t a, std::uint32_t b, bool inKeyOrder)
{
    auto at = [&](const Section& s, std::uint32_t i) { return bytes.data() + s.offset + 4 * std::uint64_t{i}; };
    auto get = [&](const Section& s, std::uint32_t i) {
        std::uint32_t v;
        std::memcpy(&v, at(s, i), sizeof v);
        return v;
    };
    auto set = [&](const Section& s, std::uint32_t i, std::uint32_t v) { std::memcpy(at(s, i), &v, sizeof v); };
    auto exchange = [&](const Section& s) {
        const std::uint32_t va = get(s, a);
        set(s, a, get(s, b));
        set(s, b, va);
    };
    const std::uint32_t rankA = get(h.ordRank, a), rankB = get(h.ordRank, b);
    if (!inKeyOrder) {
        exchange(h.ordAutoId);
        exchange(h.ordPhrase);
    }
    exchange(h.ordRank);
    set(h.rankOrd, rankA, b);
    set(h.rankOrd, rankB, a);
}

}  // namespace

TEST_F(SearchIndexDamageTest, RowsSwappedWithTheirChecksumsRecomputedAreFoundByTheirOrder)
{
    g_state = 5;
    const IndexHeader h = readIndexHeader(file);
    const std::vector<std::uint32_t> autoIds = array32(file, h.ordAutoId);
    const std::vector<Entry> entries = indexFixtureEntries();
    auto ordinalOf = [&](std::int64_t id) {
        return static_cast<std::uint32_t>(std::lower_bound(autoIds.begin(), autoIds.end(), id) - autoIds.begin());
    };
    auto entryOf = [&](std::int64_t id) -> const Entry& { return entries[static_cast<std::size_t>(id - 1)]; };
    // The queries of each order, with two of their rows that a swap leaves indistinguishable
    // but for that order.
    struct Swap {
        std::string query;
        std::vector<std::int64_t> rows;
        std::int64_t first, second;
    };
    std::vector<Swap> candidates[2];  // in AutoID order, in key order
    for (const std::string& q : indexedQueries()) {
        if (q.find("TOP 500 ") == std::string::npos)
            continue;
        const bool inKeyOrder = q.find("ORDER BY") != std::string::npos;
        const std::vector<std::int64_t> rows = plainQueryAutoIds(path, q);
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t j = i + 1; j < rows.size(); ++j) {
                const Entry &x = entryOf(rows[i]), &y = entryOf(rows[j]);
                if (inKeyOrder ? x.word == y.word
                               : x.wordPhrase == y.wordPhrase && x.description == y.description && x.example == y.example)
                    candidates[inKeyOrder].push_back({q, rows, rows[i], rows[j]});
            }
    }
    ASSERT_GE(candidates[0].size(), 6u);
    ASSERT_GE(candidates[1].size(), 6u);
    for (int round = 0; round < 12; ++round) {
        const bool inKeyOrder = round % 2 == 1;
        const Swap& c = candidates[inKeyOrder][draw(candidates[inKeyOrder].size())];
        const std::string& query = c.query;
        const std::vector<std::int64_t>& rows = c.rows;
        SCOPED_TRACE(std::string(inKeyOrder ? "ranks" : "ordinals") + " of " + std::to_string(c.first) + " and " +
                     std::to_string(c.second) + " swapped; " + query);

        restart();
        std::string bytes = pristine;
        swapRows(bytes, h, ordinalOf(c.first), ordinalOf(c.second), inKeyOrder);
        writeBytes(file, bytes);
        resealIndex(file);
        ASSERT_TRUE(db::WaitForSearchIndex(path)) << "the checksums agree with the swap";

        // The query reads both rows: the second comes before the first.
        ino_t before = inodeOf(file);
        const LayerAnswer a = layerAnswer(path, query);
        EXPECT_TRUE(a.throughIndex);
        EXPECT_EQ(a.ids, rows);
        EXPECT_NE(inodeOf(file), before) << "the index was found damaged";
        // Every other query, before the index is built again or after.
        for (const std::string& q : indexedQueries()) {
            SCOPED_TRACE(q);
            before = inodeOf(file);
            const LayerAnswer other = layerAnswer(path, q);
            if (before != 0 && inodeOf(file) != before)
                EXPECT_EQ(other.ids, plainQueryAutoIds(path, q));
            else
                expectNoWrongRow(other.ids, plainQueryAutoIds(path, withoutLimit(q)));
        }
    }
}

TEST_F(SearchIndexDamageTest, ADirectoryEntryThatPointsOutsideItsPostingsIsDamage)
{
    using db::detail::DirEntry;
    using db::detail::IndexField;
    const IndexHeader h = readIndexHeader(file);
    const struct {
        const char* what;
        IndexField field;
        db::detail::Gram gram;
        std::string query;
    } cases[] = {
        {"a headword search", IndexField::Word, db::detail::bigram(U'a', U'n'),
         "SELECT TOP 500 * FROM Dictionary WHERE Word Like '%_%an%_%' ORDER BY Word ASC"},
        {"a translation search", IndexField::Description, db::detail::unigram(U'水'),
         "SELECT TOP 500 * FROM Dictionary WHERE Description Like '%水%'"},
    };
    for (const auto& c : cases) {
        const auto& g = h.grams[static_cast<int>(c.field)];
        std::uint64_t entryAt = 0;
        for (std::uint64_t i = 0; i < g.dirCount && entryAt == 0; ++i) {
            DirEntry e;
            std::memcpy(&e, pristine.data() + g.dirOffset + i * sizeof e, sizeof e);
            if (e.gram == c.gram)
                entryAt = g.dirOffset + i * sizeof e;
        }
        ASSERT_NE(entryAt, 0u) << c.what;
        const std::uint64_t outside[][2] = {
            {g.postingsBytes, 8},                // its list starts past the postings' end
            {g.postingsBytes - 4, 8},            // its list runs past the postings' end
            {0, g.postingsBytes + 1},            // longer than the postings
            {~std::uint64_t{0} - 3, 8},          // an offset that wraps around
        };
        for (const auto& o : outside) {
            SCOPED_TRACE(std::string(c.what) + ", offset " + std::to_string(o[0]) + ", " + std::to_string(o[1]) +
                         " bytes");
            freshIndex();
            const int fd = ::open(file.c_str(), O_WRONLY);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, o, sizeof o, static_cast<off_t>(entryAt + offsetof(DirEntry, offset))),
                      static_cast<ssize_t>(sizeof o));
            ::close(fd);
            gate.close();
            const LayerAnswer a = layerAnswer(path, c.query);
            EXPECT_EQ(a.ids, plainQueryAutoIds(path, c.query));
            EXPECT_EQ(indexFileIn(cache.path()), "") << "the index is dropped";
            gate.open();
        }
    }
}
