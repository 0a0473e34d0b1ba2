/*
 * Gathers, for each gram, the rising list of documents that hold it, and writes those lists into
 * the index file in bounded memory. Each add call finds or creates an Entry through an
 * open-addressing table and appends the document's gap as a varint to that entry's chain of
 * 64-byte blocks in a shared arena. When the allocated memory passes the budget, spill writes
 * every entry, sorted by gram, as one run to a temporary file and resets memory. write spills what
 * is left, merges all runs with a min-heap keyed by gram, and re-encodes each merged list through
 * ListEncoder into `out`. It records a DirEntry per list in a second temporary file, then copies
 * that directory after the lists.
 */
#include "gram_collector.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <queue>

namespace wm::db::detail {

namespace {

// Each arena block is a 4-byte index of the next block followed by kPayload (60) bytes of varints.
constexpr std::uint32_t kBlockBytes = 64;
constexpr std::uint32_t kPayload = kBlockBytes - 4;
// Marks a missing block in head, tail and next links; it is also the link written into every
// freshly made block.
constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;
constexpr std::size_t kReadBuffer = 128 * 1024;
constexpr std::size_t kWriteBuffer = 1 << 20;

[[noreturn]] void stopped(const std::string& what)
{
    // Appends the strerror text for errno, so it must be called straight after the failing system
    // call.
    throw BuildStopped{what + ": " + std::strerror(errno)};
}

// Writes all n bytes at absolute offset `at`, looping over short writes and retrying on EINTR; any
// other failure or a zero-byte write throws BuildStopped.
void writeAll(int fd, const std::uint8_t* p, std::size_t n, std::uint64_t at)
{
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(at));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            stopped("write");
        p += w;
        n -= static_cast<std::size_t>(w);
        at += static_cast<std::uint64_t>(w);
    }
}

// Mixes the high bits into the low ones so the slot, taken by masking the low bits, depends on the
// whole gram.
std::uint64_t hashGram(Gram g)
{
    g ^= g >> 33;
    g *= 0xff51afd7ed558ccdull;
    g ^= g >> 33;
    return g;
}

// Reads one run of the temporary file front to back.
class RunReader {
public:
    // The run covers file bytes [begin, end); reads go through pread at explicit offsets, so
    // several readers can share one descriptor.
    RunReader(int fd, std::uint64_t begin, std::uint64_t end) : fd_(fd), at_(begin), end_(end) {}

    // The next list's header; false at the end of the run.
    bool nextHeader()
    {
        // offset() is where the next unread byte sits in the file, so the run ends once every byte
        // up to end_ has been consumed.
        if (offset() >= end_)
            return false;
        // Header layout matches what spill writes: 8-byte gram, 4-byte document count, 4-byte
        // length of the varint bytes.
        std::uint8_t h[16];
        read(h, sizeof h);
        std::memcpy(&gram, h, 8);
        std::memcpy(&count, h + 8, 4);
        std::memcpy(&bytes, h + 12, 4);
        return true;
    }

    // Feeds the documents of the current list to `add`: the first is stored whole, the
    // others as gaps.
    template <class F>
    void documents(F&& add)
    {
        // v and shift carry a half-read varint across a buffer refill. Example: a gap of 300 is
        // stored as 0xAC 0x02, giving 0x2C + (2 << 7) = 300.
        std::uint32_t left = bytes;
        std::uint32_t doc = 0, v = 0;
        int shift = 0;
        bool first = true;
        while (left > 0) {
            if (pos_ == len_)
                fill();
            // Taking at most `left` bytes stops the loop before the next list's header.
            const std::size_t take = std::min<std::size_t>(left, len_ - pos_);
            for (std::size_t k = 0; k < take; ++k) {
                const std::uint8_t b = buf_[pos_ + k];
                v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
                if (b & 0x80) {
                    shift += 7;
                    continue;
                }
                // Each list in a run starts with a whole document number, because add stores the
                // first document of a fresh Entry unchanged.
                doc = first ? v : doc + v;
                first = false;
                add(doc);
                v = 0;
                shift = 0;
            }
            pos_ += take;
            left -= static_cast<std::uint32_t>(take);
        }
    }

