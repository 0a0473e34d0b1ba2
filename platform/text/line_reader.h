// Reads a CP932 text file line by line in large blocks. A line ends at CR or at CR LF;
// a lone LF does not end a line and stays in it (the rule of every text file of the program).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace wm::text {

class LineReader {
public:
    LineReader() = default;
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    // Reads the next line's bytes (without its CR or CR LF). False at the end of the file.
    // A file that ends without a line end still gives its last line; an empty file gives none.
    bool next(std::string& rawLine);

    // Bytes consumed so far (lines given out and their line ends).
    std::uint64_t position() const { return consumed_; }
    // True once a read error was met (the reader then stops as at the end of the file).
    bool failed() const { return failed_; }

private:
    bool fill();
    std::FILE* file_ = nullptr;
    std::vector<char> buf_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    std::uint64_t consumed_ = 0;
    bool eof_ = false;
    bool failed_ = false;
};

}  // namespace wm::text
