#include "line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wm::text {

namespace {

// Reads of 64 KiB; the buffer grows only for a line longer than it.
constexpr std::size_t kBlock = 1 << 16;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

class FileSource : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    ~FileSource() override { ::close(fd_); }
    long read(char* buf, std::size_t n) override
    {
        while (true) {
            const ssize_t got = ::read(fd_, buf, n);
            if (got >= 0 || errno != EINTR)
                return static_cast<long>(got);
        }
    }

private:
    int fd_;
};

}  // namespace

std::vector<std::string> splitLines(std::string_view bytes, std::size_t most)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size() && out.size() < most) {
        std::size_t cr = bytes.find('\r', start);
        if (cr == std::string_view::npos)
            cr = bytes.size();
        out.emplace_back(bytes.substr(start, cr - start));
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return out;
}

std::unique_ptr<ByteSource> openFileSource(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<FileSource>(fd);
}

LineReader::~LineReader()
{
    close();
}

bool LineReader::open(const std::string& path)
{
    close();
    auto source = openFileSource(path);
    if (!source)
        return false;
    open(std::move(source));
    return true;
}

void LineReader::open(std::unique_ptr<ByteSource> source)
{
    close();
    source_ = std::move(source);
    if (cap_ < kBlock) {
        buf_.reset(new char[kBlock]);
        cap_ = kBlock;
    }
    pos_ = len_ = 0;
    consumed_ = 0;
    ends_ = LineEnds::CrOrCrLf;
    eof_ = failed_ = tooLong_ = pendingLf_ = false;
    error_ = 0;
}

void LineReader::close()
{
    source_.reset();
}

bool LineReader::fill()
{
    if (eof_ || !source_)
        return false;
    if (pos_ > 0) {
        std::memmove(buf_.get(), buf_.get() + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
    }
    if (len_ == cap_) {
        std::unique_ptr<char[]> bigger(new char[cap_ * 2]);
        std::memcpy(bigger.get(), buf_.get(), len_);
        buf_ = std::move(bigger);
        cap_ *= 2;
    }
    const long n = source_->read(buf_.get() + len_, cap_ - len_);
    if (n < 0) {
        error_ = errno;
        failed_ = true;
        eof_ = true;
        return false;
    }
    if (n == 0) {
        eof_ = true;
        return false;
    }
    len_ += static_cast<std::size_t>(n);
    return true;
}

// After a line that ended at the last CR read so far, an LF that follows belongs to it.
bool LineReader::dropPendingLf()
{
    if (!pendingLf_)
        return true;
    pendingLf_ = false;
    if (pos_ == len_ && !fill())
        return !failed_;
    if (buf_[pos_] == '\n') {
        ++pos_;
        ++consumed_;
    }
    return true;
}

// The position of the byte that ends a line in the bytes from `from` on, or kNone.
std::size_t LineReader::findLineEnd(std::size_t from)
{
    const char* base = buf_.get();
    const std::size_t n = len_ - from;
    switch (ends_) {
    case LineEnds::CrOrCrLf: {
        const void* cr = std::memchr(base + from, '\r', n);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : kNone;
    }
    case LineEnds::Lf: {
        const void* lf = std::memchr(base + from, '\n', n);
        return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : kNone;
    }
    case LineEnds::Detect: {
        // A CR before the next LF (or anywhere, when there is no LF) decides for CR line ends.
        const void* lf = std::memchr(base + from, '\n', n);
        const std::size_t upTo = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : len_;
        const void* cr = std::memchr(base + from, '\r', upTo - from);
        if (cr) {
            ends_ = LineEnds::CrOrCrLf;
            return static_cast<std::size_t>(static_cast<const char*>(cr) - base);
        }
        return lf ? upTo : kNone;
    }
    }
    return kNone;
}

// Where the next line begins after the line end at `at`: past an LF that follows a CR.
std::size_t LineReader::afterLineEnd(std::size_t at)
{
    std::size_t after = at + 1;
    if (buf_[at] != '\r')
        return after;
    if (after < len_) {
        if (buf_[after] == '\n')
            ++after;
    } else {
        pendingLf_ = true;  // the LF, if any, is in the next block
    }
    return after;
}

bool LineReader::next(std::string& rawLine)
{
    rawLine.clear();
    if (!source_ || failed_ || tooLong_ || !dropPendingLf())
        return false;
    std::size_t scanFrom = pos_;
    while (true) {
        const std::size_t at = findLineEnd(scanFrom);
        if (at != kNone) {
            if (limit_ != 0 && at - pos_ > limit_) {
                tooLong_ = true;
                return false;
            }
            rawLine.assign(buf_.get() + pos_, at - pos_);
            const std::size_t after = afterLineEnd(at);
            consumed_ += after - pos_;
            pos_ = after;
            return true;
        }
        if (limit_ != 0 && len_ - pos_ > limit_) {
            tooLong_ = true;
            return false;
        }
        const std::size_t scanned = len_ - pos_;
        if (!fill()) {
            if (failed_ || pos_ == len_)
                return false;
            // The last line, without a line end.
            rawLine.assign(buf_.get() + pos_, len_ - pos_);
            consumed_ += len_ - pos_;
            pos_ = len_;
            return true;
        }
        scanFrom = pos_ + scanned;
    }
}

bool LineReader::skip()
{
    if (!source_ || failed_ || tooLong_ || !dropPendingLf())
        return false;
    bool inLine = false;  // bytes of the line were passed over already
    while (true) {
        if (pos_ == len_ && !fill())
            return inLine && !failed_;
        const std::size_t at = findLineEnd(pos_);
        if (at != kNone) {
            const std::size_t after = afterLineEnd(at);
            consumed_ += after - pos_;
            pos_ = after;
            return true;
        }
        inLine = true;
        consumed_ += len_ - pos_;
        pos_ = len_;
    }
}

}  // namespace wm::text
