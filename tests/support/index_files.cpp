/*
 * Finds and rewrites a test's `.wmidx` search index files. `readIndexHeader` reads the header
 * struct straight from the start of the file, and `writeHeader` overwrites it in place.
 * `resealIndex` recomputes the checksums after a test has changed an index's bytes.
 * `putForeignIndex` builds an index of another database, stamps it with this database's identity,
 * and copies it over `file`.
 */
#include "tests/support/index_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/db/search_index.h"
#include "tests/support/temp_dir.h"

namespace wm::testing {

using db::detail::IndexHeader;

namespace {

void writeHeader(const std::string& file, const IndexHeader& h)
{
    // Opening with `in|out` does not truncate, so only the header bytes at the start of the file
    // are replaced.
    std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
    io.write(reinterpret_cast<const char*>(&h), sizeof h);
    EXPECT_TRUE(io.good()) << file;
}

}  // namespace

std::string indexFileIn(const std::string& folder)
{
    std::error_code ec;
    // The `error_code` form means a missing folder gives an empty string instead of throwing.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.path().extension() == ".wmidx")
            return e.path().string();
    return "";
}

IndexHeader readIndexHeader(const std::string& file)
{
    // Zeroed first, so a short read leaves zeros rather than garbage.
    IndexHeader h{};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    EXPECT_TRUE(in.good()) << file;
    return h;
}

void resealIndex(const std::string& file)
{
    const std::string bytes = readBytes(file);
    IndexHeader h = readIndexHeader(file);
    const auto sections = db::detail::checksummedSections(h);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // In pieces, each seeded with the checksum of the pieces before it, as the writer takes it.
        std::uint64_t sum = 0;
        for (std::uint64_t done = 0; done < sections[i].bytes; done += db::detail::kChecksumPiece) {
            // The last piece may be shorter: `n = min(bytes left, kChecksumPiece)`.
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(sections[i].bytes - done, db::detail::kChecksumPiece));
            sum = db::detail::checksumPiece(reinterpret_cast<const std::uint8_t*>(bytes.data() + sections[i].offset + done), n,
                                            sum);
        }
        h.sectionChecksums[i] = sum;
    }
    // Computed last, over a header that already holds the new section checksums.
    h.checksum = db::detail::headerChecksum(h);
    writeHeader(file, h);
}

void putForeignIndex(const std::string& file, const std::string& other)
{
    const IndexHeader own = readIndexHeader(file);
    const std::string built = file + ".other";
    std::string why;
    ASSERT_EQ(db::detail::BuildSearchIndex(other, built, {}, &why), db::detail::BuildOutcome::Built) << why;
    IndexHeader h = readIndexHeader(built);
    // These identity fields are taken from the index of `file`'s own database, so the other
    // database's index looks like it belongs to that database.
    h.dbDev = own.dbDev;
    h.dbIno = own.dbIno;
    h.dbSize = own.dbSize;
    h.dbMtimeNs = own.dbMtimeNs;
    h.dbCtimeNs = own.dbCtimeNs;
    h.changeCounter = own.changeCounter;
    h.checksum = db::detail::headerChecksum(h);
    writeHeader(built, h);
    // Replaces the whole of `file` with the stamped index, then deletes the temporary build.
    writeBytes(file, readBytes(built));
    std::filesystem::remove(built);
}

}  // namespace wm::testing
