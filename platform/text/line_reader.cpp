#include "line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wm::text {

namespace {

// The buffer grows only for a line longer than a read.
constexpr std::size_t kBlock = kLineReadBlock;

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

const char* lineEndBytes(LineEndKind kind)
{
    switch (kind) {
    case LineEndKind::CrLf: return "\r\n";
    case LineEndKind::Lf: return "\n";
    case LineEndKind::Cr: return "\r";
    case LineEndKind::None: break;
    }
    return "";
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
    eof_ = failed_ = tooLong_ = false;
    lastEnd_ = LineEndKind::None;
    error_ = 0;
    crAt_ = lfAt_ = kNone;
    crs_ = crLfs_ = loneLfs_ = 0;
    afterLastCr_ = afterLastAny_ = contentEnd_ = 0;
    textCrs_ = textCrLfs_ = textLoneLfs_ = 0;
}

void LineReader::close()
{
    source_.reset();
}

LineEndTally LineReader::tally() const
{
    LineEndTally t;
    t.crLfs = crLfs_;
    t.loneLfs = loneLfs_;
    t.loneCrs = crs_ - crLfs_;
    t.linesByCr = crs_ + (consumed_ > afterLastCr_ ? 1 : 0);
    t.linesByAll = crs_ + loneLfs_ + (consumed_ > afterLastAny_ ? 1 : 0);
    t.contentEnd = contentEnd_;
    t.textCrLfs = textCrLfs_;
    t.textLoneLfs = textLoneLfs_;
    t.textLoneCrs = textCrs_ - textCrLfs_;
    return t;
}

bool LineReader::fill()
{
    if (eof_ || !source_)
        return false;
    crAt_ = lfAt_ = kNone;  // the bytes move or grow: search again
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

// The position of the byte that ends a line in the bytes from `from` on, or kNone.
std::size_t LineReader::findLineEnd(std::size_t from)
{
    const char* base = buf_.get();
    switch (ends_) {
    case LineEnds::CrOrCrLf: {
        const void* cr = std::memchr(base + from, '\r', len_ - from);
        return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : kNone;
    }
    case LineEnds::LfOrCrLf: {
        const void* lf = std::memchr(base + from, '\n', len_ - from);
        return lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - base) : kNone;
    }
    case LineEnds::Any:
        return findAnyLineEnd(from);
    }
    return kNone;
}

// The first CR or LF from `from` on. Each kind is searched for only past the place where it
// was last found, so a file with few of one kind is not searched again line after line.
std::size_t LineReader::findAnyLineEnd(std::size_t from)
{
    const char* base = buf_.get();
    auto next = [&](char c) {
        const void* p = std::memchr(base + from, c, len_ - from);
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - base) : len_;
    };
    if (crAt_ == kNone || crAt_ < from)
        crAt_ = next('\r');
    if (lfAt_ == kNone || lfAt_ < from)
        lfAt_ = next('\n');
    const std::size_t at = std::min(crAt_, lfAt_);
    return at < len_ ? at : kNone;
}

// A CR that is the last byte read so far is followed by the next read, so that the kind of
// every line end is known when its line is given: the bytes may move then, and `at` with them.
// At the end of the file, or on a read error (given with the next line), the CR is lone.
void LineReader::readAfterCr(std::size_t& at)
{
    const std::size_t start = pos_;
    fill();
    at -= start - pos_;
}

// Under LineEnds::Any: the last byte of the line in hand from pos_ to `to` that is no space
// moves contentEnd_, when the line holds one (a line that ends in a space is looked at here).
void LineReader::noteContentBefore(std::size_t to)
{
    const char* base = buf_.get();
    for (std::size_t i = to; i > pos_; --i)
        if (base[i - 1] != ' ') {
            noteContentEnd(consumed_ + (i - pos_));
            return;
        }
}

// Under LineEnds::Any: the file's text goes on to `end`, in the line in hand, so every line
// end passed so far is one of the text's.
inline void LineReader::noteContentEnd(std::uint64_t end)
{
    contentEnd_ = end;
    textCrs_ = crs_;
    textCrLfs_ = crLfs_;
    textLoneLfs_ = loneLfs_;
}

