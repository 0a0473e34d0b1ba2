#include "search_index.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "map_guard.h"
#include "search_index_format.h"

namespace wm::db::detail {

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

namespace {

bool within(const Section& s, std::uint64_t fileBytes, std::uint64_t expected)
{
    return s.offset >= kHeaderBytes && s.offset % 4 == 0 && s.bytes == expected && s.offset <= fileBytes &&
           fileBytes - s.offset >= s.bytes;
}

}  // namespace

std::shared_ptr<const SearchIndex> SearchIndex::open(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    IndexHeader h{};
    const bool readable = ::fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(kHeaderBytes) &&
                          ::pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
    if (!readable || std::memcmp(h.magic, kIndexMagic, sizeof kIndexMagic) != 0 || h.version != kIndexVersion ||
        h.byteOrder != kByteOrderMark || h.checksum != headerChecksum(h) ||
        h.fileBytes != static_cast<std::uint64_t>(st.st_size)) {
        ::close(fd);
        return nullptr;
    }
    const std::uint64_t n = h.rows;
    const std::uint64_t size = h.fileBytes;
    bool ok = within(h.ordAutoId, size, 4 * n) && within(h.ordPhrase, size, 4 * n) && within(h.ordRank, size, 4 * n) &&
              within(h.rankOrd, size, 4 * n) && within(h.wordOffsets, size, 4 * (n + 1)) &&
              within(h.wordBytes, size, h.wordBytes.bytes);
    for (const GramSection& g : h.grams)
        ok = ok && g.postingsOffset <= size && size - g.postingsOffset >= g.postingsBytes && g.dirOffset <= size &&
             (size - g.dirOffset) / sizeof(DirEntry) >= g.dirCount;
    // The index file is read through a map too; it must be guarded like the dictionaries.
    if (!ok || !registerMappedFile(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino))) {
        ::close(fd);
        return nullptr;
    }
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        unregisterMappedFile(static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino));
        return nullptr;
    }
    std::shared_ptr<SearchIndex> index(new SearchIndex);
    index->base_ = static_cast<const std::uint8_t*>(map);
    index->bytes_ = size;
    index->dev_ = static_cast<std::uint64_t>(st.st_dev);
    index->ino_ = static_cast<std::uint64_t>(st.st_ino);
    index->state_ = {h.dbDev, h.dbIno, h.dbSize, h.dbMtimeNs, h.changeCounter};
    index->rows_ = h.rows;
    index->ordAutoId_ = h.ordAutoId.offset;
    index->ordPhrase_ = h.ordPhrase.offset;
    index->ordRank_ = h.ordRank.offset;
    index->rankOrd_ = h.rankOrd.offset;
    index->wordOffsets_ = h.wordOffsets.offset;
    index->wordBytes_ = h.wordBytes.offset;
    std::copy(std::begin(h.grams), std::end(h.grams), index->grams_);
    return index;
}

SearchIndex::~SearchIndex()
{
    if (base_) {
        ::munmap(const_cast<std::uint8_t*>(base_), bytes_);
        unregisterMappedFile(dev_, ino_);
    }
}

std::uint32_t SearchIndex::at32(std::uint64_t offset, std::uint32_t i) const
{
    std::uint32_t v;
    std::memcpy(&v, base_ + offset + 4 * static_cast<std::uint64_t>(i), sizeof v);
    return v;
}

std::string_view SearchIndex::wordOfRank(std::uint32_t rank) const
{
    const std::uint32_t from = at32(wordOffsets_, rank);
    const std::uint32_t to = at32(wordOffsets_, rank + 1);
    return {reinterpret_cast<const char*>(base_ + wordBytes_ + from), static_cast<std::size_t>(to - from)};
}

PostingList SearchIndex::list(IndexField field, Gram gram) const
{
    const GramSection& g = grams_[static_cast<int>(field)];
    const std::uint8_t* dir = base_ + g.dirOffset;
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
    if (e.gram != gram || e.offset > g.postingsBytes || g.postingsBytes - e.offset < e.bytes)
        return {};
    return {e.kind, e.count, rows_, base_ + g.postingsOffset + e.offset, e.bytes};
}

}  // namespace wm::db::detail
