// Collects the grams of documents given in rising order and writes their posting lists and
// directory into a search index file. What does not fit in its memory budget is spilled as
// sorted runs into an unnamed temporary file and merged at the end, so a dictionary of any
// size is indexed in bounded memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gram_postings.h"

namespace wm::db::detail {

// Writes a file front to back through a buffer; positions are offsets in the file.
class FileWriter {
public:
    explicit FileWriter(int fd, std::uint64_t start) : fd_(fd), pos_(start) {}
    ~FileWriter() = default;
    void append(const void* bytes, std::size_t n);
    void padTo(std::size_t alignment);
    void flush();
    std::uint64_t position() const { return pos_ + buffer_.size(); }

private:
    int fd_;
    std::uint64_t pos_;
    std::vector<std::uint8_t> buffer_;
};

// Where a gram index stands in the file.
struct GramSection {
    std::uint64_t dirOffset = 0;
    std::uint64_t dirCount = 0;
    std::uint64_t postingsOffset = 0;
    std::uint64_t postingsBytes = 0;
};

// Raised when writing or reading a temporary file fails, or the build was called off.
struct BuildStopped {
    std::string why;
};

class GramCollector {
public:
    // `folder` holds the temporary file of the runs; `budget` bounds the memory in bytes.
    GramCollector(const std::string& folder, std::size_t budget);
    ~GramCollector();
    GramCollector(const GramCollector&) = delete;
    GramCollector& operator=(const GramCollector&) = delete;

    // The grams of document `doc` (distinct); documents come in rising order.
    void add(std::uint32_t doc, const std::vector<Gram>& grams);

    // Moves what is held in memory to the temporary file, freeing the memory.
    void flushToDisk();

    // Writes every posting list (each at an 8-byte boundary) and then the directory, sorted
    // by gram, through `out`. `stop` is asked now and then whether to give up.
    GramSection write(FileWriter& out, std::uint32_t universe, const std::function<bool()>& stop);

private:
    struct Entry {
        Gram gram;
        std::uint32_t head;
        std::uint32_t tail;
        std::uint32_t count;
        std::uint32_t last;
        std::uint32_t bytes;
        std::uint32_t tailUsed;
    };
    std::uint32_t entryFor(Gram g);
    void putByte(Entry& e, std::uint8_t b);
    void spill();
    std::size_t memoryInUse() const;

    std::string folder_;
    std::size_t budget_;
    int runFd_ = -1;
    std::uint64_t runEnd_ = 0;
    std::vector<std::uint64_t> runStarts_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> table_;  // open addressing: entry index + 1, 0 when free
    std::vector<std::uint8_t> arena_;   // blocks of kBlockBytes: next block (4 bytes), then bytes
};

// An unnamed temporary file in `folder` (removed when closed); throws BuildStopped.
int openTemporaryFile(const std::string& folder);

}  // namespace wm::db::detail