// Under LineEnds::Any: the bytes from pos_ to `to` (not yet consumed) are part of a line. A
// line seldom ends in a space, so this looks at one byte per line.
inline void LineReader::noteContent(std::size_t to)
{
    if (ends_ != LineEnds::Any || to == pos_)
        return;
    if (buf_[to - 1] != ' ')
        noteContentEnd(consumed_ + (to - pos_));
    else
        noteContentBefore(to);
}

// Passes the line end at `at` that ends the line at pos_: the next line begins past it (past
// the LF of a CR LF), its kind is kept for lastLineEnd(), and under LineEnds::Any the line's
// text and the line end are counted.
inline void LineReader::passLineEnd(std::size_t at)
{
    noteContent(at);
    std::size_t after = at + 1;
    if (buf_[at] == '\n') {
        // Under the LF rule the CR of a CR LF is in the line's bytes (or was passed over by skip()).
        const bool crLf = ends_ == LineEnds::LfOrCrLf && (at > pos_ ? buf_[at - 1] == '\r' : passedCr_);
        lastEnd_ = crLf ? LineEndKind::CrLf : LineEndKind::Lf;
    } else {
        if (after == len_) {
            readAfterCr(at);
            after = at + 1;
        }
        const bool crLf = after < len_ && buf_[after] == '\n';
        after += crLf ? 1 : 0;
        lastEnd_ = crLf ? LineEndKind::CrLf : LineEndKind::Cr;
    }
    consumed_ += after - pos_;
    pos_ = after;
    if (ends_ != LineEnds::Any)
        return;
    afterLastAny_ = consumed_;
    if (lastEnd_ == LineEndKind::Lf) {
        ++loneLfs_;
        return;
    }
    ++crs_;
    afterLastCr_ = consumed_;
    if (lastEnd_ == LineEndKind::CrLf)
        ++crLfs_;
}

// The length of the line that ends at `at`: without the CR of a CR LF under the LF rule.
std::size_t LineReader::lineLength(std::size_t at) const
{
    if (ends_ == LineEnds::LfOrCrLf && at > pos_ && buf_[at - 1] == '\r')
        return at - 1 - pos_;
    return at - pos_;
}

// The bytes of the line in hand so far that are surely part of it: under the LF rule a CR
// last read may still begin a CR LF.
std::size_t LineReader::partialLength() const
{
    std::size_t n = len_ - pos_;
    if (ends_ == LineEnds::LfOrCrLf && n > 0 && buf_[len_ - 1] == '\r')
        --n;
    return n;
}

bool LineReader::next(std::string& rawLine)
{
    rawLine.clear();
    if (!source_ || failed_ || tooLong_)
        return false;
    std::size_t scanFrom = pos_;
    while (true) {
        std::size_t at = findLineEnd(scanFrom);
        if (at != kNone) {
            const std::size_t length = lineLength(at);
            if (overLimit(length)) {
                tooLong_ = true;
                return false;
            }
            rawLine.assign(buf_.get() + pos_, length);
            passLineEnd(at);
            return true;
        }
        if (overLimit(partialLength())) {
            tooLong_ = true;
            return false;
        }
        const std::size_t scanned = len_ - pos_;
        if (!fill()) {
            if (failed_ || pos_ == len_)
                return false;
            // The last line, without a line end (under the LF rule a last lone CR is its own).
            if (overLimit(len_ - pos_)) {
                tooLong_ = true;
                return false;
            }
            rawLine.assign(buf_.get() + pos_, len_ - pos_);
            noteContent(len_);
            consumed_ += len_ - pos_;
            pos_ = len_;
            lastEnd_ = LineEndKind::None;
            return true;
        }
        scanFrom = pos_ + scanned;
    }
}

bool LineReader::skip()
{
    if (!source_ || failed_ || tooLong_)
        return false;
    bool inLine = false;  // bytes of the line were passed over already
    passedCr_ = false;
    while (true) {
        if (pos_ == len_ && !fill()) {
            lastEnd_ = LineEndKind::None;
            return inLine && !failed_;
        }
        const std::size_t at = findLineEnd(pos_);
        if (at != kNone) {
            passLineEnd(at);
            return true;
        }
        inLine = true;
        passedCr_ = buf_[len_ - 1] == '\r';
        noteContent(len_);
        consumed_ += len_ - pos_;
        pos_ = len_;
    }
}

}  // namespace wm::text
