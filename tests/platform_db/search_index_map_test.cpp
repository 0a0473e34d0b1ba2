// A search maps of the posting lists only the pages around what it reads. The page cache
// holds a file that was read in order (as the verification reads the index) in pieces of up
// to 2 MiB where the file system allows, and the kernel maps such a piece whole on a fault
// when it lies within one page table of the map: each list a search read kept 2 MiB of the
// index in the program, and the map grew with every search by far more than the searches
// read. (Where the page cache holds the file in pages, a search maps little either way.)
#include <fcntl.h>
#include <unistd.h>

#include <fstream>

#include "platform/db/search_index.h"
#include "platform/text/utf8.h"
#include "tests/platform_db/search_index_fixture.h"
#include "tests/support/seeded_draw.h"

using namespace wm;
using namespace wm::testing;

namespace {

// The pages of the file at [from, to) (offsets in the file) that this process holds in its
// maps of the file whole, from /proc/self/maps and /proc/self/pagemap.
long mappedPages(const std::string& file, std::uint64_t from, std::uint64_t to)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const int pagemap = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    long present = 0;
    while (std::getline(maps, line)) {
        unsigned long start = 0, end = 0, offset = 0;
        if (line.size() < file.size() || line.compare(line.size() - file.size(), file.size(), file) != 0 ||
            std::sscanf(line.c_str(), "%lx-%lx %*s %lx", &start, &end, &offset) != 3 || offset != 0)
            continue;
        for (std::uint64_t at = from / page * page; at < to && start + at < end; at += page) {
            std::uint64_t entry = 0;
            if (::pread(pagemap, &entry, sizeof entry, static_cast<off_t>((start + at) / page * sizeof entry)) ==
                sizeof entry)
                present += static_cast<long>((entry >> 63) & 1);
        }
    }
    ::close(pagemap);
    return present;
}

// The page cache drops the file (written out first), then holds it again as a reader in
// order leaves it.
void readAgainInOrder(const std::string& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fdatasync(fd), 0);
    ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);

    std::vector<char> buf(1 << 20);
    while (::read(fd, buf.data(), buf.size()) > 0) {
    }
    ::close(fd);
}

class SearchIndexMapTest : public ::testing::Test {
protected:
    ~SearchIndexMapTest() override
    {
        db::StopSearchIndexes();
        db::SetSearchIndexFolder("");
        db::CloseAllKeptConnections();
    }
    TempDir dir;
    TempDir cache;
    std::string path = dir.file("dict.mdb");
};

}  // namespace

TEST_F(SearchIndexMapTest, ASearchMapsOfThePostingsOnlyThePagesAroundWhatItReads)
{
    // Translations and examples enough for postings of several huge pages (the examples'
    // lie last in the file, where a reader in order reads in the largest pieces); one word
    // in a few examples.
    std::vector<Entry> entries;
    std::uint64_t state = 7;
    for (int i = 0; i < 30000; ++i) {
        Entry e;
        e.word = "w" + std::to_string(i);
        // Characters of a few hundred kanji, so that most pairs and runs of three are rare.
        for (int k = 0; k < 20; ++k) {
            text::appendUtf8(e.description, static_cast<char32_t>(0x4E00 + seededDraw(state, 600)));
            text::appendUtf8(e.example, static_cast<char32_t>(0x4E00 + seededDraw(state, 600)));
        }
        if (i % 3000 == 7)
            e.example += "麒麟";
        entries.push_back(e);
    }
    makeDictionary(path, entries);
    db::SetSearchIndexFolder(cache.path());
    db::StartSearchIndex(path);
    ASSERT_TRUE(db::WaitForSearchIndex(path));
    const std::string file = indexFileIn(cache.path());
    const db::detail::IndexHeader h = readIndexHeader(file);
    const auto& examples = h.grams[static_cast<int>(db::detail::IndexField::Example)];
    ASSERT_GT(examples.postingsBytes, std::uint64_t{8} << 20) << "postings of several huge pages";
    // As the verification of a later run leaves it.
    readAgainInOrder(file);

    const std::string query = "SELECT TOP 500 * FROM Dictionary WHERE Example Like '%麒麟%'";
    db::Connection conn(path);
    auto rs = conn.execute(query);
    ASSERT_TRUE(rs->throughSearchIndex());
    std::vector<std::int64_t> ids;
    for (; !rs->eof(); rs->moveNext())
        ids.push_back(rs->integer("AutoID"));
    EXPECT_EQ(ids, plainQueryAutoIds(path, query));
    // The search read a list of ten rows and looked it up in the directory: a few pages of
    // the examples' gram section, far less than a huge page.
    const std::uint64_t from = std::min(examples.postingsOffset, examples.dirOffset);
    const std::uint64_t to = std::max(examples.postingsOffset + examples.postingsBytes,
                                      examples.dirOffset + examples.dirCount * sizeof(db::detail::DirEntry));
    const long pages = mappedPages(file, from, to);
    EXPECT_GT(pages, 0);
    EXPECT_LT(pages * ::sysconf(_SC_PAGESIZE), 2 << 20) << "of the examples' gram section held by one search of a rare word";
}