    Gram gram = 0;
    std::uint32_t count = 0;
    std::uint32_t bytes = 0;

private:
    std::uint64_t offset() const { return at_ - (len_ - pos_); }
    void fill()
    {
        // Never reads past end_, so a fill stays inside this run.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBuffer, end_ - at_));
        buf_.resize(kReadBuffer);
        ssize_t got;
        do
            got = ::pread(fd_, buf_.data(), want, static_cast<off_t>(at_));
        while (got < 0 && errno == EINTR);
        if (got <= 0)
            stopped("read");
        at_ += static_cast<std::uint64_t>(got);
        len_ = static_cast<std::size_t>(got);
        pos_ = 0;
    }
    void read(std::uint8_t* out, std::size_t n)
    {
        while (n > 0) {
            if (pos_ == len_)
                fill();
            const std::size_t take = std::min(n, len_ - pos_);
            std::memcpy(out, buf_.data() + pos_, take);
            pos_ += take;
            out += take;
            n -= take;
        }
    }

    int fd_;
    std::uint64_t at_;  // the file offset after the buffered bytes
    std::uint64_t end_;
    std::vector<std::uint8_t> buf_;
    std::size_t len_ = 0, pos_ = 0;
};

}  // namespace

// Prefers an unnamed O_TMPFILE file; where that fails, a named file is created and unlinked at
// once, so either way the file vanishes when its descriptor is closed.
int openTemporaryFile(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string name = folder + "/.wordmoor-tmp-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        stopped("temporary file in " + folder);
    ::unlink(name.c_str());
    return fd;
}

// ---------------------------------------------------------------- FileWriter

void FileWriter::append(const void* bytes, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    // Flushing first keeps buffered bytes ahead of anything written directly, so file order
    // matches append order.
    if (buffer_.size() + n > kWriteBuffer)
        flush();
    // A chunk larger than the whole buffer goes straight to the file at pos_.
    if (n > kWriteBuffer) {
        writeAll(fd_, p, n, pos_);
        pos_ += n;
        return;
    }
    buffer_.insert(buffer_.end(), p, p + n);
}

void FileWriter::padTo(std::size_t alignment)
{
    static const std::uint8_t zeros[64] = {};
    // Example: position 13 with alignment 8 gives over = 5, so 3 zero bytes bring it to 16;
    // alignment - over must not exceed the 64 zero bytes.
    const std::size_t over = static_cast<std::size_t>(position() % alignment);
    if (over)
        append(zeros, alignment - over);
}

void FileWriter::flush()
{
    if (buffer_.empty())
        return;
    writeAll(fd_, buffer_.data(), buffer_.size(), pos_);
    pos_ += buffer_.size();
    buffer_.clear();
}

// ---------------------------------------------------------------- GramCollector

GramCollector::GramCollector(const std::string& folder, std::size_t budget) : folder_(folder), budget_(budget)
{
    // The slot count must stay a power of two, since slots are picked with hash & (size - 1).
    table_.assign(1 << 16, 0);
}

GramCollector::~GramCollector()
{
    if (runFd_ >= 0)
        ::close(runFd_);
}

std::size_t GramCollector::memoryInUse() const
{
    // Counts capacities rather than sizes, so spare room left by vector growth counts against the
    // budget.
    return arena_.capacity() + entries_.capacity() * sizeof(Entry) + table_.capacity() * sizeof(std::uint32_t);
}

