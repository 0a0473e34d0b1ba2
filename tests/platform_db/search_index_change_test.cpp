// An index file written after it was verified, while the program runs (another program
// writing into the file in the cache folder, or a fault), is not read: its size and times as
// the open file shows them are no longer those it had before its verification read it. The
// query reads the table, and the file is verified again: found damaged, it is built again;
// found sound (only its times changed), it is used again as it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/db/search_index.h"
#include "tests/platform_db/search_index_fixture.h"
#include "tests/support/seeded_draw.h"

using namespace wm;
using namespace wm::testing;
using db::detail::IndexField;
using db::detail::IndexHeader;
using db::detail::Section;

namespace {

ino_t inodeOf(const std::string& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Writes `bytes` into the file at `at`, in place (the program sees them through its map).
void writeInPlace(const std::string& file, std::uint64_t at, const std::vector<std::uint8_t>& bytes)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file;
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

class SearchIndexChangeTest : public IndexedDictionaryTest {
protected:
    SearchIndexChangeTest()
    {
        db::StartSearchIndex(path);
        EXPECT_TRUE(db::WaitForSearchIndex(path));
        file = indexFileIn(cache.path());
        pristine = readBytes(file);
    }
    // The index as it was built in an earlier run (its modification time an hour back, so
    // that a write now shows in it whatever the clock's grain), opened with the dictionary,
    // verified and answering queries.
    void verifiedAndInUse()
    {
        restart();
        writeBytes(file, pristine);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        timespec times[2] = {st.st_atim, st.st_mtim};
        times[1].tv_sec -= 3600;
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        db::VerifySearchIndex(path);
        ASSERT_TRUE(db::WaitForSearchIndex(path));
        ASSERT_TRUE(layerAnswer(path, indexedQueries().front()).throughIndex);
    }

    std::string file;
    std::string pristine;
};

}  // namespace

TEST_F(SearchIndexChangeTest, BytesWrittenIntoTheDirectoriesOrPostingsOfAVerifiedIndexGiveTheTableRows)
{
    const IndexHeader h = readIndexHeader(file);
    auto directory = [&](IndexField f) {
        const auto& g = h.grams[static_cast<int>(f)];
        return Section{g.dirOffset, g.dirCount * sizeof(db::detail::DirEntry)};
    };
    auto postings = [&](IndexField f) {
        const auto& g = h.grams[static_cast<int>(f)];
        return Section{g.postingsOffset, g.postingsBytes};
    };
    const struct {
        const char* what;
        Section at;
    } places[] = {
        {"the headword directory", directory(IndexField::Word)},
        {"the headword postings", postings(IndexField::Word)},
        {"the translation directory", directory(IndexField::Description)},
        {"the translation postings", postings(IndexField::Description)},
        {"the example directory", directory(IndexField::Example)},
        {"the example postings", postings(IndexField::Example)},
    };
    std::uint64_t state = 37;
    for (const auto& place : places) {
        ASSERT_GT(place.at.bytes, 0u) << place.what;
        for (const bool zeros : {true, false}) {
            SCOPED_TRACE(std::string(place.what) + (zeros ? ", zeros" : ", random bytes"));
            verifiedAndInUse();
            const ino_t verified = inodeOf(file);
            std::vector<std::uint8_t> bytes(place.at.bytes, 0);
            if (!zeros)
                for (auto& b : bytes)
                    b = static_cast<std::uint8_t>(seededDraw(state, 256));
            writeInPlace(file, place.at.offset, bytes);

            // The first search after the write reads the table; every search after it gives
            // the table's rows, while the file is verified again and built anew.
            bool first = true;
            for (const std::string& q : indexedQueries()) {
                SCOPED_TRACE(q);
                const LayerAnswer a = layerAnswer(path, q);
                EXPECT_EQ(a.ids, plainQueryAutoIds(path, q));
                if (first) {
                    EXPECT_FALSE(a.throughIndex);
                    first = false;
                }
            }
            ASSERT_TRUE(db::WaitForSearchIndex(path));
            EXPECT_NE(inodeOf(file), verified) << "found damaged and built again";
            expectPlainRows(true);
        }
    }
}

TEST_F(SearchIndexChangeTest, AFileWhoseTimesAloneChangedIsVerifiedAgainAndUsedAsItIs)
{
    const struct {
        const char* what;
        std::function<int()> change;
    } cases[] = {
        {"its permissions changed (its change time)", [&] { return ::chmod(file.c_str(), 0604); }},
        {"its modification time set", [&] { return ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0); }},
        {"its own bytes written over it", [&] {
             const std::size_t at = db::detail::kHeaderBytes;
             writeInPlace(file, at, std::vector<std::uint8_t>(pristine.begin() + at, pristine.end()));
             return 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        verifiedAndInUse();
        const ino_t verified = inodeOf(file);
        ASSERT_EQ(c.change(), 0);
        gate.close();
        const long before = db::SearchIndexAnswers();
        const LayerAnswer a = layerAnswer(path, indexedQueries().front());
        EXPECT_FALSE(a.throughIndex);
        EXPECT_EQ(a.ids, plainQueryAutoIds(path, indexedQueries().front()));
        EXPECT_TRUE(gate.waitForBuild()) << "verified again";
        gate.open();
        ASSERT_TRUE(db::WaitForSearchIndex(path));
        EXPECT_EQ(inodeOf(file), verified) << "sound: not built again";
        expectPlainRows(true);
        EXPECT_EQ(db::SearchIndexAnswers() - before, static_cast<long>(indexedQueries().size()));
        EXPECT_EQ(readBytes(file), pristine);
    }
}
