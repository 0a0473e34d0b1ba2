// Reads a CP932 text file line by line in large blocks. A line ends at CR or at CR LF;
// a lone LF does not end a line and stays in it (the rule of every text file of the program).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace wm::text {

// Where a LineReader's bytes come from: a file, or anything else that hands out blocks
// (tests use one that fails partway through).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `n` bytes into `buf`: the number read, 0 at the end, -1 on a read error
    // (errno then tells which).
    virtual long read(char* buf, std::size_t n) = 0;
};

// A file opened for reading; nullptr when it cannot be opened (errno tells why).
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens a file; false when it cannot be opened (errno tells why).
    bool open(const std::string& path);
    // Reads from any source.
    void open(std::unique_ptr<ByteSource> source);
    void close();
    bool isOpen() const { return source_ != nullptr; }

    // The longest line next() hands out, in bytes without its line end; 0 (the default)
    // for no limit. A longer line is never held whole: next() stops there (tooLong()).
    void setLineLimit(std::size_t maxBytes) { limit_ = maxBytes; }

    // Reads the next line's bytes (without its CR or CR LF). False at the end of the file,
    // after a read error (failed()) and at a line longer than the limit (tooLong()); the
    // reader then gives no more lines. A file that ends without a line end still gives its
    // last line; an empty file gives none.
    bool next(std::string& rawLine);

    // Passes over the next line without keeping its bytes, whatever its length (the memory
    // used stays one block). False at the end of the file or after a read error.
    bool skip();

    // Bytes consumed so far (lines given out and their line ends).
    std::uint64_t position() const { return consumed_; }
    // True once a read error was met; error() is its errno.
    bool failed() const { return failed_; }
    int error() const { return error_; }
    // True once next() met a line longer than the limit.
    bool tooLong() const { return tooLong_; }

private:
    bool fill();
    bool dropPendingLf();
    std::unique_ptr<ByteSource> source_;
    std::unique_ptr<char[]> buf_;  // not zero-filled: only bytes read are ever looked at
    std::size_t cap_ = 0;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::size_t limit_ = 0;
    std::uint64_t consumed_ = 0;
    bool eof_ = false;
    bool failed_ = false;
    bool tooLong_ = false;
    bool pendingLf_ = false;  // the last line ended at a CR that was the last byte read so far
    int error_ = 0;
};

}  // namespace wm::text
