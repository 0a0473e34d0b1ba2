#include "line_reader.h"

#include <cstring>

namespace wm::text {

namespace {
constexpr std::size_t kBlock = 1 << 20;
}

LineReader::~LineReader()
{
    close();
}

bool LineReader::open(const std::string& path)
{
    close();
    file_ = std::fopen(path.c_str(), "rb");
    buf_.resize(kBlock);
    pos_ = len_ = 0;
    consumed_ = 0;
    eof_ = failed_ = false;
    return file_ != nullptr;
}

void LineReader::close()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

bool LineReader::fill()
{
    if (eof_ || !file_)
        return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
        len_ -= pos_;
        pos_ = 0;
    }
    if (len_ == buf_.size())
        buf_.resize(buf_.size() * 2);
    const std::size_t n = std::fread(buf_.data() + len_, 1, buf_.size() - len_, file_);
    if (n == 0) {
        if (std::ferror(file_))
            failed_ = true;
        eof_ = true;
        return false;
    }
    len_ += n;
    return true;
}

bool LineReader::next(std::string& rawLine)
{
    rawLine.clear();
    if (!file_)
        return false;
    std::size_t scanFrom = pos_;
    while (true) {
        const char* start = buf_.data() + scanFrom;
        const void* cr = std::memchr(start, '\r', len_ - scanFrom);
        if (cr) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(cr) - buf_.data());
            // A CR at the end of the block may be followed by an LF in the next one.
            if (at + 1 == len_ && !eof_) {
                const std::size_t rel = at - pos_;
                if (fill()) {
                    scanFrom = pos_ + rel;
                    continue;
                }
                scanFrom = pos_ + rel;
                continue;
            }
            const std::size_t lineEnd = at;
            rawLine.assign(buf_.data() + pos_, lineEnd - pos_);
            std::size_t next = lineEnd + 1;
            if (next < len_ && buf_[next] == '\n')
                ++next;
            consumed_ += next - pos_;
            pos_ = next;
            return true;
        }
        const std::size_t rel = len_ - pos_;
        if (!fill()) {
            if (pos_ < len_) {
                rawLine.assign(buf_.data() + pos_, len_ - pos_);
                consumed_ += len_ - pos_;
                pos_ = len_;
                return true;
            }
            return false;
        }
        scanFrom = pos_ + rel;
    }
}

}  // namespace wm::text
