/*
 * Opens a search index file and reads it in place through memory maps. open checks the header
 * before mapping anything and registers the file with the map guard, so a truncation by another
 * program is absorbed. It then maps the file twice: once for the ordinal tables and headword
 * texts, and once off huge-page boundaries for the posting lists. The readers throw IndexDamaged
 * whenever the mapped data breaks the layout they expect. verify reads through the descriptor
 * instead, piece by piece, so a shortened file ends the check as a failed read.
 */
#include "search_index.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "map_guard.h"
#include "search_index_format.h"

namespace wm::db::detail {

// Reads the database's first 28 bytes through SQLite's own open file, so no second descriptor is
// opened. Returns false when SQLite gives no file or the read fails.
bool readHeaderFacts(sqlite3* db, HeaderFacts& out)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    unsigned char h[28];
    if (file->pMethods->xRead(file, h, sizeof h, 0) != SQLITE_OK)
        return false;
    // Bytes 18 and 19: the file format's write and read versions (2 in write-ahead-log mode);
    // bytes 24 to 27: the change counter, big-endian.
    out.wal = h[18] == 2 || h[19] == 2;
    out.changeCounter = (std::uint32_t{h[24]} << 24) | (std::uint32_t{h[25]} << 16) | (std::uint32_t{h[26]} << 8) | h[27];
    return true;
}

void indexDamaged()
{
    throw IndexDamaged{};
}

// Only whole numbers above INT32_MIN and up to INT32_MAX are kept. For example, 7 and 7.0 give 7,
// while 7.5, INT32_MIN, text, blobs and NULL give kNoWordPhrase.
std::int32_t wordPhraseOfColumn(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: {
        const std::int64_t v = sqlite3_column_int64(st, col);
        return v > INT32_MIN && v <= INT32_MAX ? static_cast<std::int32_t>(v) : kNoWordPhrase;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, col);
        // Written as a negated test so that NaN, which fails every comparison, is refused too; the
        // cast below is then within range.
        if (!(d > INT32_MIN && d <= INT32_MAX))
            return kNoWordPhrase;
        const auto v = static_cast<std::int32_t>(d);
        return static_cast<double>(v) == d ? v : kNoWordPhrase;
    }
    default:
        return kNoWordPhrase;
    }
}

// ---------------------------------------------------------------- checksums

namespace {

// verify compares against the sums stored in the header, so sums made with other constants would
// not match.
constexpr std::uint64_t kP1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t kP2 = 0xC2B2AE3D27D4EB4Full;
constexpr std::uint64_t kP3 = 0x165667B19E3779F9ull;
constexpr std::uint64_t kP4 = 0x85EBCA77C2B2AE63ull;

std::uint64_t rotl(std::uint64_t x, int r)
{
    return (x << r) | (x >> (64 - r));
}

// memcpy allows reading unaligned bytes. The value comes out in host byte order, so a sum depends
// on the machine's byte order.
std::uint64_t load64(const std::uint8_t* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t mixIn(std::uint64_t acc, std::uint64_t v)
{
    return rotl(acc + v * kP2, 31) * kP1;
}

}  // namespace

// The seed carries one piece's sum into the next, so a section's sum depends on where its pieces
// split. For 45 bytes, one 32-byte stripe goes through the lanes, one 8-byte word follows, and the
// last 5 bytes are taken one at a time.
std::uint64_t checksumPiece(const std::uint8_t* p, std::size_t n, std::uint64_t seed)
{
    // Four independent lanes over 32-byte stripes (multiply, rotate, multiply), so the loop
    // runs at the speed of memory; then the lanes, the length and the tail are folded in.
    std::uint64_t a = seed + kP1 + kP2, b = seed + kP2, c = seed, d = seed - kP1;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        a = mixIn(a, load64(p + i));
        b = mixIn(b, load64(p + i + 8));
        c = mixIn(c, load64(p + i + 16));
        d = mixIn(d, load64(p + i + 24));
    }
    std::uint64_t h = rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18);
    for (const std::uint64_t lane : {a, b, c, d})
        h = (h ^ mixIn(0, lane)) * kP1 + kP4;
    h += n;
    for (; i + 8 <= n; i += 8)
        h = rotl(h ^ mixIn(0, load64(p + i)), 27) * kP1 + kP4;
    for (; i < n; ++i)
        h = rotl(h ^ (p[i] * kP3), 11) * kP1;
    h ^= h >> 33;
    h *= kP2;
    h ^= h >> 29;
    h *= kP3;
    h ^= h >> 32;
    return h;
}

// Reads with pread through the descriptor, not the map, in pieces of kChecksumPiece chained by
// seed. Returns false when stop asks to end, a read fails or the file ends early. A section of 0
// bytes sums to 0 without any read.
bool checksumOfFileSection(int fd, const Section& s, std::uint64_t& out, const std::function<bool()>& stop)
{
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::uint64_t>(s.bytes, kChecksumPiece)));
    std::uint64_t sum = 0;
    for (std::uint64_t done = 0; done < s.bytes;) {
        if (stop && stop())
            return false;
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(s.bytes - done, kChecksumPiece));
        std::size_t got = 0;
        while (got < want) {
            const ssize_t r = ::pread(fd, buf.data() + got, want - got, static_cast<off_t>(s.offset + done + got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return false;
            got += static_cast<std::size_t>(r);
        }
        sum = checksumPiece(buf.data(), want, sum);
        done += want;
    }
    out = sum;
    return true;
}