std::uint32_t GramCollector::entryFor(Gram g)
{
    // Linear probing: step to the next slot, wrapping, until the gram or a free slot (0) is found.
    const std::size_t mask = table_.size() - 1;
    std::size_t i = hashGram(g) & mask;
    while (table_[i] != 0) {
        const std::uint32_t e = table_[i] - 1;
        if (entries_[e].gram == g)
            return e;
        i = (i + 1) & mask;
    }
    const auto e = static_cast<std::uint32_t>(entries_.size());
    // tailUsed starts at kPayload so the first putByte allocates the entry's first block.
    entries_.push_back({g, kNoBlock, kNoBlock, 0, 0, 0, kPayload});
    table_[i] = e + 1;
    // Keeps the table at most half full. Example: the 32769th entry in 65536 slots gives 65538 >
    // 65536, so the table doubles to 131072.
    if (entries_.size() * 2 > table_.size()) {
        // Grow the table and place every entry again.
        std::vector<std::uint32_t> bigger(table_.size() * 2, 0);
        const std::size_t m = bigger.size() - 1;
        // Slots are rebuilt from entries_, because old positions are invalid under the larger
        // mask.
        for (std::uint32_t k = 0; k < entries_.size(); ++k) {
            std::size_t j = hashGram(entries_[k].gram) & m;
            while (bigger[j] != 0)
                j = (j + 1) & m;
            bigger[j] = k + 1;
        }
        table_.swap(bigger);
    }
    return e;
}

void GramCollector::putByte(Entry& e, std::uint8_t b)
{
    if (e.tailUsed == kPayload) {
        // The new block's index is the arena's block count before resizing; its link is set to
        // kNoBlock.
        const auto block = static_cast<std::uint32_t>(arena_.size() / kBlockBytes);
        arena_.resize(arena_.size() + kBlockBytes);
        std::memcpy(arena_.data() + static_cast<std::size_t>(block) * kBlockBytes, &kNoBlock, 4);
        // An entry with no blocks takes the new one as head; otherwise the old tail's link is
        // pointed at it.
        if (e.tail == kNoBlock)
            e.head = block;
        else
            std::memcpy(arena_.data() + static_cast<std::size_t>(e.tail) * kBlockBytes, &block, 4);
        e.tail = block;
        e.tailUsed = 0;
    }
    arena_[static_cast<std::size_t>(e.tail) * kBlockBytes + 4 + e.tailUsed++] = b;
    ++e.bytes;
}

