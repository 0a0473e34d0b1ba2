// The layout of a search index file: a header of kHeaderBytes, then the sections it names.
// Numbers are stored in the machine's own order (the file never leaves the machine; the
// header's byte-order mark refuses a file from another).
#pragma once

#include <cstdint>
#include <cstring>

#include "gram_collector.h"

namespace wm::db::detail {

inline constexpr char kIndexMagic[8] = {'W', 'M', 'S', 'I', 'D', 'X', '\x01', '\0'};
inline constexpr std::uint32_t kIndexVersion = 1;
inline constexpr std::uint32_t kByteOrderMark = 0x01020304;
inline constexpr std::uint64_t kHeaderBytes = 4096;

struct Section {
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
};

struct IndexHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t byteOrder;
    std::uint64_t dbDev;
    std::uint64_t dbIno;
    std::int64_t dbSize;
    std::int64_t dbMtimeNs;
    std::uint32_t changeCounter;
    std::uint32_t rows;
    std::uint64_t fileBytes;
    Section ordAutoId;    // u32 per ordinal
    Section ordPhrase;    // i32 per ordinal
    Section ordRank;      // u32 per ordinal
    Section rankOrd;      // u32 per rank
    Section wordOffsets;  // u32 per rank, and one more: where the headword of each rank starts
    Section wordBytes;    // the headwords in dictionary order
    GramSection grams[3];  // Word (over ranks), Description, Example (over ordinals)
    std::uint64_t checksum;  // of the bytes before it
};
static_assert(sizeof(IndexHeader) < kHeaderBytes);

inline std::uint64_t headerChecksum(const IndexHeader& h)
{
    // FNV-1a over the header up to its checksum.
    std::uint64_t x = 0xcbf29ce484222325ull;
    const auto* p = reinterpret_cast<const unsigned char*>(&h);
    for (std::size_t i = 0; i < offsetof(IndexHeader, checksum); ++i)
        x = (x ^ p[i]) * 0x100000001b3ull;
    return x;
}

}  // namespace wm::db::detail