// ---------------------------------------------------------------- reading

namespace {

// The section must follow the header, start on a 4-byte boundary, have exactly the expected size
// and end inside the file. Subtracting avoids the overflow that offset + bytes could hit. For
// example, a 1000-byte file with offset 900 and 200 bytes leaves only 100, so the section is
// refused.
bool within(const Section& s, std::uint64_t fileBytes, std::uint64_t expected)
{
    return s.offset >= kHeaderBytes && s.offset % 4 == 0 && s.bytes == expected && s.offset <= fileBytes &&
           fileBytes - s.offset >= s.bytes;
}

// The directory count is compared after dividing, so a huge count cannot overflow a product with
// the entry size.
bool gramsWithin(const GramSection& g, std::uint64_t fileBytes)
{
    return g.postingsOffset >= kHeaderBytes && g.postingsOffset <= fileBytes &&
           fileBytes - g.postingsOffset >= g.postingsBytes && g.dirOffset >= kHeaderBytes && g.dirOffset <= fileBytes &&
           (fileBytes - g.dirOffset) / sizeof(DirEntry) >= g.dirCount;
}

// A huge page: the largest piece the page cache may hold a file in.
constexpr std::uint64_t kHugePage = std::uint64_t{2} << 20;

// Maps the whole file for reading, its first byte one page past a huge-page boundary (so no
// huge page of the file lies within one page table of the map); MAP_FAILED when it cannot.
void* mapOffHugePages(int fd, std::uint64_t size)
{
    // With 4096-byte pages, a 10000-byte file gives mapped = 12288. If the reservation lands at
    // 0x7f0000001000, the next huge-page boundary is 0x7f0000200000, so the file goes to
    // 0x7f0000201000. The 0x200000 bytes before it are given back, and its end meets the end of
    // the reservation exactly.
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t mapped = (size + page - 1) / page * page;
    const std::uint64_t room = mapped + kHugePage;
    void* reserved = ::mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        return MAP_FAILED;
    auto* const first = static_cast<std::uint8_t*>(reserved);
    auto* const at = reinterpret_cast<std::uint8_t*>(
        (reinterpret_cast<std::uintptr_t>(first) + kHugePage - 1) / kHugePage * kHugePage + page);
    // MAP_FIXED replaces the reserved pages in place, so no other mapping can take the range
    // between the two calls.
    if (::mmap(at, size, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED) {
        ::munmap(first, room);
        return MAP_FAILED;
    }
    // The room before and after the map is given back.
    if (at > first)
        ::munmap(first, static_cast<std::size_t>(at - first));
    if (at + mapped < first + room)
        ::munmap(at + mapped, static_cast<std::size_t>(first + room - (at + mapped)));
    return at;
}

}  // namespace

std::shared_ptr<const SearchIndex> SearchIndex::open(const std::string& file)
{
    // Whatever lies at the path is anybody's: a FIFO would hold open() until a writer came,
    // and a symbolic link may lead anywhere. Neither blocks nor is followed; only a regular
    // file is used (a build renames a new index over anything else).
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    IndexHeader h{};
    const bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          st.st_size >= static_cast<off_t>(kHeaderBytes) &&
                          ::pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
    // A file whose size differs from the header's fileBytes, whether truncated or extended, is
    // refused before anything is mapped.
    if (!readable || std::memcmp(h.magic, kIndexMagic, sizeof kIndexMagic) != 0 || h.version != kIndexVersion ||
        h.byteOrder != kByteOrderMark || h.checksum != headerChecksum(h) ||
        h.fileBytes != static_cast<std::uint64_t>(st.st_size) || h.rows == 0xFFFFFFFFu) {
        ::close(fd);
        return nullptr;
    }
    const std::uint64_t n = h.rows;
    const std::uint64_t size = h.fileBytes;
    // Each ordinal table holds one 4-byte entry per row, and wordOffsets holds one more entry, so
    // 3 rows give 12 and 16 bytes. The word bytes stay under 0xFFFFFFFF so that every offset fits
    // a 32-bit entry.
    bool ok = within(h.ordAutoId, size, 4 * n) && within(h.ordPhrase, size, 4 * n) && within(h.ordRank, size, 4 * n) &&
              within(h.rankOrd, size, 4 * n) && within(h.wordOffsets, size, 4 * (n + 1)) &&
              within(h.wordBytes, size, h.wordBytes.bytes) && h.wordBytes.bytes < 0xFFFFFFFFull;
    for (const GramSection& g : h.grams)
        ok = ok && gramsWithin(g, size);
    // The index file is read through a map too; it must be guarded like the dictionaries.
    if (!ok || !registerMappedFile(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino))) {
        ::close(fd);
        return nullptr;
    }
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    // The posting lists are read through a map of their own (see postings_).
    void* postings = map == MAP_FAILED ? MAP_FAILED : mapOffHugePages(fd, size);
    // Undone in reverse order, so the file is unregistered only after its map is gone.
    if (postings == MAP_FAILED) {
        if (map != MAP_FAILED)
            ::munmap(map, size);
        ::close(fd);
        unregisterMappedFile(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
        return nullptr;
    }
    std::shared_ptr<SearchIndex> index(new SearchIndex);
    index->base_ = static_cast<const std::uint8_t*>(map);
    index->postings_ = static_cast<const std::uint8_t*>(postings);
    index->bytes_ = size;
    index->fd_ = fd;
    index->dev_ = static_cast<std::uint64_t>(st.st_dev);
    index->ino_ = static_cast<std::uint64_t>(st.st_ino);
    // opened_ is the identity that fileUnchanged compares against. faults_ stays valid for the
    // index's life, because the registration is undone only in the destructor.
    index->opened_ = identityOfStat(st);
    index->faults_ = mappingFaultsOf(index->dev_, index->ino_);
    index->state_ = {h.dbDev, h.dbIno, h.dbSize, h.dbMtimeNs, h.dbCtimeNs, h.changeCounter};
    index->rows_ = h.rows;
    index->ordAutoId_ = h.ordAutoId.offset;
    index->ordPhrase_ = h.ordPhrase.offset;
    index->ordRank_ = h.ordRank.offset;
    index->rankOrd_ = h.rankOrd.offset;
    index->wordOffsets_ = h.wordOffsets.offset;
    index->wordBytes_ = h.wordBytes;
    std::copy(std::begin(h.grams), std::end(h.grams), index->grams_);
    const auto sections = checksummedSections(h);
    std::copy(sections.begin(), sections.end(), index->sections_);
    std::copy(std::begin(h.sectionChecksums), std::end(h.sectionChecksums), index->checksums_);
    return index;
}

// base_ is set only by a complete open. Both maps are unmapped before the registration ends.
SearchIndex::~SearchIndex()
{
    if (base_) {
        ::munmap(const_cast<std::uint8_t*>(base_), bytes_);
        ::munmap(const_cast<std::uint8_t*>(postings_), bytes_);
        unregisterMappedFile(dev_, ino_);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

// A section that fails to read, is stopped or sums differently makes the whole check false, and
// the sections after it are not read.
bool SearchIndex::verify(const std::function<bool()>& stop) const
{
    for (int i = 0; i < kChecksummedSections; ++i) {
        std::uint64_t sum = 0;
        if (!checksumOfFileSection(fd_, sections_[i], sum, stop) || sum != checksums_[i])
            return false;
    }
    return true;
}

bool SearchIndex::fileUnchanged() const
{
    const std::optional<FileIdentity> now = identityOfOpen(fd_);
    return now && *now == opened_;
}

std::uint32_t SearchIndex::autoIdOfOrdinal(std::uint32_t ord) const
{
    const std::uint32_t id = at32(ordAutoId_, ord);
    if (id == 0)
        indexDamaged();  // the writer keeps no row without a positive AutoID
    return id;
}

// wordOffsets holds rows_ + 1 entries, so rank + 1 is in range once rank < rows_. With offsets 0,
// 5, 9, rank 1 gives bytes 5 to 9, a 4-byte word. Reversed or oversized offsets throw rather than
// reading outside the section.
std::string_view SearchIndex::wordOfRank(std::uint32_t rank) const
{
    if (rank >= rows_)
        indexDamaged();
    std::uint32_t from, to;
    std::memcpy(&from, base_ + wordOffsets_ + 4 * static_cast<std::uint64_t>(rank), sizeof from);
    std::memcpy(&to, base_ + wordOffsets_ + 4 * static_cast<std::uint64_t>(rank) + 4, sizeof to);
    if (from > to || to > wordBytes_.bytes)
        indexDamaged();
    return {reinterpret_cast<const char*>(base_ + wordBytes_.offset + from), static_cast<std::size_t>(to - from)};
}

// Binary search for the first directory entry whose gram is not below the one asked for, reading
// each gram from the start of its entry; this needs the directory sorted by gram. With grams 3, 7,
// 9, asking for 7 finds entry 1, while asking for 8 stops at 9 and returns an empty list.
PostingList SearchIndex::list(IndexField field, Gram gram) const
{
    const GramSection& g = grams_[static_cast<int>(field)];
    const std::uint8_t* dir = postings_ + g.dirOffset;
    std::uint64_t lo = 0, hi = g.dirCount;
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        Gram at;
        std::memcpy(&at, dir + mid * sizeof(DirEntry), sizeof at);
        if (at < gram)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == g.dirCount)
        return {};
    DirEntry e;
    std::memcpy(&e, dir + lo * sizeof(DirEntry), sizeof e);
    if (e.gram != gram)
        return {};
    if (e.offset > g.postingsBytes || g.postingsBytes - e.offset < e.bytes)
        indexDamaged();
    // Throws IndexDamaged unless the entry describes a list as the writer makes them.
    return PostingList::checked(e.kind, e.count, rows_, postings_ + g.postingsOffset + e.offset, e.bytes);
}

}  // namespace wm::db::detail
