// The layout of a search index file: a header of kHeaderBytes, then the sections it names.
// Numbers are stored in the machine's own order (the file never leaves the machine; the
// header's byte-order mark refuses a file from another). The header carries a checksum of
// every section besides its own, so a file damaged anywhere is found before it is used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

#include "gram_collector.h"

namespace wm::db::detail {

inline constexpr char kIndexMagic[8] = {'W', 'M', 'S', 'I', 'D', 'X', '\x01', '\0'};
// 2: the dictionary's change time in its state, and a checksum per section.
inline constexpr std::uint32_t kIndexVersion = 2;
inline constexpr std::uint32_t kByteOrderMark = 0x01020304;
inline constexpr std::uint64_t kHeaderBytes = 4096;

struct Section {
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
};

// The sections a checksum is kept of: the six arrays, then the postings and the directory
// of each gram field.
inline constexpr int kChecksummedSections = 12;

struct IndexHeader {
    char magic[8];
    std::uint32_t version;
    std::uint32_t byteOrder;
    std::uint64_t dbDev;
    std::uint64_t dbIno;
    std::int64_t dbSize;
    std::int64_t dbMtimeNs;
    std::int64_t dbCtimeNs;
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
    std::uint64_t sectionChecksums[kChecksummedSections];  // in the order of checksummedSections()
    std::uint64_t checksum;  // of the bytes before it
};
static_assert(sizeof(IndexHeader) < kHeaderBytes);

inline std::array<Section, kChecksummedSections> checksummedSections(const IndexHeader& h)
{
    std::array<Section, kChecksummedSections> out{h.ordAutoId, h.ordPhrase, h.ordRank, h.rankOrd, h.wordOffsets,
                                                  h.wordBytes};
    for (int g = 0; g < 3; ++g) {
        out[6 + 2 * g] = {h.grams[g].postingsOffset, h.grams[g].postingsBytes};
        out[7 + 2 * g] = {h.grams[g].dirOffset, h.grams[g].dirCount * sizeof(DirEntry)};
    }
    return out;
}

inline std::uint64_t headerChecksum(const IndexHeader& h)
{
    // FNV-1a over the header up to its checksum.
    std::uint64_t x = 0xcbf29ce484222325ull;
    const auto* p = reinterpret_cast<const unsigned char*>(&h);
    for (std::size_t i = 0; i < offsetof(IndexHeader, checksum); ++i)
        x = (x ^ p[i]) * 0x100000001b3ull;
    return x;
}

// The checksum of a section's bytes, taken in pieces of kChecksumPiece bytes (the last one
// shorter) so that it can be computed while reading the file in pieces: each piece is hashed
// with the checksum of the pieces before it as its seed.
inline constexpr std::size_t kChecksumPiece = 1u << 20;
std::uint64_t checksumPiece(const std::uint8_t* bytes, std::size_t n, std::uint64_t seed);

// The checksum of the section [offset, offset + bytes) of the open file `fd`, read with
// pread in pieces; false when the file cannot be read that far. `stop` (may be empty) is
// asked between pieces and ends the reading with false.
bool checksumOfFileSection(int fd, const Section& s, std::uint64_t& out, const std::function<bool()>& stop);

}  // namespace wm::db::detail