void GramCollector::add(std::uint32_t doc, const std::vector<Gram>& grams)
{
    for (const Gram g : grams) {
        // The reference is taken after entryFor returns, since entryFor may reallocate entries_.
        Entry& e = entries_[entryFor(g)];
        // Needs rising documents so the gap is never negative. Example: documents 5, 9, 200 store
        // 5, then 4, then 191 as 0xBF 0x01.
        std::uint32_t v = e.count ? doc - e.last : doc;
        while (v >= 0x80) {
            putByte(e, static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        putByte(e, static_cast<std::uint8_t>(v));
        e.last = doc;
        ++e.count;
    }
    // Checked once per document, so a single document can carry memory past the budget before the
    // spill.
    if (memoryInUse() > budget_)
        spill();
}

void GramCollector::spill()
{
    // With nothing held, no empty run is recorded.
    if (entries_.empty())
        return;
    if (runFd_ < 0)
        runFd_ = openTemporaryFile(folder_);
    std::vector<std::uint32_t> order(entries_.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorting indices by gram makes each run ascending, which the merge in write depends on.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return entries_[a].gram < entries_[b].gram; });
    // Runs sit back to back in the file, so each run ends where the next one starts.
    runStarts_.push_back(runEnd_);
    FileWriter out(runFd_, runEnd_);
    for (const std::uint32_t i : order) {
        const Entry& e = entries_[i];
        std::uint8_t h[16];
        std::memcpy(h, &e.gram, 8);
        std::memcpy(h + 8, &e.count, 4);
        std::memcpy(h + 12, &e.bytes, 4);
        out.append(h, sizeof h);
        std::uint32_t left = e.bytes;
        // Follows the block chain; only the last block is partly filled, and `left` stops the copy
        // there.
        for (std::uint32_t b = e.head; left > 0;) {
            const std::uint8_t* block = arena_.data() + static_cast<std::size_t>(b) * kBlockBytes;
            const std::uint32_t take = std::min(left, kPayload);
            out.append(block + 4, take);
            left -= take;
            std::memcpy(&b, block, 4);
        }
    }
    out.flush();
    runEnd_ = out.position();
    entries_.clear();
    // shrink_to_fit releases the memory so memoryInUse falls back below the budget.
    entries_.shrink_to_fit();
    arena_.clear();
    arena_.shrink_to_fit();
    table_.assign(1 << 16, 0);
    table_.shrink_to_fit();
}

void GramCollector::flushToDisk()
{
    spill();
}

GramSection GramCollector::write(FileWriter& out, std::uint32_t universe, const std::function<bool()>& stop)
{
    // After this every list is in a run, and the merge reads only from the file.
    spill();
    std::vector<RunReader> runs;
    for (std::size_t r = 0; r < runStarts_.size(); ++r)
        runs.emplace_back(runFd_, runStarts_[r], r + 1 < runStarts_.size() ? runStarts_[r + 1] : runEnd_);
    // The smallest gram first; of equal grams, the earlier run (its documents come first).
    using Head = std::pair<Gram, std::size_t>;
    std::priority_queue<Head, std::vector<Head>, std::greater<Head>> heads;
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (runs[r].nextHeader())
            heads.push({runs[r].gram, r});

    // The directory's size is only known after all lists are written, so it is collected
    // separately and copied after them; CloseDir closes it even when an exception leaves.
    const int dirFd = openTemporaryFile(folder_);
    struct CloseDir {
        int fd;
        ~CloseDir() { ::close(fd); }
    } closeDir{dirFd};
    FileWriter dir(dirFd, 0);
    GramSection section;
    out.padTo(8);
    section.postingsOffset = out.position();
    ListEncoder encoder(universe);
    std::vector<std::size_t> same;
    std::uint64_t lists = 0;
    while (!heads.empty()) {
        const Gram g = heads.top().first;
        same.clear();
        // Runs holding gram g pop in ascending run index, and earlier runs hold earlier documents,
        // so their lists join in rising order.
        while (!heads.empty() && heads.top().first == g) {
            same.push_back(heads.top().second);
            heads.pop();
        }
        std::uint64_t total = 0;
        // The full count is needed up front so the encoder can choose between bitmap and gaps.
        for (std::size_t r : same)
            total += runs[r].count;
        encoder.start(static_cast<std::uint32_t>(total));
        for (std::size_t r : same) {
            runs[r].documents([&](std::uint32_t doc) { encoder.add(doc); });
            // The next header is read only after this list's bytes are consumed, because header
            // and list share one stream.
            if (runs[r].nextHeader())
                heads.push({runs[r].gram, r});
        }
        const std::vector<std::uint8_t>& bytes = encoder.finish();
        out.padTo(8);
        // List offsets are relative to postingsOffset.
        DirEntry entry{g, out.position() - section.postingsOffset, bytes.size(), encoder.count(), encoder.kind()};
        out.append(bytes.data(), bytes.size());
        dir.append(&entry, sizeof entry);
        // stop is consulted once every 4096 lists.
        if (++lists % 4096 == 0 && stop && stop())
            throw BuildStopped{"stopped"};
    }
    out.padTo(8);
    // postingsBytes includes the final padding, so the directory starts 8-byte aligned.
    section.postingsBytes = out.position() - section.postingsOffset;
    // The directory must reach its file before the pread copy below.
    dir.flush();
    // The directory follows the lists.
    section.dirOffset = out.position();
    section.dirCount = lists;
    std::vector<std::uint8_t> buf(kReadBuffer);
    for (std::uint64_t at = 0; at < dir.position();) {
        const ssize_t got = ::pread(dirFd, buf.data(), buf.size(), static_cast<off_t>(at));
        if (got <= 0)
            stopped("read");
        out.append(buf.data(), static_cast<std::size_t>(got));
        at += static_cast<std::uint64_t>(got);
    }
    return section;
}

}  // namespace wm::db::detail
